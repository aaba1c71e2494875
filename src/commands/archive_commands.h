#pragma once
// Extract, Add, Move, Delete and Remark: what to work on is asked (the
// selection dialog, typed names, the destination or base directory), the
// archive's adapter plans the runs of its tools, they run on the output
// page, and both panels are read again.
#include <string>
#include <vector>

#include "commands/command_plan.h"
#include "lists/panel_line.h"

namespace commands {

// Menus 0..4 (lists::menu::kExtract .. kRemark), item `item`.
void runArchiveCommand(int menu, int item);

// A directory a tool must run in: true, or false after showing why it is none.
bool usableDirectory(const std::string& path);

// The entries a Highlighted or Tagged selection takes from panel window
// `panel`, in order (the highlighted one alone, or every tagged one).
std::vector<const lists::PanelEntry*> chosenEntries(int panel, int mode);

// The files the typed words name in `directory` (glob(3), regular files
// only), each named for the tool as the word gave it.
std::vector<SourceFile> typedFiles(const std::string& typed, const std::string& directory);

// The request's fixed parts for the selected archive: type, archive, work
// file, scratch folder, switches, and its catalogue read now.
CommandRequest baseRequest(int menu, int item);

}  // namespace commands
