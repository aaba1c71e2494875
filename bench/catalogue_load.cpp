// catalogue_load FILE: one Archive panel load (read, format, sort) of FILE in
// a process of its own, for timing beside the Linux listers. Prints the
// member count. Linked with the catalogue alone, so the process costs what
// the program's own load costs and nothing of a benchmark library.
#include <cstdio>
#include <string>
#include <string_view>

#include "catalogue/archive_panel.h"
#include "catalogue/catalogue_reader.h"
#include "frame/shell_state.h"
#include "lists/window_positions.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: catalogue_load FILE\n");
    return 2;
  }
  const std::string path = argv[1];
  const std::string_view ext = std::string_view(path).substr(path.size() >= 4 ? path.size() - 4 : 0);
  int type = catalogue::archive_type::kZip;
  if (ext == ".lzh") type = catalogue::archive_type::kLzh;
  if (ext == ".arj") type = catalogue::archive_type::kArj;
  frame::state.archiveName = path;
  if (catalogue::loadArchivePanel(path, type, false) != 0) return 1;
  std::printf("%d\n", lists::windowCount[frame::window::kArchivePanel]);
  return 0;
}
