#pragma once
// External programs, the interactive shell, the program's own directory and exit.
#include <optional>
#include <string>
#include <string_view>

#include "frame/colours.h"

namespace frame {

// Runs `commandLine` with /bin/sh -c in `directory` on the terminal's own
// screen (page 0's picture). 0, or -1 after showSystemError when the shell
// could not start or answered 126/127. `exitStatus`, when given, receives the
// shell's status (128 + the signal for a killed one).
int runCommand(const std::string& commandLine, const std::string& directory, int* exitStatus = nullptr);
// After a command: "Press any key to continue" on row 24 of the terminal's
// screen (its last row on a terminal of 24 rows), the key read whole, then
// the full-screen mode back. Without a command run before it, the same text
// on row 24 of page 0, lifted where row 24 does not show, and a wait for a
// key or click.
void pauseAfterCommand();
// Writes `cp437` on the output page (page 0) at (row, column); while a
// command's output is on the terminal's own screen, there too, so that the
// next command's output follows it (echoed command lines, progress lines).
void writeOutputText(std::string_view cp437, int row, int column, Colours colours);
// Writes `utf8` (the names in it with their own characters) and a new line
// on the output page as standard output would: from page 0's cursor
// (wrapping at the last column, scrolling at the last row) while the
// program shows the page; after a child's output on the terminal's own
// screen once one has run.
void writeOutputLine(std::string_view utf8);
// F9: the user's shell until it exits, then the screen rebuilt. Reloading the
// panels afterwards is the caller's.
void openDosShell();
// Makes `path` the current directory (currentDir untouched). 0 or -1 after showSystemError.
int changeDirectory(const std::string& path);
// The absolute path of `name` along PATH (executables only; empty, relative
// and "." entries skipped); nullopt when not found.
std::optional<std::string> findProgram(std::string_view name);
// Quotes `s` for /bin/sh so it means only itself.
std::string shellQuote(std::string_view s);

}  // namespace frame
