#pragma once
// Input events as the terminal decoder delivers them, before the frame turns
// keys into BIOS keyboard words.
#include <cstdint>
#include <string>

namespace host {

// clang-format off
enum class Key : std::uint8_t {
  None,
  Char,  // a printable character in `Event::character`
  Esc, Enter, Tab, Backspace, Insert, Delete, Home, End, PageUp, PageDown,
  Up, Down, Left, Right,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
};
// clang-format on

namespace mod {
constexpr std::uint8_t kShift = 1;
constexpr std::uint8_t kAlt = 2;
constexpr std::uint8_t kCtrl = 4;
}  // namespace mod

enum class EventType : std::uint8_t {
  Key,           // key, character, modifiers
  AltAlone,      // Alt pressed and released with no other key (kitty protocol, console)
  MousePress,    // button (0 left, 1 middle, 2 right), row, column
  MouseRelease,  // button, row, column
  MouseMove,     // row, column (motion while a button is held)
  Wheel,         // one notch of the wheel: key Up (away from the user) or Down, row, column, modifiers
  Paste,         // text: UTF-8 of a bracketed paste
  FocusIn,
  FocusOut,
  Resize,        // rows, columns of the new size
  FilesChanged,  // another program changed what Terminal::watchFiles watches
  Interrupt,     // Ctrl-C / Ctrl-Break: the program's shut-down
  Suspend,       // Ctrl-Z: the terminal layer stops the program's job (taken there, never delivered)
  Terminate,     // SIGTERM or SIGHUP: the program's shut-down
};

struct Event {
  EventType type = EventType::Key;
  Key key = Key::None;
  char32_t character = 0;  // Unicode scalar of a Key::Char (letters keep their case)
  std::uint8_t modifiers = 0;
  int button = 0;
  int row = 0;     // 0-based cell of a mouse event; rows of a Resize
  int column = 0;  // 0-based cell of a mouse event; columns of a Resize
  std::string text;

  friend bool operator==(const Event&, const Event&) = default;
};

// Events that carry a cell of the screen.
inline bool isMouseEvent(EventType t) {
  return t == EventType::MousePress || t == EventType::MouseRelease || t == EventType::MouseMove ||
         t == EventType::Wheel;
}

inline Event keyEvent(Key key, std::uint8_t modifiers = 0) {
  Event e;
  e.key = key;
  e.modifiers = modifiers;
  return e;
}
inline Event charEvent(char32_t c, std::uint8_t modifiers = 0) {
  Event e;
  e.key = Key::Char;
  e.character = c;
  e.modifiers = modifiers;
  return e;
}

}  // namespace host
