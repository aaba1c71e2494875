#pragma once
// Code page 437 and Unicode: the full 256-entry table, control positions
// included (0x07 is a bullet, 0x18 an up arrow), and the reverse mapping.
#include <cstdint>

namespace host {

char32_t cp437ToUnicode(std::uint8_t c) noexcept;
// The code page 437 byte showing `c`; '?' when there is none. ASCII maps to itself.
std::uint8_t unicodeToCp437(char32_t c) noexcept;

}  // namespace host
