#pragma once
// The host of a real terminal.
#include <memory>
#include <string>

#include "host/api/host.h"

namespace host::posix {

// Makes the host of the terminal the program runs on, already in full-screen
// mode. Null with a one-line `error` when standard input or output is not a
// terminal, TERM is unset or "dumb", or the terminal cannot be set up.
std::unique_ptr<Host> makeTerminalHost(std::string& error);

}  // namespace host::posix
