#pragma once
// A small model of a terminal's screen for the tests of what the terminal
// layer sends: it applies cursor positioning (CUP, CUF), clearing (ED 2) and
// text, and ignores colours, modes and every other sequence. Autowrap is
// off, as the program sets it.
#include <string>
#include <string_view>
#include <vector>

#include "host/api/utf8.h"

namespace host_test {

class VtScreen {
 public:
  VtScreen(int rows, int columns) : rows_(rows), columns_(columns) { clear(); }

  // Applies `bytes` (whole sequences; UTF-8 text).
  void feed(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
      const char c = bytes[i];
      if (c == '\x1b') {
        i = escape(bytes, i);
      } else if (c == '\r') {
        column_ = 0;
        ++i;
      } else if (c == '\n') {
        row_ = row_ + 1 < rows_ ? row_ + 1 : row_;
        ++i;
      } else if (static_cast<unsigned char>(c) < 0x20) {
        ++i;
      } else {
        char32_t ch = 0;
        std::size_t used = 1;
        if (host::decodeUtf8(bytes.substr(i), ch, used) != host::Utf8Result::Valid) ch = U'?';
        put(ch);
        i += used;
      }
    }
  }

  // The text of a row, one UTF-8 character per cell, trailing blanks dropped.
  std::string row(int r) const {
    std::string out;
    for (char32_t ch : cells_[static_cast<std::size_t>(r)]) host::appendUtf8(out, ch);
    out.erase(out.find_last_not_of(' ') + 1);
    return out;
  }
  // The last row a cursor position asked for (0-based), clamped or not.
  int highestRowAddressed() const { return highest_; }

 private:
  void clear() {
    cells_.assign(static_cast<std::size_t>(rows_), std::u32string(static_cast<std::size_t>(columns_), U' '));
  }

  void put(char32_t ch) {
    if (column_ < columns_) cells_[static_cast<std::size_t>(row_)][static_cast<std::size_t>(column_)] = ch;
    if (column_ < columns_ - 1) ++column_;  // no autowrap: the last column is written over
  }

  // One escape sequence from `at`; the index after it.
  std::size_t escape(std::string_view s, std::size_t at) {
    if (at + 1 >= s.size()) return s.size();
    if (s[at + 1] == ']') {  // OSC: to BEL or ST
      const std::size_t end = s.find_first_of("\a\x1b", at + 2);
      if (end == std::string_view::npos) return s.size();
      return s[end] == '\a' ? end + 1 : end + 2;
    }
    if (s[at + 1] != '[') return at + 2;
    std::size_t i = at + 2;
    const bool privatePrefix = i < s.size() && s[i] >= '<' && s[i] <= '?';  // modes, kitty flags
    std::vector<int> params{0};
    while (i < s.size() && static_cast<unsigned char>(s[i]) >= 0x20 && static_cast<unsigned char>(s[i]) <= 0x3F) {
      if (s[i] >= '0' && s[i] <= '9') {
        params.back() = params.back() * 10 + (s[i] - '0');
      } else if (s[i] == ';') {
        params.push_back(0);
      }
      ++i;
    }
    if (i >= s.size()) return s.size();
    const char final = s[i];
    if (privatePrefix) return i + 1;
    if (final == 'H') {
      const int r = params[0] > 0 ? params[0] - 1 : 0;
      const int c = params.size() > 1 && params[1] > 0 ? params[1] - 1 : 0;
      if (r > highest_) highest_ = r;
      row_ = r < rows_ ? r : rows_ - 1;
      column_ = c < columns_ ? c : columns_ - 1;
    } else if (final == 'C') {
      column_ += params[0] > 0 ? params[0] : 1;
      if (column_ >= columns_) column_ = columns_ - 1;
    } else if (final == 'J' && params[0] == 2) {
      clear();
    }
    return i + 1;
  }

  int rows_, columns_;
  int row_ = 0, column_ = 0;
  int highest_ = -1;
  std::vector<std::u32string> cells_;
};

}  // namespace host_test
