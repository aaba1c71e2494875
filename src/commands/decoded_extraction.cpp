#include "commands/decoded_extraction.h"

#include <algorithm>
#include <unordered_set>

#include "commands/adapter_support.h"

namespace commands {

namespace {

// A member the tool writes under other bytes than its display path.
bool renamed(const StoredMember& m) { return m.inCodePage && !isAscii(m.storedName); }

// The members the extraction takes: those `named` and, below each named
// directory, the members in it (some tools bring them), each once, in
// catalogue order (the order the tools write in).
std::vector<const StoredMember*> takenMembers(const CommandRequest& r, const NamedMembers& named) {
  std::vector<const StoredMember*> out = named.members;
  std::unordered_set<const StoredMember*> seen(out.begin(), out.end());
  const std::size_t count = out.size();
  for (std::size_t k = 0; k < count; ++k) {
    if (!out[k]->isDirectory) continue;
    const std::string& directory = out[k]->storedName;
    for (const StoredMember& m : r.catalogue)
      if (m.storedName.size() > directory.size() && m.storedName.starts_with(directory) && seen.insert(&m).second)
        out.push_back(&m);
  }
  std::sort(out.begin(), out.end());  // the catalogue's own order: they point into it
  return out;
}

// A written name relative to the destination: ZOO's leading "/" dropped, no
// trailing "/", and without paths its last component alone.
std::string placed(std::string name, const CommandRequest& r) {
  name = std::string(writtenPath(name, r.type));
  while (!name.empty() && name.back() == '/') name.pop_back();
  return r.withPaths ? name : std::string(lastComponent(name, false));
}

// Where the tool may have written `m`: its extractedName with a DOS
// writer's '\' as '/' (as 7zz reads LZH and ARJ names, and unzip ZIP ones),
// or as it stands (as 7zz writes a ZIP name).
std::string slashedWritten(const StoredMember& m, const CommandRequest& r) {
  return placed(m.dosSeparators ? slashed(extractedName(m)) : extractedName(m), r);
}
std::string literalWritten(const StoredMember& m, const CommandRequest& r) { return placed(extractedName(m), r); }
std::string finalWritten(const StoredMember& m, const CommandRequest& r) { return placed(finalName(m), r); }

// A file (or folder) the tool wrote, at one of two places, and where it goes.
struct Move {
  std::string from, otherFrom, to;
};

// Moves each file of `moves` that is there, making the directories it goes
// into; a directory is made where it goes. mv asks before it replaces a
// file when `ask`.
ToolRun moveRun(const CommandRequest& r, const std::vector<Move>& moves, bool ask) {
  const std::string script = std::string(
                                 "while [ $# -ge 3 ]; do\n"
                                 "  f=$1; [ -e \"$f\" ] || [ -L \"$f\" ] || f=$2\n"
                                 "  if [ -e \"$f\" ] || [ -L \"$f\" ]; then\n"
                                 "    d=${3%/*}; [ -n \"$d\" ] && mkdir -p -- \"$d\"\n"
                                 "    if [ -d \"$f\" ] && [ ! -L \"$f\" ]; then mkdir -p -- \"$3\"\n"
                                 "    else mv ") +
                             (ask ? "-i" : "-f") +
                             " -T -- \"$f\" \"$3\"; fi\n"
                             "  fi\n"
                             "  shift 3\n"
                             "done";
  ToolRun run = toolRun(r, {"sh", "-c", script, "sh"});
  for (const Move& m : moves)
    for (const std::string* path : {&m.from, &m.otherFrom, &m.to}) {
      run.argumentList += *path;
      run.argumentList += '\0';
    }
  // Three names a move, 63 at most a line: paths of PATH_MAX 63 times over
  // stay far below what a line may take.
  constexpr std::size_t kNamesEach = 63;
  run.argumentsEach = kNamesEach;
  return run;
}

}  // namespace

bool takesNamesInCodePage(const CommandRequest& r) {
  const std::vector<const StoredMember*> taken = takenMembers(r, namedMembers(r));
  return std::any_of(taken.begin(), taken.end(), [](const StoredMember* m) { return renamed(*m); });
}

CommandPlan planDecodedExtraction(const CommandRequest& r, CommandPlan (*typePlan)(const CommandRequest&)) {
  const NamedMembers named = namedMembers(r);
  std::vector<const StoredMember*> taken = takenMembers(r, named);
  NamedMembers all;
  all.members = taken;
  if (std::string refusal = unsafeMemberRefusal(r, all); !refusal.empty()) return refused(refusal);
  const Mode mode = modeOf(r);
  // The tool writes into an empty folder what the program chose: Update and
  // Freshen compare the destination's files of the names shown.
  CommandRequest inner = r;
  inner.item = Item::kExtractOverwrite;
  inner.selectionMode = SelectionMode::kTagged;
  inner.directory = r.scratchDir + "/out";
  inner.scratchDir = r.scratchDir + "/tool";
  if (comparesTimes(mode)) {
    // The files named that refresh their copy (a directory named brings
    // nothing of itself here, as the types' own plans have it).
    inner.members.clear();
    for (const StoredMember* m : named.members)
      if (!m->isDirectory && refreshes(mode, m->mtime, r.fileTime(r.directory + "/" + finalWritten(*m, r))))
        inner.members.push_back(m->storedName);
    if (inner.members.empty()) return refused("Nothing to do");
  }
  CommandPlan plan = typePlan(inner);
  if (!plan.refusal.empty()) return plan;
  std::vector<Move> moves;
  for (const StoredMember* m : taken) {
    if (m->isDirectory && !r.withPaths) continue;  // without paths no folder is made
    Move move{inner.directory + "/" + slashedWritten(*m, r), inner.directory + "/" + literalWritten(*m, r),
              r.directory + "/" + finalWritten(*m, r)};
    for (MemberTime& t : plan.memberTimes)
      if (t.path == move.from || t.path == move.otherFrom) t.path = move.to;
    moves.push_back(std::move(move));
  }
  plan.runs.insert(plan.runs.begin(), toolRun(r, {"mkdir", "-p", "--", inner.directory, inner.scratchDir}));
  plan.runs.push_back(moveRun(r, moves, mode == Mode::kCheckOverwrite));
  plan.scratchFolder = r.scratchDir;
  return plan;
}

}  // namespace commands
