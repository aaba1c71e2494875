// Alt C and Alt E: the settings go into a copy of a real program file by a
// safe replace, or into the settings file when that file may not be
// replaced; a fresh start of that program file reads them back.
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <sstream>

#include "viewer_fixture.h"

namespace viewer_test {

namespace {

constexpr const char* kReportVariable = "QUELBY_VIEWER_SETTINGS_REPORT";

// Run by the tests below as a fresh start of a program file: reports what
// the viewer's start-up reads.
TEST(SettingsChild, ReportsLoadedSettings) {
  const char* report = std::getenv(kReportVariable);
  if (report == nullptr) GTEST_SKIP() << "runs as the restart of the settings tests";
  viewer::loadSavedSettings();
  std::ostringstream out;
  out << std::string(viewer::editorName.data(), viewer::editorName.size()) << "|" << viewer::colours.textBackground
      << " " << viewer::colours.textForeground << " " << viewer::colours.frameBackground << " "
      << viewer::colours.frameForeground << " " << viewer::colours.findBackground << " "
      << viewer::colours.findForeground;
  writeFile(report, out.str());
  ASSERT_EQ(readFile(report), out.str());
}

class SettingsTest : public ViewerTest {
 protected:
  void SetUp() override {
    ViewerTest::SetUp();
    program = dir / "prog";
    fs::copy_file("/proc/self/exe", program);
    chmod(program.c_str(), 0750);
    original = readFile(program);
    frame::state.programPath = program.string();
    config = dir / "config";
    if (const char* old = getenv("XDG_CONFIG_HOME")) savedConfig = old;
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  }
  void TearDown() override {
    if (savedConfig.empty())
      unsetenv("XDG_CONFIG_HOME");
    else
      setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
    ViewerTest::TearDown();
  }

  // Starts the program file afresh and returns what its start-up read.
  std::string restart() {
    const fs::path report = dir / "report";
    fs::remove(report);
    const std::string command = "XDG_CONFIG_HOME='" + config.string() + "' " + kReportVariable + "='" +
                                report.string() + "' '" + program.string() +
                                "' --gtest_filter=SettingsChild.ReportsLoadedSettings >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    return readFile(report);
  }

  // F2 twice, F7 once, Alt C; then Alt E with the name typed.
  void changeAndSave(const std::string& name, int errorBoxes, std::function<void()> atFirstBox = {}) {
    key(host::Key::F2);
    key(host::Key::F2);
    key(host::Key::F7);
    alt('c');
    if (atFirstBox) check(atFirstBox);
    for (int i = 0; i < errorBoxes; ++i) key(host::Key::Enter);
    alt('e');
    typeLine(name);
    for (int i = 0; i < errorBoxes; ++i) key(host::Key::Enter);
    letter('x');
    const fs::path p = file("v.txt", "text\n");
    view(p);
    EXPECT_TRUE(term().scriptDone());
  }

  // The copy stands for the running program: like /proc/self/exe, a second
  // name of the file the process started from, which keeps naming that file
  // after a save has replaced the program file.
  void actAsRunning() {
    const fs::path running = dir / "running";
    fs::create_hard_link(program, running);
    viewer::saveSeams.runningProgram = running.string();
  }

  std::vector<fs::path> strayFiles() {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().filename().string().rfind(".quelby-save-", 0) == 0) out.push_back(e.path());
    return out;
  }

