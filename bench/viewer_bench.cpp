// The viewer on large text files. Driven through the fake host, so that
// only the viewer's own work is timed:
//   viewer_bench --end FILE            one view: End, then X
//   viewer_bench --search FILE TEXT    one view: S TEXT (ignoring case), then X
//   viewer_bench --search-case FILE TEXT   the same with Alt S (case-sensitive)
//   viewer_bench --goto FILE LINE      one view: L LINE, then X
// Each prints the last line number or the search's outcome and the peak
// resident memory (VmHWM) to standard error.
//   viewer_bench [google benchmark flags]   in-process: the line index and the byte scan
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "frame/input.h"
#include "frame/screen.h"
#include "frame/shell_state.h"
#include "host/fake/fake_host.h"
#include "view_probes.h"
#include "viewer/display_lines.h"
#include "viewer/text_blocks.h"
#include "viewer/viewer.h"
#include "viewer/viewer_search.h"

namespace {

using bench::peakMemory;
using bench::screenText;

int runOnce(const std::string& mode, const std::string& path, const std::string& text) {
  host::fake::FakeHost fake;
  frame::attachHost(fake);
  frame::loadPalette(frame::kShellPalette);
  frame::state.drawPage = 0;
  frame::state.currentDir = "/";
  host::fake::FakeTerminal& term = fake.term();
  std::string outcome;
  if (mode == "--end") {
    term.key(host::Key::End);
    term.then([&] { outcome = "line" + screenText(0, 5, 11); });
  } else if (mode == "--goto") {
    term.push(host::charEvent(U'l'));
    term.typeUtf8(text);
    term.key(host::Key::Enter);
    term.then([&] { outcome = "line" + screenText(0, 5, 11); });
  } else {
    term.push(host::charEvent(U's', mode == "--search-case" ? host::mod::kAlt : 0));
    term.typeUtf8(text);
    term.key(host::Key::Enter);
    term.then([&] { outcome = screenText(23, 1, 10) + "|" + screenText(0, 5, 11); });
    term.key(host::Key::Enter);
  }
  term.push(host::charEvent(U'x'));
  viewer::viewFile(path, path);
  std::fprintf(stderr, "%s  VmHWM%s\n", outcome.c_str(), peakMemory().c_str());
  return 0;
}

const std::vector<std::string> kWords = {"alpha", "beta",   "gamma", "delta", "file", "viewer", "line",  "text",
                                         "block", "search", "a",     "of",    "the",  "and",    "Linux", "terminal"};
const std::vector<std::string> kUtf8Words = {"\u0441\u044a\u0435\u0448\u044c",
                                             "\u0436\u0435",
                                             "\u0435\u0449\u0451",
                                             "\u044d\u0442\u0438\u0445",
                                             "\u043c\u044f\u0433\u043a\u0438\u0445",
                                             "\u0431\u0443\u043b\u043e\u043a",
                                             "\u0434\u0430",
                                             "\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac",
                                             "Gr\u00fc\u00dfe",
                                             "K\u00f6ln",
                                             "\u4e2d\u6587",
                                             "\ud55c\uad6d\uc5b4",
                                             "\u0444\u0430\u0439\u043b",
                                             "\u0441\u0442\u0440\u043e\u043a\u0430"};

std::string sampleText(std::size_t size, const std::vector<std::string>& words) {
  std::mt19937 random(1);
  std::string out;
  while (out.size() < size) {
    const int n = 3 + static_cast<int>(random() % 12);
    for (int i = 0; i < n; ++i) {
      out += words[random() % words.size()];
      out += i + 1 < n ? ' ' : '\n';
    }
  }
  return out;
}

// Arg 0: ASCII words as code page 437 text; 1: Cyrillic, Greek, German and
// CJK words as UTF-8 text.
void indexLines(benchmark::State& st) {
  const bool utf8 = st.range(0) != 0;
  const std::string data = utf8 ? sampleText(1 << 20, kUtf8Words) : sampleText(1 << 20, kWords);
  std::vector<std::uint32_t> starts;
  for (auto _ : st) {
    viewer::indexLines(reinterpret_cast<const std::uint8_t*>(data.data()), static_cast<std::int64_t>(data.size()),
                       starts, utf8 ? viewer::Decoding::Utf8 : viewer::Decoding::Cp437, viewer::kLineColumns);
    benchmark::DoNotOptimize(starts.data());
  }
  st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations()) * static_cast<std::int64_t>(data.size()));
}
BENCHMARK(indexLines)->Arg(0)->Arg(1);

void findBytes(benchmark::State& st) {
  const std::string data = sampleText(1 << 20, kWords);
  const bool caseSensitive = st.range(0) != 0;
  const auto* p = reinterpret_cast<const std::uint8_t*>(data.data());
  for (auto _ : st) benchmark::DoNotOptimize(viewer::findBytes(p, p + data.size(), "zebra", caseSensitive));
  st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations()) * static_cast<std::int64_t>(data.size()));
}
BENCHMARK(findBytes)->Arg(1)->Arg(0);

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strncmp(argv[1], "--", 2) == 0 && std::strcmp(argv[1], "--benchmark_filter") != 0 &&
      std::strncmp(argv[1], "--benchmark", 11) != 0)
    return runOnce(argv[1], argv[2], argc >= 4 ? argv[3] : "");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
