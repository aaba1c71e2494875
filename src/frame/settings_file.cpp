#include "frame/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>

#include "frame/shell_state.h"
#include "host/api/open_file.h"
#include "host/api/path_parts.h"

namespace frame {

SaveSeams saveSeams;

namespace {

constexpr std::string_view kPagesMarker("\xA5QUELBY\x1Fpages  \xC3", 16);
static_assert(kPagesMarker.size() == 16);
// Enough for every choice kept, each with a path of PATH_MAX.
constexpr std::size_t kLargestFile = kMaxPageChoices * 4200 + 64;

// What was last read or saved: the record part as it stands, and the choices.
struct Persisted {
  bool loaded = false;
  std::string record;
  std::vector<PageChoice> choices;
};
Persisted persisted;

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

// Reads up to `limit` bytes of the regular file at `path` (never waiting
// on a FIFO or a device). False with `error` set when it cannot.
bool readAll(const std::string& path, std::string& out, std::size_t limit, int& error) {
  const int fd = host::openForReading(path);
  if (fd < 0) {
    error = errno;
    return false;
  }
  out.clear();
  char buffer[4096];
  while (out.size() < limit) {
    const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, limit - out.size()));
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    out.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return true;
}

// Writes `bytes` to a new file beside `path` and renames it over `path`,
// so that `path` is either the old file or the new one, never a mixture.
// Returns false with errno set; the temporary file is gone either way.
bool replaceFile(const std::string& path, std::string_view bytes) {
  std::string temporary = host::directoryOf(path) + "/.quelby-save-XXXXXX";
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
  const int directory = ::open(host::directoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
  if (!makeDirectories(host::directoryOf(directory))) return false;
  return ::mkdir(directory.c_str(), 0700) == 0 || errno == EEXIST;
}

// Writes the record and the choices as `p` holds them.
bool save(const Persisted& p) {
  const std::string path = settingsFilePath();
  if (path.empty()) {
    errno = ENOENT;
    return false;
  }
  std::string bytes = p.record;
  if (!p.choices.empty()) bytes += pageChoicesSection(p.choices);
  return makeDirectories(host::directoryOf(path)) && replaceFile(path, bytes);
}

void ensureLoaded() {
  if (!persisted.loaded) readSettingsFile();
}

}  // namespace

std::string settingsFilePath() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/quelby/settings";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return std::string(home) + "/.config/quelby/settings";
  return {};
}

std::string_view pageChoicesMarker() { return kPagesMarker; }

std::vector<PageChoice> parsePageChoices(std::string_view section) {
  std::vector<PageChoice> out;
  if (section.substr(0, kPagesMarker.size()) != kPagesMarker) return out;
  section.remove_prefix(kPagesMarker.size());
  // An entry ends at its zero byte; what follows the last one (a file cut
  // short) is no entry.
  for (std::size_t end = section.find('\0'); end != std::string_view::npos; end = section.find('\0')) {
    const std::string_view entry = section.substr(0, end);
    section.remove_prefix(end + 1);
    const std::size_t blank = entry.find(' ');
    if (blank == std::string_view::npos) continue;
    const std::optional<host::CodePage> page = host::codePageNamed(entry.substr(0, blank));
    const std::string_view rest = entry.substr(blank + 1);
    const std::size_t second = rest.find(' ');
    if (!page || second == 0 || second == std::string_view::npos) continue;
    std::uint64_t size = 0;
    const auto [stop, error] = std::from_chars(rest.data(), rest.data() + second, size);
    const std::string_view path = rest.substr(second + 1);
    if (error != std::errc() || stop != rest.data() + second || path.empty() || path.front() != '/') continue;
    std::erase_if(out, [&](const PageChoice& c) { return c.path == path && c.size == size; });
    out.push_back({std::string(path), size, *page});
  }
  if (out.size() > kMaxPageChoices) out.erase(out.begin(), out.end() - static_cast<std::ptrdiff_t>(kMaxPageChoices));
  return out;
}

std::string pageChoicesSection(const std::vector<PageChoice>& choices) {
  std::string out(kPagesMarker);
  for (const PageChoice& c : choices) {
    out += host::codePageName(c.page);
    out += ' ';
    out += std::to_string(c.size);
    out += ' ';
    out += c.path;
    out += '\0';
  }
  return out;
}

SettingsRead readSettingsFile() {
  persisted = Persisted{};
  persisted.loaded = true;
  SettingsRead read;
  const std::string path = settingsFilePath();
  std::string bytes;
  int error = 0;
  if (path.empty()) return read;
  if (!readAll(path, bytes, kLargestFile, error)) {
    if (error != ENOENT) read.error = error;
    return read;
  }
  const std::size_t section = bytes.find(kPagesMarker);
  persisted.record = bytes.substr(0, section);
  if (section != 0) read.record = persisted.record;
  if (section != std::string::npos) persisted.choices = parsePageChoices(std::string_view(bytes).substr(section));
  return read;
}

bool saveSettingsRecord(std::string_view record) {
  ensureLoaded();
  Persisted next = persisted;
  next.record = record;
  if (!save(next)) return false;
  persisted = std::move(next);
  return true;
}

std::optional<host::CodePage> rememberedCodePage(std::string_view path, std::uint64_t size) {
  ensureLoaded();
  for (const PageChoice& c : persisted.choices)
    if (c.path == path && c.size == size) return c.page;
  return std::nullopt;
}

bool rememberCodePage(std::string_view path, std::uint64_t size, host::CodePage page) {
  const std::string& own = state.privateDir;
  if (!own.empty() && path.size() > own.size() && path.starts_with(own) && path[own.size()] == '/') return true;
  ensureLoaded();
  std::vector<PageChoice>& choices = persisted.choices;
  std::erase_if(choices, [&](const PageChoice& c) { return c.path == path && c.size == size; });
  choices.push_back({std::string(path), size, page});
  if (choices.size() > kMaxPageChoices) choices.erase(choices.begin());
  return save(persisted);
}

}  // namespace frame
