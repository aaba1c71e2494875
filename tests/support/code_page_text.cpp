#include "support/code_page_text.h"

#include <gtest/gtest.h>
#include <iconv.h>

namespace testing_support {

namespace {

// iconv called here rather than through host::encodeText: the fixtures'
// bytes are the reference the program's own conversions are tested
// against, so they must not share a fault with them.
std::string converted(std::string_view text, const char* to, const char* from) {
  const iconv_t cd = iconv_open(to, from);
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1)) << from << " to " << to;
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  std::string out(text.size() * 4 + 8, '\0');
  char* in = const_cast<char*>(text.data());
  std::size_t inLeft = text.size();
  char* at = out.data();
  std::size_t left = out.size();
  const std::size_t done = iconv(cd, &in, &inLeft, &at, &left);
  iconv_close(cd);
  EXPECT_NE(done, static_cast<std::size_t>(-1)) << text << " has no form in " << to;
  out.resize(out.size() - left);
  return out;
}

}  // namespace

std::string inCodePage(std::string_view utf8, host::CodePage page) {
  return converted(utf8, std::string(host::codePageName(page)).c_str(), "UTF-8");
}

std::string fromCodePage(std::string_view bytes, host::CodePage page) {
  return converted(bytes, "UTF-8", std::string(host::codePageName(page)).c_str());
}

std::vector<std::string> inCodePage(const std::vector<std::string>& utf8, host::CodePage page) {
  std::vector<std::string> out;
  for (const std::string& s : utf8) out.push_back(inCodePage(s, page));
  return out;
}

}  // namespace testing_support
