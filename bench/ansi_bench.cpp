// The viewer's ANSI mode against text mode's End on the same large file,
// each one view in a fresh process through the fake host:
//   ansi_bench --ansi FILE       open, ANSI mode (the whole picture interpreted, the first page drawn)
//   ansi_bench --text-end FILE   open, text mode, End (the whole file read and indexed)
//   ansi_bench --make KIND MB FILE   writes a test file of MB megabytes:
//     scrolling   coloured lines that scroll the screen (the picture is cut at its cap)
//     redrawing   one 25-row coloured screen drawn again and again from its home (nothing
//                 scrolls: every byte is interpreted, the worst case)
// Each view prints what the status line shows, the picture's rows and its
// peak resident memory (VmHWM) to standard error.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "frame/screen.h"
#include "frame/shell_state.h"
#include "host/fake/fake_host.h"
#include "view_probes.h"
#include "viewer/ansi_mode.h"
#include "viewer/text_keys.h"
#include "viewer/viewed_file.h"
#include "viewer/viewer_screen.h"
#include "viewer/viewer_state.h"

namespace {

using bench::peakMemory;
using bench::screenText;

std::string sgr(int bold, int foreground, int background) {
  return "\x1b[" + std::to_string(bold) + ";" + std::to_string(30 + foreground) + ";" +
         std::to_string(40 + background) + "m";
}

std::string scrollingChunk() {
  std::string out;
  for (int i = 0; i < 4096; ++i) {
    out += sgr(i % 2, i % 8, (i / 8) % 8) + "\xdb\xdb\xb2\xb1\xb0" + "\x1b[0m line " + std::to_string(i) +
           " of a coloured log, with some words after it\r\n";
  }
  return out;
}

std::string redrawingChunk() {
  std::string out = "\x1b[H";
  for (int r = 0; r < 24; ++r) {
    for (int k = 0; k < 7; ++k) out += sgr(k % 2, (r + k) % 8, k) + std::string(10, "\xdb\xb2\xb1\xb0"[(r + k) % 4]);
    out += "\x1b[0m\r\n";
  }
  return out;
}

int make(const std::string& kind, long megabytes, const char* path) {
  const std::string chunk = kind == "redrawing" ? redrawingChunk() : scrollingChunk();
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  const long long size = static_cast<long long>(megabytes) << 20;
  for (long long done = 0; done < size; done += static_cast<long long>(chunk.size())) out << chunk;
  return out ? 0 : 1;
}

int view(const std::string& mode, const std::string& path) {
  host::fake::FakeHost fake;
  frame::attachHost(fake);
  frame::loadPalette(frame::kShellPalette);
  frame::state.drawPage = 0;
  viewer::Viewer v;
  v.path = path;
  v.title = path;
  viewer::allocateWorkingMemory(v);
  if (viewer::openViewedFile(v, path) != 0) return 1;
  if (mode == "--ansi") {
    if (viewer::switchMode(v, viewer::ViewMode::Ansi) != 0) return 1;
    viewer::drawStatusLine(v);
    std::fprintf(stderr, "ANSI mode: %lld rows%s, line%s  VmHWM%s\n", static_cast<long long>(v.ansi.canvas->rowCount()),
                 v.ansi.canvas->cut() ? " (cut)" : "", screenText(0, 5, 11).c_str(), peakMemory().c_str());
  } else {
    if (viewer::switchMode(v, viewer::ViewMode::Text) != 0 || viewer::kTextMovement.end(v) != 0) return 1;
    viewer::drawStatusLine(v);
    std::fprintf(stderr, "text End: line%s  VmHWM%s\n", screenText(0, 5, 11).c_str(), peakMemory().c_str());
  }
  viewer::closeViewedFile(v);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "--make" && argc == 5) return make(argv[2], std::atol(argv[3]), argv[4]);
  if ((mode == "--ansi" || mode == "--text-end") && argc == 3) return view(mode, argv[2]);
  std::fprintf(stderr, "usage: ansi_bench --ansi FILE | --text-end FILE | --make scrolling|redrawing MB FILE\n");
  return 2;
}
