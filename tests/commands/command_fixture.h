#pragma once
// The archive commands run through their whole path (selection dialog,
// prompts, the adapter, the real tools, both panels read again) in a
// temporary folder: src/ is the current directory, out/ a destination.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "commands/command_plan.h"
#include "commands/file_selection.h"
#include "host/api/events.h"
#include "support/catalogue_fixtures.h"
#include "support/temp_folder.h"
#include "tool_session.h"

namespace commands_test {

// The names the tests of the commands are written in (`using namespace
// commands_test` brings them in with the fixture).
using host::Key;
using testing_support::FixtureEntry;
using testing_support::readFile;
using testing_support::runIn;
using testing_support::writeFile;
using at = frame::ArchiveType;
namespace fs = std::filesystem;
inline constexpr commands::SelectionMode kH = commands::SelectionMode::kHighlighted,
                                         kT = commands::SelectionMode::kTagged, kI = commands::SelectionMode::kInput;

inline constexpr std::int64_t kOld = 1600000000, kNew = 1600000600;

std::string content(const std::string& name);
std::int64_t mtimeOf(const std::string& path);
void setTime(const std::string& path, std::int64_t mtime);
bool exists(const std::string& path);
std::vector<std::string> sorted(std::vector<std::string> v);
// The regular files under `folder`, their paths relative to it, sorted.
std::vector<std::string> filesIn(const std::string& folder);

class CommandFixture : public ::testing::Test {
 protected:
  CommandFixture();
  ~CommandFixture() override;

  // The archive the commands work on: work/NAME of `type`.
  void useArchive(const std::string& name, frame::ArchiveType type);
  // Files in src/ holding content(name), modified at `mtime`.
  void makeSources(const std::vector<std::string>& list, std::int64_t mtime = kOld) const;
  // Both panels read: src/ and the archive.
  void loadPanels();
  static void tagFiles(const std::vector<std::string>& names);
  static void tagMembers(const std::vector<std::string>& storedNames);
  // The bar on the entry `name` (file name or stored name) of `panel`, which gets the focus.
  static void highlight(int panel, const std::string& name);
  // Menu m, item i (their places on the menu bar) through the dialog
  // (choosing `mode`), the typed pattern and the destination; returns the
  // message shown instead of the runs, "" when they ran. No planted P, Q or
  // R file may appear.
  std::string command(int m, int i, commands::SelectionMode mode, const std::string& typed = "",
                      const std::string& destination = "");
  // The stored names the archive holds now, sorted.
  std::vector<std::string> stored() const;
  // Each of `list` in `folder` holds content(name) and has `mtime`.
  static void expectExtracted(const std::string& folder, const std::vector<std::string>& list,
                              std::int64_t mtime = kOld);
  // An archive of `list` made through the program's own Add; panels loaded.
  void addAll(const std::vector<std::string>& list);

  testing_support::UtcZone zone;
  ToolSession session;
  testing_support::TempFolder work;
  std::string src, out;
  std::string archive;
  frame::ArchiveType type = frame::ArchiveType::kZip;
};

}  // namespace commands_test
