#include "frame/code_page_guess.h"

#include <algorithm>
#include <cctype>

namespace frame {

using host::CodePage;

void PageEvidence::add(std::string_view bytes, NameOrigin origin) {
  if (full() || std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return;
  ++origins_[static_cast<std::size_t>(origin)];
  bytes = bytes.substr(0, kSampleBytes - bytes_);
  texts_.emplace_back(bytes);
  bytes_ += bytes.size();
}

NameOrigin PageEvidence::mainOrigin() const {
  std::size_t most = 0;
  NameOrigin main = NameOrigin::kUnknown;
  bool tied = false;
  for (std::size_t i = 1; i < origins_.size(); ++i) {
    if (origins_[i] > most) {
      most = origins_[i];
      main = static_cast<NameOrigin>(i);
      tied = false;
    } else if (origins_[i] == most && most > 0) {
      tied = true;
    }
  }
  return tied ? NameOrigin::kUnknown : main;
}

namespace {

// What a character of a reading is, for the score.
enum class Kind : std::uint8_t {
  kAsciiLetter,
  kOther,     // digits, ASCII punctuation, blanks, controls
  kBad,       // bytes the page cannot read
  kLetter,    // a Latin or Cyrillic letter beyond ASCII
  kNeutral,   // punctuation a name may hold beside letters: « » ° № – “ ”
  kBox,       // box drawing, blocks, and the lines and signs code page 437 keeps beside them (≡ ≤ ≥ ⌠ ⌡ √)
  kSymbol,    // mathematics, Greek (code page 437 uses it as symbols), ƒ, the rest
  kHan,       // ideographs (kanji, hanzi, hanja)
  kKana,      // hiragana and full-width katakana
  kHalfKana,  // half-width katakana
  kHangul,    // Hangul syllables
  kWide,      // other characters of a double-byte page: full-width forms, CJK punctuation, jamo
};
enum class Script : std::uint8_t { kNone, kLatin, kCyrillic };
enum class Case : std::uint8_t { kNone, kUpper, kLower };

struct Piece {
  Kind kind = Kind::kOther;
  Script script = Script::kNone;
  Case letterCase = Case::kNone;
  double weight = 0;  // what a double-byte character earns: its page's frequent ones earn most
  std::uint8_t used = 1;
  char32_t character = 0;
};

bool isLetterish(const Piece& p) { return p.kind == Kind::kAsciiLetter || p.kind == Kind::kLetter; }
bool isFullWidthScript(const Piece& p) {
  return p.kind == Kind::kHan || p.kind == Kind::kKana || p.kind == Kind::kHangul;
}

bool between(char32_t c, char32_t first, char32_t last) { return c >= first && c <= last; }

// Upper and lower case of the Latin letters beyond ASCII that the pages
// here hold (Latin-1 and Latin Extended-A, whose pairs alternate).
Case latinCase(char32_t c) {
  if (c < 0x100) return c <= 0xDE ? Case::kUpper : Case::kLower;
  if (c == 0x138 || c == 0x149 || c == 0x17F) return Case::kLower;
  if (c == 0x178) return Case::kUpper;
  const bool oddUpper = between(c, 0x139, 0x148) || between(c, 0x179, 0x17E);
  return ((c & 1) != 0) == oddUpper ? Case::kUpper : Case::kLower;
}

Case cyrillicCase(char32_t c) {
  if (c < 0x430) return Case::kUpper;
  if (c < 0x460) return Case::kLower;
  if (c == 0x4C0) return Case::kUpper;
  if (c == 0x4CF) return Case::kLower;
  const bool oddUpper = between(c, 0x4C1, 0x4CE);
  return ((c & 1) != 0) == oddUpper ? Case::kUpper : Case::kLower;
}

// The weight of a double-byte character of `page` from its bytes: 1 for a
// character of the page's frequent set, less where another page's frequent
// set holds the same bytes, 0 for the rest.
double frequentWeight(CodePage page, Kind kind, unsigned lead, unsigned trail) {
  switch (page) {
    case CodePage::kCp932:
      // Kana, and the first level of JIS X 0208 kanji (0x889F..0x9872).
      if (kind == Kind::kKana) return 1;
      return kind == Kind::kHan && lead >= 0x88 && lead <= 0x98 ? 1 : 0;
    case CodePage::kCp936:
      // The first level of GB 2312 hanzi; its rows 0xB0..0xC8 are also the
      // Hangul syllables of KS X 1001.
      if (kind != Kind::kHan || lead < 0xB0 || lead > 0xD7 || trail < 0xA1) return 0;
      return lead <= 0xC8 ? 0.75 : 1;
    case CodePage::kCp950:
      // Big5's frequent hanzi.
      return kind == Kind::kHan && lead >= 0xA4 && lead <= 0xC6 ? 1 : 0;
    case CodePage::kCp949:
      // KS X 1001's Hangul syllables; the rest of the syllables half.
      if (kind != Kind::kHangul) return 0;
      return lead >= 0xB0 && lead <= 0xC8 && trail >= 0xA1 ? 1 : 0.5;
    default: return 0;
  }
}

Piece classify(const host::DecodedCharacter& d, std::string_view at, CodePage page) {
  Piece p;
  p.used = d.used;
  p.character = d.character;
  const char32_t c = d.character;
  if (!d.valid) {
    p.kind = Kind::kBad;
    return p;
  }
  if (c < 0x80) {
    const bool upper = c >= 'A' && c <= 'Z', lower = c >= 'a' && c <= 'z';
    if (upper || lower) {
      p.kind = Kind::kAsciiLetter;
      p.script = Script::kLatin;
      p.letterCase = upper ? Case::kUpper : Case::kLower;
    }
    return p;
  }
  if (d.used == 2) {
    const auto lead = static_cast<unsigned char>(at[0]), trail = static_cast<unsigned char>(at[1]);
    if (between(c, 0x4E00, 0x9FFF) || between(c, 0x3400, 0x4DBF) || between(c, 0xF900, 0xFAFF) || c == 0x3005 ||
        c == 0x3007)
      p.kind = Kind::kHan;
    else if (between(c, 0x3041, 0x30FF) || between(c, 0x31F0, 0x31FF))
      p.kind = Kind::kKana;
    else if (between(c, 0xAC00, 0xD7A3))
      p.kind = Kind::kHangul;
    else
      p.kind = Kind::kWide;  // full-width letters and digits, punctuation, jamo, box drawing
    p.weight = frequentWeight(page, p.kind, lead, trail);
    return p;
  }
  if (between(c, 0xFF61, 0xFF9F)) {
    p.kind = Kind::kHalfKana;
  } else if ((between(c, 0xC0, 0xFF) && c != 0xD7 && c != 0xF7) || between(c, 0x100, 0x17F)) {
    p.kind = Kind::kLetter;
    p.script = Script::kLatin;
    p.letterCase = latinCase(c);
  } else if (between(c, 0x400, 0x4FF)) {
    p.kind = Kind::kLetter;
    p.script = Script::kCyrillic;
    p.letterCase = cyrillicCase(c);
  } else if (between(c, 0xA0, 0xBF) || c == 0xD7 || c == 0xF7 || between(c, 0x2010, 0x205E) || c == 0x2116 ||
             c == 0x20AC || c == 0x2122) {
    p.kind = Kind::kNeutral;
  } else if (between(c, 0x2500, 0x25A0) || c == 0x2261 || c == 0x2264 || c == 0x2265 || c == 0x2320 || c == 0x2321 ||
             c == 0x2248 || c == 0x2219 || c == 0x221A || c == 0x207F || c == 0x2310) {
    p.kind = Kind::kBox;
  } else {
    p.kind = Kind::kSymbol;
  }
  return p;
}

bool isAccented(const Piece& p) { return p.kind == Kind::kLetter && p.script == Script::kLatin; }

// The DOS pages, whose upper half holds lines and blocks.
bool drawsBoxes(CodePage page) {
  return page == CodePage::kCp437 || page == CodePage::kCp850 || page == CodePage::kCp852 || page == CodePage::kCp866;
}

// What each character of one text read in `page` earns. With `boxArt`
// (names from DOS, or of an unknown system), a DOS page's reading of a
// text whose bytes beyond ASCII are all lines and blocks, apart from
// letters, around ASCII letters or digits or drawn as lines, earns as
// letters do: bulletin boards named files so, and framed their texts.
double scoreText(std::string_view bytes, CodePage page, bool boxArt, std::vector<Piece>& pieces) {
  pieces.clear();
  for (std::size_t i = 0; i < bytes.size();) {
    const host::DecodedCharacter d = host::decodeCharacter(bytes.substr(i), page);
    pieces.push_back(classify(d, bytes.substr(i), page));
    i += d.used;
  }
  constexpr double kBadByte = -3, kSymbolInWord = -2, kWordBreak = -2, kMismatch = -1;
  double score = 0;
  bool art = boxArt && drawsBoxes(page);
  const bool aroundText =
      std::any_of(bytes.begin(), bytes.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
  double artBytes = 0, repeated = 0;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const Piece& p = pieces[i];
    const Piece* before = i > 0 ? &pieces[i - 1] : nullptr;
    const Piece* after = i + 1 < pieces.size() ? &pieces[i + 1] : nullptr;
    auto nextTo = [&](auto test) { return (before != nullptr && test(*before)) || (after != nullptr && test(*after)); };
    const bool capitalAfterSmall =
        before != nullptr && isLetterish(*before) && before->letterCase == Case::kLower && p.letterCase == Case::kUpper;
    switch (p.kind) {
      case Kind::kBad: score += kBadByte * p.used; break;
      case Kind::kLetter: {
        double v = 1;
        if (nextTo([&p](const Piece& q) { return isLetterish(q) && q.script != p.script; })) v += kWordBreak;
        if (capitalAfterSmall) v += kWordBreak;
        // Latin words are mostly ASCII: three accented letters in a row
        // are another page's letters.
        if (isAccented(p) && before != nullptr && after != nullptr && isAccented(*before) && isAccented(*after))
          v += kWordBreak;
        // No word of these scripts holds a letter three times over.
        if (before != nullptr && after != nullptr && before->character == p.character &&
            after->character == p.character)
          v += kWordBreak;
        score += v;
        break;
      }
      case Kind::kAsciiLetter:
        if (capitalAfterSmall && before->kind == Kind::kLetter) score += kMismatch;
        break;
      case Kind::kNeutral:
        if (before != nullptr && after != nullptr && isLetterish(*before) && isLetterish(*after)) score += kMismatch;
        break;
      case Kind::kSymbol:
        if (nextTo(isLetterish)) score += kSymbolInWord;
        break;
      case Kind::kBox:
        if (nextTo(isLetterish)) {
          score += kSymbolInWord;
          art = false;
        }
        ++artBytes;
        if (nextTo([&p](const Piece& q) { return q.character == p.character; })) ++repeated;
        break;
      case Kind::kHan:
      case Kind::kKana:
      case Kind::kHangul: {
        score += 2 * p.weight;
        // Hangul and hanja, or half- and full-width kana, seldom meet in a word.
        const bool hangul = p.kind == Kind::kHangul;
        if (nextTo([hangul](const Piece& q) {
              return q.kind == Kind::kHalfKana || (isFullWidthScript(q) && (q.kind == Kind::kHangul) != hangul);
            }))
          score += kMismatch;
        break;
      }
      default: break;
    }
    if (p.kind != Kind::kBox && p.kind != Kind::kOther && p.kind != Kind::kAsciiLetter && p.kind != Kind::kNeutral)
      art = false;
  }
  // Lines and blocks around words, or drawn as lines (the same character
  // again and again), are art; a run of different ones alone is another
  // page's letters.
  art = art && (aroundText || 2 * repeated >= artBytes);
  return art ? score + artBytes : score;
}

std::size_t highBytes(const PageEvidence& e) {
  std::size_t n = 0;
  for (const std::string& t : e.texts())
    for (const char c : t) n += static_cast<unsigned char>(c) >= 0x80 ? 1 : 0;
  return n;
}

bool isCyrillic(CodePage page) {
  return page == CodePage::kCp866 || page == CodePage::kCp1251 || page == CodePage::kKoi8R;
}

// The pages the archive's headers speak for, where readings come close: the
// page the format suggests, and among Cyrillic pages alone the writer's
// system's.
bool favoured(const PageEvidence& e, CodePage page, bool allCyrillic) {
  if (e.suggested() == page) return true;
  if (!allCyrillic) return false;
  switch (e.mainOrigin()) {
    case NameOrigin::kDos: return page == CodePage::kCp866;
    case NameOrigin::kWindows: return page == CodePage::kCp1251;
    case NameOrigin::kUnix: return page == CodePage::kKoi8R;
    default: return false;
  }
}

std::string readingOf(const PageEvidence& e, CodePage page) {
  std::string out;
  for (const std::string& t : e.texts()) {
    host::appendDecodedText(out, t, page);
    out.push_back('\n');
  }
  return out;
}

}  // namespace

double readingScore(const PageEvidence& evidence, CodePage page) {
  std::vector<Piece> pieces;
  const NameOrigin origin = evidence.mainOrigin();
  const bool boxArt = origin == NameOrigin::kDos || origin == NameOrigin::kUnknown;
  double score = 0;
  for (const std::string& t : evidence.texts()) score += scoreText(t, page, boxArt, pieces);
  // DOS wrote its own pages, not Windows' or Unix's; Windows wrote no
  // Unix page.
  const bool foreign = (origin == NameOrigin::kDos && (page == CodePage::kCp1251 || page == CodePage::kKoi8R)) ||
                       (origin == NameOrigin::kWindows && page == CodePage::kKoi8R);
  return foreign && score > 0 ? score / 2 : score;
}

CodePage guessCodePage(const PageEvidence& evidence) {
  const std::size_t high = highBytes(evidence);
  if (high == 0) return CodePage::kCp437;
  const auto n = static_cast<double>(high);
  std::array<double, host::kCodePages.size()> score{};
  for (const CodePage page : host::kCodePages) score[static_cast<std::size_t>(page)] = readingScore(evidence, page);
  const double best = *std::max_element(score.begin(), score.end());
  // Readings this close to the best are not told apart by their scores.
  const double margin = std::max(1.0, 0.1 * n);
  std::vector<CodePage> close;
  for (const CodePage page : host::kCodePages)
    if (score[static_cast<std::size_t>(page)] >= best - margin) close.push_back(page);
  CodePage chosen = close.front();
  if (close.size() > 1) {
    const std::string first = readingOf(evidence, close.front());
    const bool oneReading =
        std::all_of(close.begin() + 1, close.end(), [&](CodePage page) { return readingOf(evidence, page) == first; });
    if (!oneReading) {
      const bool allCyrillic = std::all_of(close.begin(), close.end(), isCyrillic);
      std::vector<CodePage> favourites;
      for (const CodePage page : close)
        if (favoured(evidence, page, allCyrillic)) favourites.push_back(page);
      chosen = favourites.size() == 1 ? favourites.front() : CodePage::kCp437;
    }
  }
  if (chosen == CodePage::kCp437) return chosen;
  const double chosenScore = score[static_cast<std::size_t>(chosen)];
  const double lead = chosenScore - score[static_cast<std::size_t>(CodePage::kCp437)];
  if (lead < std::max(2.0, 0.25 * n) || chosenScore < 0.5 * n) return CodePage::kCp437;
  return chosen;
}

}  // namespace frame
