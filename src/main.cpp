/*
 * Passes the arguments and the host factory to the shell.
 */
#include "shell/start_up.h"
#include "host/posix/terminal_host.h"

int main(int argc, char** argv) { return shell::runProgram(argc, argv, host::posix::makeTerminalHost); }
