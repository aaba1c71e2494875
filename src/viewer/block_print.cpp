#include "viewer/block_print.h"

#include <cstring>

#include "frame/dialogs.h"
#include "frame/errors.h"
#include "frame/screen.h"
#include "frame/shell_state.h"
#include "frame/text.h"
#include "viewer/ansi_mode.h"
#include "viewer/hex_mode.h"
#include "viewer/text_blocks.h"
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

Mark cursorMark(const Viewer& v) {
  Mark m;
  if (v.viewMode == ViewMode::Ansi) {
    m.block = 0;
    m.index = m.line = ansiCursorLine(v);
  } else if (v.viewMode == ViewMode::Hex) {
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

// Walks the marked lines (rows) from the top mark to the bottom mark, block
// by block: each block after the first goes on from its line kPageLines, as
// its first lines were taken with the block before. `load(b)` reads block b
// (0 or -1) and `count()` tells its lines; `take(i)` takes line i.
// `lastBlock` is read as it stands: loading may be what makes it known.
template <typename Load, typename Count, typename Take>
int walkMarked(const Mark& top, const Mark& bottom, const std::int64_t& lastBlock, Load load, Count count, Take take) {
  std::int64_t b = top.block;
  std::int64_t i = top.index;
  if (load(b) != 0) return -1;
  for (std::int64_t line = top.line; line <= bottom.line;) {
    if (i >= count()) {
      if (b == lastBlock) break;
      ++b;
      if (load(b) != 0) return -1;
      i = kPageLines;
      continue;
    }
    take(i);
    ++i;
    ++line;
  }
  return 0;
}

int collectText(Viewer& v, std::string& out) {
  std::int64_t loaded = v.markTop.block;
  auto load = [&](std::int64_t b) {
    // The entries of the next block come from the one before, which is loaded.
    if (b != v.markTop.block) writeNextEntries(v, loaded);
    loaded = b;
    return loadBlock(v, b, LoadReason::Print);
  };
  auto take = [&](std::int64_t i) {
    out.append(reinterpret_cast<const char*>(lineData(v, i)), static_cast<std::size_t>(lineBytes(v, i)));
  };
  return walkMarked(
      v.markTop, v.markBottom, v.lastBlock, load, [&] { return v.lineCount; }, take);
}

int collectHex(Viewer& v, std::string& out) {
  auto take = [&](std::int64_t r) {
    out.append(rowText(v, r));
    out += "\n\r";
  };
  return walkMarked(
      v.hexMarkTop, v.hexMarkBottom, v.lastHexBlock,
      [&](std::int64_t b) { return buildHexBlock(v, b, LoadReason::Print); }, [&] { return v.hexRowCount; }, take);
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
  if (v.viewMode == ViewMode::Ansi) {
    collectAnsiRows(v, out);
    return 0;
  }
  return v.viewMode == ViewMode::Hex ? collectHex(v, out) : collectText(v, out);
}

int printBlock(Viewer& v) {
  if (topOf(v).line < 0) return 0;
  frame::putText(kPage, "Printing", 23, 15, 8, colours.frameBackground + frame::colour::kBlink,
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
