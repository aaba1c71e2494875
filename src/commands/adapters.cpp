#include "commands/adapters.h"

#include "catalogue/catalogue_reader.h"
#include "commands/adapter_support.h"

namespace commands {

namespace at = catalogue::archive_type;

CommandPlan planCommand(const CommandRequest& request) {
  switch (request.type) {
    case at::kZip: return planZip(request);
    case at::kLzh: return planLzh(request);
    case at::kArc:
    case at::kSdn: return planArc(request);
    case at::kPak:
    case at::kZoo: return planUnar(request);
    case at::kArj: return planArj(request);
    default: return refused(std::string(kOptionUnavailable));
  }
}

CommandPlan planListing(int type, int item, const std::string& archive, const std::string& output,
                        const std::string& directory) {
  // Listings read nothing: their input is empty, so that nothing can wait on
  // a prompt hidden in the work file. arc is the exception: it asks again for
  // ever when its input ends, and it asks nothing when it lists.
  ToolRun run;
  run.directory = directory;
  run.output = output;
  run.input = "/dev/null";
  switch (type) {
    case at::kZip: run.argv = {"unzip", item == 0 ? "-Z" : item == 1 ? "-l" : "-v", archive}; break;
    case at::kLzh: run.argv = {"lhasa", "l", archive}; break;
    case at::kArc:
    case at::kSdn:
      run.argv = {"arc", item == 2 ? "v" : "l", archive};
      run.input.clear();
      break;
    case at::kPak:
    case at::kZoo:
      run.argv = {"lsar"};
      if (item == 1) run.argv.push_back("-L");
      if (item == 2) run.argv.push_back("-l");
      run.argv.push_back("--");
      run.argv.push_back(archive);
      break;
    case at::kArj: run.argv = {"arj", item == 0 ? "l" : "v", arjArchiveArgument(archive)}; break;
    default: return refused(std::string(kOptionUnavailable));
  }
  CommandPlan plan;
  plan.runs.push_back(std::move(run));
  return plan;
}

}  // namespace commands
