#pragma once
// What a Test found, read from the words of the tool that ran it: each
// tool prints a line for each member it tests, and says in its own words
// whether the member was sound. Their forms, measured on the Debian tools:
//  unzip -t      "    testing: NAME   OK"; a damaged member's line ends in
//                its fault or is followed by "  error:  ..."; "skipping: NAME
//                reason" for one it could not test (no password, an
//                unknown method)
//  7zz t -bb1    "T NAME" for each member, "ERROR: fault : NAME" for a
//                damaged one
//  arc t         "Testing file: NAME   okay", or the fault after the name;
//                "WARNING: File NAME fails CRC check" after it
//  arj t         "Testing NAME" and a progress count drawn with backspaces,
//                ending in "OK" or the fault; "File is password encrypted,
//                Skipped NAME" for one it could not test
//  lsar -t       "NAME... OK." or "NAME... fault", and "N passed, M failed."
#include <optional>
#include <string>
#include <string_view>

namespace commands {

enum class TestTool { kUnzip, k7zz, kArc, kArj, kLsar };

// The tool a run's program (its name, or a path ending in it) is.
std::optional<TestTool> testToolOf(std::string_view program);

struct TestTally {
  int ok = 0;
  int damaged = 0;
  int untested = 0;        // members the tool could not test (a password not given)
  std::string firstError;  // the first fault found, as "NAME: fault" where it names a member
};

// The tally of one run of `tool` from its transcript and exit status. A
// run that failed without naming a damaged member (an archive the tool
// cannot read at all) counts the `expected` members it did not report
// sound as damaged, at least one, its first error line as the fault.
TestTally tallyTest(TestTool tool, std::string_view transcript, int exitStatus, int expected);

// Adds a run's tally to the tally of the runs before it.
void addTally(TestTally& total, const TestTally& run);

// "12 members OK, 1 damaged" ("1 member OK"); ", 2 not tested" follows
// when the tool could not test some.
std::string tallyText(const TestTally& tally);

}  // namespace commands
