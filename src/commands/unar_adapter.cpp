// PAK and ZOO: unar extracts (names escaped with \, "--" before them);
// nothing here can write either format. unar has no update mode (the
// program picks the members) and no way to leave the directories out; it
// writes through a link that has a member's name in the destination, and
// waits for ever on a FIFO there. It therefore extracts into an empty
// folder (running there, so that it names no private folder to the user),
// and the files are moved from there into the destination
// (throughScratch), mv asking before it overwrites where the user wanted
// that. unar reads a PAK as ARC: it knows each member by the
// name in its header, without the directory PAK keeps in its records after
// the end of the archive. With paths, the members of each PAK directory
// are therefore extracted by their place in the archive (unar -i) into
// that directory.
#include <algorithm>
#include <unordered_map>

#include "commands/adapter_support.h"
#include "commands/adapters.h"

namespace commands {

namespace {

// The member as unar knows it.
std::string unarName(const CommandRequest& r, const std::string& stored) {
  return r.type == ArchiveType::kPak ? std::string(lastComponent(stored, true)) : slashed(writtenPath(stored, r.type));
}

// The directory part of a PAK member's stored name, with "/" between
// directories ("" at the top).
std::string pakDirectory(const std::string& stored) {
  const std::size_t cut = stored.find_last_of("/\\");
  return cut == std::string::npos ? std::string() : slashed(std::string_view(stored).substr(0, cut));
}

// With paths, PAK members by their indexes, one run a directory, each
// into its directory below the run directory (unar makes it).
CommandPlan pakWithPaths(const CommandRequest& r, std::vector<std::string> argv,
                         const std::vector<std::string>& stored) {
  std::unordered_map<std::string_view, std::size_t> index;
  for (std::size_t k = r.catalogue.size(); k-- > 0;) index[r.catalogue[k].storedName] = k;
  std::vector<std::pair<std::string, std::vector<std::string>>> byDirectory;
  for (const std::string& name : stored) {
    const auto found = index.find(name);
    if (found == index.end()) continue;
    const std::string directory = pakDirectory(name);
    auto group = std::find_if(byDirectory.begin(), byDirectory.end(),
                              [&directory](const auto& g) { return g.first == directory; });
    if (group == byDirectory.end()) group = byDirectory.insert(byDirectory.end(), {directory, {}});
    group->second.push_back(std::to_string(found->second));
  }
  CommandPlan plan;
  for (const auto& [directory, indexes] : byDirectory) {
    std::vector<std::string> run = argv;
    if (!directory.empty()) run.insert(run.end(), {"-o", "./" + directory});
    run.insert(run.end(), {"-i", r.archive});
    plan.runs.push_back(namesRun(toolRun(r, std::move(run)), indexes));
  }
  if (plan.runs.empty()) plan.refusal = "Nothing to do";
  return plan;
}

CommandPlan extract(const CommandRequest& r) {
  const NamedMembers named = namedMembers(r);
  std::string refusal = unsafeMemberRefusal(r, named);
  if (!refusal.empty()) return refused(refusal);
  // The scratch folder is empty: unar has nothing to ask (mv -i asks instead).
  std::vector<std::string> argv = {"unar", "-D", "-f"};
  const std::vector<std::string> stored = extractionNames(r, named, refusal);
  if (!refusal.empty()) return refused(refusal);
  const CommandRequest scratch = inScratch(r);
  if (r.withPaths && r.type == ArchiveType::kPak)
    return throughScratch(pakWithPaths(scratch, std::move(argv), stored), r, true);
  std::vector<std::string> names;
  names.reserve(stored.size());
  for (const std::string& n : stored) names.push_back(unarName(r, n));
  argv.insert(argv.end(), {r.archive, "--"});
  return throughScratch(namesPlan(scratch, std::move(argv), NameTool::kUnar, names), r, r.withPaths);
}

// lsar counts a ZOO's deleted entries among its members and tests them
// too: a ZOO's members go by their names, every one of them for the whole.
CommandPlan test(const CommandRequest& r) {
  if (r.type != ArchiveType::kZoo) return transcribed(lsarTest(r), r);
  std::vector<std::string> names;
  if (testedNames(r).empty()) {
    for (const StoredMember& m : r.catalogue)
      if (!m.isDirectory) names.push_back(unarName(r, m.storedName));
  } else {
    for (const std::string& n : r.members) names.push_back(unarName(r, n));
  }
  return transcribed(namesPlan(r, {"lsar", "-t", "--", r.archive}, NameTool::kUnar, names), r);
}

}  // namespace

CommandPlan planUnar(const CommandRequest& r) { return planWith(r, {extract, nullptr, nullptr, nullptr, test}); }

}  // namespace commands
