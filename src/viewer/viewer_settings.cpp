#include "viewer/viewer_settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "frame/errors.h"
#include "frame/shell_state.h"
#include "viewer/regular_file.h"
#include "viewer/viewer.h"

namespace viewer {

ViewerColours colours;
std::array<char, kEditorNameBytes> editorName = {'e', 'd', 'i', 't', ' ', ' ', ' ', ' '};
SaveSeams saveSeams;

namespace {

// The record in the program file: the initial value of this variable.
// Read only through volatile accesses, so that its bytes stay in the data
// section exactly once and are never folded into code; saving patches them
// in the file, and the next start reads the patched values.
struct BuiltInRecord {
  unsigned char bytes[kRecordBytes];
};
[[gnu::used]] volatile BuiltInRecord builtInRecord = {{
    0xA5, 'Q', 'U', 'E', 'L', 'B', 'Y', 0x1F, 's', 'e', 't', 't', 'i', 'n', 'g', 0xC3,  // marker
    'e',  'd', 'i', 't', ' ', ' ', ' ', ' ',                                            // editor name
    1,    0,   7,   0,   3,   0,   0,   0,    7,   0,   1,   0,                         // colours
}};

std::string builtInBytes() {
  std::string out(kRecordBytes, '\0');
  for (int i = 0; i < kRecordBytes; ++i) out[static_cast<std::size_t>(i)] = static_cast<char>(builtInRecord.bytes[i]);
  return out;
}

std::string_view markerOf(const std::string& record) { return std::string_view(record).substr(0, kMarkerBytes); }

// What was last persisted; the part a save does not touch is taken from here.
SavedValues persisted{{'e', 'd', 'i', 't', ' ', ' ', ' ', ' '}, ViewerColours{}};

// The program file this run wrote by its last replace. The running process
// still maps the file it started from, so after one save the file at
// programPath is no longer /proc/self/exe; it is the patched copy of it, and
// a second save may replace it again.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = -1;
  struct timespec modified {};
};
std::optional<FileIdentity> writtenProgram;

FileIdentity identityOf(const struct stat& st) { return {st.st_dev, st.st_ino, st.st_size, st.st_mtim}; }

bool sameIdentity(const FileIdentity& a, const FileIdentity& b) {
  return a.device == b.device && a.inode == b.inode && a.size == b.size && a.modified.tv_sec == b.modified.tv_sec &&
         a.modified.tv_nsec == b.modified.tv_nsec;
}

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

// Reads up to `limit` bytes (and a little more) of the regular file at
// `path`. False with `error` set (as RegularFile::error) when it cannot.
bool readAll(const std::string& path, std::string& out, std::size_t limit, int& error) {
  const RegularFile file = openRegularFile(path);
  error = file.error;
  if (file.fd < 0) return false;
  const int fd = file.fd;
  out.clear();
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    out.append(buffer, static_cast<std::size_t>(n));
    if (out.size() > limit) break;
  }
  ::close(fd);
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
bool replaceFile(const std::string& path, std::string_view bytes, mode_t mode, gid_t group) {
  std::string temporary = directoryOf(path) + "/.quelby-save-XXXXXX";
  const int fd = mkstemp(temporary.data());
  if (fd < 0) return false;
  bool ok = writeAll(fd, bytes);
  if (ok) {
    if (group != static_cast<gid_t>(-1) && fchown(fd, static_cast<uid_t>(-1), group) != 0) {
      // Keeping the group is a courtesy; the mode below still applies.
    }
    ok = fchmod(fd, mode & 07777) == 0;
  }
  if (ok) ok = !failsAt("fsync") && fsync(fd) == 0;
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
  const int directory = ::open(directoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory >= 0) {
    fsync(directory);
    ::close(directory);
  }
  return true;
}

void patch(std::string& bytes, std::size_t recordAt, SavedPart part, const std::array<char, kRecordBytes>& record) {
  const std::size_t from = part == SavedPart::EditorName ? kNameOffset : kColourOffset;
  const std::size_t count = part == SavedPart::EditorName ? kEditorNameBytes : 12;
  std::memcpy(bytes.data() + recordAt + from, record.data() + from, count);
}

// The safe replace of the program file. 0, or -1 with errno set.
int replaceInProgram(SavedPart part, const std::array<char, kRecordBytes>& record) {
  if (frame::state.programPath.empty()) {
    errno = ENOENT;
    return -1;
  }
  // A link to the program is kept a link: the file it names is replaced.
  char* resolved = realpath(frame::state.programPath.c_str(), nullptr);
  if (resolved == nullptr) return -1;
  const std::string path(resolved);
  std::free(resolved);
  struct stat program {};
  struct stat running {};
  if (stat(path.c_str(), &program) != 0) return -1;
  if (stat(saveSeams.runningProgram.c_str(), &running) != 0) return -1;
  // Only the running program's own file (or the copy of it this run wrote),
  // only one that is the user's, and only while its owner lets it be
  // written, is replaced: a program file marked read-only is one that cannot
  // be opened for writing.
  const bool isRunning = program.st_dev == running.st_dev && program.st_ino == running.st_ino;
  const bool isWritten = writtenProgram && sameIdentity(*writtenProgram, identityOf(program));
  const bool ownerMayWrite = (program.st_mode & S_IWUSR) != 0;
  if (!S_ISREG(program.st_mode) || !(isRunning || isWritten) || program.st_uid != geteuid() || !ownerMayWrite) {
    errno = EACCES;
    return -1;
  }
  std::string bytes;
  int error = 0;
  if (!readAll(path, bytes, static_cast<std::size_t>(program.st_size) + 1, error)) {
    errno = error == kNotRegular ? EACCES : error;
    return -1;
  }
  const std::optional<std::size_t> at = findRecord(bytes);
  if (!at) {
    errno = EINVAL;
    return -1;
  }
  patch(bytes, *at, part, record);
  if (!replaceFile(path, bytes, program.st_mode, program.st_gid)) return -1;
  struct stat written {};
  if (stat(path.c_str(), &written) == 0) writtenProgram = identityOf(written);
  return 0;
}

bool makeDirectories(const std::string& directory) {
  if (directory.empty() || directory == "/") return true;
  struct stat st {};
  if (stat(directory.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  if (!makeDirectories(directoryOf(directory))) return false;
  return ::mkdir(directory.c_str(), 0700) == 0 || errno == EEXIST;
}

// Writes the settings file with `part` taken from `record`. 0 or -1 with errno.
int writeSettingsFile(SavedPart part, const std::array<char, kRecordBytes>& record) {
  const std::string path = settingsFilePath();
  if (path.empty()) {
    errno = ENOENT;
    return -1;
  }
  std::string old;
  std::string bytes;
  int error = 0;
  if (readAll(path, old, kRecordBytes, error) && parseRecord(old)) {
    bytes = old.substr(0, kRecordBytes);
  } else {
    const auto base = makeRecord(persisted.name, persisted.colours);
    bytes.assign(base.data(), base.size());
  }
  patch(bytes, 0, part, record);
  if (!makeDirectories(directoryOf(path))) return -1;
  return replaceFile(path, bytes, 0600, static_cast<gid_t>(-1)) ? 0 : -1;
}

void remember(SavedPart part) {
  if (part == SavedPart::EditorName)
    persisted.name = editorName;
  else
    persisted.colours = colours;
}

std::int16_t readInt16(std::string_view bytes, std::size_t at) {
  return static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[at]) |
                                   (static_cast<std::uint8_t>(bytes[at + 1]) << 8));
}

}  // namespace

