#pragma once
// Add and Move with the Recursion switch ON: a whole tree below a starting
// directory, the files whose names match a pattern, stored with their paths
// from a base directory.
#include <functional>
#include <optional>
#include <string>

#include "commands/command_plan.h"

namespace commands {

// An item of Add or Move, in place of the usual flow:
// types with no way to recurse show "Recursion program not found" before
// any prompt; then the typed path (a directory and a pattern after its
// last "/") and the base directory are asked, the runs made and both
// panels read again.
void addRecursively(Item item);

// The runs for `r` (its directory the base directory) of the files below
// `start` whose names match `pattern` at any depth, by the rule of typed
// words (name_patterns.h). The program walks the tree and gives the tool
// each file's name, for every type: jlha takes no patterns, zip cannot
// match a name at every depth (without -ws its wildcards cross "/", so
// a*.txt takes x/ab/c.txt; with -ws, "**/" misses files two levels down),
// and arj -r matches by its own rules, which are not these. Stored names
// are relative to the base, which must hold `start`. A Move removes the
// files found that the archive then holds. `cancel` is asked as the tree is
// walked (FileWalk::next); nullopt when it said stop.
std::optional<CommandPlan> planRecursion(const CommandRequest& r, const std::string& start, const std::string& pattern,
                                         const std::function<bool()>& cancel);

inline constexpr std::string_view kNoRecursion = "Recursion program not found";

}  // namespace commands
