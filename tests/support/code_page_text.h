#pragma once
// Names and texts in a code page, for the fixtures: UTF-8 put through
// iconv into the page, as a DOS or Windows machine of that page stored it.
#include <string>
#include <string_view>
#include <vector>

#include "host/api/code_page.h"

namespace testing_support {

// `utf8` in `page`; a character the page cannot hold fails the test.
std::string inCodePage(std::string_view utf8, host::CodePage page);
std::vector<std::string> inCodePage(const std::vector<std::string>& utf8, host::CodePage page);
// The UTF-8 of `bytes` of `page`, by iconv; bytes it cannot read fail the test.
std::string fromCodePage(std::string_view bytes, host::CodePage page);

}  // namespace testing_support
