#pragma once
// Fast scans over raw bytes for the search.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace viewer {

// Folds "a".."z" to upper case, nothing else (the case rule of the search).
inline std::uint8_t foldCase(std::uint8_t c) { return c >= 'a' && c <= 'z' ? static_cast<std::uint8_t>(c - 32) : c; }

// Finds `needle` in [p, end), comparing "a".."z" without case when asked.
// It jumps with memchr between occurrences of the needle's rarest byte (in
// both cases), and where those come thick it filters 16 positions at a time
// on the needle's first and last bytes. nullptr when absent.
const std::uint8_t* findBytes(const std::uint8_t* p, const std::uint8_t* end, std::string_view needle,
                              bool caseSensitive);

// The bytes that make a line look other than its raw bytes: 0 none,
// 1 tabs or carriage returns (a find needs the first word literally),
// 2 backspaces (overstrike: no literal test applies).
int shapingIn(const std::uint8_t* p, std::size_t n);

// What the raw bytes of a matching line hold, and how to find it fast:
// bytes (ASCII letters in either case when asked), or UTF-8 characters each
// in any of its case forms (as foldCharacter folds them).
class Literal {
 public:
  Literal() = default;
  static Literal ofBytes(std::string bytes, bool foldAscii);
  // `folded`: the characters as foldCharacter gives them.
  static Literal ofCharacters(std::u32string folded);
  bool empty() const { return bytes_.empty() && folded_.empty(); }
  // The first occurrence in [p, end), its length in `length`; nullptr when none.
  const std::uint8_t* find(const std::uint8_t* p, const std::uint8_t* end, std::size_t& length) const;
  // The most bytes an occurrence takes.
  std::size_t maxBytes() const;
  friend bool operator==(const Literal&, const Literal&) = default;

 private:
  const std::uint8_t* findCharacters(const std::uint8_t* p, const std::uint8_t* end, std::size_t& length) const;

  std::string bytes_;
  bool foldAscii_ = false;
  std::u32string folded_;
  std::vector<std::string> firstForms_;  // the UTF-8 forms of the first character
};

// Whether the bytes [begin, end) may hold a line that the search finds:
// `text` occurs, or, where tabs or carriage returns are around, `word` does,
// or there is a backspace.
bool mayHoldFind(const std::uint8_t* begin, const std::uint8_t* end, const Literal& text, const Literal& word);
// The bytes each piece of a scan takes again from the piece before it, so
// that an occurrence of `text` across two pieces is seen whole.
std::int64_t keptBetweenPieces(const Literal& text);

// Whether the file's bytes [from, to) can hold a line that the search finds:
// `text` occurs, or, where tabs or carriage returns are around, `word` (the
// first word's) does, or there is a backspace. Reads in pieces of
// `buffer`'s size. 0 no, 1 maybe, -1 a read error (errno set). On 1,
// `where` (when given) is where the piece that may hold a find starts: no
// line that ends before it does.
int mayMatchInFile(int fd, std::int64_t from, std::int64_t to, const Literal& text, const Literal& word,
                   std::vector<std::uint8_t>& buffer, std::int64_t* where = nullptr);

}  // namespace viewer
