// Alt C and Alt E: the settings go into the user's settings file by a safe
// replace, never into the program's own file; a fresh start of the program
// reads them back, and a settings file that cannot be trusted is ignored.
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <sstream>

#include "viewer_fixture.h"

namespace viewer_test {

namespace {

constexpr const char* kReportVariable = "QUELBY_VIEWER_SETTINGS_REPORT";
constexpr const char* kBuiltIn = "edit    |1 7 3 0 7 1";

// Run by the tests below as a fresh start of the program: reports what the
// viewer's start-up reads.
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

struct FileStamp {
  off_t size = -1;
  std::int64_t seconds = 0, nanoseconds = 0;
  ino_t inode = 0;
  bool operator==(const FileStamp&) const = default;
};

FileStamp stampOf(const fs::path& p) {
  struct stat st {};
  EXPECT_EQ(stat(p.c_str(), &st), 0) << p;
  return {st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec, st.st_ino};
}

class SettingsTest : public ViewerTest {
 protected:
  void SetUp() override {
    ViewerTest::SetUp();
    // The program file as an installed one would be: the user's own and
    // writable, so that nothing but the program's own rule keeps it intact.
    program = dir / "quelby";
    fs::copy_file("/proc/self/exe", program);
    chmod(program.c_str(), 0755);
    original = readFile(program);
    programStamp = stampOf(program);
    runningStamp = stampOf("/proc/self/exe");
    frame::state.programPath = program.string();
    config = dir / "config";
    settings = config / "quelby" / "settings";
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

  // Starts the program afresh and returns what its start-up read.
  std::string restart() {
    const fs::path report = dir / "report";
    fs::remove(report);
    const std::string command = "XDG_CONFIG_HOME='" + config.string() + "' " + kReportVariable + "='" +
                                report.string() + "' '" + program.string() +
                                "' --gtest_filter=SettingsChild.ReportsLoadedSettings >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    return readFile(report);
  }

  // F2 twice, F7 once, Alt C; then Alt E with the name typed. The text of
  // each message box shown is collected.
  std::vector<std::string> changeAndSave(const std::string& name, int errorBoxes) {
    std::vector<std::string> boxes;
    auto acknowledge = [&] {
      for (int i = 0; i < errorBoxes; ++i) {
        check([&] { boxes.push_back(testing_support::dump(0)); });
        key(host::Key::Enter);
      }
    };
    key(host::Key::F2);
    key(host::Key::F2);
    key(host::Key::F7);
    alt('c');
    acknowledge();
    alt('e');
    typeLine(name);
    acknowledge();
    letter('x');
    view(file("v.txt", "text\n"));
    EXPECT_TRUE(term().scriptDone());
    return boxes;
  }

  void expectProgramUntouched() {
    EXPECT_TRUE(readFile(program) == original) << "the program file changed";
    EXPECT_EQ(stampOf(program), programStamp);
    EXPECT_EQ(stampOf("/proc/self/exe"), runningStamp);
  }

  std::vector<fs::path> strayFiles() {
    std::vector<fs::path> out;
    if (!fs::exists(settings.parent_path())) return out;
    for (const auto& e : fs::directory_iterator(settings.parent_path()))
      if (e.path().filename() != "settings") out.push_back(e.path());
    return out;
  }

  fs::path program, config, settings;
  std::string original, savedConfig;
  FileStamp programStamp, runningStamp;
};

TEST_F(SettingsTest, StartUpReadsTheBuiltInValues) { EXPECT_EQ(restart(), kBuiltIn); }

TEST_F(SettingsTest, SavedIntoTheSettingsFileAndReadAtTheNextStart) {
  changeAndSave("Vim", 0);
  expectProgramUntouched();
  ASSERT_TRUE(fs::is_regular_file(settings));
  EXPECT_EQ(fs::file_size(settings), static_cast<std::uintmax_t>(viewer::kRecordBytes));
  struct stat st {};
  ASSERT_EQ(stat(settings.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_TRUE(strayFiles().empty());
  EXPECT_EQ(restart(), "Vim     |3 7 3 0 7 2");
}

TEST_F(SettingsTest, AFailedReplaceLeavesTheOldSettingsFileWhole) {
  changeAndSave("vi", 0);
  const std::string saved = readFile(settings);
  for (const char* step : {"write", "fsync", "rename"}) {
    SCOPED_TRACE(step);
    viewer::saveSeams.failAt = [step](std::string_view s) { return s == step; };
    // One message for each of the two saves; the old file stays as it was.
    const std::vector<std::string> boxes = changeAndSave("joe", 1);
    ASSERT_EQ(boxes.size(), 2u);
    for (const std::string& box : boxes) EXPECT_NE(box.find("Error : General failure"), std::string::npos) << box;
    EXPECT_EQ(readFile(settings), saved);
    EXPECT_TRUE(strayFiles().empty());
    EXPECT_EQ(restart(), "vi      |3 7 3 0 7 2");
  }
  expectProgramUntouched();
}

TEST_F(SettingsTest, ASettingsFolderThatCannotBeMadeIsReported) {
  writeFile(config, "a file where the folder would be");
  const std::vector<std::string> boxes = changeAndSave("nano", 1);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_NE(boxes[0].find("Error : Not a directory"), std::string::npos) << boxes[0];
  expectProgramUntouched();
}

TEST_F(SettingsTest, ASettingsFileThatCannotBeTrustedIsIgnoredWithAMessage) {
  const auto good = viewer::makeRecord({'v', 'i', ' ', ' ', ' ', ' ', ' ', ' '}, viewer::ViewerColours{});
  const std::string record(good.data(), good.size());
  auto withByte = [&](std::size_t at, char value) {
    std::string r = record;
    r[at] = value;
    return r;
  };
  enum class Kind { Bytes, Fifo, Folder };
  struct Case {
    const char* what;
    Kind kind;
    std::string bytes;
    const char* message;
  };
  const Case cases[] = {
      {"empty", Kind::Bytes, "", "Error : Invalid format"},
      {"too short", Kind::Bytes, record.substr(0, viewer::kRecordBytes - 1), "Error : Invalid format"},
      {"too long", Kind::Bytes, record + "x", "Error : Invalid format"},
      {"another marker", Kind::Bytes, withByte(1, 'X'), "Error : Invalid format"},
      {"a control byte in the name", Kind::Bytes, withByte(viewer::kNameOffset + 2, '\n'), "Error : Invalid format"},
      {"a background out of range", Kind::Bytes, withByte(viewer::kColourOffset, 8), "Error : Invalid format"},
      {"a foreground out of range", Kind::Bytes, withByte(viewer::kColourOffset + 3, 1), "Error : Invalid format"},
      {"a FIFO", Kind::Fifo, "", "Error : Not a regular file"},
      {"a folder", Kind::Folder, "", "Error : Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(config);
    fs::create_directories(settings.parent_path());
    if (c.kind == Kind::Bytes) writeFile(settings, c.bytes);
    if (c.kind == Kind::Fifo) {
      ASSERT_EQ(mkfifo(settings.c_str(), 0600), 0);
    }
    if (c.kind == Kind::Folder) fs::create_directory(settings);
    viewer::colours.textBackground = 5;
    std::string seen;
    check([&] { seen = testing_support::dump(0); });
    key(host::Key::Enter);
    const auto started = std::chrono::steady_clock::now();
    viewer::loadSavedSettings();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
    EXPECT_TRUE(term().scriptDone());
    EXPECT_NE(seen.find(c.message), std::string::npos) << seen;
    EXPECT_EQ(viewer::colours.textBackground, 1);
    EXPECT_TRUE(viewer::editorNameIsDefault());
  }
  // The same record, whole, is read.
  fs::remove_all(config);
  fs::create_directories(settings.parent_path());
  writeFile(settings, record);
  EXPECT_EQ(restart(), "vi      |1 7 3 0 7 1");
}

TEST_F(SettingsTest, CodePageChoicesAfterTheRecordLeaveItReadableAndOutliveASave) {
  const auto good = viewer::makeRecord({'v', 'i', ' ', ' ', ' ', ' ', ' ', ' '}, viewer::ViewerColours{});
  const std::string section = frame::pageChoicesSection({{"/archives/RU.ZIP", 5, host::CodePage::kCp866}});
  fs::create_directories(settings.parent_path());
  writeFile(settings, std::string(good.data(), good.size()) + section);
  EXPECT_EQ(restart(), "vi      |1 7 3 0 7 1");
  viewer::loadSavedSettings();
  changeAndSave("Vim", 0);
  EXPECT_EQ(restart(), "Vim     |3 7 3 0 7 2");
  EXPECT_EQ(readFile(settings).substr(viewer::kRecordBytes), section);
  EXPECT_EQ(frame::rememberedCodePage("/archives/RU.ZIP", 5), host::CodePage::kCp866);
}

TEST(SettingsRecord, RoundTrips) {
  viewer::ViewerColours c{7, 15, 0, 14, 3, 9};
  const std::array<char, 8> name = {'a', 'b', ' ', ' ', ' ', ' ', ' ', ' '};
  const auto record = viewer::makeRecord(name, c);
  const auto parsed = viewer::parseRecord(std::string_view(record.data(), record.size()));
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->name, name);
  EXPECT_EQ(parsed->colours.textBackground, 7);
  EXPECT_EQ(parsed->colours.frameForeground, 14);
  EXPECT_EQ(parsed->colours.findForeground, 9);
}

}  // namespace
}  // namespace viewer_test
