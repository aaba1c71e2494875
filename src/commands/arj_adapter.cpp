// ARJ: arj does everything. Names go in a !list (wildcards escaped as [*] [?]
// [[]; names a list cannot hold follow "--"); -p matches the
// whole stored path (without it a name matches in every directory); -g?
// makes it ask for the password on the terminal; an archive name without a
// dot would get ".arj" added, so a trailing dot is given.
#include "commands/adapter_support.h"
#include "commands/adapters.h"

namespace commands {

namespace {

// The names' list forms; one that can only go on the command line and starts
// with ! (arj's list marker even after "--") is refused.
std::vector<std::string> arjNames(const std::vector<std::string>& names, std::string& refusal) {
  auto out = literalNames(NameTool::kArj, names, refusal);
  for (std::size_t i = 0; i < out.size() && refusal.empty(); ++i)
    if (!fitsListFile(out[i]) && out[i].front() == '!') refusal = refusalText("arj cannot take this name", names[i]);
  if (!refusal.empty()) out.clear();
  return out;
}

CommandPlan namedRun(const CommandRequest& r, std::vector<std::string> argv, const std::vector<std::string>& names) {
  CommandPlan plan;
  const auto listed = arjNames(names, plan.refusal);
  if (!plan.refusal.empty()) return plan;
  plan.runs.push_back(listedRun(std::move(argv), r, listed, ListReference::kBang));
  return plan;
}

CommandPlan extract(const CommandRequest& r) {
  const std::string refusal = unsafeMemberRefusal(r, namedMembers(r));
  if (!refusal.empty()) return refused(refusal);
  std::vector<std::string> argv = {"arj", r.withPaths ? "x" : "e"};
  const Mode mode = modeOf(r);
  if (mode == Mode::kCheckOverwrite) argv.push_back("-jyc");
  if (mode == Mode::kUpdate) argv.push_back("-u");
  if (mode == Mode::kFreshen) argv.push_back("-f");
  if (mode != Mode::kCheckOverwrite) argv.push_back("-y");
  argv.push_back("-p");
  if (r.password) argv.push_back("-g?");
  argv.push_back(arjArchiveArgument(r.archive));
  return namedRun(r, std::move(argv), r.members);
}

CommandPlan addOrMove(const CommandRequest& r) {
  std::vector<std::string> argv = {"arj", addVerb(modeOf(r))};
  if (r.password) argv.push_back("-g?");
  if (!r.withPaths && anyWithDirectory(r.files)) argv.push_back("-e");
  argv.push_back(arjArchiveArgument(r.archive));
  std::vector<std::string> names;
  names.reserve(r.files.size());
  for (const SourceFile& f : r.files) names.push_back(f.name);
  CommandPlan plan = namedRun(r, std::move(argv), names);
  if (plan.refusal.empty() && isMove(r)) planMoveRemoval(plan, r.files, r.withPaths ? storedWithPaths : storedBare);
  return plan;
}

CommandPlan remove(const CommandRequest& r) {
  return namedRun(r, {"arj", "d", "-p", arjArchiveArgument(r.archive)}, r.members);
}

CommandPlan remark(const CommandRequest& r) {
  if (r.item == Item::kRemarkArchive) {
    CommandPlan plan;
    plan.runs.push_back(toolRun(r, {"arj", "c", arjArchiveArgument(r.archive), "-z"}));
    return plan;
  }
  return namedRun(r, {"arj", "c", "-p", arjArchiveArgument(r.archive), "-jz"}, r.members);
}

// Without names arj tests every member; -p with none would take only those
// without a directory.
CommandPlan test(const CommandRequest& r) {
  const std::vector<std::string> names = testedNames(r);
  std::vector<std::string> argv = {"arj", "t"};
  if (!names.empty()) argv.push_back("-p");
  if (r.password) argv.push_back("-g?");
  argv.push_back(arjArchiveArgument(r.archive));
  return transcribed(namedRun(r, std::move(argv), names), r);
}

}  // namespace

CommandPlan planArj(const CommandRequest& r) { return planWith(r, {extract, addOrMove, remove, remark, test}); }

}  // namespace commands
