#pragma once
// What a terminal can show and how it wants to be spoken to, guessed from
// the environment alone (TERM, COLORTERM and the variables terminals set for
// their children). Pure: the caller passes the variable lookup.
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

struct Capabilities {
  TerminalKind kind = TerminalKind::Generic;
  ColourMode colours = ColourMode::Ansi16;
  // The terminal ignores SGR 5, so blinking cells are toggled by the program.
  bool blinkByProgram = false;
  // Push kitty keyboard protocol flags (terminals that do not know the
  // request ignore it; the console and screen 4 are not sent it at all).
  bool kittyKeyboard = true;
};

// Returns the value of an environment variable, or null when unset.
using EnvironmentLookup = std::function<const char*(const char*)>;

Capabilities detectCapabilities(const EnvironmentLookup& getVariable);

// True when TERM is unset, empty or "dumb": no full-screen mode possible.
bool isDumbTerminal(const char* term) noexcept;

}  // namespace host::ansi
