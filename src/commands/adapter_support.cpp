#include "commands/adapter_support.h"

#include <sys/stat.h>

#include <algorithm>
#include <unordered_map>

#include "commands/shell_words.h"
#include "files/dialog_paths.h"
#include "frame/programs.h"
#include "frame/text.h"

namespace commands {

// Follows symbolic links, so a link to a regular file gives its target's time. A directory, a
// missing path and a failed stat all give nullopt.
std::optional<std::int64_t> diskFileTime(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return static_cast<std::int64_t>(st.st_mtime);
}

bool diskNameTaken(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

bool diskDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<SourceFile> diskSourceFile(std::string name, const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return SourceFile{std::move(name), path, static_cast<std::uint64_t>(st.st_size),
                    static_cast<std::int64_t>(st.st_mtime)};
}

// The result is a view into `name` and must not outlive it. A name that ends in a separator gives
// an empty component.
std::string_view lastComponent(std::string_view name, bool backslash) {
  const std::size_t cut = name.find_last_of(backslash ? std::string_view("/\\") : std::string_view("/"));
  return cut == std::string_view::npos ? name : name.substr(cut + 1);
}

std::string slashed(std::string_view name) {
  std::string out(name);
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

CommandPlan planWith(const CommandRequest& r, const AdapterSteps& steps) {
  CommandPlan (*step)(const CommandRequest&) = nullptr;
  switch (frame::menuOf(r.item)) {
    case Menu::kExtract: step = steps.extract; break;
    case Menu::kAdd:
    case Menu::kMove: step = steps.addOrMove; break;
    case Menu::kDelete: step = steps.remove; break;
    case Menu::kRemark: step = steps.remark; break;
    case Menu::kList:
      if (r.item == Item::kListTest) step = steps.test;
      break;
    default: break;
  }
  if (!step) return refused(std::string(kOptionUnavailable));
  CommandPlan plan = step(r);
  plan.rewritesArchive = frame::menuOf(r.item) != Menu::kExtract;
  return plan;
}

std::vector<std::string> testedNames(const CommandRequest& r) {
  if (r.members.size() >= r.catalogue.size()) return {};
  return r.members;
}

std::unordered_map<std::string_view, const StoredMember*> membersByName(const std::vector<StoredMember>& catalogue) {
  std::unordered_map<std::string_view, const StoredMember*> map;
  map.reserve(catalogue.size());
  for (const StoredMember& m : catalogue) map.emplace(m.storedName, &m);
  return map;
}

std::unordered_map<std::string_view, std::size_t> placesByName(const std::vector<StoredMember>& catalogue) {
  std::unordered_map<std::string_view, std::size_t> places;
  places.reserve(catalogue.size());
  for (std::size_t k = catalogue.size(); k-- > 0;) places[catalogue[k].storedName] = k;
  return places;
}

CommandPlan lsarTest(const CommandRequest& r) {
  const std::vector<std::string> names = testedNames(r);
  std::vector<std::string> argv = {"lsar", "-t"};
  if (!names.empty()) argv.push_back("-i");
  argv.insert(argv.end(), {"--", r.archive});
  const auto index = placesByName(r.catalogue);
  std::vector<std::string> places;
  for (const std::string& name : names)
    if (const auto found = index.find(name); found != index.end()) places.push_back(std::to_string(found->second));
  CommandPlan plan;
  plan.runs.push_back(namesRun(toolRun(r, std::move(argv)), places));
  return plan;
}

CommandPlan transcribed(CommandPlan plan, const CommandRequest& r) {
  if (!plan.refusal.empty()) return plan;
  plan.scratchFolder = r.scratchDir;
  for (std::size_t k = 0; k < plan.runs.size(); ++k)
    plan.runs[k].transcript = files::joinPath(r.scratchDir, "test" + std::to_string(k));
  return plan;
}

std::string addVerb(Mode mode) {
  switch (mode) {
    case Mode::kUpdate: return "u";
    case Mode::kFreshen: return "f";
    default: return "a";
  }
}

ToolRun toolRun(const CommandRequest& r, std::vector<std::string> argv) {
  ToolRun run;
  run.directory = r.directory;
  run.argv = std::move(argv);
  return run;
}

CommandPlan namesPlan(const CommandRequest& r, std::vector<std::string> argv, NameTool tool,
                      const std::vector<std::string>& names) {
  CommandPlan plan;
  // literalNames writes straight into plan.refusal, so a refused plan carries no run. Empty
  // `names` still give a run, of `argv` alone.
  const auto literal = literalNames(tool, names, plan.refusal);
  if (plan.refusal.empty()) plan.runs.push_back(namesRun(toolRun(r, std::move(argv)), literal));
  return plan;
}

namespace {

// `run`'s command line with `names` after its arguments fits one run.
bool fitsCommandLine(const ToolRun& run, const std::vector<std::string>& names) {
  std::size_t length = commandLine(run.argv, run.input, run.output).size();
  for (const std::string& name : names) length += frame::shellQuote(name).size() + 1;
  return length <= kMaxCommandLine;
}

}  // namespace

ToolRun namesRun(ToolRun prototype, const std::vector<std::string>& names) {
  if (fitsCommandLine(prototype, names)) {
    prototype.argv.insert(prototype.argv.end(), names.begin(), names.end());
    return prototype;
  }
  // All the names move to the argument list together, none staying in argv. Each ends in a NUL,
  // the one byte a file name cannot hold besides '/', so spaces and newlines inside names survive.
  for (const std::string& name : names) {
    prototype.argumentList += name;
    prototype.argumentList.push_back('\0');
  }
  return prototype;
}

ToolRun listedRun(std::vector<std::string> argv, const CommandRequest& r, const std::vector<std::string>& names,
                  ListReference reference) {
  ToolRun run = toolRun(r, std::move(argv));
  const std::size_t prototype = run.argv.size();
  std::vector<std::string> onLine;
  for (const std::string& n : names) {
    // 7zz reads its list as UTF-8 and gives up on a line that is not; its
    // command line takes bytes (a DOS archive's code page 437 names).
    if (fitsListFile(n) && (reference != ListReference::kAt || frame::isValidUtf8(n))) {
      run.listText += n;
      run.listText.push_back('\n');
    } else {
      onLine.push_back(n);
    }
  }
  if (!run.listText.empty()) {
    switch (reference) {
      case ListReference::kStandardInput:
        run.argv.push_back("-@");
        run.input = r.workFile;
        break;
      case ListReference::kAt: run.argv.push_back("@" + r.workFile); break;
      case ListReference::kBang: run.argv.push_back("!" + r.workFile); break;
    }
  }
  if (!onLine.empty()) {
    run.argv.push_back("--");
    // Too many for one command line (a DOS archive's names, none of them
    // UTF-8, for 7zz): every name goes to the tool through xargs instead.
    if (!fitsCommandLine(run, onLine)) {
      run.argv.resize(prototype);
      run.argv.push_back("--");
      run.listText.clear();
      run.input.clear();
      return namesRun(std::move(run), names);
    }
    run.argv.insert(run.argv.end(), onLine.begin(), onLine.end());
  }
  return run;
}

std::vector<std::string> literalNames(NameTool tool, const std::vector<std::string>& names, std::string& refusal) {
  std::vector<std::string> out;
  out.reserve(names.size());
  for (const std::string& name : names) {
    // One bad name discards the whole result, so a tool is not run on part of the request. On
    // success `refusal` is left untouched; callers must pass it in empty to test it afterwards.
    ToolName t = literalName(tool, name);
    if (!t.reason.empty()) {
      refusal = refusalText(t.reason, name);
      return {};
    }
    out.push_back(std::move(t.text));
  }
  return out;
}

namespace {

// Both separators count here, whatever the archive type: "a/..\b" splits into "a", ".." and "b"
// and matches, while "a..b" is one component and does not. The last piece sets `start` past the
// end, which stops the loop.
bool dotDotComponent(std::string_view name) {
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = name.size();
    if (name.substr(start, end - start) == "..") return true;
    start = end + 1;
  }
  return false;
}

bool absoluteName(std::string_view name) {
  if (!name.empty() && (name.front() == '/' || name.front() == '\\')) return true;
  // A drive letter: C:\x or C:x.
  return name.size() >= 2 && name[1] == ':' &&
         ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
}

}  // namespace

NamedMembers namedMembers(const CommandRequest& r) {
  NamedMembers out;
  const auto map = membersByName(r.catalogue);
  out.members.reserve(r.members.size());
  for (const std::string& name : r.members) {
    const auto it = map.find(name);
    if (it != map.end()) out.members.push_back(it->second);
  }
  return out;
}

std::string_view writtenPath(std::string_view name, ArchiveType type) {
  if (type == ArchiveType::kZoo) name.remove_prefix(std::min(name.find_first_not_of('/'), name.size()));
  return name;
}

namespace {

// Its stored name and the names it is written under (a ZIP member's Unicode
// path, a display path read from a code page) are all checked, as the tool
// and the moves after it write them. A member the tools
// write under another name than the one shown would not be found where the
// user looks for it (V could show another file), and none can tell which.
std::string unsafeRefusal(const StoredMember& m, ArchiveType type) {
  if (m.isSymlink) return refusalText("Refused, a symbolic link", m.storedName);
  if (m.isSpecial) return refusalText("Refused, a special file", m.storedName);
  if (m.nameDisputed) return refusalText("Refused, the archive gives it two names", m.storedName);
  for (const std::string* name : {&m.storedName, &extractedName(m), &finalName(m)}) {
    const std::string_view written = writtenPath(*name, type);
    if (absoluteName(written) || dotDotComponent(written))
      return refusalText("Refused, outside the destination", *name);
  }
  return {};
}

}  // namespace

std::string unsafeMemberRefusal(const CommandRequest& r, const NamedMembers& named) {
  std::string refusal;
  for (const StoredMember* m : named.members)
    if (refusal = unsafeRefusal(*m, r.type); !refusal.empty()) return refusal;
  // Names the catalogue does not hold are checked as they stand.
  if (named.members.size() < r.members.size()) {
    for (const std::string& name : r.members)
      if (refusal = unsafeRefusal(StoredMember{name}, r.type); !refusal.empty()) return refusal;
  }
  return refusal;
}

std::string extractionTarget(const CommandRequest& r, const std::string& name, bool backslash) {
  return r.directory + "/" +
         (r.withPaths ? (backslash ? slashed(name) : name) : std::string(lastComponent(name, backslash)));
}

std::vector<std::string> membersToRefresh(const CommandRequest& r, const std::vector<const StoredMember*>& members,
                                          bool backslash) {
  std::vector<std::string> out;
  for (const StoredMember* m : members) {
    if (m->isDirectory) continue;
    const std::string& name = extractedName(*m);
    if (refreshes(modeOf(r), m->mtime, r.fileTime(extractionTarget(r, name, backslash)))) out.push_back(name);
  }
  return out;
}

std::vector<std::string> extractionNames(const CommandRequest& r, const NamedMembers& named, std::string& refusal) {
  if (!comparesTimes(modeOf(r))) return r.members;
  auto names = membersToRefresh(r, named.members, true);
  if (names.empty()) refusal = "Nothing to do";
  return names;
}

std::vector<SourceFile> filesToRefresh(const CommandRequest& r, std::string (*storedAs)(const SourceFile&)) {
  const auto map = membersByName(r.catalogue);
  std::vector<SourceFile> out;
  for (const SourceFile& f : r.files) {
    const auto it = map.find(storedAs(f));
    const auto stored = it == map.end() ? std::nullopt : std::optional(it->second->mtime);
    if (refreshes(modeOf(r), f.mtime, stored)) out.push_back(f);
  }
  return out;
}

std::string arjArchiveArgument(const std::string& archive) {
  return lastComponent(archive, false).find('.') == std::string_view::npos ? archive + "." : archive;
}

bool anyWithDirectory(const std::vector<SourceFile>& files) {
  return std::any_of(files.begin(), files.end(),
                     [](const SourceFile& f) { return f.name.find('/') != std::string::npos; });
}

CommandRequest inScratch(const CommandRequest& r) {
  CommandRequest in = r;
  in.directory = r.scratchDir;
  return in;
}

CommandPlan throughScratch(CommandPlan plan, const CommandRequest& r, bool tree) {
  if (!plan.refusal.empty()) return plan;
  const char* overwrite = modeOf(r) == Mode::kCheckOverwrite ? "-i" : "-f";
  plan.scratchFolder = r.scratchDir;
  if (!tree) {
    plan.runs.push_back(
        toolRun(r, {"find", r.scratchDir, "-type", "f", "-exec", "mv", overwrite, "-t", r.directory, "--", "{}", "+"}));
    return plan;
  }
  // find names a folder before what it holds.
  const std::string script =
      std::string("dest=$1; shift; for f; do if [ -d \"$f\" ]; then mkdir -p -- \"$dest/$f\"; ") +
      "else mkdir -p -- \"$dest/${f%/*}\" && mv " + overwrite + " -T -- \"$f\" \"$dest/$f\"; fi; done";
  plan.runs.push_back(toolRun(inScratch(r), {"find", ".", "-mindepth", "1", "(", "-type", "d", "-o", "-type", "f", ")",
                                             "-exec", "/bin/sh", "-c", script, "sh", r.directory, "{}", "+"}));
  return plan;
}

// Only records the sources in the plan; nothing is deleted here. Entries already in plan.moved are
// kept.
void planMoveRemoval(CommandPlan& plan, const std::vector<SourceFile>& files,
                     std::string (*storedAs)(const SourceFile&)) {
  plan.moved.reserve(plan.moved.size() + files.size());
  for (const SourceFile& f : files) plan.moved.push_back({f.path, storedAs(f), f.size, f.mtime});
}

}  // namespace commands
