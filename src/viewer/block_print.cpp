#include "viewer/block_print.h"

#include "frame/screen.h"
#include "frame/shell_state.h"
#include "viewer/hex_mode.h"
#include "viewer/text_blocks.h"
#include "viewer/viewer_screen.h"
#include "viewer/viewer_settings.h"

namespace viewer {

namespace {

Mark cursorMark(const Viewer& v) {
  Mark m;
  if (v.viewMode == 0) {
    m.block = v.hexBlock;
    m.index = v.hexTop + v.hexCursorRow - 1;
    m.line = kHexStepRows * m.block + m.index;
  } else {
    m.block = v.currentBlock;
    m.index = v.topLine + v.cursorRow - 1;
    m.line = v.blockFirstLine[static_cast<std::size_t>(m.block)] + m.index;
  }
  return m;
}

Mark& topOf(Viewer& v) { return v.viewMode == 0 ? v.hexMarkTop : v.markTop; }
Mark& bottomOf(Viewer& v) { return v.viewMode == 0 ? v.hexMarkBottom : v.markBottom; }

int drawPage(Viewer& v) {
  if (v.viewMode == 0) {
    drawHexPage(v);
    return 0;
  }
  if (ensureCurrentBlock(v) != 0) return -1;
  drawTextPage(v);
  return 0;
}

int collectText(Viewer& v, std::string& out) {
  std::int64_t b = v.markTop.block;
  std::int64_t i = v.markTop.index;
  std::int64_t line = v.markTop.line;
  if (loadBlock(v, b) != 0) return -1;
  while (line <= v.markBottom.line) {
    if (i >= v.lineCount) {
      if (b == v.lastBlock) break;
      // The first lines of the next block went out with this one.
      writeNextEntries(v, b);
      ++b;
      if (loadBlock(v, b) != 0) return -1;
      i = kPageLines;
      continue;
    }
    out.append(reinterpret_cast<const char*>(lineData(v, i)), static_cast<std::size_t>(lineBytes(v, i)));
    ++i;
    ++line;
  }
  return 0;
}

int collectHex(Viewer& v, std::string& out) {
  std::int64_t b = v.hexMarkTop.block;
  std::int64_t r = v.hexMarkTop.index;
  std::int64_t row = v.hexMarkTop.line;
  if (buildHexBlock(v, b) != 0) return -1;
  while (row <= v.hexMarkBottom.line) {
    if (r >= v.hexRowCount) {
      if (b == v.lastHexBlock) break;
      ++b;
      if (buildHexBlock(v, b) != 0) return -1;
      r = kPageLines;
      continue;
    }
    out.append(rowText(v, r), kRowTextLength);
    out += "\n\r";
    ++r;
    ++row;
  }
  return 0;
}

}  // namespace

int markBlockTop(Viewer& v) {
  Mark& top = topOf(v);
  Mark& bottom = bottomOf(v);
  top = cursorMark(v);
  if (top.line > bottom.line) bottom = top;
  return drawPage(v);
}

int markBlockBottom(Viewer& v) {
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
  return v.viewMode == 0 ? collectHex(v, out) : collectText(v, out);
}

int printBlock(Viewer& v) {
  if (topOf(v).line < 0) return 0;
  frame::putText(kPage, "Printing", 23, 15, 8, colours.frameBackground + 8, colours.frameForeground);
  frame::present();
  std::string bytes;
  if (collectMarkedBytes(v, bytes) != 0) return -1;
  if (!bytes.empty()) {
    int errorNumber = 0;
    if (!frame::hostRef().printer().print(bytes, errorNumber)) reportDeviceError(errorNumber);
  }
  frame::state.deviceError = 0;
  if (v.viewMode == 0) {
    if (buildHexBlock(v, v.hexBlock) != 0) return -1;
  } else if (loadBlock(v, v.currentBlock) != 0) {
    return -1;
  }
  return drawPage(v);
}

}  // namespace viewer
