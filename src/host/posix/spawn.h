#pragma once
// Starting and waiting for child programs: the child gets its own process
// group in the terminal's foreground (when the program holds it), default
// signal actions, and an environment whose PATH holds only absolute entries.
#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/api/host.h"
#include "host/api/search_path.h"

namespace host::posix {

// This process's environment with PATH cleaned and `overrides` ("NAME=value") applied.
std::vector<std::string> childEnvironment(const std::vector<std::string>& overrides = {});

struct SpawnRequest {
  std::string program;                 // absolute path of the file to execute
  std::vector<std::string> arguments;  // argv, the name first
  std::vector<std::string> environment;
  std::string directory;  // where the child runs; empty: here
  int inputFd = -1;       // becomes the child's standard input when >= 0
  bool quiet = false;     // standard output and error to /dev/null
  int ttyFd = -1;         // the terminal whose foreground the child takes
};

struct Child {
  pid_t pid = -1;
  bool foreground = false;  // the child's group was given the terminal
  int ttyFd = -1;
};

// Starts the child. nullopt with `errorNumber` when fork, chdir or exec failed.
std::optional<Child> spawnChild(const SpawnRequest& request, int& errorNumber) noexcept;

// Waits for the child to end, gives the terminal's foreground back, and
// returns its exit status or 128 + signal. A child in the foreground that
// is stopped stops the program's job with it, and goes on when that is
// continued; any other stopped child is continued at once. With `ignoreInterrupts`, SIGINT
// and SIGQUIT are ignored meanwhile, as system(3) does.
RunResult waitChild(const Child& child, bool ignoreInterrupts) noexcept;

}  // namespace host::posix
