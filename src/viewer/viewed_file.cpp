#include "viewer/viewed_file.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <span>

#include "frame/errors.h"
#include "viewer/ansi_mode.h"
#include "viewer/file_reads.h"
#include "viewer/hex_mode.h"
#include "viewer/regular_file.h"
#include "viewer/text_blocks.h"
#include "viewer/utf8_text.h"

namespace viewer {

void allocateWorkingMemory(Viewer& v) {
  try {
    v.data.assign(static_cast<std::size_t>(kBlockBytes + 1), 0);
    v.scanBuffer.assign(static_cast<std::size_t>(kBlockBytes), 0);
    v.lineStart.reserve(4096);
    v.rowTexts.assign(static_cast<std::size_t>(kHexBlockRows * kRowCells), ' ');
    v.hexRaw.assign(static_cast<std::size_t>(kHexBlockRows * 16), 0);
  } catch (const std::bad_alloc&) {
    frame::fatalError("Allocation error");
  }
}

void releaseWorkingMemory(Viewer& v) {
  std::vector<std::uint8_t>().swap(v.data);
  std::vector<std::uint8_t>().swap(v.scanBuffer);
  std::vector<std::uint32_t>().swap(v.lineStart);
  std::vector<char>().swap(v.rowTexts);
  std::vector<std::uint8_t>().swap(v.hexRaw);
}

int closeViewedFile(Viewer& v) {
  if (v.fd < 0) return 0;
  const int fd = v.fd;
  v.fd = -1;
  if (::close(fd) != 0) {
    frame::showSystemError(errno);
    return -1;
  }
  return 0;
}

int openViewedFile(Viewer& v, const std::string& path) {
  v.altPending = false;
  resetTextPlace(v);
  resetHexPlace(v);
  v.ansi = AnsiView{};

  // Only regular files have a size to page through.
  const RegularFile file = openRegularFile(path);
  if (file.fd < 0) {
    reportOpenFailure(file.error);
    return -1;
  }
  v.fd = file.fd;
  v.fileSize = file.size;
  v.offsetDigits = offsetDigitsFor(v.fileSize);
  // The decoding follows the file's start: UTF-8 text shows as such.
  const std::int64_t start = std::min(kBlockBytes, v.fileSize);
  if (readExactly(v.fd, v.data.data(), 0, start) != 0) return -1;
  const std::span<const std::uint8_t> first(v.data.data(), static_cast<std::size_t>(start));
  v.decoding = looksLikeUtf8Text(first) ? Decoding::Utf8 : Decoding::Cp437;
  v.ansi.opensAsPicture = startsInAnsiMode(path, first, v.decoding);
  return 0;
}

}  // namespace viewer
