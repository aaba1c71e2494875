#pragma once
// The File menu: Copy, Move and Delete of directory files with cp and rm,
// each command line shown on the output page before it runs, and the file
// search.
#include <string>
#include <vector>

#include "commands/command_plan.h"

namespace commands {

// An item of the File menu: Copy, Move, Delete or Search.
void runFileMenu(Item item);

// A Copy, Move or Delete as chosen.
struct FileCommand {
  Item item = Item::kFileCopy;    // Copy, Move or Delete
  std::vector<SourceFile> files;  // chosen, or named by typed words (names relative to `directory`)
  std::string destination;        // absolute; Copy and Move
  std::string directory;          // where the commands run: currentDir
};

// The command lines of a File command, in the order they run.
struct FileRun {
  // The line as it is shown: "cp -p -- ..." or "rm -- ...", every name
  // quoted. It runs with the program found along PATH in place of its
  // first word.
  std::string line;
  // Move: the copy this line makes (its source and the file it must become),
  // whose exit status and result decide whether the source is removed.
  const SourceFile* moves = nullptr;
  std::string target{};
};

// "" when the command may run; else the message that refuses it: several
// files need an existing directory as destination, and no file may be
// copied onto itself.
std::string refusalOf(const FileCommand& command);

// The copy (Copy, Move) or removal (Delete) lines. A Move's removals are
// not among them: each is decided once its copy has run (removalLine).
std::vector<FileRun> fileRuns(const FileCommand& command);

// The file a copy of `name` into `destination` becomes: inside it when it
// is a directory, else the destination itself.
std::string copyTarget(const std::string& destination, const std::string& name);

// A Move's removal of `source`, once its copy exited with `status`: the
// rm line (as FileRun::line) when the copy exited 0 and `target` is a
// regular file of the source's size that is not the source itself; else ""
// (the source stays).
std::string removalLine(const SourceFile& source, const std::string& target, int status);

}  // namespace commands
