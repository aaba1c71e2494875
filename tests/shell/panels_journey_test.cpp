// The panels journey of tests/e2e run from the test suite: the real program
// in its own tmux server, driven key by key.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "frame/programs.h"

namespace {

TEST(PanelsJourney, BrowseTagSortWalkTheMenusAndQuit) {
  if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
  const std::string program = std::string(QUELBY_BINARY_DIR) + "/quelby";
  if (::access(program.c_str(), X_OK) != 0) GTEST_SKIP() << "the program is not built: " << program;
  const std::string script = std::string(QUELBY_SOURCE_DIR) + "/tests/e2e/panels_journey.sh";
  const std::string command = "sh " + frame::shellQuote(script) + " " + frame::shellQuote(program) + " 2>&1";
  FILE* out = ::popen(command.c_str(), "r");
  ASSERT_NE(out, nullptr);
  std::string output;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, out)) output.append(buffer, n);
  const int status = ::pclose(out);
  ASSERT_TRUE(WIFEXITED(status)) << output;
  EXPECT_EQ(WEXITSTATUS(status), 0) << output;
  EXPECT_NE(output.find("panels journey: passed"), std::string::npos) << output;
}

}  // namespace
