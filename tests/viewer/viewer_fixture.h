#pragma once
// Shared helpers of the viewer tests: a temporary folder with real files and
// a fake session that views them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "frame/shell_state.h"
#include "host/api/events.h"
#include "support/screen_reader.h"
#include "support/temp_folder.h"
#include "viewer/viewer.h"
#include "viewer/viewer_settings.h"
#include "viewer/viewer_state.h"

namespace viewer_test {

namespace fs = std::filesystem;

inline std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

inline void writeFile(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// A fresh session, a private temporary folder, and the viewer's settings
// back at their built-in values.
class ViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame::state.drawPage = 0;
    frame::state.currentDir = dir.string();
    viewer::colours = viewer::ViewerColours{};
    viewer::editorName = {'e', 'd', 'i', 't', ' ', ' ', ' ', ' '};
    viewer::saveSeams = viewer::SaveSeams{};
    viewer::search = viewer::SearchMemory{};
  }

  fs::path file(const std::string& name, const std::string& bytes) {
    const fs::path p = dir / name;
    writeFile(p, bytes);
    return p;
  }

  host::fake::FakeTerminal& term() { return session.term(); }
  void key(host::Key k, std::uint8_t mods = 0) { term().key(k, mods); }
  void letter(char c, std::uint8_t mods = 0) { term().push(host::charEvent(static_cast<char32_t>(c), mods)); }
  void alt(char c) { letter(c, host::mod::kAlt); }
  void typeLine(const std::string& s) {
    term().typeUtf8(s);
    key(host::Key::Enter);
  }
  // Runs the view of `p` to its end; the script must end with X or Esc.
  int view(const fs::path& p, const std::string& title = "") {
    return viewer::viewFile(title.empty() ? p.string() : title, p.string());
  }
  void check(std::function<void()> f) { term().then(std::move(f)); }

  std::string text(int row, int column, int count) { return testing_support::text(0, row, column, count); }
  // UTF-8 of what the cells show, glyphs included.
  std::string shown(int row, int column, int count) { return testing_support::shownText(0, row, column, count); }
  std::string row(int r) { return testing_support::row(0, r); }
  int attrAt(int r, int c) { return testing_support::attrAt(0, r, c); }
  std::string status() { return text(0, 6, 10); }

  testing_support::FakeSession session;
  testing_support::TempFolder temp;
  fs::path dir = temp.path();
};

// The status line's numbers as row 0 shows them from column 6: the comma in
// column 13, or before a column number of three digits.
inline std::string statusFor(long long line, int column) {
  const std::string left = std::to_string(line) + ",", right = std::to_string(column);
  const std::size_t comma = std::min<std::size_t>(7, 9 - right.size());
  std::string s(10, ' ');
  s.replace(comma + 1 - left.size(), left.size(), left);
  s.replace(10 - right.size(), right.size(), right);
  return s;
}

// Text of `count` lines "line N" padded to `width` characters (without the LF).
inline std::string numberedLines(int count, int width = 0) {
  std::string out;
  for (int i = 1; i <= count; ++i) {
    std::string line = "line " + std::to_string(i);
    if (static_cast<int>(line.size()) < width) line.append(static_cast<std::size_t>(width) - line.size(), '.');
    out += line + "\n";
  }
  return out;
}

}  // namespace viewer_test
