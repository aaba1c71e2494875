#pragma once
// Bytes from the terminal to input events. Knows the key sequences of xterm
// and its kind, VT220, rxvt, the Linux console, tmux and screen, SS3 forms,
// CSI modifiers, ESC-prefixed Alt, the kitty keyboard protocol (CSI u), SGR
// and X10 mouse reports, focus reports and bracketed paste (xterm ctlseqs).
// Terminal replies are consumed and remembered in `replies()`. Unknown or
// broken sequences are dropped whole: they never become keys.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/api/events.h"

namespace host::ansi {

// What the terminal answered to queries, as far as seen.
struct Replies {
  int count = 0;            // replies consumed
  int kittyFlags = -1;      // CSI ? flags u
  bool primaryDA = false;   // CSI ? ... c
  int syncUpdateMode = -1;  // DECRQM answer for mode 2026 (0..4)
  int textRows = -1;        // CSI 8 ; rows ; columns t
  int textColumns = -1;
};

// The kitty keyboard protocol flags requested: disambiguate (1), report
// event types (2), alternate keys (4), all keys as escape codes (8, which
// also reports the modifier keys themselves, so Alt alone can be seen) and
// associated text (16).
constexpr int kKittyFlags = 31;

class Decoder {
 public:
  void feed(std::string_view bytes);
  // The next complete event, or nullopt when the buffer holds none.
  std::optional<Event> next();
  // -1 when nothing incomplete is buffered; otherwise how long (ms) the
  // caller should wait for more bytes before calling expire().
  int pendingTimeoutMs() const noexcept;
  // No more bytes came in time: a lone ESC becomes Esc, "ESC [" and "ESC O"
  // become Alt chords, an unfinished paste is delivered, anything else
  // incomplete is dropped.
  void expire();
  // Drops every buffered byte and event.
  void clear() noexcept;
  const Replies& replies() const noexcept { return replies_; }

  static constexpr int kEscTimeoutMs = 50;
  static constexpr int kPasteTimeoutMs = 1000;

 private:
  enum class Step { NeedMore, Consumed };
  Step parseOne(std::string_view s, std::size_t& used);
  Step parseEscape(std::string_view s, std::size_t& used);
  Step parseCsi(std::string_view s, std::size_t start, std::size_t& used);
  Step parseSs3(std::string_view s, std::size_t& used);
  void dispatchCsi(char prefix, std::string_view intermediates, char final,
                   const std::vector<std::vector<int>>& params);
  void csiTilde(int number, int modifierParam, int eventType, bool rxvtShift, bool rxvtCtrl);
  void kittyKey(const std::vector<std::vector<int>>& params);
  void mouseSgr(const std::vector<std::vector<int>>& params, bool release);
  void mouseX10(int b, int x, int y);
  bool takePaste();

  // Delivers a key (applying the Alt prefix, Ctrl-C as Interrupt, and the
  // kitty Alt-alone tracking). eventType: 1 press, 2 repeat, 3 release.
  void emitKey(Event e, int eventType = 1);
  void emit(Event e);

  std::string buffer_;
  std::size_t pos_ = 0;
  std::deque<Event> ready_;
  bool pasting_ = false;
  std::size_t pasteScan_ = 0;   // where the search for the paste's end goes on
  bool discarding_ = false;     // inside an over-long sequence, up to its final byte
  std::uint8_t prefixAlt_ = 0;  // set while parsing the rest of ESC-prefixed input
  bool altArmed_ = false;       // kitty: Alt went down and nothing else yet
  int lastX10Button_ = 0;
  Replies replies_;
};

}  // namespace host::ansi
