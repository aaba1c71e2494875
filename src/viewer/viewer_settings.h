#pragma once
// The viewer's colours and editor name, and saving them into the user's
// settings file. The program's own file is never written: it is shared by
// every user and owned by the package manager.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "frame/colours.h"
#include "frame/settings_file.h"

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

// The viewer's record in the settings file (frame/settings_file.h): a 16-byte marker, the editor name (8 bytes), the
// six colours (int16, little-endian), 36 bytes in all.
constexpr int kMarkerBytes = 16;
constexpr int kRecordBytes = kMarkerBytes + kEditorNameBytes + 12;
constexpr int kNameOffset = kMarkerBytes;
constexpr int kColourOffset = kMarkerBytes + kEditorNameBytes;

// The record as bytes, from the values given.
std::array<char, kRecordBytes> makeRecord(const std::array<char, kEditorNameBytes>& name, const ViewerColours& c);
// Parses a whole settings file; nullopt when it is not exactly one record
// with the marker, a name without control bytes and every colour in its
// range (a damaged file is never trusted in part).
struct SavedValues {
  std::array<char, kEditorNameBytes> name;
  ViewerColours colours;
};
std::optional<SavedValues> parseRecord(std::string_view bytes);

// Which part of the record a save writes.
enum class SavedPart { EditorName, Colours };
// Writes the current values of `part` into the settings file (the other
// part as last saved) through a temporary file, fsync and a rename, so that
// a crash leaves the old file or the new one; reports a failure itself.
// 0 or -1.
int saveSettings(SavedPart part);

// The settings file's seam for the tests (frame::saveSeams).
using SaveSeams = frame::SaveSeams;
inline SaveSeams& saveSeams = frame::saveSeams;

}  // namespace viewer
