#pragma once
// What a terminal can show and how it wants to be spoken to, guessed from
// the environment alone (TERM, COLORTERM, the locale and the variables
// terminals set for their children). Pure: the caller passes the variable lookup.
#include <functional>
#include <string_view>

namespace host::ansi {

enum class ColourMode { Ansi16, Cube256, TrueColour };

enum class TerminalKind {
  Generic,       // xterm and its kind
  LinuxConsole,  // TERM=linux: console_codes(4)
  GnuScreen,     // screen 4: no 24-bit colour
  Tmux,
  Kitty,
  Alacritty,
};

// Which characters beyond code page 437 the terminal shows.
enum class Repertoire {
  kUnicode,  // a UTF-8 locale: wide characters in two columns, combining marks
  kNarrow,   // the Linux console: one column a character, marks not combined
  kCp437,    // a locale that is not UTF-8 (LANG=C): code page 437's characters only
};

struct Capabilities {
  TerminalKind kind = TerminalKind::Generic;
  ColourMode colours = ColourMode::Ansi16;
  // The terminal ignores SGR 5, so blinking cells are toggled by the program.
  bool blinkByProgram = false;
  // Push kitty keyboard protocol flags (terminals that do not know the
  // request ignore it; the console and screen 4 are not sent it at all).
  bool kittyKeyboard = true;
  // What a glyph cell may be sent as (encoder.h): beyond the repertoire, a
  // character is sent as "?", a column each.
  Repertoire repertoire = Repertoire::kUnicode;
};

// Returns the value of an environment variable, or null when unset.
using EnvironmentLookup = std::function<const char*(const char*)>;

Capabilities detectCapabilities(const EnvironmentLookup& getVariable);

// True when TERM is unset, empty or "dumb": no full-screen mode possible.
bool isDumbTerminal(const char* term) noexcept;

}  // namespace host::ansi
