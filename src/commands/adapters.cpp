#include "commands/adapters.h"

#include "commands/adapter_support.h"
#include "commands/decoded_extraction.h"

namespace commands {

namespace {

CommandPlan planOfType(const CommandRequest& request) {
  switch (request.type) {
    case ArchiveType::kZip: return planZip(request);
    case ArchiveType::kLzh: return planLzh(request);
    case ArchiveType::kArc:
    case ArchiveType::kSdn: return planArc(request);
    case ArchiveType::kPak:
    case ArchiveType::kZoo: return planUnar(request);
    case ArchiveType::kArj: return planArj(request);
    case ArchiveType::kExe: break;
  }
  return refused(std::string(kOptionUnavailable));
}

}  // namespace

CommandPlan planCommand(const CommandRequest& request) {
  // unar reads the names in the page itself (-e).
  const bool unar = request.type == ArchiveType::kPak || request.type == ArchiveType::kZoo;
  if (frame::menuOf(request.item) == Menu::kExtract && !unar && takesNamesInCodePage(request))
    return planDecodedExtraction(request, planOfType);
  return planOfType(request);
}

CommandPlan planListing(ArchiveType type, Item item, const std::string& archive, const std::string& output,
                        const std::string& directory) {
  // Listings read nothing: their input is empty, so that nothing can wait on
  // a prompt hidden in the work file. arc is the exception: it asks again for
  // ever when its input ends, and it asks nothing when it lists.
  ToolRun run;
  run.directory = directory;
  run.output = output;
  run.input = "/dev/null";
  switch (type) {
    case ArchiveType::kZip:
      run.argv = {"unzip", item == Item::kListArchive ? "-Z" : item == Item::kListRemarks ? "-l" : "-v", archive};
      break;
    case ArchiveType::kLzh: run.argv = {"lhasa", "l", archive}; break;
    case ArchiveType::kArc:
    case ArchiveType::kSdn:
      run.argv = {"arc", item == Item::kListDetails ? "v" : "l", archive};
      run.input.clear();
      break;
    case ArchiveType::kPak:
    case ArchiveType::kZoo:
      run.argv = {"lsar"};
      if (item == Item::kListRemarks) run.argv.push_back("-L");
      if (item == Item::kListDetails) run.argv.push_back("-l");
      run.argv.push_back("--");
      run.argv.push_back(archive);
      break;
    case ArchiveType::kArj:
      run.argv = {"arj", item == Item::kListArchive ? "l" : "v", arjArchiveArgument(archive)};
      break;
    case ArchiveType::kExe: return refused(std::string(kOptionUnavailable));
  }
  CommandPlan plan;
  plan.runs.push_back(std::move(run));
  return plan;
}

}  // namespace commands
