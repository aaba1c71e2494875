#pragma once
// Signals reach the program only through a self-pipe: the handlers write the
// signal number and nothing else. Fatal signals (those that dump core by
// default: SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT, SIGTRAP, SIGSYS,
// SIGXCPU, SIGXFSZ) first write a precomputed restore string to the terminal
// and put its saved mode back, then die with the default action.
//
// SIGTERM and SIGHUP also start a deadline: the event loop normally takes
// them from the pipe at once and runs the orderly shut-down, but a call
// that blocks elsewhere cannot. When the deadline passes first, the
// handler of SIGALRM ends the process itself: the foreground child's group
// is hung up (and killed when it stays), the restore string written, the
// terminal's mode put back, and the process exits with status 0 (the
// private folder's guardian removes the folder when it ends).
#include <sys/types.h>
#include <termios.h>

#include <string_view>
#include <vector>

namespace host::posix {

// Installs the handlers once per process: SIGTERM, SIGHUP, SIGINT,
// SIGWINCH, SIGTSTP and SIGCONT into the pipe, SIGPIPE ignored, the fatal
// ones restoring the terminal, SIGALRM the deadline's end. False when the
// pipe cannot be made.
bool installSignalHandlers() noexcept;

// The read end of the self-pipe (non-blocking), -1 before installation.
int signalPipe() noexcept;

// Signal numbers that arrived since the last call, oldest first.
std::vector<int> takeSignals() noexcept;

// What the fatal handler writes to `ttyFd` and the mode it restores there.
// Empty `restore` and null `mode` disarm it.
void setFatalRestore(int ttyFd, std::string_view restore, const termios* mode) noexcept;

// The signals a child program must get back with their default action.
void resetSignalsForChild() noexcept;

// The child whose own process group holds the terminal's foreground, or -1.
// SIGTERM and SIGHUP are passed on to that group, and the deadline ends it.
void setForegroundChild(pid_t child) noexcept;

// Job control: stops this process group as SIGTSTP's default action would,
// and returns once it is continued (at once where nobody could continue
// it: the kernel does not stop an orphaned process group).
void stopProcessGroup() noexcept;

// How long the event loop has to take SIGTERM or SIGHUP before the deadline ends the process.
constexpr int kShutDownDeadlineMs = 600;

}  // namespace host::posix
