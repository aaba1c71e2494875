// ZIP: unzip extracts (7zz the members whose names unzip would change or
// write by the locale, and every member of a damaged archive, which unzip
// cannot read), zip adds (-nw: its wildcards off, names from a list on
// standard input with -@) and deletes (members' names escaped, as -nw
// leaves ? a wildcard there), zip -z and zip -c ask for remarks on the
// terminal. Update and Freshen go by the members' times as the catalogue
// has them, the program choosing the names: zip and unzip read fewer of
// the time fields.
#include <algorithm>
#include <string_view>
#include <unordered_set>

#include "commands/adapter_support.h"
#include "commands/adapters.h"

namespace commands {

namespace {

// The host systems whose member names Debian's unzip converts.
constexpr int kFatHost = 0, kHpfsHost = 6;

// Debian's unzip writes the names of members made on FAT and HPFS hosts
// converted from code page 437 to Latin-1 (0x82 becomes 0xE9), bit 11 set or
// not, and matches the names it is given against that text; from any name
// it drops a 0xFF byte and every control character (new\nline would be
// written over a file newline). 7zz -spd writes and matches the stored
// bytes. A member with a Unicode path both write and match by that path
// alone, but unzip writes it only in a UTF-8 locale (in another, "#U00e9"
// for each character beyond ASCII), 7zz in any.
bool unzipRenames(const StoredMember& m) {
  if (m.unicodePath) return true;
  constexpr unsigned char kFirstPrintable = 0x20, kDelete = 0x7F, kDropped = 0xFF;
  bool ascii = true;
  for (const char c : m.storedName) {
    const auto b = static_cast<unsigned char>(c);
    if (b == kDropped || b < kFirstPrintable || b == kDelete) return true;
    ascii = ascii && b < 0x80;
  }
  return !ascii && (m.zipHost == kFatHost || m.zipHost == kHpfsHost);
}

// unzip on `names`: for Update and Freshen the program chose them by their
// times, and unzip overwrites them.
CommandPlan unzipExtract(const CommandRequest& r, const std::vector<std::string>& names) {
  std::vector<std::string> argv = {"unzip"};
  if (!r.withPaths) argv.push_back("-j");
  if (modeOf(r) != Mode::kCheckOverwrite) argv.push_back("-o");
  argv.push_back(r.archive);
  return namesPlan(r, std::move(argv), NameTool::kUnzip, names);
}

// The names of `members` to extract, each by its extractedName: for Update
// and Freshen those that refresh their copy, by the members' times.
std::vector<std::string> namesToExtract(const CommandRequest& r, const std::vector<const StoredMember*>& members) {
  if (comparesTimes(modeOf(r))) return membersToRefresh(r, members, false);
  std::vector<std::string> names;
  for (const StoredMember* m : members) names.push_back(extractedName(*m));
  return names;
}

// The files extracting `members` writes, to take their members' times after
// the run: 7zz sets none, unzip none of an NTFS field.
void keepMemberTimes(const CommandRequest& r, const std::vector<const StoredMember*>& members, CommandPlan& plan) {
  for (const StoredMember* m : members) {
    if (m->isDirectory) continue;
    plan.memberTimes.push_back({extractionTarget(r, extractedName(*m), false), m->mtime});
  }
}

// The members unzip would write under other names, through 7zz.
ToolRun sevenZipExtract(const CommandRequest& r, const std::vector<const StoredMember*>& members, CommandPlan& plan) {
  std::vector<std::string> argv = {"7zz", r.withPaths ? "x" : "e"};
  if (modeOf(r) != Mode::kCheckOverwrite) argv.push_back("-aoa");
  argv.insert(argv.end(), {"-spd", r.archive, "--"});
  const std::vector<std::string> names = namesToExtract(r, members);
  if (names.empty()) return {};
  keepMemberTimes(r, members, plan);
  return namesRun(toolRun(r, std::move(argv)), names);
}

// The directories that hold members, as 7zz names them: the leading parts
// of every member's extractedName.
std::unordered_set<std::string_view> holdingDirectories(const std::vector<StoredMember>& catalogue) {
  std::unordered_set<std::string_view> out;
  for (const StoredMember& m : catalogue) {
    const std::string_view name = extractedName(m);
    for (std::size_t slash = name.find('/'); slash != std::string_view::npos && slash + 1 < name.size();
         slash = name.find('/', slash + 1))
      out.insert(name.substr(0, slash + 1));
  }
  return out;
}

CommandPlan extract(const CommandRequest& r) {
  const NamedMembers named = namedMembers(r);
  const std::string refusal = unsafeMemberRefusal(r, named);
  if (!refusal.empty()) return refused(refusal);
  // A damaged archive (its central directory gone) is 7zz's whole: unzip
  // would only say that it found no directory.
  std::vector<const StoredMember*> renamed, rest;
  for (const StoredMember* m : named.members) (r.damagedCatalogue || unzipRenames(*m) ? renamed : rest).push_back(m);
  if (renamed.empty() && !comparesTimes(modeOf(r))) return unzipExtract(r, r.members);
  // 7zz takes a directory's name for everything in it (7zz e, without
  // paths, writes all of it in one folder): a directory that holds members
  // is left to be made as the members chosen in it are written, and without
  // paths none is made, as unzip -j makes none.
  if (std::any_of(renamed.begin(), renamed.end(), [](const StoredMember* m) { return m->isDirectory; })) {
    const auto holding = holdingDirectories(r.catalogue);
    std::erase_if(renamed, [&holding, &r](const StoredMember* m) {
      return m->isDirectory && (!r.withPaths || holding.contains(extractedName(*m)));
    });
  }
  CommandPlan plan;
  if (const std::vector<std::string> names = namesToExtract(r, rest); !names.empty()) {
    plan = unzipExtract(r, names);
    // Chosen by the members' times, the copies take them.
    if (comparesTimes(modeOf(r))) keepMemberTimes(r, rest, plan);
  }
  if (!plan.refusal.empty()) return plan;
  if (!renamed.empty()) {
    ToolRun sevenZip = sevenZipExtract(r, renamed, plan);
    if (!sevenZip.argv.empty()) plan.runs.push_back(std::move(sevenZip));
  }
  if (plan.runs.empty()) return refused("Nothing to do");
  return plan;
}

// Update and Freshen: the program picks the files by their members' times
// (zip would compare with an extended timestamp, else with the DOS time read
// as this machine's local time, whatever other field holds the real one).
CommandPlan addOrMove(const CommandRequest& r) {
  const auto storedAs = r.withPaths ? storedWithPaths : storedBare;
  const bool picked = comparesTimes(modeOf(r));
  const std::vector<SourceFile> files = picked ? filesToRefresh(r, storedAs) : r.files;
  if (picked && files.empty()) return refused("Nothing to do");
  CommandPlan plan;
  std::vector<std::string> argv = {"zip"};
  if (r.password) argv.push_back("-e");
  if (!r.withPaths && anyWithDirectory(files)) argv.push_back("-j");
  argv.push_back("-nw");
  argv.push_back(r.archive);
  std::vector<std::string> names;
  names.reserve(files.size());
  for (const SourceFile& f : files) names.push_back(f.name);
  plan.runs.push_back(listedRun(std::move(argv), r, names, ListReference::kStandardInput));
  if (isMove(r)) planMoveRemoval(plan, files, storedAs);
  return plan;
}

// zip -d and zip -c select members by their stored bytes alone: the
// members' stored names are what they are given.
CommandPlan remove(const CommandRequest& r) {
  CommandPlan plan;
  const auto literal = literalNames(NameTool::kZip, r.members, plan.refusal);
  plan.runs.push_back(listedRun({"zip", "-d", r.archive}, r, literal, ListReference::kStandardInput));
  return plan;
}

// Remarks: zip asks on the terminal. It runs in an empty folder, where
// -c finds none of the named files on disk to add again.
CommandPlan remark(const CommandRequest& r) {
  const CommandRequest scratch = inScratch(r);
  CommandPlan plan;
  if (r.item == Item::kRemarkArchive)
    plan.runs.push_back(toolRun(scratch, {"zip", "-z", r.archive}));
  else
    plan.runs.push_back(namesRun(toolRun(scratch, {"zip", "-c", r.archive, "--"}),
                                 literalNames(NameTool::kZip, r.members, plan.refusal)));
  plan.scratchFolder = r.scratchDir;
  return plan;
}

// unzip -t tests what it can name; 7zz -bb1 (a line for each member it
// tests) the members unzip knows by other names, and the whole of an
// archive whose central directory is damaged, which only 7zz reads from its
// local headers.
CommandPlan test(const CommandRequest& r) {
  const std::vector<std::string> names = testedNames(r);
  std::vector<std::string> byUnzip, by7zz;
  if (!names.empty()) {  // then they are the request's members
    for (const StoredMember* m : namedMembers(r).members) {
      if (r.damagedCatalogue || unzipRenames(*m))
        by7zz.push_back(extractedName(*m));
      else
        byUnzip.push_back(m->storedName);
    }
  }
  CommandPlan plan;
  if (!byUnzip.empty() || (names.empty() && !r.damagedCatalogue)) {
    plan = namesPlan(r, {"unzip", "-t", r.archive}, NameTool::kUnzip, byUnzip);
    if (!plan.refusal.empty()) return plan;
  }
  if (!by7zz.empty() || (names.empty() && r.damagedCatalogue))
    plan.runs.push_back(listedRun({"7zz", "t", "-bb1", "-spd", r.archive}, r, by7zz, ListReference::kAt));
  return transcribed(std::move(plan), r);
}

}  // namespace

CommandPlan planZip(const CommandRequest& r) { return planWith(r, {extract, addOrMove, remove, remark, test}); }

}  // namespace commands
