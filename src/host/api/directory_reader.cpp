#include "host/api/directory_reader.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace host {

namespace {

bool isDotEntry(const char* n) { return n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0')); }

FileKind kindOfMode(mode_t mode) {
  switch (mode & S_IFMT) {
    case S_IFREG: return FileKind::Regular;
    case S_IFDIR: return FileKind::Directory;
    case S_IFLNK: return FileKind::Link;
    default: return FileKind::Other;
  }
}

FileKind kindOfType(unsigned char type) {
  switch (type) {
    case DT_UNKNOWN: return FileKind::Unknown;
    case DT_REG: return FileKind::Regular;
    case DT_DIR: return FileKind::Directory;
    case DT_LNK: return FileKind::Link;
    default: return FileKind::Other;
  }
}

bool wanted(const DirectoryQuery& q, FileKind k) { return (q.kinds & kindBit(k)) != 0; }

// What d_type leaves open: whether the entry needs a stat call, and whether
// it can be dropped without one.
struct FirstLook {
  bool keep;
  bool needsStat;
};

FirstLook firstLook(const DirectoryQuery& q, FileKind typeKind) {
  if (typeKind == FileKind::Unknown) return {true, true};
  if (typeKind == FileKind::Link && q.followLinks) return {true, true};
  return {wanted(q, typeKind), q.attributes};
}

void statEntry(int dirFd, const DirectoryQuery& q, DirectoryEntry& e) {
  struct stat st {};
  if (::fstatat(dirFd, e.name.c_str(), &st, q.followLinks ? 0 : AT_SYMLINK_NOFOLLOW) != 0) {
    e.error = errno;
    e.kind = FileKind::Unknown;
    return;
  }
  e.kind = kindOfMode(st.st_mode);
  if (!q.followLinks) e.link = e.kind == FileKind::Link;
  if (!q.attributes) return;
  e.size = static_cast<std::uint64_t>(st.st_size);
  e.mtime = static_cast<std::int64_t>(st.st_mtim.tv_sec);
  e.device = static_cast<std::uint64_t>(st.st_dev);
  e.inode = static_cast<std::uint64_t>(st.st_ino);
}

}  // namespace

DirectoryListing readDirectory(const std::string& path, const DirectoryQuery& query) {
  DirectoryListing out;
  const int flags = O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC | (query.refuseLinkedDirectory ? O_NOFOLLOW : 0);
  const int fd = ::open(path.c_str(), flags);
  if (fd < 0) {
    out.error = errno;
    return out;
  }
  struct stat self {};
  if (::fstat(fd, &self) == 0) {
    out.device = static_cast<std::uint64_t>(self.st_dev);
    out.inode = static_cast<std::uint64_t>(self.st_ino);
  }
  DIR* d = ::fdopendir(fd);
  if (d == nullptr) {
    out.error = errno;
    ::close(fd);
    return out;
  }

  // First the names, with what d_type tells; then the stat calls for the
  // entries that need one.
  std::vector<bool> needsStat;
  errno = 0;
  while (const dirent* ent = ::readdir(d)) {
    if (isDotEntry(ent->d_name) || (query.keepName && !query.keepName(ent->d_name))) {
      errno = 0;
      continue;
    }
    const FileKind typeKind = kindOfType(ent->d_type);
    const FirstLook look = firstLook(query, typeKind);
    if (look.keep) {
      DirectoryEntry& e = out.entries.emplace_back();
      e.name = ent->d_name;
      e.kind = typeKind;
      e.link = typeKind == FileKind::Link;
      needsStat.push_back(look.needsStat);
    }
    errno = 0;
  }
  out.error = errno;

  std::size_t kept = 0;
  for (std::size_t i = 0; i < out.entries.size(); ++i) {
    DirectoryEntry& e = out.entries[i];
    if (needsStat[i]) statEntry(fd, query, e);
    if (!wanted(query, e.kind)) continue;
    if (kept != i) out.entries[kept] = std::move(e);
    ++kept;
  }
  out.entries.resize(kept);
  ::closedir(d);
  return out;
}

}  // namespace host
