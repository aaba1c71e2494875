#include "viewer/viewer_settings.h"

#include <cerrno>
#include <cstring>

#include "frame/errors.h"
#include "frame/settings_file.h"
#include "viewer/regular_file.h"
#include "viewer/viewer.h"

namespace viewer {

namespace {

constexpr std::array<char, kEditorNameBytes> kDefaultEditorName = {'e', 'd', 'i', 't', ' ', ' ', ' ', ' '};
constexpr std::array<unsigned char, kMarkerBytes> kMarker = {0xA5, 'Q', 'U', 'E', 'L', 'B', 'Y', 0x1F,
                                                             's',  'e', 't', 't', 'i', 'n', 'g', 0xC3};
constexpr int kColourCount = 6;

}  // namespace

ViewerColours colours;
std::array<char, kEditorNameBytes> editorName = kDefaultEditorName;

namespace {

// What was last saved (or read at start-up); the part a save does not
// touch is taken from here.
SavedValues persisted{kDefaultEditorName, ViewerColours{}};

std::int16_t readInt16(std::string_view bytes, std::size_t at) {
  return static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[at]) |
                                   (static_cast<std::uint8_t>(bytes[at + 1]) << 8));
}

// Any name the Alt E prompt can make: no control bytes.
bool validName(const std::array<char, kEditorNameBytes>& name) {
  constexpr unsigned char kDelete = 0x7F;
  for (const char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (u < ' ' || u == kDelete) return false;
  }
  return true;
}

}  // namespace

bool editorNameIsDefault() { return editorName == kDefaultEditorName; }

std::array<char, kRecordBytes> makeRecord(const std::array<char, kEditorNameBytes>& name, const ViewerColours& c) {
  std::array<char, kRecordBytes> out{};
  std::memcpy(out.data(), kMarker.data(), kMarkerBytes);
  std::memcpy(out.data() + kNameOffset, name.data(), kEditorNameBytes);
  const std::int16_t values[kColourCount] = {c.textBackground,  c.textForeground, c.frameBackground,
                                             c.frameForeground, c.findBackground, c.findForeground};
  for (int i = 0; i < kColourCount; ++i) {
    const auto u = static_cast<std::uint16_t>(values[i]);
    out[static_cast<std::size_t>(kColourOffset + 2 * i)] = static_cast<char>(u & 0xFF);
    out[static_cast<std::size_t>(kColourOffset + 2 * i + 1)] = static_cast<char>(u >> 8);
  }
  return out;
}

std::optional<SavedValues> parseRecord(std::string_view bytes) {
  if (bytes.size() != static_cast<std::size_t>(kRecordBytes) ||
      std::memcmp(bytes.data(), kMarker.data(), kMarkerBytes) != 0)
    return std::nullopt;
  SavedValues v{};
  std::memcpy(v.name.data(), bytes.data() + kNameOffset, kEditorNameBytes);
  if (!validName(v.name)) return std::nullopt;
  std::int16_t* const fields[kColourCount] = {&v.colours.textBackground,  &v.colours.textForeground,
                                              &v.colours.frameBackground, &v.colours.frameForeground,
                                              &v.colours.findBackground,  &v.colours.findForeground};
  for (int i = 0; i < kColourCount; ++i) {
    const std::int16_t value = readInt16(bytes, static_cast<std::size_t>(kColourOffset + 2 * i));
    // Backgrounds and foregrounds alternate.
    if (value < 0 || value >= (i % 2 == 0 ? frame::colour::kBackgrounds : frame::colour::kForegrounds))
      return std::nullopt;
    *fields[i] = value;
  }
  return v;
}

int saveSettings(SavedPart part) {
  SavedValues saving = persisted;
  if (part == SavedPart::EditorName)
    saving.name = editorName;
  else
    saving.colours = colours;
  const auto record = makeRecord(saving.name, saving.colours);
  if (!frame::saveSettingsRecord(std::string_view(record.data(), record.size()))) {
    frame::showSystemError(errno);
    return -1;
  }
  persisted = saving;
  return 0;
}

void loadSavedSettings() {
  editorName = kDefaultEditorName;
  colours = ViewerColours{};
  const frame::SettingsRead read = frame::readSettingsFile();
  if (read.record) {
    if (const std::optional<SavedValues> saved = parseRecord(*read.record)) {
      editorName = saved->name;
      colours = saved->colours;
    } else {
      frame::showErrorCode(frame::error_code::kInvalidFormat);
    }
  } else if (read.error != 0) {
    // A settings file that is there but cannot be read (a FIFO, a folder).
    reportOpenFailure(read.error);
  }
  persisted = {editorName, colours};
}

}  // namespace viewer