bool editorNameIsDefault() {
  static constexpr std::array<char, kEditorNameBytes> kDefault = {'e', 'd', 'i', 't', ' ', ' ', ' ', ' '};
  return editorName == kDefault;
}

std::array<char, kRecordBytes> makeRecord(const std::array<char, kEditorNameBytes>& name, const ViewerColours& c) {
  std::array<char, kRecordBytes> out{};
  const std::string builtIn = builtInBytes();
  std::memcpy(out.data(), builtIn.data(), kMarkerBytes);
  std::memcpy(out.data() + kNameOffset, name.data(), kEditorNameBytes);
  const std::int16_t values[6] = {c.textBackground,  c.textForeground, c.frameBackground,
                                  c.frameForeground, c.findBackground, c.findForeground};
  for (int i = 0; i < 6; ++i) {
    const auto u = static_cast<std::uint16_t>(values[i]);
    out[static_cast<std::size_t>(kColourOffset + 2 * i)] = static_cast<char>(u & 0xFF);
    out[static_cast<std::size_t>(kColourOffset + 2 * i + 1)] = static_cast<char>(u >> 8);
  }
  return out;
}

std::optional<SavedValues> parseRecord(std::string_view bytes) {
  const std::string builtIn = builtInBytes();
  if (bytes.size() < static_cast<std::size_t>(kRecordBytes) || bytes.substr(0, kMarkerBytes) != markerOf(builtIn))
    return std::nullopt;
  SavedValues v{};
  std::memcpy(v.name.data(), bytes.data() + kNameOffset, kEditorNameBytes);
  // Out-of-range values from a damaged record are brought into range.
  v.colours.textBackground = static_cast<std::int16_t>(readInt16(bytes, kColourOffset) & 7);
  v.colours.textForeground = static_cast<std::int16_t>(readInt16(bytes, kColourOffset + 2) & 15);
  v.colours.frameBackground = static_cast<std::int16_t>(readInt16(bytes, kColourOffset + 4) & 7);
  v.colours.frameForeground = static_cast<std::int16_t>(readInt16(bytes, kColourOffset + 6) & 15);
  v.colours.findBackground = static_cast<std::int16_t>(readInt16(bytes, kColourOffset + 8) & 7);
  v.colours.findForeground = static_cast<std::int16_t>(readInt16(bytes, kColourOffset + 10) & 15);
  return v;
}

