#pragma once
// The display lines of some data, one measure after the other: what the
// fast index builder must give.
#include <string>
#include <vector>

#include "viewer/display_lines.h"

namespace viewer_test {

inline std::vector<std::uint32_t> linesOneByOne(const std::string& data, viewer::Decoding decoding,
                                                int width = viewer::kLineColumns) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(data.data());
  std::vector<std::uint32_t> starts{0};
  std::int64_t pos = 0;
  const auto size = static_cast<std::int64_t>(data.size());
  while (pos < size) {
    pos += viewer::measureLineAs(decoding, p + pos, size - pos, width) + 1;
    starts.push_back(static_cast<std::uint32_t>(pos));
  }
  return starts;
}

}  // namespace viewer_test
