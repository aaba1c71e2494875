// Loading and sorting the Directory panel of a large folder.
//
//   directory_bench                 the Google Benchmark cases (a generated folder of 100 000 files)
//   directory_bench --once DIR [ORDER]
//                                   one load of DIR sorted by ORDER (0 name, 1 extension,
//                                   2 length, 3 date), for timing beside `ls -l DIR`
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "frame/shell_state.h"
#include "files/directory_panel.h"
#include "lists/panel_line.h"
#include "lists/name_order.h"
#include "lists/sort_orders.h"

namespace {

// A folder of `count` files with mixed names, extensions, sizes and times.
std::string makeFolder(int count) {
  // mkdtemp replaces the six X's in place, so the template has to be a writable string; afterwards
  // it holds the real path.
  std::string tmpl = (std::filesystem::temp_directory_path() / "quelby-bench-XXXXXX").string();
  if (::mkdtemp(tmpl.data()) == nullptr) std::abort();
  const char* extensions[] = {"txt", "c", "h", "zip", "tar.gz", "", "JPG", "md"};
  for (int i = 0; i < count; ++i) {
    // The multiplier is odd, so each i gives a different 32-bit h, and name, extension, length and
    // time all come from h: every run builds the same files. For i = 1, h is 2654435761, which
    // gives File_4435761.c, 35761 bytes long, with time 1454435761.
    const unsigned h = static_cast<unsigned>(i) * 2654435761u;
    char name[64];
    const char* ext = extensions[h % 8];
    // An empty extension drops the dot too, so one name in eight has no extension at all.
    std::snprintf(name, sizeof name, "%s/File_%07u%s%s", tmpl.c_str(), h % 10000000u, *ext ? "." : "", ext);
    const int fd = ::open(name, O_CREAT | O_WRONLY | O_TRUNC, 0644);
    if (fd < 0) continue;
    // Sets the length without writing data, which keeps a large folder quick to build.
    if (::ftruncate(fd, static_cast<off_t>(h % 100000)) != 0) std::abort();
    ::close(fd);
    // Access and modification time are the same. They are set last because changing the length
    // would update the modification time.
    const timespec times[2] = {{static_cast<time_t>(900000000 + h % 700000000), 0},
                               {static_cast<time_t>(900000000 + h % 700000000), 0}};
    ::utimensat(AT_FDCWD, name, times, 0);
  }
  return tmpl;
}

struct Folder {
  explicit Folder(int count) : path(makeFolder(count)) {}
  ~Folder() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string path;
};

const Folder& folder() {
  // Built on the first call and shared by the benchmarks; removed when the process exits normally.
  static const Folder f(100000);
  return f;
}

void loadAndSort(benchmark::State& state) {
  frame::state.currentDir = folder().path;
  frame::state.sortOrder = static_cast<int>(state.range(0));
  for (auto _ : state) {
    files::loadDirectoryPanel(true);
    benchmark::DoNotOptimize(lists::directoryList.entries.data());
  }
  state.SetItemsProcessed(state.iterations() * lists::directoryList.count());
}
BENCHMARK(loadAndSort)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

// A reload that keeps 50 000 tags.
void reloadKeepingTags(benchmark::State& state) {
  frame::state.currentDir = folder().path;
  frame::state.sortOrder = lists::kByName;
  for (auto _ : state) {
    state.PauseTiming();
    files::loadDirectoryPanel(true);
    for (std::size_t i = 0; i < lists::directoryList.entries.size(); i += 2)
      lists::directoryList.entries[i].setTagged(true);
    lists::directoryList.recount();
    state.ResumeTiming();
    files::loadDirectoryPanel(false);
    benchmark::DoNotOptimize(lists::directoryList.tagCount);
  }
}
BENCHMARK(reloadKeepingTags)->Unit(benchmark::kMillisecond);

void sortOnly(benchmark::State& state) {
  frame::state.currentDir = folder().path;
  frame::state.sortOrder = lists::kByName;
  files::loadDirectoryPanel(true);
  for (auto _ : state) {
    lists::sortEntries(lists::directoryList.entries, static_cast<int>(state.range(0)));
    lists::sortEntries(lists::directoryList.entries, lists::kByName);
  }
}
BENCHMARK(sortOnly)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

// The name sort alone, of the folder's entries in an order of their own
// (their names stored in that order, as a read stores them), on one thread
// and on as many as the sort takes.
void nameSort(benchmark::State& state) {
  frame::state.currentDir = folder().path;
  files::loadDirectoryPanel(true);
  std::vector<lists::PanelEntry> order = lists::directoryList.entries;
  std::shuffle(order.begin(), order.end(), std::mt19937(7));
  lists::FileList shuffled;
  for (const lists::PanelEntry& e : order) shuffled.addFile(e.storedName(), e.length, e.mtime);
  const unsigned threads = state.range(0) == 0 ? lists::sortThreads(order.size()) : 1U;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<lists::PanelEntry> entries = shuffled.entries;
    state.ResumeTiming();
    lists::sortEntries(entries, lists::kByName, threads);
    benchmark::DoNotOptimize(entries.data());
  }
  state.counters["threads"] = threads;
}
BENCHMARK(nameSort)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::string_view(argv[1]) == "--once") {
    frame::state.currentDir = argv[2];
    frame::state.sortOrder = argc >= 4 ? std::atoi(argv[3]) : 0;
    files::loadDirectoryPanel(true);
    std::printf("%d files\n", lists::directoryList.count());
    return 0;
  }
  if (argc >= 3 && std::string_view(argv[1]) == "--make") {
    const Folder* f = new Folder(std::atoi(argv[2]));  // kept: the script removes it
    std::printf("%s\n", f->path.c_str());
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
