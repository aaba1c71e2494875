// The terminal encoder: bytes and time for a full frame, a frame with one
// changed row, and an unchanged frame (which must send nothing), in each
// colour mode, on a page of 80 x 25 and one of 200 x 60.
#include <benchmark/benchmark.h>

#include <string>

#include "frame/screen.h"
#include "host/ansi/encoder.h"

namespace {

using host::ansi::Capabilities;
using host::ansi::ColourMode;
using host::ansi::Encoder;

// A busy page: the light-shade banner background with a box, and text in
// changing colours on every row, as the panels draw it. Argument 1 of a
// benchmark: 0 for 80 x 25, 1 for 200 x 60.
host::Page busyPage(int large) {
  const host::Size size = large != 0 ? host::Size{60, 200} : host::Size{};
  host::Page page(size);
  const int half = size.columns / 2;
  for (int r = 0; r < size.rows; ++r) {
    for (int c = 0; c < size.columns; ++c) {
      auto& cell = page.at(r, c);
      if (r == 0 || r == size.rows - 1) {
        cell = {static_cast<std::uint8_t>("Extract Add Move Delete Remark List SFX Sort File "[c % 51]), 0x30};
      } else if (c == 0 || c == half - 1 || c == half || c == size.columns - 1) {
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
  const host::Page page = busyPage(static_cast<int>(state.range(1)));
  std::size_t bytes = 0;
  for (auto _ : state) {
    e.invalidate();
    const std::string out = e.encode(frameOf(page), page.dimensions());
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

void oneRowChanged(benchmark::State& state) {
  Encoder e(caps(static_cast<ColourMode>(state.range(0))));
  const int large = static_cast<int>(state.range(1));
  host::Page a = busyPage(large), b = busyPage(large);
  for (int c = 1; c < a.columns() / 2 - 1; ++c) b.at(12, c).attribute = 0x4F;
  e.encode(frameOf(a), a.dimensions());
  std::size_t bytes = 0;
  bool flip = false;
  for (auto _ : state) {
    flip = !flip;
    const std::string out = e.encode(frameOf(flip ? b : a), a.dimensions());
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

void unchangedFrame(benchmark::State& state) {
  Encoder e(caps(static_cast<ColourMode>(state.range(0))));
  const host::Page page = busyPage(static_cast<int>(state.range(1)));
  e.encode(frameOf(page), page.dimensions());
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string out = e.encode(frameOf(page), page.dimensions());
    bytes += out.size();
    benchmark::DoNotOptimize(out.data());
  }
  if (bytes != 0) state.SkipWithError("an unchanged frame sent bytes");
  state.counters["bytes"] = static_cast<double>(bytes);
}

// Arguments: 0 sixteen colours, 1 the 256-colour cube, 2 24-bit colour;
// then 0 for a page of 80 x 25, 1 for 200 x 60.
BENCHMARK(fullFrame)->ArgsProduct({{0, 1, 2}, {0, 1}});
BENCHMARK(oneRowChanged)->ArgsProduct({{0, 1, 2}, {0, 1}});
BENCHMARK(unchangedFrame)->ArgsProduct({{0, 1, 2}, {0, 1}});

}  // namespace

BENCHMARK_MAIN();