std::optional<std::size_t> findRecord(std::string_view fileBytes) {
  const std::string builtIn = builtInBytes();
  const std::size_t at = fileBytes.find(markerOf(builtIn));
  if (at == std::string_view::npos || at + kRecordBytes > fileBytes.size()) return std::nullopt;
  return at;
}

std::string settingsFilePath() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/quelby/settings";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return std::string(home) + "/.config/quelby/settings";
  return {};
}

int saveSettings(SavedPart part) {
  const auto record = makeRecord(editorName, colours);
  if (replaceInProgram(part, record) == 0) {
    // A settings file read at start-up would hide the new values: keep it in step.
    struct stat st {};
    const std::string path = settingsFilePath();
    if (!path.empty() && stat(path.c_str(), &st) == 0) writeSettingsFile(part, record);
    remember(part);
    return 0;
  }
  frame::showSystemError(errno);
  if (writeSettingsFile(part, record) != 0) {
    frame::showSystemError(errno);
    return -1;
  }
  remember(part);
  return 0;
}

void loadSavedSettings() {
  const std::optional<SavedValues> builtIn = parseRecord(builtInBytes());
  if (builtIn) {
    editorName = builtIn->name;
    colours = builtIn->colours;
  }
  std::string bytes;
  const std::string path = settingsFilePath();
  int error = 0;
  if (!path.empty() && readAll(path, bytes, kRecordBytes, error)) {
    if (const std::optional<SavedValues> saved = parseRecord(bytes)) {
      editorName = saved->name;
      colours = saved->colours;
    }
  } else if (error != 0 && error != ENOENT) {
    // A settings file that is there but cannot be read (a FIFO, a folder) is
    // reported; the built-in values stay.
    reportOpenFailure(error);
  }
  persisted = {editorName, colours};
}

}  // namespace viewer