  fs::path program, config;
  std::string original, savedConfig;
};

TEST_F(SettingsTest, StartUpReadsTheBuiltInValues) { EXPECT_EQ(restart(), "edit    |1 7 3 0 7 1"); }

TEST_F(SettingsTest, SavedIntoTheRunningProgramFileAndReadAtTheNextStart) {
  actAsRunning();
  changeAndSave("Vim", 0);
  const std::string patched = readFile(program);
  ASSERT_EQ(patched.size(), original.size());
  // Only the 20 bytes of the two records differ.
  int differing = 0;
  for (std::size_t i = 0; i < patched.size(); ++i) differing += patched[i] != original[i];
  EXPECT_GE(differing, 1);
  EXPECT_LE(differing, 20);
  struct stat st {};
  ASSERT_EQ(stat(program.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0750u);
  EXPECT_TRUE(strayFiles().empty());
  EXPECT_FALSE(fs::exists(config / "quelby" / "settings"));
  EXPECT_EQ(restart(), "Vim     |3 7 3 0 7 2");
}

TEST_F(SettingsTest, ALinkToTheProgramFileStaysALink) {
  actAsRunning();
  const fs::path link = dir / "link";
  fs::create_symlink(program, link);
  frame::state.programPath = link.string();
  changeAndSave("ed", 0);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_NE(readFile(program), original);
  EXPECT_EQ(restart(), "ed      |3 7 3 0 7 2");
}

TEST_F(SettingsTest, AProgramFileThatIsNotTheRunningOneIsLeftAloneForTheSettingsFile) {
  std::string seen;
  changeAndSave("nano", 1, [&] { seen = testing_support::dump(0); });
  EXPECT_NE(seen.find("Error : Access denied"), std::string::npos) << seen;
  EXPECT_EQ(readFile(program), original);
  EXPECT_TRUE(fs::exists(config / "quelby" / "settings"));
  EXPECT_EQ(restart(), "nano    |3 7 3 0 7 2");
}

TEST_F(SettingsTest, AProgramFileMarkedReadOnlyIsLeftByteForByte) {
  actAsRunning();
  chmod(program.c_str(), 0555);
  std::string seen;
  changeAndSave("mcedit", 1, [&] { seen = testing_support::dump(0); });
  EXPECT_NE(seen.find("Error : Access denied"), std::string::npos) << seen;
  EXPECT_EQ(readFile(program), original);
  struct stat st {};
  ASSERT_EQ(stat(program.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0555u);
  EXPECT_TRUE(strayFiles().empty());
  EXPECT_EQ(restart(), "mcedit  |3 7 3 0 7 2");
}

TEST_F(SettingsTest, AFailedReplaceNeverDamagesTheProgramFile) {
  actAsRunning();
  for (const char* step : {"write", "fsync", "rename"}) {
    SCOPED_TRACE(step);
    fs::remove_all(config);
    viewer::colours = viewer::ViewerColours{};
    viewer::saveSeams.failAt = [step](std::string_view s) { return s == step; };
    // The replace fails, and so does the settings file's own replace:
    // two messages for each save.
    changeAndSave("joe", 2);
    EXPECT_EQ(readFile(program), original);
    EXPECT_TRUE(strayFiles().empty());
    EXPECT_EQ(restart(), "edit    |1 7 3 0 7 1");
  }
  // Failing only the program file's rename leaves the settings file to carry them.
  fs::remove_all(config);
  viewer::colours = viewer::ViewerColours{};
  int renames = 0;
  viewer::saveSeams.failAt = [&renames](std::string_view s) { return s == "rename" && renames++ % 2 == 0; };
  changeAndSave("joe", 1);
  EXPECT_EQ(readFile(program), original);
  EXPECT_EQ(restart(), "joe     |3 7 3 0 7 2");
}

TEST_F(SettingsTest, ASettingsFileThatIsAFifoIsReportedAndTheBuiltInValuesStay) {
  fs::create_directories(config / "quelby");
  ASSERT_EQ(mkfifo((config / "quelby" / "settings").c_str(), 0600), 0);
  viewer::colours.textBackground = 5;
  std::string seen;
  check([&] { seen = testing_support::dump(0); });
  key(host::Key::Enter);
  const auto started = std::chrono::steady_clock::now();
  viewer::loadSavedSettings();
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
  EXPECT_TRUE(term().scriptDone());
  EXPECT_NE(seen.find("Error : Not a regular file"), std::string::npos) << seen;
  EXPECT_EQ(viewer::colours.textBackground, 1);
  EXPECT_TRUE(viewer::editorNameIsDefault());
}

TEST(SettingsRecord, RoundTripsAndIsFoundInTheProgramFile) {
  viewer::ViewerColours c{7, 15, 0, 14, 3, 9};
  const std::array<char, 8> name = {'a', 'b', ' ', ' ', ' ', ' ', ' ', ' '};
  const auto record = viewer::makeRecord(name, c);
  const auto parsed = viewer::parseRecord(std::string_view(record.data(), record.size()));
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->name, name);
  EXPECT_EQ(parsed->colours.frameForeground, 14);
  EXPECT_EQ(parsed->colours.findForeground, 9);
  EXPECT_FALSE(viewer::parseRecord("too short"));
  const std::string self = readFile("/proc/self/exe");
  const auto at = viewer::findRecord(self);
  ASSERT_TRUE(at);
  EXPECT_EQ(self.find(self.substr(*at, viewer::kMarkerBytes), *at + 1), std::string::npos) << "one record only";
}

}  // namespace
}  // namespace viewer_test
