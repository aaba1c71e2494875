#include "adapter_cases.h"

#include "commands/adapters.h"
#include "commands/name_patterns.h"

namespace commands_test {

using commands::CommandPlan;
using commands::CommandRequest;

CommandRequest request(frame::ArchiveType type, int menu, int place, commands::SelectionMode mode, bool withPaths) {
  static const char* const kExtensions[] = {"zip", "lzh", "arc", "pak", "sdn", "zoo", "arj"};
  CommandRequest r;
  r.type = type;
  r.item = frame::itemAt(frame::kMenus[static_cast<std::size_t>(menu)], place);
  r.selectionMode = mode;
  r.withPaths = withPaths;
  r.archive = std::string("/a/t.") + kExtensions[frame::rowOf(type)];
  r.directory = "/d";
  r.workFile = "/p/00001";
  r.scratchDir = "/p/s";
  r.catalogue = {{"x.txt", 10, 1000}, {"sub/y.txt", 20, 1000}};
  const std::string under = withPaths ? "cur/" : "";
  if (mode == commands::SelectionMode::kHighlighted) {
    r.members = {"sub/y.txt"};
    r.files = {{under + "f1.txt", "/c/cur/f1.txt", 5, 3000}};
  } else if (mode == commands::SelectionMode::kTagged) {
    r.members = {"x.txt", "sub/y.txt"};
    r.files = {{under + "f1.txt", "/c/cur/f1.txt", 5, 3000}, {under + "-f 2.txt", "/c/cur/-f 2.txt", 6, 3000}};
  } else {
    // What typed "*.txt" names in the catalogue and on disk.
    std::string refusal;
    r.members = commands::typedMembers("*.txt", r.catalogue, refusal);
    r.files = {{under + "f1.txt", "/c/cur/f1.txt", 5, 3000}};
  }
  r.fileTime = [](const std::string& path) -> std::optional<std::int64_t> {
    if (path == "/d/x.txt") return 500;
    if (path == "/d/sub/y.txt") return 2000;
    if (path == "/a/t.arc" || path == "/a/t.sdn") return 100;  // the ARC archives are there
    return std::nullopt;
  };
  r.nameTaken = [](const std::string&) { return false; };
  return r;
}

std::string describe(frame::ArchiveType type, int menu, int place, commands::SelectionMode mode, bool withPaths) {
  const char* const modes[] = {"Highlighted", "Tagged", "Input"};
  const std::size_t m = mode == commands::SelectionMode::kHighlighted ? 0
                        : mode == commands::SelectionMode::kTagged    ? 1
                                                                      : 2;
  return "type " + std::to_string(frame::rowOf(type)) + " menu " + std::to_string(menu) + " item " +
         std::to_string(place) + " mode " + modes[m] + (withPaths ? " D on" : " D off");
}

std::string render(const CommandPlan& plan) {
  if (!plan.refusal.empty()) return "refused: " + plan.refusal;
  std::string out;
  for (const commands::ToolRun& run : plan.runs) {
    if (!out.empty()) out += "\n";
    std::string line;
    for (const std::string& a : run.argv) {
      if (!line.empty()) line += ' ';
      line += a.find(' ') == std::string::npos ? a : "\"" + a + "\"";
    }
    if (!run.input.empty()) line += " <" + run.input;
    if (!run.output.empty()) line += " >" + run.output;
    if (!run.listText.empty()) {
      line += " {";
      std::string list = run.listText;
      for (char& c : list)
        if (c == '\n') c = ',';
      list.pop_back();
      line += list + "}";
    }
    if (!run.argumentList.empty()) line += " [xargs " + std::to_string(run.argumentList.size()) + " bytes]";
    if (run.directory != "/d") line += " @" + run.directory;
    out += line;
  }
  for (const commands::MovedSource& m : plan.moved) out += "\nremove " + m.path + " as " + m.storedName;
  if (!plan.backupToRemove.empty()) out += "\nbackup " + plan.backupToRemove;
  if (plan.checkMembers) {
    std::string kept;
    for (const std::string& name : plan.keptMembers) kept += (kept.empty() ? "" : ",") + name;
    out += "\nmust still hold {" + kept + "}";
  }
  if (!plan.scratchFolder.empty()) out += "\nscratch " + plan.scratchFolder;
  if (plan.tempBesideArchive) out += "\ntemporary files beside the archive";
  for (const commands::MemberTime& t : plan.memberTimes) out += "\ntime " + t.path + " " + std::to_string(t.mtime);
  return out;
}

std::string planned(CommandRequest r, const std::string& typed) {
  if (r.selectionMode == commands::SelectionMode::kInput) {
    std::string refusal;
    r.members = commands::typedMembers(typed, r.catalogue, refusal);
    if (!refusal.empty()) return "refused: " + refusal;
  }
  return render(commands::planCommand(r));
}

}  // namespace commands_test
