#include "files/file_walk.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>

#include "files/dialog_paths.h"
#include "host/api/case_fold.h"
#include "host/api/directory_reader.h"
#include "host/api/utf8.h"
#include "lists/sort_orders.h"

namespace files {

namespace {

// A byte that is not part of valid UTF-8 stands for itself, apart from every
// character.
constexpr char32_t kRawByte = 0x110000;
constexpr char32_t kStar = U'*', kAny = U'?';

// `s` with each character folded, into `out`.
void foldCharacters(std::string_view s, std::u32string& out) {
  out.clear();
  while (!s.empty()) {
    const unsigned char b = static_cast<unsigned char>(s[0]);
    char32_t c = b;
    std::size_t used = 1;
    if (b >= 0x80 && host::decodeUtf8(s, c, used) != host::Utf8Result::Valid) {
      c = kRawByte + b;
      used = 1;
    }
    out.push_back(c < kRawByte ? host::foldCharacter(c) : c);
    s.remove_prefix(used);
  }
}

// `*` and `?` over folded characters: one backtracking point is enough,
// since a later star can absorb whatever an earlier one would have.
bool globMatch(std::u32string_view pattern, std::u32string_view name) {
  std::size_t p = 0, n = 0;
  std::size_t starAt = std::u32string_view::npos, resumeAt = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == kStar) {
      starAt = p++;
      resumeAt = n;
    } else if (p < pattern.size() && (pattern[p] == kAny || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (starAt != std::u32string_view::npos) {
      p = starAt + 1;
      n = ++resumeAt;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == kStar) ++p;
  return p == pattern.size();
}

bool hasExtension(std::string_view name) { return name.size() > 1 && name.find('.', 1) != std::string_view::npos; }

// How many entries of one directory are read between two questions to `cancel`.
constexpr unsigned kEntriesBetweenChecks = 4096;

}  // namespace

DosPattern::DosPattern(std::string_view pattern) {
  foldCharacters(pattern, pattern_);
  const std::u32string_view p(pattern_);
  if (p.size() >= 2 && p.substr(p.size() - 2) == U".*") {
    stem_ = p.substr(0, p.size() - 2);
    hasStem_ = true;
  } else if (!p.empty() && p.back() == U'.') {
    stem_ = p.substr(0, p.size() - 1);
    hasStem_ = true;
  }
}

bool DosPattern::matches(std::string_view name) const {
  foldCharacters(name, name_);
  if (globMatch(pattern_, name_)) return true;
  return hasStem_ && !hasExtension(name) && globMatch(stem_, name_);
}

std::string mountPointOf(const std::string& path) {
  char* real = ::realpath(path.c_str(), nullptr);
  if (real == nullptr) return "/";
  std::string at = real;
  std::free(real);
  struct stat st {};
  if (::stat(at.c_str(), &st) != 0) return "/";
  const dev_t device = st.st_dev;
  while (at != "/") {
    const std::string up = parentOf(at);
    struct stat above {};
    if (::stat(up.c_str(), &above) != 0 || above.st_dev != device) break;
    at = up;
  }
  return at;
}

FileWalk::FileWalk(std::string root, NameTest matches) : matches_(std::move(matches)) {
  level_.push_back(std::move(root));
}

FileWalk::FileWalk(std::string root, std::string_view pattern)
    : FileWalk(std::move(root), [p = DosPattern(pattern)](std::string_view name) { return p.matches(name); }) {}

FileWalk::Step FileWalk::next(std::string& path, const std::function<bool()>& cancel) {
  for (;;) {
    if (cancelled_) return Step::Cancelled;
    if (foundAt_ < found_.size()) {
      path = std::move(found_[foundAt_++]);
      return Step::Found;
    }
    if (levelAt_ == level_.size()) {
      if (nextLevel_.empty()) return Step::Finished;
      level_.swap(nextLevel_);
      nextLevel_.clear();
      levelAt_ = 0;
    }
    if (cancel()) {
      cancelled_ = true;
      return Step::Cancelled;
    }
    const std::string directory = std::move(level_[levelAt_++]);
    found_.clear();
    foundAt_ = 0;
    if (!readDirectory(directory, cancel)) cancelled_ = true;
  }
}

bool FileWalk::readDirectory(const std::string& directory, const std::function<bool()>& cancel) {
  const bool root = entered_.empty();
  if (!root) {
    // A look before the read: a mount point of another file system is not
    // opened (nor an automount triggered), a directory entered before is
    // not read again.
    struct stat st {};
    if (::fstatat(AT_FDCWD, directory.c_str(), &st, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT) != 0 ||
        !S_ISDIR(st.st_mode) || static_cast<std::uint64_t>(st.st_dev) != device_ ||
        entered_.contains(DirectoryId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)}))
      return true;
  }
  host::DirectoryQuery query;
  query.followLinks = false;
  query.attributes = false;
  // The root may be reached through a link; below it, a directory that was
  // swapped for a link since it was listed is not entered.
  query.refuseLinkedDirectory = !root;
  query.kinds = host::kindBit(host::FileKind::Regular) | host::kindBit(host::FileKind::Directory) |
                host::kindBit(host::FileKind::Link);
  unsigned names = 0;
  bool stopped = false;
  query.keepName = [&](std::string_view) {
    if (!stopped && ++names % kEntriesBetweenChecks == 0) stopped = cancel();
    return !stopped;
  };
  const host::DirectoryListing listing = host::readDirectory(directory, query);
  if (stopped) return false;
  if (listing.error != 0 && listing.entries.empty()) return true;  // unreadable: nothing
  // Checked again on the directory as opened, which may have been swapped.
  const DirectoryId id{listing.device, listing.inode};
  if ((!root && id.device != device_) || !entered_.insert(id).second) return true;
  if (root) device_ = id.device;

  std::vector<std::string_view> files, subdirectories;
  for (const host::DirectoryEntry& e : listing.entries) {
    if (e.kind == host::FileKind::Directory) {
      subdirectories.push_back(e.name);
    } else if (matches_(e.name)) {
      // A link counts when it leads to a regular file.
      struct stat target {};
      if (e.kind == host::FileKind::Link &&
          (::stat(joinPath(directory, e.name).c_str(), &target) != 0 || !S_ISREG(target.st_mode)))
        continue;
      files.push_back(e.name);
    }
  }
  const auto byName = [](std::string_view a, std::string_view b) { return lists::compareText(a, b) < 0; };
  std::sort(files.begin(), files.end(), byName);
  std::sort(subdirectories.begin(), subdirectories.end(), byName);
  for (std::string_view f : files) found_.push_back(joinPath(directory, f));
  for (std::string_view d : subdirectories) nextLevel_.push_back(joinPath(directory, d));
  return true;
}

}  // namespace files
