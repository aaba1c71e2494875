#pragma once
// What the viewer benchmarks report of a view: the process's peak memory and
// the text on the viewer's page.
#include <fstream>
#include <string>

#include "frame/screen.h"

namespace bench {

// VmHWM of /proc/self/status, as it stands there ("?" when it cannot be read).
inline std::string peakMemory() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmHWM:", 0) == 0) return line.substr(6);
  return "?";
}

// `count` characters of page 0 from (row, column).
inline std::string screenText(int row, int column, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += static_cast<char>(frame::cellAt(0, row, column + i).character);
  return out;
}

}  // namespace bench
