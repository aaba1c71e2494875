#pragma once
// One adapter per archive type turns a chosen command into the runs of its
// Linux tools:
//   ZIP        unzip extracts (7zz the members made on DOS whose names unzip
//              would change, and those with a Unicode path) and lists, zip
//              adds, moves, deletes and remarks
//   LZH        7zz extracts, jlha adds, moves and deletes, lhasa lists
//   ARC, SDN   arc does everything the format has
//   PAK, ZOO   unar extracts, lsar lists; nothing here can write them
//   ARJ        arj does everything
// Items no tool can do for a type are refused with "Option unavailable".
// A Move is always an Add followed by the removal of the sources the archive
// is then seen to hold (CommandPlan::moved), never the tool's own move mode:
// some tools delete files they did not store.
#include <string>

#include "commands/command_plan.h"

namespace commands {

// An item of Extract, Add, Move, Delete or Remark, or Test.
CommandPlan planCommand(const CommandRequest& request);

// Some tool here writes archives of `type`: none writes PAK or ZOO.
constexpr bool toolsWrite(ArchiveType type) {
  return type != ArchiveType::kPak && type != ArchiveType::kZoo && type != ArchiveType::kExe;
}

// The List menu's item `item` for `archive` of `type`, into `output`.
CommandPlan planListing(ArchiveType type, Item item, const std::string& archive, const std::string& output,
                        const std::string& directory);

// Per type; planCommand chooses among them.
CommandPlan planZip(const CommandRequest& r);
CommandPlan planLzh(const CommandRequest& r);
CommandPlan planArc(const CommandRequest& r);
CommandPlan planUnar(const CommandRequest& r);
CommandPlan planArj(const CommandRequest& r);

}  // namespace commands
