// Guessing the code page of names from their bytes: names in each page,
// written here through iconv, and sets where nothing must be proposed.
#include "frame/code_page_guess.h"

#include <gtest/gtest.h>

#include <random>
#include <span>

#include "support/code_page_text.h"

namespace {

using frame::NameOrigin;
using host::CodePage;
using testing_support::inCodePage;

struct GuessCase {
  std::string_view what;
  std::vector<std::string> names;  // UTF-8, stored in `writtenIn`
  CodePage writtenIn;
  CodePage expected;
  NameOrigin origin = NameOrigin::kUnknown;
  std::optional<CodePage> suggested = std::nullopt;
};

std::string scores(const frame::PageEvidence& e) {
  std::string out;
  for (const CodePage page : host::kCodePages)
    out += std::string(host::codePageName(page)) + " " + std::to_string(frame::readingScore(e, page)) + "  ";
  return out;
}

frame::PageEvidence evidenceOf(const std::vector<std::string>& stored, NameOrigin origin,
                               std::optional<CodePage> suggested) {
  frame::PageEvidence e;
  for (const std::string& s : stored) e.add(s, origin);
  if (suggested) e.suggest(*suggested);
  return e;
}

// Each case's names, stored in their page, guessed as the page it expects.
void expectGuesses(std::span<const GuessCase> cases) {
  for (const GuessCase& c : cases) {
    const frame::PageEvidence e = evidenceOf(inCodePage(c.names, c.writtenIn), c.origin, c.suggested);
    EXPECT_EQ(host::codePageName(frame::guessCodePage(e)), host::codePageName(c.expected))
        << c.what << ": " << scores(e);
  }
}

TEST(CodePageGuess, NamesOfEachPageAreRecognised) {
  const GuessCase cases[] = {
      {"Russian on DOS",
       {"ПРИВЕТ.TXT", "ДОКУМЕНТЫ", "Отчёт за май.doc", "письмо.txt", "РЕЗЮМЕ.DOC"},
       CodePage::kCp866,
       CodePage::kCp866,
       NameOrigin::kDos},
      {"Russian on DOS, one name", {"ПРИВЕТ.TXT"}, CodePage::kCp866, CodePage::kCp866},
      {"Russian on Windows",
       {"Документы", "Отчёт за май.doc", "Письмо маме.txt", "Фото с дачи"},
       CodePage::kCp1251,
       CodePage::kCp1251,
       NameOrigin::kWindows},
      {"Russian on Windows, no system said",
       {"документы", "отчёт.doc", "письмо.txt"},
       CodePage::kCp1251,
       CodePage::kCp1251},
      {"Russian on Unix", {"Документы", "Отчёт.txt", "Письмо маме.txt"}, CodePage::kKoi8R, CodePage::kKoi8R},
      {"Russian on Unix, small letters",
       {"документы", "отчёт.txt", "письмо.txt"},
       CodePage::kKoi8R,
       CodePage::kKoi8R,
       NameOrigin::kUnix},
      {"Czech",
       {"Příliš žluťoučký kůň.txt", "úpěl ďábelské ódy.doc", "ČTENÍ.TXT", "řeka"},
       CodePage::kCp852,
       CodePage::kCp852,
       NameOrigin::kDos},
      {"Polish", {"Zażółć gęślą jaźń.txt", "łódź.doc"}, CodePage::kCp852, CodePage::kCp852},
      {"French capitals",
       {"PÈRE NOËL.TXT", "NAÏF.DOC", "FLÛTE.TXT", "CRÊPE.TXT", "HÔTEL.DOC"},
       CodePage::kCp850,
       CodePage::kCp850,
       NameOrigin::kDos},
      {"Japanese in an LZH",
       {"日本語.txt", "ひらがな.doc", "カタカナ.TXT", "東京タワー.jpg", "新しいフォルダ"},
       CodePage::kCp932,
       CodePage::kCp932,
       NameOrigin::kDos,
       CodePage::kCp932},
      {"Japanese in a ZIP", {"日本語.txt", "ひらがな.doc", "東京タワー.jpg"}, CodePage::kCp932, CodePage::kCp932},
      {"Japanese, one name of kana", {"てすと.txt"}, CodePage::kCp932, CodePage::kCp932},
      {"Simplified Chinese",
       {"中文文档.txt", "我的照片", "新建文件夹", "会议记录.doc", "北京.jpg"},
       CodePage::kCp936,
       CodePage::kCp936},
      {"Traditional Chinese",
       {"中文文件.txt", "我的相片", "新資料夾", "會議記錄.doc", "台北.jpg"},
       CodePage::kCp950,
       CodePage::kCp950},
      {"Traditional Chinese, one name", {"新資料夾"}, CodePage::kCp950, CodePage::kCp950},
      {"Korean", {"한글 문서.txt", "새 폴더", "사진", "회의록.hwp", "서울.jpg"}, CodePage::kCp949, CodePage::kCp949},
  };
  expectGuesses(cases);
}

TEST(CodePageGuess, NothingIsProposedWithoutClearEvidence) {
  const GuessCase cases[] = {
      {"pure ASCII", {"README.TXT", "src/main.c", "Makefile"}, CodePage::kCp437, CodePage::kCp437},
      {"German in code page 437",
       {"MÜLLER.TXT", "Größe.doc", "Straße.txt", "Übersicht.xls"},
       CodePage::kCp437,
       CodePage::kCp437,
       NameOrigin::kDos},
      {"French small letters, the same in 437 and 850",
       {"café.txt", "été.doc", "garçon.txt"},
       CodePage::kCp850,
       CodePage::kCp437},
      {"box drawing of a BBS",
       {"╔══╗.ANS", "░▒▓█.NFO", "─═─.TXT", "■ READ ME ■"},
       CodePage::kCp437,
       CodePage::kCp437,
       NameOrigin::kDos},
      {"the same names of no known system",
       {"╔══╗.ANS", "░▒▓█.NFO", "─═─.TXT", "■ READ ME ■"},
       CodePage::kCp437,
       CodePage::kCp437},
      {"signs of a BBS", {"-=≡ READ ME ≡=-", "░▒▓ ACiD ▓▒░.ANS"}, CodePage::kCp437, CodePage::kCp437},
      {"a short name valid in several pages", {"中文"}, CodePage::kCp936, CodePage::kCp437},
      {"one Korean name, as good in other pages", {"새 폴더"}, CodePage::kCp949, CodePage::kCp437},
      {"small letters as good in two Cyrillic pages, no system said",
       {"документы", "отчёт.txt", "письмо.txt"},
       CodePage::kKoi8R,
       CodePage::kCp437},
      {"Windows Cyrillic in a DOS archive, as good in CP866",
       {"документы", "отчёт.doc", "письмо.txt"},
       CodePage::kCp1251,
       CodePage::kCp437,
       NameOrigin::kDos},
      {"half-width katakana alone",
       {"ｱｲｳ.TXT", "ﾃｽﾄ.DOC"},
       CodePage::kCp932,
       CodePage::kCp437,
       NameOrigin::kDos,
       CodePage::kCp932},
  };
  expectGuesses(cases);
}

TEST(CodePageGuess, BytesOfNoPageProposeNothing) {
  std::mt19937 random(26);
  std::uniform_int_distribution<int> byte(0x80, 0xFF);
  frame::PageEvidence noise;
  for (int n = 0; n < 20; ++n) {
    std::string name(8, '\0');
    for (char& b : name) b = static_cast<char>(byte(random));
    noise.add(name + ".DAT");
  }
  EXPECT_EQ(frame::guessCodePage(noise), CodePage::kCp437) << scores(noise);
}

TEST(CodePageGuess, TheSampleIsBoundedAndItsOriginsAreCounted) {
  frame::PageEvidence e;
  const std::string name = inCodePage("ПРИВЕТ.TXT", CodePage::kCp866);
  for (int n = 0; n < 10000; ++n) e.add(name, NameOrigin::kWindows);
  EXPECT_TRUE(e.full());
  for (int n = 0; n < 10000; ++n) e.add(name, NameOrigin::kDos);  // past the sample: taken no more
  std::size_t kept = 0;
  for (const std::string& t : e.texts()) kept += t.size();
  EXPECT_LE(kept, frame::PageEvidence::kSampleBytes);
  EXPECT_EQ(e.mainOrigin(), NameOrigin::kWindows);
  EXPECT_EQ(frame::guessCodePage(e), CodePage::kCp866);
}

}  // namespace
