#include "viewer/block_print.h"

#include <algorithm>
#include <cstring>

#include "frame/dialogs.h"
#include "frame/errors.h"
#include "frame/screen.h"
#include "frame/shell_state.h"
#include "viewer/ansi_mode.h"
#include "viewer/file_reads.h"
#include "viewer/hex_mode.h"
#include "viewer/text_blocks.h"
#include "viewer/viewer_prompts.h"
#include "viewer/viewer_settings.h"

namespace viewer {

namespace {

// Reports a failed printer: sets deviceError and shows "Device error : ".
void reportDeviceError(int errorNumber) {
  frame::state.deviceError = 1;
  const int code = frame::extendedErrorCode(errorNumber);
  std::string message = "Device error : ";
  message += code != 0 ? std::string(frame::errorText(code)) : std::string(std::strerror(errorNumber));
  frame::showMessage(message);
}

// The cursor's line (row) as a mark; in text mode the current block is loaded.
Mark cursorMark(const Viewer& v) {
  Mark m;
  if (v.viewMode == ViewMode::Ansi) {
    m.line = ansiCursorLine(v);
  } else if (v.viewMode == ViewMode::Hex) {
    m.line = kHexStepRows * v.hexBlock + v.hexTop + v.hexCursorRow - 1;
  } else {
    const std::int64_t index = v.topLine + v.cursorRow - 1;
    m.line = v.blockFirstLine[static_cast<std::size_t>(v.currentBlock)] + index;
    m.from = lineOffset(v, index);
    m.to = lineOffset(v, index + 1);
  }
  return m;
}

Mark& topOf(Viewer& v) {
  return v.viewMode == ViewMode::Hex ? v.hexMarkTop : v.viewMode == ViewMode::Ansi ? v.ansi.markTop : v.markTop;
}
Mark& bottomOf(Viewer& v) {
  return v.viewMode == ViewMode::Hex    ? v.hexMarkBottom
         : v.viewMode == ViewMode::Ansi ? v.ansi.markBottom
                                        : v.markBottom;
}

int drawPage(Viewer& v) {
  if (v.viewMode == ViewMode::Ansi) {
    drawAnsiPage(v);
    return 0;
  }
  if (v.viewMode == ViewMode::Hex) {
    drawHexPage(v);
    return 0;
  }
  if (ensureCurrentBlock(v, LoadReason::Command) != 0) return -1;
  drawTextPage(v);
  return 0;
}

// The file's bytes from the first marked line to the end of the last, with
// the line feed the view keeps after the file's end when they reach it.
int collectText(Viewer& v, std::string& out) {
  const std::int64_t from = v.markTop.from;
  const std::int64_t to = std::min(v.markBottom.to, v.fileSize);
  if (to > from) {
    out.resize(static_cast<std::size_t>(to - from));
    if (readExactly(v.fd, reinterpret_cast<std::uint8_t*>(out.data()), from, to - from) != 0) return -1;
  }
  if (v.markBottom.to > v.fileSize) out += static_cast<char>(kLineFeed);
  return 0;
}

// The marked rows' texts, each from the block it is built in (the block of
// its number divided by kHexStepRows, the last block for the rows after it).
int collectHex(Viewer& v, std::string& out) {
  const std::int64_t lastBlock = lastHexBlockOf(v.fileSize, hexBlockRows(v));
  const std::int64_t rows = (v.fileSize + 15) / 16;
  for (std::int64_t r = v.hexMarkTop.line; r <= v.hexMarkBottom.line && r < rows; ++r) {
    const std::int64_t b = std::min(r / kHexStepRows, lastBlock);
    if (v.builtHexBlock != b && buildHexBlock(v, b, LoadReason::Print) != 0) return -1;
    out.append(rowText(v, r - kHexStepRows * b));
    out += "\n\r";
  }
  return 0;
}

}  // namespace

int markBlockTop(Viewer& v) {
  if (v.viewMode == ViewMode::Text && ensureCurrentBlock(v, LoadReason::Command) != 0) return -1;
  Mark& top = topOf(v);
  Mark& bottom = bottomOf(v);
  top = cursorMark(v);
  if (top.line > bottom.line) bottom = top;
  return drawPage(v);
}

int markBlockBottom(Viewer& v) {
  if (v.viewMode == ViewMode::Text && ensureCurrentBlock(v, LoadReason::Command) != 0) return -1;
  Mark& top = topOf(v);
  Mark& bottom = bottomOf(v);
  bottom = cursorMark(v);
  if (bottom.line < top.line) top = bottom;
  return drawPage(v);
}

int unmarkBlock(Viewer& v) {
  topOf(v) = Mark{};
  bottomOf(v) = Mark{};
  return drawPage(v);
}

int collectMarkedBytes(Viewer& v, std::string& out) {
  out.clear();
  if (topOf(v).line < 0) return 0;
  if (v.viewMode == ViewMode::Ansi) {
    collectAnsiRows(v, out);
    return 0;
  }
  return v.viewMode == ViewMode::Hex ? collectHex(v, out) : collectText(v, out);
}

int printBlock(Viewer& v) {
  if (topOf(v).line < 0) return 0;
  frame::putText(kPage, "Printing", hintRow(), 15, 8, colours.frameBackground + frame::colour::kBlink,
                 colours.frameForeground);
  frame::present();
  std::string bytes;
  if (collectMarkedBytes(v, bytes) != 0) return -1;
  if (!bytes.empty()) {
    int errorNumber = 0;
    if (!frame::hostRef().printer().print(bytes, errorNumber)) reportDeviceError(errorNumber);
  }
  frame::state.deviceError = 0;
  // ANSI mode's picture is in memory: nothing to read again.
  if (v.viewMode == ViewMode::Hex) {
    if (buildHexBlock(v, v.hexBlock, LoadReason::Print) != 0) return -1;
  } else if (v.viewMode == ViewMode::Text && loadBlock(v, v.currentBlock, LoadReason::Print) != 0) {
    return -1;
  }
  return drawPage(v);
}

}  // namespace viewer
