#include "commands/recursive_add.h"

#include <functional>
#include <optional>

#include "commands/adapters.h"
#include "commands/base_request.h"
#include "commands/command_run.h"
#include "commands/file_selection.h"
#include "commands/name_patterns.h"
#include "commands/panel_reload.h"
#include "files/dialog_paths.h"
#include "files/file_walk.h"
#include "frame/dialogs.h"
#include "frame/input.h"
#include "frame/shell_state.h"

namespace commands {

namespace {

constexpr int kSpecTop = 5, kBaseTop = 9;

bool recurses(ArchiveType type) {
  return type == ArchiveType::kZip || type == ArchiveType::kLzh || type == ArchiveType::kArj;
}

// The files below `start` whose names `pattern` matches (the typed words'
// rule: a pattern without "/" matches names at every depth), named
// relative to `base`; nullopt when `cancel` ended the walk.
std::optional<std::vector<SourceFile>> matchingFiles(const std::string& base, const std::string& start,
                                                     const std::string& pattern, const std::function<bool()>& cancel) {
  const NamePattern matcher(pattern);
  files::FileWalk walk(start, [&matcher](std::string_view name) { return matcher.matchesName(name); });
  std::vector<SourceFile> found;
  std::string path;
  files::FileWalk::Step step;
  while ((step = walk.next(path, cancel)) == files::FileWalk::Step::Found) {
    if (auto file = diskSourceFile(relativeTo(base, path), path)) found.push_back(std::move(*file));
  }
  if (step == files::FileWalk::Step::Cancelled) return std::nullopt;
  return found;
}

}  // namespace

std::optional<CommandPlan> planRecursion(const CommandRequest& r, const std::string& start, const std::string& pattern,
                                         const std::function<bool()>& cancel) {
  if (!recurses(r.type)) return refused(std::string(kNoRecursion));
  if (!files::pathContains(r.directory, start)) return refused("Base directory must contain " + start);
  // The files are found by the program's own walk, with the one matcher
  // of typed words, and given to the tool by name, stored with their paths.
  std::optional<std::vector<SourceFile>> found = matchingFiles(r.directory, start, pattern, cancel);
  if (!found) return std::nullopt;
  if (found->empty()) return refused("Nothing to do");
  CommandRequest named = r;
  named.selectionMode = SelectionMode::kTagged;
  named.withPaths = true;
  named.files = std::move(*found);
  return planCommand(named);
}

void addRecursively(Item item) {
  const frame::ShellState& st = frame::state;
  if (!recurses(st.archiveType)) {
    frame::showMessage(kNoRecursion);
    return;
  }
  const std::string home = files::homeDirectory();
  std::string spec = files::joinPath(st.currentDir, "");
  if (frame::prompt(" Enter filespecs for Recursion : ", spec, kNoLimit, kSpecTop, false, false) != 0) return;
  const std::size_t slash = spec.find_last_of('/');
  // The pattern after the last "/" must be there, and must not name a
  // directory (arj would take it as its base directory).
  if (slash == std::string::npos) {
    frame::showMessage("Invalid entry");
    return;
  }
  if (checkFileSpec(spec) != 0) return;
  const std::string start = files::resolveTypedPath(slash == 0 ? "/" : spec.substr(0, slash), st.currentDir, home);
  const std::string pattern = spec.substr(slash + 1);
  if (!usableDirectory(start)) return;
  std::string typedBase = st.currentDir;
  if (frame::prompt(" Enter base directory for Recursion : ... ", typedBase, kNoLimit, kBaseTop, false, false) != 0)
    return;
  const std::string base = files::resolveTypedPath(typedBase, st.currentDir, home);
  if (!usableDirectory(base)) return;

  CommandRequest r = baseRequest(item);
  r.directory = base;
  // Esc ends the walk of a large tree, and with it the command. Refused, run
  // or given up, the panels show what is there now (an archive deleted since
  // it was read is gone from the Archive panel).
  const std::optional<CommandPlan> plan = planRecursion(r, start, pattern, frame::escapePressed);
  if (plan) runPlan(*plan, r.archive, r.type, RunOptions{});
  reloadPanels();
}

}  // namespace commands
