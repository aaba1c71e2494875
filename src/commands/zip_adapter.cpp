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
  const std::string refusal = unsafeMemberRefusal(r, namedMembers(r));
  if (!refusal.empty()) return refused(refusal);
  std::vector<std::string> argv = {"unzip"};
  if (!r.withPaths) argv.push_back("-j");
  if (r.item == item::kOverwrite) argv.push_back("-o");
  if (r.item == item::kExtractUpdate) argv.push_back("-uo");
  if (r.item == item::kExtractFreshen) argv.push_back("-fo");
  argv.push_back(r.archive);
  if (isInput(r)) return typedPlan(r, std::move(argv));
  return namesPlan(r, std::move(argv), NameTool::kUnzip, r.members);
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
    plan = typedPlan(r, std::move(argv));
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
  if (isInput(r)) return typedPlan(r, {"zip", "-d", r.archive});
  CommandPlan plan;
  plan.runs.push_back(listedRun({"zip", "-d", "-nw", r.archive}, r, r.members, ListReference::kStandardInput));
  return plan;
}

// Remarks: zip asks on the terminal. It runs in an empty folder, where
// -c finds none of the named files on disk to add again.
CommandPlan remark(const CommandRequest& r) {
  CommandRequest inScratch = r;
  inScratch.directory = r.scratchDir;
  CommandPlan plan;
  if (r.item == 0)
    plan = typedPlan(inScratch, {"zip", "-z", r.archive});
  else if (isInput(r))
    plan = typedPlan(inScratch, {"zip", "-c", r.archive});
  else
    plan.runs.push_back(namesRun(toolRun(inScratch, {"zip", "-c", "-nw", r.archive, "--"}), r.members));
  plan.scratchFolder = r.scratchDir;
  return plan;
}

}  // namespace

CommandPlan planZip(const CommandRequest& r) { return planWith(r, {extract, addOrMove, remove, remark}); }

}  // namespace commands
