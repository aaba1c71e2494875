#include "commands/archive_commands.h"

#include <glob.h>
#include <sys/stat.h>

#include <cerrno>

#include "commands/adapters.h"
#include "commands/command_run.h"
#include "commands/file_selection.h"
#include "commands/panel_reload.h"
#include "commands/shell_words.h"
#include "commands/stored_members.h"
#include "files/dialog_paths.h"
#include "frame/dialogs.h"
#include "frame/errors.h"
#include "frame/shell_state.h"
#include "lists/archiver_table.h"
#include "lists/panel_line.h"

namespace commands {

namespace {

std::string globEscaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '*' || c == '?' || c == '[' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

// The chosen entries of the Directory panel as files named relative to
// `runDirectory`, which must hold currentDir (with paths) or be it. False
// after a message.
bool directoryFiles(CommandRequest& r, const std::vector<const lists::PanelEntry*>& entries,
                    const std::string& runDirectory) {
  const std::string& current = frame::state.currentDir;
  if (!files::pathContains(runDirectory, current)) {
    frame::showMessage("Base directory must contain " + lists::shownName(current));
    return false;
  }
  const std::string prefix = current.size() == runDirectory.size() ? std::string()
                             : runDirectory == "/"                 ? current.substr(1) + "/"
                                                                   : current.substr(runDirectory.size() + 1) + "/";
  for (const lists::PanelEntry* e : entries)
    r.files.push_back({prefix + std::string(e->name()), files::joinPath(current, e->name()), e->length, e->mtime});
  return true;
}

}  // namespace

bool usableDirectory(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    frame::showSystemError(errno, true);
    return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    frame::showSystemError(ENOTDIR, true);
    return false;
  }
  return true;
}

std::vector<SourceFile> typedFiles(const std::string& typed, const std::string& directory) {
  std::vector<SourceFile> out;
  const auto words = shellWords(typed);
  if (!words) return out;
  const std::string prefix = files::joinPath(directory, "");
  const std::string base = globEscaped(prefix);
  for (const ShellWord& w : *words) {
    const bool absolute = !w.text.empty() && w.text.front() == '/';
    const std::string pattern = absolute ? w.pattern : base + w.pattern;
    glob_t g{};
    if (::glob(pattern.c_str(), 0, nullptr, &g) == 0) {
      for (std::size_t k = 0; k < g.gl_pathc; ++k) {
        const std::string path = g.gl_pathv[k];
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        const std::string name = absolute ? path : path.substr(std::min(path.size(), prefix.size()));
        out.push_back({name, path, static_cast<std::uint64_t>(st.st_size), static_cast<std::int64_t>(st.st_mtime)});
      }
    }
    ::globfree(&g);
  }
  return out;
}

CommandRequest baseRequest(Item item) {
  const frame::ShellState& st = frame::state;
  CommandRequest r;
  r.type = st.archiveType;
  r.item = item;
  r.withPaths = st.optDirectory != 0;
  r.password = st.optPassword == 1;
  r.archive = st.archiveName;
  r.workFile = frame::workFilePath();
  r.scratchDir = files::joinPath(st.privateDir, "scratch");
  r.directory = st.currentDir;
  r.catalogue = readStoredMembers(st.archiveName, st.archiveType).value_or(std::vector<StoredMember>{});
  return r;
}

void runArchiveCommand(Item item) {
  const frame::ShellState& st = frame::state;
  const Menu m = frame::menuOf(item);
  const bool fromDirectory = m == Menu::kAdd || m == Menu::kMove;
  // Remark to the archive itself works on no file: it asks nothing.
  Selection chosen{SelectionMode::kInput};
  if (item != Item::kRemarkArchive) {
    std::optional<Selection> asked = chooseSelection(item);
    if (!asked) return;
    chosen = std::move(*asked);
  }
  std::string directory = st.currentDir;
  if ((m == Menu::kExtract || (fromDirectory && st.optDirectory != 0)) &&
      askDestination(item, chosen.mode, directory) != 0)
    return;
  if (!usableDirectory(directory)) return;

  CommandRequest r = baseRequest(item);
  r.selectionMode = chosen.mode;
  r.typedSpec = chosen.typed;
  r.directory = directory;
  if (fromDirectory) {
    if (chosen.mode == SelectionMode::kInput)
      r.files = typedFiles(chosen.typed, directory);
    else if (!directoryFiles(r, chosen.entries, directory))
      return;
  } else {
    for (const lists::PanelEntry* e : chosen.entries) r.members.emplace_back(e->memberPath());
  }
  // Refused or run, the panels show what is there now (an archive deleted
  // since it was read is gone from the Archive panel).
  runPlan(planCommand(r), r.archive, r.type, RunOptions{});
  reloadPanels();
}

}  // namespace commands
