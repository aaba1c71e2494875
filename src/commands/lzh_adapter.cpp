// LZH: 7zz extracts (-spd: no wildcards, @list), jlha adds and deletes
// (literal names on the command line). Neither has an update mode that
// serves: 7zz has none, and jlha's compares fractions of seconds, so a file
// whose time has one always counts as newer. The program picks the names.
// jlha leaves the archive's old copy as NAME.bak beside it: it is never run
// over a user's file of that name, and its own is removed afterwards.
#include "commands/adapter_support.h"
#include "commands/adapters.h"

namespace commands {

namespace {

std::string storedAsGiven(const SourceFile& f) { return f.name; }

// The jlha backup of an archive: its extension replaced by "bak".
std::string backupName(const std::string& archive) {
  const std::size_t slash = archive.rfind('/');
  const std::size_t dot = archive.rfind('.');
  const std::size_t stem = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1) ? dot : archive.size();
  return archive.substr(0, stem) + ".bak";
}

// Sets up the backup's removal, or refuses when a file of its name exists.
bool guardBackup(const CommandRequest& r, CommandPlan& plan) {
  plan.backupToRemove = backupName(r.archive);
  if (r.fileTime(plan.backupToRemove)) {
    plan.refusal = refusalText("jlha would overwrite", plan.backupToRemove);
    return false;
  }
  return true;
}

CommandPlan extract(const CommandRequest& r) {
  CommandPlan plan;
  const NamedMembers named = namedMembers(r);
  plan.refusal = unsafeMemberRefusal(r, named);
  if (!plan.refusal.empty()) return plan;
  std::vector<std::string> argv = {"7zz", r.withPaths ? "x" : "e"};
  if (r.item != item::kCheckOverwrite) argv.push_back("-aoa");
  const bool chosen = r.item == item::kExtractUpdate || r.item == item::kExtractFreshen;
  if (isInput(r) && !chosen) {
    argv.push_back(r.archive);
    ToolRun run;
    run.directory = r.directory;
    run.argv = std::move(argv);
    run.typed = r.typedSpec;
    plan.runs.push_back(std::move(run));
    return plan;
  }
  if (!named.certain) return refused("Invalid entry");
  std::vector<std::string> names;
  if (chosen) {
    names = membersToRefresh(r, named.members, r.item == item::kExtractFreshen, true);
    if (names.empty()) return refused("Nothing to do");
  } else {
    names = r.members;
  }
  // 7zz takes '\' as a directory separator, as DOS archives use it.
  for (std::string& n : names) n = slashed(n);
  argv.push_back("-spd");
  argv.push_back(r.archive);
  plan.runs.push_back(listedRun(std::move(argv), r, names, ListReference::kAt));
  return plan;
}

CommandPlan addOrMove(const CommandRequest& r) {
  CommandPlan plan;
  if (!guardBackup(r, plan)) return plan;
  ToolRun run;
  run.directory = r.directory;
  run.argv = {"jlha", "a", r.archive};
  std::vector<SourceFile> files;
  if (r.item == item::kAddOverwrite) {
    files = r.files;
  } else {
    files = filesToRefresh(r, r.item == item::kAddFreshen, storedAsGiven);
    if (files.empty()) return refused("Nothing to do");
  }
  if (isInput(r) && r.item == item::kAddOverwrite) {
    run.typed = r.typedSpec;
    plan.runs.push_back(std::move(run));
  } else {
    std::vector<std::string> given;
    given.reserve(files.size());
    for (const SourceFile& f : files) given.push_back(f.name);
    const auto names = literalNames(NameTool::kJlha, given, plan.refusal);
    if (!plan.refusal.empty()) return plan;
    plan.runs = splitRuns(run, names);
  }
  if (isMove(r)) planMoveRemoval(plan, files, storedAsGiven);
  return plan;
}

CommandPlan remove(const CommandRequest& r) {
  CommandPlan plan;
  if (!guardBackup(r, plan)) return plan;
  ToolRun run;
  run.directory = r.directory;
  run.argv = {"jlha", "d", r.archive};
  if (isInput(r)) {
    run.typed = r.typedSpec;
    plan.runs.push_back(std::move(run));
    return plan;
  }
  const auto names = literalNames(NameTool::kJlha, r.members, plan.refusal);
  if (!plan.refusal.empty()) return plan;
  plan.runs = splitRuns(run, names);
  return plan;
}

}  // namespace

CommandPlan planLzh(const CommandRequest& r) {
  switch (r.menu) {
    case 0:
      return extract(r);
    case 1:
    case 2:
      return addOrMove(r);
    case 3:
      return remove(r);
    default:
      return refused(std::string(kOptionUnavailable));
  }
}

}  // namespace commands
