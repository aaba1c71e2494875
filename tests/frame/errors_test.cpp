/*
 * Checks how error numbers become text and how that text is shown. errorText turns a code into a
 * phrase, showSystemError picks the text for an errno value and puts it in a box behind "Error :
 * ", and fatalError shows its text, waits for a key and ends the program. The closing key is
 * queued before each box is opened, as the box blocks, and the text is read back from the page.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "frame/errors.h"
#include "frame/shell_state.h"
#include "support/screen_reader.h"

namespace {

using testing_support::FakeSession;

TEST(Errors, TextTable) {
  // Many rows sit at the ends of runs of codes, such as 37 and 49 for a Reserved run, or just
  // outside the table, at 89 and -1, where the answer is "unknown".
  const std::pair<int, const char*> cases[] = {{0, "unknown"},
                                               {1, "Invalid function number"},
                                               {2, "File invalid or not found"},
                                               {16, "Can't remove current directory"},
                                               {23, "Data error (CRC)"},
                                               {36, "Sharing buffer overflow"},
                                               {37, "Reserved"},
                                               {49, "Reserved"},
                                               {50, "Network request unsupported"},
                                               {65, "Access denied"},
                                               {72, "Print or disk redirect paused"},
                                               {73, "Reserved"},
                                               {80, "File exists"},
                                               {81, "Reserved"},
                                               {83, "INT 24 failure"},
                                               {88, "Network data fault"},
                                               {89, "unknown"},
                                               {-1, "unknown"}};
  for (const auto& [code, text] : cases) EXPECT_EQ(frame::errorText(code), text) << code;
  for (int code = 1; code <= 88; ++code) EXPECT_LE(frame::errorText(code).size(), 31u) << code;
}

TEST(Errors, SystemErrorBoxByErrno) {
  struct Case {
    int errorNumber;
    bool forDirectory;
    std::string shown;
  };
  // ENOSPC and ELOOP get the C library's own text, so the expected string is built with strerror.
  // ENOENT is the one shown here with two wordings, for a file and for a directory.
  const Case cases[] = {
      {ENOENT, false, "Error : File invalid or not found"},
      {ENOENT, true, "Error : Directory invalid or not found"},
      {EMFILE, false, "Error : Too many open files"},
      {EACCES, false, "Error : Access denied"},
      {EPERM, false, "Error : Access denied"},
      {ENOTEMPTY, true, "Error : Access denied"},
      {EBADF, false, "Error : Invalid handle"},
      {ENOMEM, false, "Error : Insufficient memory"},
      {EXDEV, false, "Error : Not same device"},
      {EROFS, false, "Error : Write protected disk"},
      {EIO, false, "Error : General failure"},
      {EBUSY, false, "Error : Sharing violation"},
      {EEXIST, false, "Error : File exists"},
      {EINVAL, false, "Error : Invalid parameter"},
      {ENOSPC, false, std::string("Error : ") + std::strerror(ENOSPC)},
      {ELOOP, true, std::string("Error : ") + std::strerror(ELOOP)},
  };
  for (const Case& c : cases) {
    FakeSession s;
    frame::state.drawPage = 1;
    s.term().key(host::Key::Enter);
    frame::showSystemError(c.errorNumber, c.forDirectory);
    EXPECT_EQ(testing_support::messageText(1), c.shown) << c.errorNumber;
  }
  FakeSession s;
  s.term().key(host::Key::Enter);
  // Set last before the call, since library calls during the session setup may change errno, which
  // the call without arguments reports.
  errno = EEXIST;
  frame::showSystemError();
  EXPECT_EQ(testing_support::messageText(0), "Error : File exists");
}

TEST(Errors, FatalErrorWaitsThenEndsWithStatus1) {
  for (const char* text : {"Allocation error", "EMS mapping error", "Null pointer error"}) {
    FakeSession s;
    s.term().then([text] { EXPECT_EQ(testing_support::messageText(0), text); });
    s.term().key(host::Key::Enter);
    try {
      // Ending the program throws Exited in the fake host, so reaching the code after the try
      // block means that fatalError returned.
      frame::fatalError(text);
    } catch (const host::fake::Exited& e) {
      EXPECT_EQ(e.status, 1);
      EXPECT_TRUE(s.term().scriptDone());
      continue;
    }
    ADD_FAILURE() << "fatalError returned";
  }
}

}  // namespace
