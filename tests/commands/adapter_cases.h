#pragma once
// The request every adapter table starts from, and a plan written out as
// text: one line per run, arguments separated by blanks (an argument with a
// blank in double quotes), then "<input", ">output" and the list file's
// lines in braces.
#include <string>

#include "commands/command_plan.h"

namespace commands_test {

// Archive /a/t.EXT holding x.txt and sub/y.txt (time 1000); the highlighted
// member sub/y.txt, the tagged ones both; the highlighted file f1.txt, the
// tagged ones f1.txt and "-f 2.txt" (with the Directory switch on, under
// "cur/"); typed "*.txt", which names both members and f1.txt on disk;
// destination or base /d; work file /p/00001;
// scratch folder /p/s. On disk only /d/x.txt (time 500) and /d/sub/y.txt
// (time 2000) exist.
// `menu` and `place` number the item as the menu bar shows it (frame::itemAt).
commands::CommandRequest request(frame::ArchiveType type, int menu, int place, commands::SelectionMode mode,
                                 bool withPaths);

std::string render(const commands::CommandPlan& plan);

// The plan for `r` rendered; in Input mode `typed` is matched first, as the
// command does, into the members it names (or the refusal shown instead).
std::string planned(commands::CommandRequest r, const std::string& typed);

// The case as a trace: "type 0 menu 1 item 2 mode Tagged D on".
std::string describe(frame::ArchiveType type, int menu, int place, commands::SelectionMode mode, bool withPaths);

}  // namespace commands_test
