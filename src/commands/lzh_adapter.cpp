// LZH: 7zz extracts (-spd: no wildcards, @list), jlha adds and deletes
// (literal names on the command line). Neither has an update mode that
// serves: 7zz has none, and jlha's compares fractions of seconds, so a file
// whose time has one always counts as newer. The program picks the names.
// jlha leaves the archive's old copy as NAME.bak beside it: it is never run
// where anything has that name (over a folder it empties the archive), and
// its own is removed afterwards. It exits 0 whatever happened: after each
// run the archive must still hold what it held (but what was deleted on
// purpose), else the copy taken before goes back.
#include <algorithm>

#include "commands/adapter_support.h"
#include "commands/adapters.h"
#include "files/dialog_paths.h"

namespace commands {

namespace {

// The jlha backup of an archive: its extension replaced by "bak".
std::string backupName(const std::string& archive) {
  const std::size_t slash = archive.rfind('/');
  const std::size_t dot = archive.rfind('.');
  const std::size_t stem =
      dot != std::string::npos && (slash == std::string::npos || dot > slash + 1) ? dot : archive.size();
  return archive.substr(0, stem) + ".bak";
}

// Sets up the backup's removal and the check of the archive afterwards, or
// refuses when anything has the backup's name.
bool guardBackup(const CommandRequest& r, CommandPlan& plan) {
  plan.backupToRemove = backupName(r.archive);
  if (r.nameTaken(plan.backupToRemove)) {
    plan.refusal = refusalText("jlha would overwrite", plan.backupToRemove);
    return false;
  }
  plan.checkMembers = true;
  plan.keptMembers.reserve(r.catalogue.size());
  for (const StoredMember& m : r.catalogue) plan.keptMembers.push_back(m.storedName);
  return true;
}

// The guard's check, on `plan`, without the members `removed`: those named,
// and everything in a directory named, which jlha d may take too.
CommandPlan guarded(CommandPlan plan, const CommandPlan& guard, const std::vector<const StoredMember*>& removed = {}) {
  if (!plan.refusal.empty()) return plan;
  plan.backupToRemove = guard.backupToRemove;
  plan.checkMembers = guard.checkMembers;
  plan.keptMembers = guard.keptMembers;
  std::erase_if(plan.keptMembers, [&removed](const std::string& name) {
    return std::any_of(removed.begin(), removed.end(), [&name](const StoredMember* m) {
      const std::string& gone = m->storedName;
      return name == gone || (gone.ends_with('/') && name.starts_with(gone));
    });
  });
  return plan;
}

CommandPlan extract(const CommandRequest& r) {
  const NamedMembers named = namedMembers(r);
  std::string refusal = unsafeMemberRefusal(r, named);
  if (!refusal.empty()) return refused(refusal);
  std::vector<std::string> argv = {"7zz", r.withPaths ? "x" : "e"};
  if (modeOf(r) != Mode::kCheckOverwrite) argv.push_back("-aoa");
  std::vector<std::string> names = extractionNames(r, named, refusal);
  if (!refusal.empty()) return refused(refusal);
  // 7zz takes '\' as a directory separator, as DOS archives use it.
  for (std::string& n : names) n = slashed(n);
  argv.push_back("-spd");
  argv.push_back(r.archive);
  CommandPlan plan;
  plan.runs.push_back(listedRun(std::move(argv), r, names, ListReference::kAt));
  return plan;
}

// jlha stores each name as it is given. Without paths a file named with a
// directory (typed words may name one) is given by its name alone, in a
// run in its own directory; the runs follow the files' order.
CommandPlan addRuns(const CommandRequest& r, const std::vector<SourceFile>& files) {
  CommandPlan plan;
  std::vector<std::pair<std::string, std::vector<std::string>>> byDirectory;
  for (const SourceFile& f : files) {
    const bool elsewhere = !r.withPaths && f.name.find('/') != std::string::npos;
    const std::string directory = elsewhere ? files::parentOf(f.path) : r.directory;
    if (byDirectory.empty() || byDirectory.back().first != directory) byDirectory.push_back({directory, {}});
    byDirectory.back().second.push_back(elsewhere ? storedBare(f) : f.name);
  }
  for (const auto& [directory, names] : byDirectory) {
    const auto literal = literalNames(NameTool::kJlha, names, plan.refusal);
    if (!plan.refusal.empty()) return plan;
    ToolRun run = toolRun(r, {"jlha", "a", r.archive});
    run.directory = directory;
    plan.runs.push_back(namesRun(std::move(run), literal));
  }
  return plan;
}

CommandPlan addOrMove(const CommandRequest& request) {
  CommandPlan guard;
  if (!guardBackup(request, guard)) return guard;
  // The archive among the files: jlha would store the new, empty copy it is
  // writing as a member (zip, arj and arc leave their archive out themselves).
  CommandRequest r = request;
  std::erase_if(r.files, [&r](const SourceFile& f) { return f.path == r.archive; });
  if (r.files.empty() && !request.files.empty()) return refused("Nothing to do");
  const auto storedAs = r.withPaths ? storedWithPaths : storedBare;
  std::vector<SourceFile> files = r.files;
  if (comparesTimes(modeOf(r))) {
    files = filesToRefresh(r, storedAs);
    if (files.empty()) return refused("Nothing to do");
  }
  // jlha keeps a \ as it is, but 7zz and the catalogue read it as a
  // separator: back\slash would come back as back/slash.
  for (const SourceFile& f : files)
    if (f.name.find('\\') != std::string::npos) return refused(refusalText("jlha cannot take \\ in a name", f.name));
  CommandPlan plan = addRuns(r, files);
  if (!plan.refusal.empty()) return plan;
  if (isMove(r)) planMoveRemoval(plan, files, storedAs);
  return guarded(std::move(plan), guard);
}

CommandPlan remove(const CommandRequest& r) {
  CommandPlan guard;
  if (!guardBackup(r, guard)) return guard;
  // Names above ASCII reach jlha as the Latin-1 characters of their bytes,
  // which its runtime reads from UTF-8 only in a UTF-8 locale.
  const bool beyondAscii =
      std::any_of(r.members.begin(), r.members.end(), [](const std::string& n) { return !isAscii(n); });
  std::vector<std::string> argv = {"jlha", "d", r.archive};
  if (beyondAscii) argv.insert(argv.begin(), {"env", "LC_ALL=C.UTF-8"});
  return guarded(namesPlan(r, std::move(argv), NameTool::kJlhaMember, r.members), guard, namedMembers(r).members);
}

// 7zz -bb1 gives a line for each member it tests.
CommandPlan test(const CommandRequest& r) {
  std::vector<std::string> names = testedNames(r);
  for (std::string& n : names) n = slashed(n);
  CommandPlan plan;
  plan.runs.push_back(listedRun({"7zz", "t", "-bb1", "-spd", r.archive}, r, names, ListReference::kAt));
  return transcribed(std::move(plan), r);
}

}  // namespace

CommandPlan planLzh(const CommandRequest& r) { return planWith(r, {extract, addOrMove, remove, nullptr, test}); }

}  // namespace commands
