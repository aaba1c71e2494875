// ZIP: unzip extracts, zip adds and deletes (-nw: its wildcards off, names
// from a list on standard input with -@), zip -z and zip -c ask for remarks
// on the terminal.
#include "commands/adapter_support.h"
#include "commands/adapters.h"

namespace commands {

namespace {

std::string storedWithPaths(const SourceFile& f) { return f.name; }
std::string storedBare(const SourceFile& f) { return std::string(lastComponent(f.name, false)); }

CommandPlan extract(const CommandRequest& r) {
  CommandPlan plan;
  plan.refusal = unsafeMemberRefusal(r, namedMembers(r));
  if (!plan.refusal.empty()) return plan;
  ToolRun run;
  run.directory = r.directory;
  run.argv = {"unzip"};
  if (!r.withPaths) run.argv.push_back("-j");
  if (r.item == item::kOverwrite) run.argv.push_back("-o");
  if (r.item == item::kExtractUpdate) run.argv.push_back("-uo");
  if (r.item == item::kExtractFreshen) run.argv.push_back("-fo");
  run.argv.push_back(r.archive);
  if (isInput(r)) {
    run.typed = r.typedSpec;
    plan.runs.push_back(std::move(run));
    return plan;
  }
  const auto names = literalNames(NameTool::kUnzip, r.members, plan.refusal);
  if (!plan.refusal.empty()) return plan;
  plan.runs = splitRuns(run, names);
  return plan;
}

CommandPlan addOrMove(const CommandRequest& r) {
  CommandPlan plan;
  std::vector<std::string> argv = {"zip"};
  if (r.password) argv.push_back("-e");
  if (r.item == item::kAddUpdate) argv.push_back("-u");
  if (r.item == item::kAddFreshen) argv.push_back("-f");
  if (isInput(r)) {
    if (!r.withPaths) argv.push_back("-j");
    argv.push_back(r.archive);
    ToolRun run;
    run.directory = r.directory;
    run.argv = std::move(argv);
    run.typed = r.typedSpec;
    plan.runs.push_back(std::move(run));
  } else {
    argv.push_back("-nw");
    argv.push_back(r.archive);
    std::vector<std::string> names;
    names.reserve(r.files.size());
    for (const SourceFile& f : r.files) names.push_back(f.name);
    plan.runs.push_back(listedRun(std::move(argv), r, names, ListReference::kStandardInput));
  }
  if (isMove(r)) planMoveRemoval(plan, r.files, r.withPaths ? storedWithPaths : storedBare);
  return plan;
}

CommandPlan remove(const CommandRequest& r) {
  CommandPlan plan;
  if (isInput(r)) {
    ToolRun run;
    run.directory = r.directory;
    run.argv = {"zip", "-d", r.archive};
    run.typed = r.typedSpec;
    plan.runs.push_back(std::move(run));
    return plan;
  }
  plan.runs.push_back(listedRun({"zip", "-d", "-nw", r.archive}, r, r.members, ListReference::kStandardInput));
  return plan;
}

// Remarks: zip asks on the terminal. It runs in an empty folder, where
// -c finds none of the named files on disk to add again.
CommandPlan remark(const CommandRequest& r) {
  CommandPlan plan;
  plan.scratchFolder = r.scratchDir;
  ToolRun run;
  run.directory = r.scratchDir;
  if (r.item == 0) {
    run.argv = {"zip", "-z", r.archive};
    plan.runs.push_back(std::move(run));
  } else if (isInput(r)) {
    run.argv = {"zip", "-c", r.archive};
    run.typed = r.typedSpec;
    plan.runs.push_back(std::move(run));
  } else {
    run.argv = {"zip", "-c", "-nw", r.archive, "--"};
    plan.runs = splitRuns(run, r.members);
  }
  return plan;
}

}  // namespace

CommandPlan planZip(const CommandRequest& r) {
  switch (r.menu) {
    case 0:
      return extract(r);
    case 1:
    case 2:
      return addOrMove(r);
    case 3:
      return remove(r);
    case 4:
      return remark(r);
    default:
      return refused(std::string(kOptionUnavailable));
  }
}

}  // namespace commands
