#pragma once
// Pasted text for the program: terminal paste bytes made clean UTF-8.
#include <string>
#include <string_view>

#include "host/api/utf8.h"

namespace host::ansi {

// Pasted bytes as clean UTF-8 text: invalid bytes and control characters
// other than tab and line feed dropped, CR LF and CR made line feeds.
std::string sanitizePaste(std::string_view bytes);

}  // namespace host::ansi
