#include "support/code_page_text.h"

#include <gtest/gtest.h>
#include <iconv.h>

namespace testing_support {

std::string inCodePage(std::string_view utf8, host::CodePage page) {
  const iconv_t cd = iconv_open(std::string(host::codePageName(page)).c_str(), "UTF-8");
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1)) << host::codePageName(page);
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  std::string out(utf8.size() * 2 + 8, '\0');
  char* in = const_cast<char*>(utf8.data());
  std::size_t inLeft = utf8.size();
  char* to = out.data();
  std::size_t toLeft = out.size();
  const std::size_t done = iconv(cd, &in, &inLeft, &to, &toLeft);
  iconv_close(cd);
  EXPECT_NE(done, static_cast<std::size_t>(-1)) << utf8 << " has no form in " << host::codePageName(page);
  out.resize(out.size() - toLeft);
  return out;
}

std::vector<std::string> inCodePage(const std::vector<std::string>& utf8, host::CodePage page) {
  std::vector<std::string> out;
  for (const std::string& s : utf8) out.push_back(inCodePage(s, page));
  return out;
}

}  // namespace testing_support
