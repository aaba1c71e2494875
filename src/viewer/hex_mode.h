#pragma once
// Hex mode: rows of 16 bytes with offset, pairs and characters.
#include <cstdint>

#include "viewer/viewer_state.h"

namespace viewer {

// Formats one 73-character row text: the offset (six hex digits of bits
// 4..23, or eight of bits 4..31 when `wide`, the last digit always "0"),
// `count` (0..16) byte pairs from position 8 and the characters from 57;
// positions after the last byte stay blank. With `filter`, bytes below 32
// and 127 show as ".".
void formatHexRow(char* row, std::int64_t offset, const std::uint8_t* bytes, int count, bool wide, bool filter);

// File offset of the first byte of hex block k.
constexpr std::int64_t hexBlockOffset(std::int64_t k) { return k * kHexStepRows * 16; }
// The hex block that holds the end of a file of `size` bytes.
std::int64_t lastHexBlockOf(std::int64_t size);

// Reads hex block k and formats its rows; hexBlock is not changed. `reason`
// decides the indicator on row 23, as for text blocks.
int buildHexBlock(Viewer& v, std::int64_t k, LoadReason reason);
inline const char* rowText(const Viewer& v, std::int64_t r) {
  return v.rowTexts.data() + r * kRowTextLength;
}
inline char* rowText(Viewer& v, std::int64_t r) { return v.rowTexts.data() + r * kRowTextLength; }
inline std::int64_t lastHexPage(const Viewer& v) { return v.hexRowCount > kPageLines ? v.hexRowCount - kPageLines : 0; }
inline int shownRows(const Viewer& v) { return static_cast<int>(v.hexRowCount < kPageLines ? v.hexRowCount : kPageLines); }
bool rowMarked(const Viewer& v, std::int64_t fileRow);

void drawHexPage(Viewer& v);
void drawHexRow(Viewer& v, int screenIndex, std::int64_t rowIndex);

// The movement keys; Down and Up are told whether Right (Left) handed its
// work over to them, as in text mode.
int hexRight(Viewer& v);
int hexLeft(Viewer& v);
int hexDown(Viewer& v, bool handedOver);
int hexUp(Viewer& v, bool handedOver);
int hexPageDown(Viewer& v);
int hexPageUp(Viewer& v);
int hexHome(Viewer& v);
int hexEnd(Viewer& v);
int hexMode(Viewer& v);
int toggleHexFilter(Viewer& v);

}  // namespace viewer
