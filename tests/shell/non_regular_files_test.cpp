// Special files where a file is wanted: a FIFO (which a plain open would
// wait on for ever) given as an archive name or put in the settings file's
// place is refused at once with a message, and the program goes on.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "frame/shell_state.h"
#include "host/api/bios_keys.h"
#include "host/api/search_path.h"
#include "program_run.h"
#include "support/screen_reader.h"
#include "support/temp_folder.h"
#include "viewer/viewer_settings.h"

namespace {

using host::Key;
using Clock = std::chrono::steady_clock;

constexpr std::string_view kRefused = "Error : Not a regular file";

// A run that hangs instead of answering fails the test binary here (SIGALRM)
// rather than at the test runner's time limit.
struct Deadline {
  explicit Deadline(unsigned seconds) { ::alarm(seconds); }
  ~Deadline() { ::alarm(0); }
};

// The program started in `folder`, the process directory given back afterwards.
class SpecialFiles : public ::testing::Test {
 protected:
  // The seconds between two checks of a script.
  static double seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
  }

  testing_support::TempFolder folder;
  testing_support::InFolder inFolder{folder.path()};
  testing_support::UtcZone zone;
  const Deadline deadline{20};
};

TEST_F(SpecialFiles, AFifoAsArchiveNameIsRefusedAndTheArchivePanelStays) {
  if (!host::findOnPath("unzip")) GTEST_SKIP() << "unzip is needed for ZIP archives";
  ASSERT_EQ(::mkfifo(folder.file("pipe.zip").c_str(), 0600), 0);
  Clock::time_point typed{}, answered{};
  std::string message;
  shell_test::ProgramRun run([&](host::fake::FakeTerminal& t) {
    t.key(Key::Enter);                                            // the banner
    t.key(Key::Enter);                                            // the archive dialog
    for (Key k : {Key::Right, Key::Right, Key::Enter}) t.key(k);  // its Input button
    t.type(U"pipe.zip");
    t.then([&] { typed = Clock::now(); });
    t.key(Key::Enter);
    t.then([&] {
      answered = Clock::now();
      message = testing_support::messageText(1);
    });
    t.key(Key::Enter);  // the message
    t.then([] {
      EXPECT_EQ(frame::state.currentWindow, frame::window::kArchivePanel);
      EXPECT_NE(testing_support::text(1, 5, 41, 38).find("No archive selected"), std::string::npos)
          << testing_support::dump(1);
    });
    t.key(Key::F10);
  });
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(message, kRefused);
  EXPECT_LT(seconds(typed, answered), 1.0);
  EXPECT_EQ(frame::state.archiveName, "");
}

TEST_F(SpecialFiles, AFifoAsSettingsFileIsRefusedAndStartUpGoesOn) {
  const std::string config = folder.file("config");
  ASSERT_EQ(::mkdir(config.c_str(), 0700), 0);
  ASSERT_EQ(::mkdir((config + "/quelby").c_str(), 0700), 0);
  ASSERT_EQ(::mkfifo((config + "/quelby/settings").c_str(), 0600), 0);
  const testing_support::EnvironmentVariable configHome("XDG_CONFIG_HOME", config);
  const Clock::time_point started = Clock::now();
  Clock::time_point answered{};
  std::string message;
  bool banner = false;
  shell_test::ProgramRun run([&](host::fake::FakeTerminal& t) {
    t.then([&] {
      answered = Clock::now();
      message = testing_support::messageText(0);
    });
    t.key(Key::Enter);  // the message
    t.then([&] { banner = testing_support::text(0, 5, 35, 10) == "QUELBY 2.9"; });
    t.key(Key::Enter);  // the banner
    t.key(Key::F10);
  });
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(message, kRefused);
  EXPECT_LT(seconds(started, answered), 1.0);
  EXPECT_TRUE(banner);
  EXPECT_TRUE(viewer::editorNameIsDefault());  // the built-in settings hold
}

}  // namespace
