// ARC and SDN: arc does all the format has. It stores no directories, keeps
// names of at most 12 bytes (a longer one makes it ask whether to cut it),
// matches * and ? whatever is done to them, and takes \ as a DOS separator:
// names with any of these are refused. Its extraction has no update mode;
// the program picks the members. arc reads its answers from the terminal
// and asks again for ever when its input ends, so it is only ever run with
// the terminal as its input, and only where the names it is given leave it
// nothing to ask. It writes an extracted file through a link that has its
// name in the destination, and waits for ever on a FIFO there: it
// extracts into the scratch folder, from where the files are moved in.
// arc writes the new archive into TMPDIR and puts it in the old one's
// place; from another file system it copies it over the deleted archive,
// and a full disk then leaves the archive cut short. Its TMPDIR is
// therefore a folder beside the archive, where the last step is a rename.
#include <cerrno>

#include "commands/adapter_support.h"
#include "commands/adapters.h"
#include "frame/errors.h"

namespace commands {

namespace {

// A plan that rewrites the archive: arc's new copy is written beside it.
CommandPlan besideTheArchive(CommandPlan plan) {
  plan.tempBesideArchive = true;
  return plan;
}

std::vector<std::string> lastComponents(std::vector<std::string> names) {
  for (std::string& n : names) n = std::string(lastComponent(n, true));
  return names;
}

CommandPlan extract(const CommandRequest& r) {
  const NamedMembers named = namedMembers(r);
  std::string refusal = unsafeMemberRefusal(r, named);
  if (!refusal.empty()) return refused(refusal);
  // The scratch folder is empty: arc has nothing to ask (mv -i asks instead).
  std::vector<std::string> argv = {"arc", "xo", r.archive};
  CommandRequest flat = r;
  flat.withPaths = false;  // arc writes no directories
  const std::vector<std::string> stored = extractionNames(flat, named, refusal);
  if (!refusal.empty()) return refused(refusal);
  return throughScratch(namesPlan(inScratch(r), std::move(argv), NameTool::kArc, lastComponents(stored)), r, false);
}

CommandPlan addOrMove(const CommandRequest& r) {
  std::vector<std::string> argv = {"arc", addVerb(modeOf(r)), r.archive};
  std::vector<std::string> given;
  given.reserve(r.files.size());
  for (const SourceFile& f : r.files) {
    if (lastComponent(f.name, false).size() > kArcNameLimit)
      return refused(refusalText("arc keeps names of at most 12 bytes", f.name));
    given.push_back(f.name);
  }
  CommandPlan plan = namesPlan(r, std::move(argv), NameTool::kArc, given);
  if (plan.refusal.empty() && isMove(r)) planMoveRemoval(plan, r.files, storedBare);
  return besideTheArchive(std::move(plan));
}

CommandPlan remove(const CommandRequest& r) {
  // arc d makes an empty archive where none is (one deleted since it was read).
  if (!r.fileTime(r.archive))
    return refused("Error : " + std::string(frame::errorText(frame::extendedErrorCode(ENOENT))));
  std::vector<std::string> argv = {"arc", "d", r.archive};
  return besideTheArchive(namesPlan(r, std::move(argv), NameTool::kArc, lastComponents(r.members)));
}

// arc t tests every member whatever names follow: the members chosen are
// tested by lsar.
CommandPlan test(const CommandRequest& r) {
  if (!testedNames(r).empty()) return transcribed(lsarTest(r), r);
  CommandPlan plan;
  plan.runs.push_back(toolRun(r, {"arc", "t", r.archive}));
  return transcribed(std::move(plan), r);
}

}  // namespace

CommandPlan planArc(const CommandRequest& r) { return planWith(r, {extract, addOrMove, remove, nullptr, test}); }

}  // namespace commands
