#include "viewer/viewed_file.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <span>

#include "frame/code_page_guess.h"
#include "frame/errors.h"
#include "viewer/ansi_mode.h"
#include "viewer/file_reads.h"
#include "viewer/hex_mode.h"
#include "viewer/regular_file.h"
#include "viewer/text_blocks.h"
#include "viewer/utf8_text.h"

namespace viewer {

namespace {

// The code page the lines of `first` clearly read in (frame/code_page_guess.h),
// else code page 437.
Decoding guessedDecoding(std::span<const std::uint8_t> first) {
  frame::PageEvidence evidence;
  const std::string_view text(reinterpret_cast<const char*>(first.data()), first.size());
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    evidence.add(text.substr(at, end - at));
    at = end + 1;
  }
  return decodingOf(frame::guessCodePage(evidence));
}

}  // namespace

void allocateWorkingMemory(Viewer& v) {
  try {
    v.scanBuffer.assign(static_cast<std::size_t>(kBlockBytes), 0);
    v.lineStart.reserve(4096);
  } catch (const std::bad_alloc&) {
    frame::fatalError("Allocation error");
  }
  fitWorkingMemory(v);
}

void fitWorkingMemory(Viewer& v) {
  try {
    v.data.resize(static_cast<std::size_t>(blockBytes(v) + 1), 0);
    v.rowTexts.resize(static_cast<std::size_t>(hexBlockRows(v) * kRowCells), ' ');
    v.hexRaw.resize(static_cast<std::size_t>(hexBlockRows(v) * 16), 0);
    v.rowWidth.assign(static_cast<std::size_t>(pageLines(v)), 0);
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
  const std::int64_t start = std::min(kBlockBytes, v.fileSize);
  if (readExactly(v.fd, v.data.data(), 0, start) != 0) return -1;
  const std::span<const std::uint8_t> first(v.data.data(), static_cast<std::size_t>(start));
  // The decoding follows the file's start: UTF-8 text as such, an ANSI
  // picture as code page 437 art, other text in the code page its lines read in.
  const bool utf8 = looksLikeUtf8Text(first);
  v.ansi.opensAsPicture = startsInAnsiMode(path, first, utf8 ? Decoding::Utf8 : Decoding::Cp437);
  v.decoding = utf8 ? Decoding::Utf8 : v.ansi.opensAsPicture ? Decoding::Cp437 : guessedDecoding(first);
  return 0;
}

}  // namespace viewer
