#pragma once
// The real terminal: the full-screen mode, the event loop over the terminal
// and the signal pipe, resizes, and the terminal's own screen while child
// programs run.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "host/ansi/capabilities.h"
#include "host/ansi/decoder.h"
#include "host/ansi/encoder.h"
#include "host/api/host.h"
#include "host/posix/file_watch.h"
#include "host/posix/tty.h"

namespace host::posix {

class PosixTerminal final : public Terminal {
 public:
  PosixTerminal(Tty& tty, const ansi::Capabilities& caps, Clock& clock);

  // Enters the full-screen mode at the terminal's own size (which is never
  // changed). False when the terminal cannot be put in raw mode.
  bool start() noexcept;
  // Leaves the full-screen mode, drains late reports and restores the mode
  // found at start. Idempotent.
  void finish() noexcept;

  void present(const Frame& frame) noexcept override;
  std::optional<Event> waitEvent(int timeoutMs) override;
  void flushInput() noexcept override;
  Size size() const noexcept override { return size_; }
  void watchFiles(const std::string& directory, const std::string& file) noexcept override;
  void forgetFileChanges() noexcept override;
  bool mouseAvailable() const noexcept override { return mouse_; }
  bool altHeld() noexcept override;
  bool altPollable() const noexcept override { return caps_.kind == ansi::TerminalKind::LinuxConsole; }
  void leaveFullScreen(const Page& outside) noexcept override;
  void writeOutside(int row, int column, std::string_view cp437, std::uint8_t attribute) noexcept override;
  void writeOutsideLine(const CellText& text, std::uint8_t attribute) noexcept override;
  void enterFullScreen() noexcept override;

  // The sequences that turn the full-screen mode on and off (in reverse order).
  std::string enterSequence() const;
  std::string leaveSequence() const;

 private:
  void armFatalRestore() noexcept;
  void handleSignals() noexcept;
  // Job control: the terminal given back as it was found, the job stopped;
  // once continued, the terminal taken again and the whole screen redrawn.
  void suspend() noexcept;
  // Continued after a stop this program did not make (SIGSTOP): the
  // terminal's modes are whatever the shell left, so they are set again.
  void onContinued() noexcept;
  // The terminal's size read again; a change is queued as one Resize
  // event (several resizes before the program looks coalesce into one).
  void readSize() noexcept;
  void onResize() noexcept;
  bool tooSmall() const noexcept;
  void redraw() noexcept;
  void readInput() noexcept;
  // Takes what the file watch has read; once a burst of changes is over (or
  // has lasted long enough) queues one FilesChanged event. Gives the time
  // until that is due, or -1.
  int fileChangesDue(std::int64_t now) noexcept;
  Event inPageRows(Event e) const noexcept;
  void drainReplies() noexcept;
  // The SGR sequence of a cell written on the terminal's own screen.
  std::string outsideSgr(std::uint8_t attribute) const;

  Tty& tty_;
  ansi::Capabilities caps_;
  Clock& clock_;
  ansi::Encoder encoder_;
  ansi::Decoder decoder_;
  std::deque<Event> queued_;  // signal events and events kept by flushInput
  bool fullScreen_ = false;
  bool started_ = false;
  bool finished_ = false;
  bool mouse_ = false;
  bool gone_ = false;  // the terminal hung up
  Size size_;
  bool noticeShown_ = false;
  Page lastPage_{};
  Frame lastFrame_{};
  bool haveFrame_ = false;
  std::int64_t lastInputMs_ = 0;
  FileWatch watch_;
  // What watchFiles asked for, set up just before the next wait: telling
  // the kernel to watch a large directory costs a walk over its entries,
  // which must not hold back the frame that shows it.
  std::string watchDirectory_, watchFile_;
  std::int64_t changesFirstMs_ = -1, changesLastMs_ = -1;  // the burst of changes not yet reported
  std::int64_t nextBlinkMs_ = -1;
};

}  // namespace host::posix
