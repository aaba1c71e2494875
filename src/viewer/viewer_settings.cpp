#include "viewer/viewer_settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "frame/errors.h"
#include "viewer/regular_file.h"
#include "viewer/viewer.h"

namespace viewer {

namespace {

constexpr std::array<char, kEditorNameBytes> kDefaultEditorName = {'e', 'd', 'i', 't', ' ', ' ', ' ', ' '};
constexpr std::array<unsigned char, kMarkerBytes> kMarker = {0xA5, 'Q', 'U', 'E', 'L', 'B', 'Y', 0x1F,
                                                             's',  'e', 't', 't', 'i', 'n', 'g', 0xC3};
constexpr int kColourCount = 6;
constexpr std::int16_t kBackgrounds = 8, kForegrounds = 16;

}  // namespace

ViewerColours colours;
std::array<char, kEditorNameBytes> editorName = kDefaultEditorName;
SaveSeams saveSeams;

namespace {

// What was last saved (or read at start-up); the part a save does not
// touch is taken from here.
SavedValues persisted{kDefaultEditorName, ViewerColours{}};

bool failsAt(std::string_view step) {
  if (saveSeams.failAt && saveSeams.failAt(step)) {
    errno = EIO;
    return true;
  }
  return false;
}

bool writeAll(int fd, std::string_view bytes) {
  if (failsAt("write")) return false;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Reads up to `limit` bytes (and a little more, so that a longer file is
// seen to be longer) of the regular file at `path`. False with `error` set
// (as RegularFile::error) when it cannot.
bool readAll(const std::string& path, std::string& out, std::size_t limit, int& error) {
  const RegularFile file = openRegularFile(path);
  error = file.error;
  if (file.fd < 0) return false;
  out.clear();
  char buffer[256];
  for (;;) {
    const ssize_t n = ::read(file.fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      ::close(file.fd);
      return false;
    }
    if (n == 0) break;
    out.append(buffer, static_cast<std::size_t>(n));
    if (out.size() > limit) break;
  }
  ::close(file.fd);
  return true;
}

std::string directoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Writes `bytes` to a new file beside `path` and renames it over `path`,
// so that `path` is either the old file or the new one, never a mixture.
// Returns false with errno set; the temporary file is gone either way.
bool replaceFile(const std::string& path, std::string_view bytes) {
  std::string temporary = directoryOf(path) + "/.quelby-save-XXXXXX";
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = writeAll(fd, bytes);
  if (ok) ok = !failsAt("fsync") && ::fsync(fd) == 0;
  int e = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    e = errno;
  }
  if (ok) {
    ok = !failsAt("rename") && ::rename(temporary.c_str(), path.c_str()) == 0;
    e = errno;
  }
  if (!ok) {
    ::unlink(temporary.c_str());
    errno = e;
    return false;
  }
  // The rename itself reaches the disk with the directory.
  const int directory = ::open(directoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory >= 0) {
    ::fsync(directory);
    ::close(directory);
  }
  return true;
}

bool makeDirectories(const std::string& directory) {
  if (directory.empty() || directory == "/") return true;
  struct stat st {};
  if (::stat(directory.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return true;
    errno = ENOTDIR;
    return false;
  }
  if (!makeDirectories(directoryOf(directory))) return false;
  return ::mkdir(directory.c_str(), 0700) == 0 || errno == EEXIST;
}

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
    if (value < 0 || value >= (i % 2 == 0 ? kBackgrounds : kForegrounds)) return std::nullopt;
    *fields[i] = value;
  }
  return v;
}

std::string settingsFilePath() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/quelby/settings";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return std::string(home) + "/.config/quelby/settings";
  return {};
}

int saveSettings(SavedPart part) {
  SavedValues saving = persisted;
  if (part == SavedPart::EditorName)
    saving.name = editorName;
  else
    saving.colours = colours;
  const std::string path = settingsFilePath();
  const auto record = makeRecord(saving.name, saving.colours);
  if (path.empty()) errno = ENOENT;
  if (path.empty() || !makeDirectories(directoryOf(path)) ||
      !replaceFile(path, std::string_view(record.data(), record.size()))) {
    frame::showSystemError(errno);
    return -1;
  }
  persisted = saving;
  return 0;
}

void loadSavedSettings() {
  editorName = kDefaultEditorName;
  colours = ViewerColours{};
  const std::string path = settingsFilePath();
  std::string bytes;
  int error = 0;
  if (!path.empty() && readAll(path, bytes, kRecordBytes, error)) {
    if (const std::optional<SavedValues> saved = parseRecord(bytes)) {
      editorName = saved->name;
      colours = saved->colours;
    } else {
      frame::showErrorCode(frame::error_code::kInvalidFormat);
    }
  } else if (error != 0 && error != ENOENT) {
    // A settings file that is there but cannot be read (a FIFO, a folder).
    reportOpenFailure(error);
  }
  persisted = {editorName, colours};
}

}  // namespace viewer
