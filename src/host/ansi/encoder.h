#pragma once
// Frames to bytes: code page 437 cells through the palette to UTF-8 text and
// SGR colours, only the cells that changed, the cursor moved as little as
// possible, one buffer per frame inside synchronised-update brackets
// (CSI ? 2026 h / l).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/ansi/capabilities.h"
#include "host/ansi/colours.h"
#include "host/api/cells.h"

namespace host::ansi {

class Encoder {
 public:
  explicit Encoder(const Capabilities& caps) : caps_(caps) {}

  // The bytes that make a terminal of `terminal` size show `frame`: the
  // page's rows and columns that fit it (a terminal one row short of the
  // page shows row 24 in row 23's place while it is lifted). Invariant:
  // `shown_` is what the terminal displays after these bytes; an unchanged
  // frame gives an empty string.
  std::string encode(const Frame& frame, Size terminal = {});

  // Forgets what the terminal shows: the next encode clears the screen and
  // sends every cell (after a resize or on entering full-screen mode).
  void invalidate() noexcept { valid_ = false; }

  // Blinking cells drawn by the program: `visible` is the phase in which
  // their characters show. Only used where blinkByProgram is set.
  void setBlinkPhase(bool visible) noexcept { blinkVisible_ = visible; }
  bool blinkPhase() const noexcept { return blinkVisible_; }
  // The last frame encoded holds blinking cells the program must toggle.
  bool hasProgramBlink() const noexcept { return programBlinkCells_; }

  const Capabilities& capabilities() const noexcept { return caps_; }

  // The SGR sequence (CSI ... m) of an attribute under a palette, with the
  // blink bit as SGR 5 where the terminal blinks. Used for text written
  // outside full-screen mode as well.
  std::string sgrFor(std::uint8_t attribute, const Palette& palette) const;

  // Appends the UTF-8 text that shows `cell` on this terminal: a character
  // beyond what it shows (Capabilities::repertoire) as "?", a column each.
  void appendShownText(std::string& out, const Cell& cell) const;

  // The notice shown instead of the screen while the terminal is smaller
  // than 80 x 24: the screen cleared and one short text, wrapped to fit.
  static std::string tooSmallNotice(int rows, int columns);

 private:
  struct Style {
    ColourCode foreground, background;
    bool blink = false;
    friend bool operator==(const Style&, const Style&) = default;
  };
  Style styleOf(std::uint8_t attribute) const;
  void appendStyle(std::string& out, const Style& s);
  void moveTo(std::string& out, int row, int column);
  void appendCell(std::string& out, const Cell& c);
  void appendCursor(std::string& out, const Frame& frame, Size shown);

  Capabilities caps_;
  bool valid_ = false;
  Page shown_{};                        // the cells the terminal shows: its rows and columns that the page covers
  Page next_{};                         // the picture being encoded (kept to spare an allocation a frame)
  std::vector<unsigned char> changed_;  // per column of the row being encoded: the cell is sent
  Palette palette_{};
  std::optional<Style> style_;  // the terminal's current SGR state; unknown when empty
  int row_ = -1, column_ = -1;  // the terminal's cursor; -1 when unknown
  std::optional<CursorShape> cursorShape_;
  bool blinkVisible_ = true;
  bool programBlinkCells_ = false;
  bool brightBackgrounds_ = false;  // of the last frame encoded
  ColourCode resolved_[16]{};
};

}  // namespace host::ansi
