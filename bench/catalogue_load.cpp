// catalogue_load [--peak] FILE: one Archive panel load (read, sort) of FILE in
// a process of its own, for timing beside the Linux listers. Prints the
// member count and, with --peak, the process's peak resident memory in KiB
// (its own, from /proc: a parent's measure would count the parent's memory
// until the exec). Linked with the catalogue alone, so the process costs what
// the program's own load costs and nothing of a benchmark library.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>

#include "catalogue/archive_panel.h"
#include "catalogue/catalogue_reader.h"
#include "frame/shell_state.h"
#include "lists/window_positions.h"

namespace {

// VmHWM of /proc/self/status, in KiB.
long peakKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  const bool peak = argc == 3 && std::strcmp(argv[1], "--peak") == 0;
  if (argc != 2 && !peak) {
    std::fprintf(stderr, "usage: catalogue_load [--peak] FILE\n");
    return 2;
  }
  const std::string path = argv[argc - 1];
  const std::string_view ext = std::string_view(path).substr(path.size() >= 4 ? path.size() - 4 : 0);
  frame::ArchiveType type = frame::ArchiveType::kZip;
  if (ext == ".lzh") type = frame::ArchiveType::kLzh;
  if (ext == ".arj") type = frame::ArchiveType::kArj;
  // Selected as the archive dialog selects it: its code page found first.
  if (catalogue::loadArchivePanel(path, type, false) != 0) return 1;
  frame::state.archiveName = path;
  if (peak)
    std::printf("%d %ld\n", lists::windowCount[frame::window::kArchivePanel], peakKiB());
  else
    std::printf("%d\n", lists::windowCount[frame::window::kArchivePanel]);
  return 0;
}
