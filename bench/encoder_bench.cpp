// The terminal encoder: bytes and time for a full frame, a frame with one
// changed row, and an unchanged frame (which must send nothing), in each
// colour mode.
#include <benchmark/benchmark.h>

#include <string>

#include "frame/screen.h"
#include "host/ansi/encoder.h"

namespace {

using host::ansi::Capabilities;
using host::ansi::ColourMode;
using host::ansi::Encoder;

// A busy page: the light-shade banner background with a box, and text in
// changing colours on every row, as the panels draw it.
host::Page busyPage() {
  host::Page page;
  for (int r = 0; r < host::kRows; ++r) {
    for (int c = 0; c < host::kColumns; ++c) {
      auto& cell = page[static_cast<std::size_t>(r * host::kColumns + c)];
      if (r == 0 || r == 24) {
        cell = {static_cast<std::uint8_t>("Extract Add Move Delete Remark List SFX Sort File "[c % 51]), 0x30};
      } else if (c == 0 || c == 39 || c == 40 || c == 79) {
        cell = {0xB3, 0x70};
      } else if (r == 10) {
        cell = {static_cast<std::uint8_t>('a' + c % 26), 0x4F};
      } else {
        cell = {static_cast<std::uint8_t>(c % 7 == 0 ? 0xB0 : 'A' + (r + c) % 26), 0x1F};
      }
    }
  }
  return page;
}

Capabilities caps(ColourMode mode) {
  Capabilities c;
  c.colours = mode;
  return c;
}

host::Frame frameOf(const host::Page& page) {
  host::Frame f;
  f.page = &page;
  f.palette = frame::kShellPalette;
  return f;
}

void fullFrame(benchmark::State& state) {
  Encoder e(caps(static_cast<ColourMode>(state.range(0))));
  const host::Page page = busyPage();
  std::size_t bytes = 0;
  for (auto _ : state) {
    e.invalidate();
    const std::string out = e.encode(frameOf(page));
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

void oneRowChanged(benchmark::State& state) {
  Encoder e(caps(static_cast<ColourMode>(state.range(0))));
  host::Page a = busyPage(), b = busyPage();
  for (int c = 1; c < 39; ++c) b[static_cast<std::size_t>(12 * host::kColumns + c)].attribute = 0x4F;
  e.encode(frameOf(a));
  std::size_t bytes = 0;
  bool flip = false;
  for (auto _ : state) {
    flip = !flip;
    const std::string out = e.encode(frameOf(flip ? b : a));
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

void unchangedFrame(benchmark::State& state) {
  Encoder e(caps(static_cast<ColourMode>(state.range(0))));
  const host::Page page = busyPage();
  e.encode(frameOf(page));
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string out = e.encode(frameOf(page));
    bytes += out.size();
    benchmark::DoNotOptimize(out.data());
  }
  if (bytes != 0) state.SkipWithError("an unchanged frame sent bytes");
  state.counters["bytes"] = static_cast<double>(bytes);
}

// Arguments: 0 sixteen colours, 1 the 256-colour cube, 2 24-bit colour.
BENCHMARK(fullFrame)->DenseRange(0, 2);
BENCHMARK(oneRowChanged)->DenseRange(0, 2);
BENCHMARK(unchangedFrame)->DenseRange(0, 2);

}  // namespace

BENCHMARK_MAIN();
