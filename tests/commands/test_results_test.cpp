#include "commands/test_results.h"

#include <gtest/gtest.h>

#include <string>

namespace commands {
namespace {

// The forms the tools' own runs give (the real runs are in the Test
// command's tests): the lines a count must read right, one row each.
TEST(TestResults, EachToolsWordsCounted) {
  struct Case {
    const char* what;
    TestTool tool;
    std::string transcript;
    int status, expected;
    int ok, damaged, untested;
    const char* firstError;
  };
  const Case cases[] = {
      {"unzip, the fault on the member's line", TestTool::kUnzip,
       "Archive:  crc.zip\n    testing: a.txt                    OK\n"
       "    testing: b.txt                    bad CRC 42538757  (should be 45c35897)\n"
       "At least one error was detected in crc.zip.\n",
       2, 2, 1, 1, 0, "b.txt: bad CRC 42538757  (should be 45c35897)"},
      {"unzip, the fault on the line after", TestTool::kUnzip,
       "    testing: a b.txt                  OK\n    testing: b.txt                   \n"
       "  error:  invalid compressed data to inflate\n    testing: sub/c.txt                OK\n",
       2, 3, 2, 1, 0, "b.txt: invalid compressed data to inflate"},
      {"unzip without a password", TestTool::kUnzip,
       "   skipping: a.txt                   unable to get password\n"
       "   skipping: b.txt                   unable to get password\n",
       5, 2, 0, 0, 2, "a.txt: unable to get password"},
      {"unzip, no archive it can read", TestTool::kUnzip,
       "Archive:  cut.zip\n  End-of-central-directory signature not found.  Either this file is not\n", 9, 4, 0, 4, 0,
       "End-of-central-directory signature not found.  Either this file is not"},
      {"7zz", TestTool::k7zz, "T a.txt\nT b.txt\nERROR: Data Error : b.txt\nT sub/c.txt\n\nSub items Errors: 1\n", 2, 3,
       2, 1, 0, "b.txt: Data Error"},
      {"7zz, a wrong password", TestTool::k7zz, "T a.txt\nERROR: Wrong password : a.txt\n", 2, 1, 0, 0, 1,
       "a.txt: Wrong password"},
      {"arc, the fault after the name", TestTool::kArc,
       "Testing file: a.txt         okay\nTesting file: b.txt         Corrupted compressed file.\n"
       "WARNING: File b.txt fails CRC check\n5 errors detected\n",
       5, 2, 1, 1, 0, "b.txt: Corrupted compressed file."},
      {"arc, only the checksum wrong", TestTool::kArc,
       "Testing file: a.txt         WARNING: File a.txt fails CRC check\nTesting file: b.txt         okay\n", 2, 2, 1,
       1, 0, "a.txt: fails CRC check"},
      {"arc, a warning after okay", TestTool::kArc,
       "Testing file: a.txt         okay\nWARNING: File a.txt fails CRC check\n", 2, 1, 0, 1, 0,
       "a.txt: fails CRC check"},
      {"arj, the progress drawn with backspaces", TestTool::kArj,
       "Testing a.txt                            \b\b\b\b\b   0%\b\b\b\b\b 100%\b\b\b\b\bOK        \n"
       "Testing b.txt                            \b\b\b\b\b   0%\b\b\b\b\bBad file data,  100%\b\b\b\b\bCRC error!\n"
       "     2 file(s)\n\nFound     1 error(s)!\n",
       3, 2, 1, 1, 0, "b.txt: Bad file data, CRC error!"},
      {"arj without a password", TestTool::kArj,
       "File is password encrypted, Skipped a.txt\nFile is password encrypted, Skipped b.txt\n     0 file(s)\n", 1, 2,
       0, 0, 2, "a.txt: File is password encrypted"},
      {"lsar", TestTool::kLsar, "bad.arj: ARJ\na.txt... OK.\nb.txt... Unpacking failed!\n1 passed, 1 failed.\n", 1, 2,
       1, 1, 0, "b.txt: Unpacking failed!"},
      {"a sound archive", TestTool::kLsar, "x.zoo: Zoo\na.txt... OK.\n1 passed, 0 failed.\n", 0, 1, 1, 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TestTally t = tallyTest(c.tool, c.transcript, c.status, c.expected);
    EXPECT_EQ(t.ok, c.ok);
    EXPECT_EQ(t.damaged, c.damaged);
    EXPECT_EQ(t.untested, c.untested);
    EXPECT_EQ(t.firstError, c.firstError);
  }
}

TEST(TestResults, SummaryLineAndTools) {
  EXPECT_EQ(tallyText({12, 1, 0, ""}), "12 members OK, 1 damaged");
  EXPECT_EQ(tallyText({1, 0, 0, ""}), "1 member OK, 0 damaged");
  EXPECT_EQ(tallyText({0, 0, 2, ""}), "0 members OK, 0 damaged, 2 not tested");
  TestTally total{2, 0, 0, ""};
  addTally(total, {1, 1, 0, "x: bad"});
  addTally(total, {0, 1, 0, "y: worse"});
  EXPECT_EQ(tallyText(total), "3 members OK, 2 damaged");
  EXPECT_EQ(total.firstError, "x: bad");
  EXPECT_EQ(testToolOf("/usr/bin/unzip"), TestTool::kUnzip);
  EXPECT_EQ(testToolOf("lsar"), TestTool::kLsar);
  EXPECT_EQ(testToolOf("/usr/bin/zip"), std::nullopt);
}

}  // namespace
}  // namespace commands
