#pragma once
// Signals reach the program only through a self-pipe: the handlers write the
// signal number and nothing else. Fatal signals (those that dump core by
// default: SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT, SIGTRAP, SIGSYS,
// SIGXCPU, SIGXFSZ) first write a precomputed restore string to the terminal
// and put its saved mode back, then die with the default action.
#include <termios.h>

#include <string_view>
#include <vector>

namespace host::posix {

// Installs the handlers once per process: SIGTERM, SIGHUP, SIGINT and
// SIGWINCH into the pipe, SIGPIPE ignored, the fatal ones restoring the
// terminal. False when the pipe cannot be made.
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

}  // namespace host::posix
