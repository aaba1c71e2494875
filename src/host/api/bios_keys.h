#pragma once
// The one table from (key, modifiers) to the BIOS keyboard word
// (scan code * 256 + character code) of a US-layout PC keyboard.
#include <cstdint>

#include "host/api/events.h"

namespace host {

namespace scan {
constexpr int kEsc = 1, kBackspace = 14, kTab = 15, kEnter = 28, kSpace = 57;
constexpr int kQ = 16, kW = 17, kE = 18, kR = 19, kT = 20, kY = 21, kU = 22, kI = 23, kO = 24, kP = 25;
constexpr int kA = 30, kS = 31, kD = 32, kF = 33, kG = 34, kH = 35, kJ = 36, kK = 37, kL = 38;
constexpr int kZ = 44, kX = 45, kC = 46, kV = 47, kB = 48, kN = 49, kM = 50;
constexpr int kF1 = 59, kF2 = 60, kF3 = 61, kF4 = 62, kF5 = 63, kF6 = 64, kF7 = 65, kF8 = 66, kF9 = 67, kF10 = 68,
              kF11 = 87, kF12 = 88;
constexpr int kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77, kEnd = 79, kDown = 80, kPgDn = 81, kIns = 82,
              kDel = 83;
// The scan codes the BIOS gives PgDn and PgUp with Ctrl held.
constexpr int kCtrlPgDn = 118, kCtrlPgUp = 132;
}  // namespace scan

// Pseudo event of getEvent: the Alt key went down alone. Not a scan code.
constexpr int kAltEvent = 8;
// Pseudo event of getEvent: the terminal changed its size, the pages and
// their layout followed and the screen's layers were drawn again (frame's
// layers.h). Not a scan code, nor any BIOS word.
constexpr int kResizeEvent = 9;
// Pseudo event of getEvent, where the wait asks for it: another program
// changed the current directory or the selected archive.
constexpr int kFilesChangedEvent = 10;

// BIOS word of a key event; 0 when the key has none (for instance a
// character outside ASCII, which reaches line editors through `character`).
// Alt chords give scan * 256 with character code 0, as the BIOS does.
std::uint16_t biosWord(Key key, char32_t character, std::uint8_t modifiers) noexcept;

constexpr int scanOf(std::uint16_t word) noexcept { return word >> 8; }
constexpr int charOf(std::uint16_t word) noexcept { return word & 0xFF; }

}  // namespace host
