#pragma once
// The viewer's colours and editor name, and saving them into the program's
// own file (or the settings file where that file cannot be replaced).
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "frame/colours.h"

namespace viewer {

// Six colour values in this order; the order and width are also the saved format.
struct ViewerColours {
  std::int16_t textBackground = frame::colour::kBlue;
  std::int16_t textForeground = frame::colour::kLightGrey;
  std::int16_t frameBackground = frame::colour::kCyan;
  std::int16_t frameForeground = frame::colour::kBlack;
  std::int16_t findBackground = frame::colour::kLightGrey;
  std::int16_t findForeground = frame::colour::kBlue;
};
extern ViewerColours colours;

constexpr int kEditorNameBytes = 8;
// 8 bytes, padded with blanks, no terminator.
extern std::array<char, kEditorNameBytes> editorName;
// The built-in editor name: "edit" and four blanks.
bool editorNameIsDefault();

// The saved layout: a 16-byte marker, the editor name (8 bytes), the six
// colours (int16, little-endian). The program file holds one such record as
// the initial value of a variable; the settings file holds the same 36 bytes.
constexpr int kMarkerBytes = 16;
constexpr int kRecordBytes = kMarkerBytes + kEditorNameBytes + 12;
constexpr int kNameOffset = kMarkerBytes;
constexpr int kColourOffset = kMarkerBytes + kEditorNameBytes;

// The record as bytes, from the values given.
std::array<char, kRecordBytes> makeRecord(const std::array<char, kEditorNameBytes>& name, const ViewerColours& c);
// Parses a record found at the start of `bytes`; nullopt when the marker is not there.
struct SavedValues {
  std::array<char, kEditorNameBytes> name;
  ViewerColours colours;
};
std::optional<SavedValues> parseRecord(std::string_view bytes);
// Offset of the record within a program file's bytes; nullopt when absent.
std::optional<std::size_t> findRecord(std::string_view fileBytes);

// Path of the settings file, from XDG_CONFIG_HOME or HOME; empty when neither is set.
std::string settingsFilePath();

// Which part of the record a save writes.
enum class SavedPart { EditorName, Colours };
// Writes the current values of `part` into the program file by a safe
// replace, else into the settings file; reports failures itself. 0 or -1.
int saveSettings(SavedPart part);

// Seams for the tests: the file that is the running program, and a failure
// point consulted before each step of the replace ("write", "fsync",
// "rename"); returning true makes that step fail with EIO.
struct SaveSeams {
  std::string runningProgram = "/proc/self/exe";
  std::function<bool(std::string_view step)> failAt;
};
extern SaveSeams saveSeams;

// F2..F7 (`key` is the scan code) and Alt C.
struct Viewer;
int cycleColour(Viewer& v, int key);
int saveColours(Viewer& v);
// F1.
int showHelp(Viewer& v);

}  // namespace viewer
