#include "host/ansi/encoder.h"

#include <algorithm>
#include <vector>

#include "host/api/cp437.h"
#include "host/api/glyphs.h"
#include "host/api/utf8.h"

namespace host::ansi {
namespace {

constexpr const char* kSyncBegin = "\x1b[?2026h";
constexpr const char* kSyncEnd = "\x1b[?2026l";

// Unchanged cells between two changed ones that are sent again rather than
// skipped with a cursor move (a move costs at least four bytes).
constexpr int kMaxGap = 3;

std::string cup(int row, int column) {
  if (row == 0 && column == 0) return "\x1b[H";
  if (column == 0) return "\x1b[" + std::to_string(row + 1) + "H";
  return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
}

bool paletteLoaded(const Capabilities& caps) { return caps.kind == TerminalKind::LinuxConsole; }

}  // namespace

Encoder::Style Encoder::styleOf(std::uint8_t attribute) const {
  Style s;
  s.foreground = resolved_[foregroundOf(attribute)];
  // With bright backgrounds the blink bit is the background's bit 3.
  s.background = resolved_[brightBackgrounds_ ? attribute >> 4 : backgroundOf(attribute)];
  s.blink = !brightBackgrounds_ && blinks(attribute) && !caps_.blinkByProgram;
  return s;
}

void Encoder::appendStyle(std::string& out, const Style& s) {
  const bool bold = caps_.kind == TerminalKind::LinuxConsole;
  out += "\x1b[";
  if (!style_) {
    out += "0;";
    appendSgrColour(out, s.foreground, false, bold);
    out += ';';
    appendSgrColour(out, s.background, true, bold);
    if (s.blink) out += ";5";
  } else {
    bool first = true;
    auto separate = [&] {
      if (!first) out += ';';
      first = false;
    };
    if (s.foreground != style_->foreground) {
      separate();
      appendSgrColour(out, s.foreground, false, bold);
    }
    if (s.background != style_->background) {
      separate();
      appendSgrColour(out, s.background, true, bold);
    }
    if (s.blink != style_->blink) {
      separate();
      out += s.blink ? "5" : "25";
    }
  }
  out += 'm';
  style_ = s;
}

void Encoder::moveTo(std::string& out, int row, int column) {
  if (row_ == row && column_ == column) return;
  std::string move = cup(row, column);
  if (row_ == row && column_ >= 0 && column > column_) {
    const int n = column - column_;
    std::string forward = n == 1 ? "\x1b[C" : "\x1b[" + std::to_string(n) + "C";
    if (forward.size() < move.size()) move = forward;
  }
  out += move;
  row_ = row;
  column_ = column;
}

void Encoder::appendCell(std::string& out, const Cell& c) {
  const Style s = styleOf(c.attribute);
  if (!style_ || *style_ != s) appendStyle(out, s);
  appendShownText(out, c);
}

void Encoder::appendShownText(std::string& out, const Cell& c) const {
  if (c.glyph == 0 || caps_.repertoire == Repertoire::kUnicode) {
    appendCellText(out, c);
    return;
  }
  // Beyond what the terminal shows: "?" in each column, so that nothing
  // after it moves.
  const char32_t base = glyphBase(c.glyph);
  if (c.glyph == kWideTail || glyphColumns(c.glyph) == 2) {
    out += '?';
  } else if (caps_.repertoire == Repertoire::kNarrow) {
    appendUtf8(out, base);  // the console shows one column a character; its marks are left out
  } else {
    appendUtf8(out, cp437ToUnicode(unicodeToCp437(base)));
  }
}

void Encoder::appendCursor(std::string& out, const Frame& frame, Size shown) {
  const bool console = caps_.kind == TerminalKind::LinuxConsole;
  const int pageRows = frame.page->rows(), pageColumns = frame.page->columns();
  // The cursor goes where its cell shows; a cell that does not show hides it.
  int row = std::clamp(frame.cursorRow, 0, pageRows - 1);
  if (frame.lastRowLifted && shown.rows < pageRows) {
    if (row == pageRows - 1) {
      row = shown.rows - 1;  // the lifted row
    } else if (row == shown.rows - 1) {
      row = pageRows;  // the row it covers
    }
  }
  const int column = std::clamp(frame.cursorColumn, 0, pageColumns - 1);
  if (frame.cursor == CursorShape::Hidden || row >= shown.rows || column >= shown.columns) {
    if (cursorShape_ != CursorShape::Hidden) out += "\x1b[?25l";
    cursorShape_ = CursorShape::Hidden;
    return;
  }
  moveTo(out, row, column);
  if (cursorShape_ != frame.cursor) {
    // DECSCUSR 4 steady underline, 2 steady block; console_codes(4) ESC [ ? n c
    // with 2 underline and 6 full block.
    if (frame.cursor == CursorShape::Underline) {
      out += console ? "\x1b[?2c" : "\x1b[4 q";
    } else {
      out += console ? "\x1b[?6c" : "\x1b[2 q";
    }
    if (cursorShape_ == CursorShape::Hidden || !cursorShape_) out += "\x1b[?25h";
    cursorShape_ = frame.cursor;
  }
}

std::string Encoder::encode(const Frame& frame, Size terminal) {
  if (frame.page == nullptr) return {};
  const Page& page = *frame.page;
  // The part of the page the terminal shows.
  const Size shown = shownPartOf(terminal, page.dimensions());
  if (shown_.dimensions() != shown) {
    shown_ = Page(shown);
    valid_ = false;
  }
  std::string body;
  const bool loaded = paletteLoaded(caps_);
  if (!valid_ || frame.palette != palette_) {
    for (int i = 0; i < 16; ++i) resolved_[i] = resolveColour(caps_.colours, loaded, frame.palette, i);
    if (loaded) {
      // The console recolours what it shows when its palette changes, as a
      // VGA adapter does: no cell needs sending again.
      body += consolePaletteSequence(frame.palette);
    } else {
      valid_ = false;
    }
    palette_ = frame.palette;
  }
  if (frame.brightBackgrounds != brightBackgrounds_) {
    // The same attributes show other colours now.
    brightBackgrounds_ = frame.brightBackgrounds;
    valid_ = false;
  }
  const bool full = !valid_;
  if (full) {
    body += "\x1b[0m\x1b[2J";
    style_.reset();
    row_ = column_ = -1;
    cursorShape_.reset();
  }

  // The terminal's picture: the rows it shows, row 24 in the last one's place when lifted.
  const int rows = shown.rows, columns = shown.columns;
  const auto width = static_cast<std::size_t>(columns);
  programBlinkCells_ = false;
  if (next_.dimensions() != shown) next_ = Page(shown);  // every cell of it is written below
  const bool blinkByProgram = caps_.blinkByProgram && !brightBackgrounds_;
  changed_.resize(width);
  for (int r = 0; r < rows; ++r) {
    const int from = pageRowShownAt(r, rows, page.rows(), frame.lastRowLifted);
    const Cell* source = &page.at(from, 0);
    Cell* target = &next_.at(r, 0);
    Cell* was = &shown_.at(r, 0);
    std::copy_n(source, columns, target);
    if (blinkByProgram) {
      for (int c = 0; c < columns; ++c) {
        if (!blinks(source[c].attribute)) continue;
        programBlinkCells_ = true;
        if (!blinkVisible_) target[c] = Cell{' ', source[c].attribute};  // the blink's hidden phase
      }
    }
    mendWideGlyphs(target, columns);
    // Most rows of most frames are as the terminal shows them already.
    if (!full && std::equal(target, target + columns, was)) continue;

    unsigned char* changed = changed_.data();
    for (int c = 0; c < columns; ++c) changed[c] = full || target[c] != was[c];
    // The two cells of a wide glyph are sent together: the terminal draws both
    // from the first, and a run must never end or start between them.
    for (int c = 1; c < columns; ++c) {
      if (target[c].glyph == kWideTail || was[c].glyph == kWideTail) {
        const unsigned char either = changed[c] | changed[c - 1];
        changed[c] = changed[c - 1] = either;
      }
    }
    int c = 0;
    while (c < columns) {
      if (!changed[c]) {
        ++c;
        continue;
      }
      int last = c;  // last changed cell of this run
      for (int k = c + 1; k < columns && k - last <= kMaxGap + 1; ++k) {
        if (changed[k]) last = k;
      }
      moveTo(body, r, c);
      for (int k = c; k <= last; ++k) {
        appendCell(body, target[k]);
        was[k] = target[k];
      }
      column_ = last + 1;
      // After the last column the cursor's place depends on the terminal's
      // wrap handling: let the next move be absolute.
      if (column_ >= columns) row_ = column_ = -1;
      c = last + 1;
    }
  }
  valid_ = true;

  appendCursor(body, frame, shown);
  if (body.empty()) return body;
  return kSyncBegin + body + kSyncEnd;
}

std::string Encoder::sgrFor(std::uint8_t attribute, const Palette& palette) const {
  const bool loaded = paletteLoaded(caps_);
  const bool bold = caps_.kind == TerminalKind::LinuxConsole;
  std::string out = "\x1b[0;";
  appendSgrColour(out, resolveColour(caps_.colours, loaded, palette, foregroundOf(attribute)), false, bold);
  out += ';';
  appendSgrColour(out, resolveColour(caps_.colours, loaded, palette, backgroundOf(attribute)), true, bold);
  if (blinks(attribute) && !caps_.blinkByProgram) out += ";5";
  out += 'm';
  return out;
}

std::string Encoder::tooSmallNotice(int rows, int columns) {
  const std::string text = "QUELBY needs a terminal of at least 80 x 24. This one is " + std::to_string(columns) +
                           " x " + std::to_string(rows) + ".";
  std::vector<std::string> lines;
  std::string line;
  std::size_t i = 0;
  const std::size_t width = columns > 0 ? static_cast<std::size_t>(columns) : 1;
  while (i < text.size()) {
    std::size_t j = text.find(' ', i);
    if (j == std::string::npos) j = text.size();
    std::string word = text.substr(i, j - i);
    i = j + 1;
    while (word.size() > width) {  // a word wider than the terminal is cut
      if (!line.empty()) lines.push_back(line), line.clear();
      lines.push_back(word.substr(0, width));
      word = word.substr(width);
    }
    if (line.empty()) {
      line = word;
    } else if (line.size() + 1 + word.size() <= width) {
      line += ' ' + word;
    } else {
      lines.push_back(line);
      line = word;
    }
  }
  if (!line.empty()) lines.push_back(line);

  std::string out = std::string(kSyncBegin) + "\x1b[0m\x1b[2J\x1b[?25l";
  for (std::size_t k = 0; k < lines.size() && static_cast<int>(k) < rows; ++k) {
    out += cup(static_cast<int>(k), 0);
    out += lines[k];
  }
  out += kSyncEnd;
  return out;
}

}  // namespace host::ansi
