// ARC and SDN: arc does all the format has. It stores no directories, keeps
// names of at most 12 bytes (a longer one makes it ask whether to cut it),
// matches * and ? whatever is done to them, and takes \ as a DOS separator:
// names with any of these are refused. Its extraction has no update mode;
// the program picks the members. arc reads its answers from the terminal
// and asks again for ever when its input ends, so it is only ever run with
// the terminal as its input, and only where the names it is given leave it
// nothing to ask but what the user chose (Check Overwrite).
#include "commands/adapter_support.h"
#include "commands/adapters.h"

namespace commands {

namespace {

std::string storedBare(const SourceFile& f) { return std::string(lastComponent(f.name, false)); }

bool refuseTypedBackslash(const CommandRequest& r, CommandPlan& plan) {
  if (r.typedSpec.find('\\') == std::string::npos) return false;
  plan.refusal = refusalText("arc cannot take * ? or \\ in a name", r.typedSpec);
  return true;
}

ToolRun typedRun(const CommandRequest& r, std::vector<std::string> argv) {
  ToolRun run;
  run.directory = r.directory;
  run.argv = std::move(argv);
  run.typed = r.typedSpec;
  return run;
}

CommandPlan extract(const CommandRequest& r) {
  CommandPlan plan;
  const NamedMembers named = namedMembers(r);
  plan.refusal = unsafeMemberRefusal(r, named);
  if (!plan.refusal.empty()) return plan;
  const bool chosen = r.item == item::kExtractUpdate || r.item == item::kExtractFreshen;
  std::vector<std::string> argv = {"arc", r.item == item::kCheckOverwrite ? "x" : "xo", r.archive};
  if (isInput(r) && !chosen) {
    if (refuseTypedBackslash(r, plan)) return plan;
    plan.runs.push_back(typedRun(r, std::move(argv)));
    return plan;
  }
  if (!named.certain) return refused("Invalid entry");
  std::vector<std::string> stored;
  if (chosen) {
    CommandRequest flat = r;
    flat.withPaths = false;  // arc writes no directories
    stored = membersToRefresh(flat, named.members, r.item == item::kExtractFreshen, true);
    if (stored.empty()) return refused("Nothing to do");
  } else {
    stored = r.members;
  }
  for (std::string& n : stored) n = std::string(lastComponent(n, true));
  const auto names = literalNames(NameTool::kArc, stored, plan.refusal);
  if (!plan.refusal.empty()) return plan;
  ToolRun run;
  run.directory = r.directory;
  run.argv = std::move(argv);
  plan.runs = splitRuns(run, names);
  return plan;
}

CommandPlan addOrMove(const CommandRequest& r) {
  CommandPlan plan;
  static constexpr const char* kVerbs[] = {"a", "u", "f"};
  const char* verb = kVerbs[r.item >= 0 && r.item <= 2 ? r.item : 0];
  std::vector<std::string> argv = {"arc", verb, r.archive};
  if (isInput(r)) {
    if (refuseTypedBackslash(r, plan)) return plan;
    plan.runs.push_back(typedRun(r, std::move(argv)));
  } else {
    std::vector<std::string> given;
    given.reserve(r.files.size());
    for (const SourceFile& f : r.files) {
      if (lastComponent(f.name, false).size() > kArcNameLimit) {
        plan.refusal = refusalText("arc keeps names of at most 12 bytes", f.name);
        return plan;
      }
      given.push_back(f.name);
    }
    const auto names = literalNames(NameTool::kArc, given, plan.refusal);
    if (!plan.refusal.empty()) return plan;
    ToolRun run;
    run.directory = r.directory;
    run.argv = std::move(argv);
    plan.runs = splitRuns(run, names);
  }
  if (isMove(r)) planMoveRemoval(plan, r.files, storedBare);
  return plan;
}

CommandPlan remove(const CommandRequest& r) {
  CommandPlan plan;
  std::vector<std::string> argv = {"arc", "d", r.archive};
  if (isInput(r)) {
    if (refuseTypedBackslash(r, plan)) return plan;
    plan.runs.push_back(typedRun(r, std::move(argv)));
    return plan;
  }
  std::vector<std::string> stored;
  stored.reserve(r.members.size());
  for (const std::string& n : r.members) stored.emplace_back(lastComponent(n, true));
  const auto names = literalNames(NameTool::kArc, stored, plan.refusal);
  if (!plan.refusal.empty()) return plan;
  ToolRun run;
  run.directory = r.directory;
  run.argv = std::move(argv);
  plan.runs = splitRuns(run, names);
  return plan;
}

}  // namespace

CommandPlan planArc(const CommandRequest& r) {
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
