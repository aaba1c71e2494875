#pragma once
// The command line: what the program is asked to do, and where it starts.
// Everything here is decided before the terminal is taken, so that a
// refused start changes nothing on the screen.
#include <optional>
#include <string>
#include <vector>

namespace shell {

// What the arguments ask for.
enum class Request { kRun, kHelp, kVersion, kList, kUsageError };

struct Arguments {
  Request request = Request::kRun;
  bool json = false;         // --json with --list
  std::string operand;       // DIRECTORY or ARCHIVE; empty for none
  std::string usageProblem;  // with kUsageError: what was wrong, one line
};

// Reads the arguments after the program's name: --help, --version,
// --list [--json] ARCHIVE, and at most one operand ("--" ends the
// options). --help and --version win over everything but a wrong argument.
Arguments parseArguments(const std::vector<std::string>& args);

// Where a run starts: the directory to change to and, for an archive
// operand, the archive (absolute and normalised; it may not exist yet: a
// new archive).
struct StartPlace {
  std::string directory;
  std::string archive;
};

// Judges the operand without opening anything that could hold the program
// up, and enters the directory where the run starts (the process's own
// directory changes): a directory that can be read and entered; the
// directory of an existing regular file, or of a name with an archive
// extension in an existing directory (a new archive). Else nullopt with
// `error` set to one line (without the program's name), the process
// directory unchanged.
std::optional<StartPlace> enterStartPlace(const std::string& operand, const std::string& workingDirectory,
                                          std::string& error);

// The usage lines, and the --help text.
extern const char* const kUsageText;
extern const char* const kHelpText;

}  // namespace shell
