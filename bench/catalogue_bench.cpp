// The Archive panel's load (read the catalogue, format the lines, sort) of
// large archives. The archives come from bench/catalogue_compare.sh, which
// also times the Linux listers on the same files:
//   catalogue_bench DIR   Google Benchmark runs over DIR/big.zip, DIR/big.arj, DIR/big.lzh,
//                         DIR/huge.zip and DIR/repeat.zip (a million members, names unique or repeated)
// (catalogue_load FILE is the same load in a process of its own, for hyperfine.)
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "catalogue/archive_panel.h"
#include "catalogue/catalogue_reader.h"
#include "frame/shell_state.h"
#include "lists/panel_line.h"
#include "lists/window_positions.h"

namespace {

std::string dataDir;

frame::ArchiveType typeOf(const std::string& path) {
  const std::string ext = std::filesystem::path(path).extension().string();
  if (ext == ".lzh") return frame::ArchiveType::kLzh;
  if (ext == ".arj") return frame::ArchiveType::kArj;
  return frame::ArchiveType::kZip;
}

int loadOnce(const std::string& path) {
  frame::state.archiveName = path;
  if (catalogue::loadArchivePanel(path, typeOf(path), false) != 0) return -1;
  return lists::windowCount[frame::window::kArchivePanel];
}

void loadPanel(benchmark::State& st, const char* file) {
  const std::string path = dataDir + "/" + file;
  if (!std::filesystem::exists(path)) {
    st.SkipWithError("archive missing: run bench/catalogue_compare.sh");
    return;
  }
  int count = 0;
  for (auto _ : st) {
    count = loadOnce(path);
    benchmark::DoNotOptimize(count);
  }
  st.counters["members"] = count;
}

void readOnly(benchmark::State& st, const char* file) {
  const std::string path = dataDir + "/" + file;
  if (!std::filesystem::exists(path)) {
    st.SkipWithError("archive missing: run bench/catalogue_compare.sh");
    return;
  }
  for (auto _ : st) {
    FILE* f = std::fopen(path.c_str(), "rb");
    catalogue::ByteSource source(fileno(f));
    auto c = catalogue::readByType(source, typeOf(path), false);
    benchmark::DoNotOptimize(c.members.data());
    std::fclose(f);
  }
}

BENCHMARK_CAPTURE(loadPanel, zip_50000, "big.zip")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(loadPanel, zip_1000000, "huge.zip")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(loadPanel, zip_1000000_repeated, "repeat.zip")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(loadPanel, arj_5000, "big.arj")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(loadPanel, lzh_5000, "big.lzh")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readOnly, zip_50000, "big.zip")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readOnly, zip_1000000, "huge.zip")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readOnly, zip_1000000_repeated, "repeat.zip")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readOnly, arj_5000, "big.arj")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readOnly, lzh_5000, "big.lzh")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  dataDir = argc > 1 ? argv[1] : "build/bench/catalogue-data";
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
