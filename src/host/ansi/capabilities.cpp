#include "host/ansi/capabilities.h"

#include <string>

#include "host/api/ascii_case.h"

namespace host::ansi {
namespace {

// substr clamps to the string's length, so a string shorter than the prefix simply compares
// unequal.
bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }
bool endsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// A variable set to an empty string counts as unset.
bool isSet(const char* v) { return v != nullptr && v[0] != '\0'; }

// The locale's character set is UTF-8: the first of LC_ALL, LC_CTYPE and
// LANG that is set names it ("C.UTF-8", "en_GB.utf8"); none set is the C locale.
bool utf8Locale(const EnvironmentLookup& getVariable) {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* v = getVariable(name);
    if (!isSet(v)) continue;
    std::string lower(v);
    for (char& c : lower) c = asciiLower(c);
    return lower.find("utf-8") != std::string::npos || lower.find("utf8") != std::string::npos;
  }
  return false;
}

}  // namespace

bool isDumbTerminal(const char* term) noexcept {
  return term == nullptr || term[0] == '\0' || std::string_view(term) == "dumb";
}

Capabilities detectCapabilities(const EnvironmentLookup& getVariable) {
  auto value = [&](const char* name) -> std::string_view {
    const char* v = getVariable(name);
    return v ? std::string_view(v) : std::string_view();
  };
  const std::string_view term = value("TERM");
  const std::string_view colorterm = value("COLORTERM");
  const std::string_view program = value("TERM_PROGRAM");

  Capabilities caps;
  const bool tmux = isSet(getVariable("TMUX")) || startsWith(term, "tmux");
  if (term == "linux") {
    caps.kind = TerminalKind::LinuxConsole;
  } else if (tmux) {
    caps.kind = TerminalKind::Tmux;
  } else if (startsWith(term, "screen")) {
    caps.kind = TerminalKind::GnuScreen;
  } else if (term == "xterm-kitty" || isSet(getVariable("KITTY_WINDOW_ID"))) {
    caps.kind = TerminalKind::Kitty;
  } else if (startsWith(term, "alacritty") || isSet(getVariable("ALACRITTY_WINDOW_ID")) ||
             isSet(getVariable("ALACRITTY_SOCKET"))) {
    caps.kind = TerminalKind::Alacritty;
  }

  // Terminals known to take 24-bit colour even when they do not say so.
  const bool knownTrueColour =
      caps.kind == TerminalKind::Kitty || caps.kind == TerminalKind::Alacritty || caps.kind == TerminalKind::Tmux ||
      startsWith(term, "foot") || startsWith(term, "wezterm") || isSet(getVariable("WEZTERM_EXECUTABLE")) ||
      program == "WezTerm" || isSet(getVariable("KONSOLE_VERSION")) || isSet(getVariable("VTE_VERSION")) ||
      program == "iTerm.app" || program == "ghostty" || program == "vscode" || startsWith(term, "xterm-ghostty");

  switch (caps.kind) {
    case TerminalKind::LinuxConsole:
      caps.colours = ColourMode::Ansi16;
      caps.kittyKeyboard = false;
      break;
    case TerminalKind::GnuScreen:
      // screen 4 drops or mangles 24-bit colour whatever COLORTERM says.
      caps.colours = endsWith(term, "256color") ? ColourMode::Cube256 : ColourMode::Ansi16;
      caps.kittyKeyboard = false;
      break;
    case TerminalKind::Tmux: caps.colours = ColourMode::TrueColour; break;
    default:
      if (colorterm == "truecolor" || colorterm == "24bit" || knownTrueColour) {
        caps.colours = ColourMode::TrueColour;
      } else if (endsWith(term, "256color")) {
        caps.colours = ColourMode::Cube256;
      } else {
        caps.colours = ColourMode::Ansi16;
      }
      break;
  }
  caps.blinkByProgram = caps.kind == TerminalKind::Kitty || caps.kind == TerminalKind::Alacritty;
  caps.repertoire = !utf8Locale(getVariable)                  ? Repertoire::kCp437
                    : caps.kind == TerminalKind::LinuxConsole ? Repertoire::kNarrow
                                                              : Repertoire::kUnicode;
  return caps;
}

}  // namespace host::ansi
