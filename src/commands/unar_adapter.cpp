// PAK and ZOO: unar extracts (names escaped with \, "--" before them);
// nothing here can write either format. unar reads a PAK as ARC: it knows
// each member by the name in its header, without the path PAK keeps in its
// records after the end of the archive, and writes it without directories. unar has no update mode (the program
// picks the members) and no way to leave the directories out: without paths
// it extracts into an empty folder, and the files are moved from there into
// the destination, mv asking before it overwrites where the user wanted that.
#include "commands/adapter_support.h"
#include "commands/adapters.h"

namespace commands {

namespace {

// The member as unar knows it.
std::string unarName(const CommandRequest& r, const std::string& stored) {
  return r.type == ArchiveType::kPak ? std::string(lastComponent(stored, true)) : slashed(stored);
}

CommandPlan extract(const CommandRequest& r) {
  const NamedMembers named = namedMembers(r);
  std::string refusal = unsafeMemberRefusal(r, named);
  if (!refusal.empty()) return refused(refusal);
  const bool chosen = comparesTimes(modeOf(r));
  const bool ask = modeOf(r) == Mode::kCheckOverwrite;

  std::vector<std::string> argv = {"unar", "-D"};
  if (!ask || !r.withPaths) argv.push_back("-f");
  if (!r.withPaths) {
    argv.push_back("-o");
    argv.push_back(r.scratchDir);
  }
  argv.push_back(r.archive);
  CommandPlan plan;
  if (isInput(r) && !chosen) {
    plan = typedPlan(r, std::move(argv));
  } else {
    // A PAK member lands without its directories.
    CommandRequest landing = r;
    landing.withPaths = r.withPaths && r.type != ArchiveType::kPak;
    std::vector<std::string> stored = extractionNames(landing, named, refusal);
    if (!refusal.empty()) return refused(refusal);
    for (std::string& n : stored) n = unarName(r, n);
    argv.push_back("--");
    plan = namesPlan(r, std::move(argv), NameTool::kUnar, stored);
    if (!plan.refusal.empty()) return plan;
  }
  if (!r.withPaths) {
    plan.scratchFolder = r.scratchDir;
    plan.runs.push_back(toolRun(
        r, {"find", r.scratchDir, "-type", "f", "-exec", "mv", ask ? "-i" : "-f", "-t", r.directory, "--", "{}", "+"}));
  }
  return plan;
}

}  // namespace

CommandPlan planUnar(const CommandRequest& r) { return planWith(r, {extract, nullptr, nullptr, nullptr}); }

}  // namespace commands
