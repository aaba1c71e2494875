#pragma once
// The program's start: arguments, the host, the shell state, the banner,
// then the main loop. The program ends only through frame::shutDown.
#include "frame/layout.h"
#include "host/api/host.h"

namespace shell {

// --help and --version print their text and return 0; --list prints the
// archive's catalogue and returns 0, or 1 with one line on standard error;
// a wrong argument prints the usage on standard error and returns 2; a
// refused start (a directory or archive operand that cannot be used, no
// usable terminal, an unreadable current directory) writes one line on
// standard error and returns 1. Otherwise the host made by `makeHost` runs
// the program, in the operand's directory with its archive selected, until
// it exits through frame::shutDown.
int runProgram(int argc, char** argv, host::HostFactory makeHost);

// The banner on page 0: the light-shade background, the shadowed box, the
// name and the subtitle.
void drawBanner(const frame::Layout& layout);

}  // namespace shell
