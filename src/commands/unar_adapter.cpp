// PAK and ZOO: unar extracts (names escaped with \, "--" before them);
// nothing here can write either format. unar reads a PAK as ARC: it knows
// each member by the name in its header, without the path PAK keeps in its
// records after the end of the archive, and writes it without directories. unar has no update mode (the program
// picks the members) and no way to leave the directories out: without paths
// it extracts into an empty folder, and the files are moved from there into
// the destination, mv asking before it overwrites where the user wanted that.
#include "catalogue/catalogue_reader.h"
#include "commands/adapter_support.h"
#include "commands/adapters.h"

namespace commands {

namespace {

// The member as unar knows it.
std::string unarName(const CommandRequest& r, const std::string& stored) {
  return r.type == catalogue::archive_type::kPak ? std::string(lastComponent(stored, true)) : slashed(stored);
}

CommandPlan extract(const CommandRequest& r) {
  CommandPlan plan;
  const NamedMembers named = namedMembers(r);
  plan.refusal = unsafeMemberRefusal(r, named);
  if (!plan.refusal.empty()) return plan;
  const bool chosen = r.item == item::kExtractUpdate || r.item == item::kExtractFreshen;
  const bool ask = r.item == item::kCheckOverwrite;

  ToolRun run;
  run.directory = r.directory;
  run.argv = {"unar", "-D"};
  if (!ask || !r.withPaths) run.argv.push_back("-f");
  if (!r.withPaths) {
    plan.scratchFolder = r.scratchDir;
    run.argv.push_back("-o");
    run.argv.push_back(r.scratchDir);
  }
  run.argv.push_back(r.archive);
  if (isInput(r) && !chosen) {
    run.typed = r.typedSpec;
    plan.runs.push_back(std::move(run));
  } else {
    if (!named.certain) return refused("Invalid entry");
    std::vector<std::string> stored;
    if (chosen) {
      CommandRequest where = r;
      where.withPaths = r.withPaths && r.type != catalogue::archive_type::kPak;
      stored = membersToRefresh(where, named.members, r.item == item::kExtractFreshen, true);
      if (stored.empty()) return refused("Nothing to do");
    } else {
      stored = r.members;
    }
    for (std::string& n : stored) n = unarName(r, n);
    const auto names = literalNames(NameTool::kUnar, stored, plan.refusal);
    if (!plan.refusal.empty()) return plan;
    run.argv.push_back("--");
    plan.runs = splitRuns(run, names);
  }
  if (!r.withPaths) {
    ToolRun move;
    move.directory = r.directory;
    move.argv = {"find", r.scratchDir, "-type", "f", "-exec", "mv", ask ? "-i" : "-f", "-t", r.directory, "--", "{}", "+"};
    plan.runs.push_back(std::move(move));
  }
  return plan;
}

}  // namespace

CommandPlan planUnar(const CommandRequest& r) {
  if (r.menu == 0) return extract(r);
  return refused(std::string(kOptionUnavailable));
}

}  // namespace commands
