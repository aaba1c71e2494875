#pragma once
// Which code page the names of an archive (or the lines of a text file)
// were written in, guessed from their bytes: nothing in a DOS or Windows
// archive says which. Each page reads the bytes above ASCII as characters;
// a reading scores for letters that make words (one script a word, upper
// and lower case where words have them), for the frequent characters of a
// double-byte page (kana and the first level of kanji, the first level of
// hanzi, the Hangul syllables of KS X 1001), and against bytes the page
// cannot read, symbols inside words, letters of two scripts or a capital
// after a small letter in one word. A page is proposed only when its
// reading is clearly the best and clearly better than code page 437's;
// pages whose readings come close to the best are told apart by what the
// archive's headers say of the writer (its format, its host system), and
// otherwise code page 437 stays.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/api/code_page.h"

namespace frame {

// The system a member's name was written on, as the archive's headers say.
enum class NameOrigin : std::uint8_t { kUnknown, kDos, kWindows, kUnix };

class PageEvidence {
 public:
  // At most this many bytes of names are kept: enough to tell, and a
  // bounded cost for an archive of a million members.
  static constexpr std::size_t kSampleBytes = 16 * 1024;

  // Takes one name (or one line of a text) whose bytes carry no mark of
  // their encoding. Names of ASCII alone say nothing and are passed over;
  // past kSampleBytes nothing is taken: the guess is then what it will be.
  void add(std::string_view bytes, NameOrigin origin = NameOrigin::kUnknown);
  bool full() const { return bytes_ >= kSampleBytes; }
  // The archive's format speaks for `page` (most LZH archives were made in Japan).
  void suggest(host::CodePage page) { suggested_ = page; }

  bool empty() const { return texts_.empty(); }
  const std::vector<std::string>& texts() const { return texts_; }
  // The origin most of the names came from (kUnknown on a tie).
  NameOrigin mainOrigin() const;
  std::optional<host::CodePage> suggested() const { return suggested_; }

 private:
  std::vector<std::string> texts_;
  std::size_t bytes_ = 0;
  std::array<std::size_t, 4> origins_{};
  std::optional<host::CodePage> suggested_;
};

// The page the evidence speaks for; kCp437 unless it speaks clearly.
host::CodePage guessCodePage(const PageEvidence& evidence);

// How well `page` reads the evidence: positive for a plausible reading,
// negative for garbage. Exposed for the tests' messages.
double readingScore(const PageEvidence& evidence, host::CodePage page);

}  // namespace frame
