#pragma once
// The one directory reader: the entries of a directory with their kind and,
// where asked, their size, time and identity. Every reader of folders (the
// Directory panel, the selection dialogs' lists, the file search) goes
// through it, so that dot entries, d_type, links and errors follow one set
// of rules.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace host {

enum class FileKind : std::uint8_t { Unknown, Regular, Directory, Link, Other };

// A set of kinds, for DirectoryQuery::kinds.
constexpr unsigned kindBit(FileKind k) { return 1u << static_cast<unsigned>(k); }
constexpr unsigned kAnyKind = kindBit(FileKind::Unknown) | kindBit(FileKind::Regular) | kindBit(FileKind::Directory) |
                              kindBit(FileKind::Link) | kindBit(FileKind::Other);

struct DirectoryEntry {
  // Raw bytes, never "." or "..", followed by a zero byte; it lives as long
  // as the listing it came in.
  std::string_view name;
  // What the name is: with links followed, the kind of the link's target.
  // Unknown when it could not be told; `error` then says why (ENOENT for a
  // dangling link or an entry removed meanwhile, ELOOP, EACCES, ...).
  FileKind kind = FileKind::Unknown;
  // The name itself is a symbolic link, as far as d_type (or, with links
  // not followed, the stat call) tells.
  bool link = false;
  int error = 0;
  // Read when the query asks for attributes (else 0), of the target when
  // links are followed.
  std::uint64_t size = 0;
  std::int64_t mtime = 0;  // seconds since the Unix epoch
  std::uint64_t device = 0, inode = 0;
};

struct DirectoryQuery {
  // The kind and attributes of a link are its target's. Without, a link is
  // of kind Link and its own attributes are read.
  bool followLinks = true;
  // Refuses (ENOTDIR) a `path` whose last component is a symbolic link, so
  // that a walk which found a directory enters that directory and nothing
  // put in its place.
  bool refuseLinkedDirectory = false;
  // Size, time, device and inode for every entry kept. Without, an entry
  // costs a stat call only when d_type cannot tell its kind (DT_UNKNOWN,
  // or a link to follow).
  bool attributes = true;
  // The kinds kept (kindBit values). An entry whose d_type rules it out is
  // dropped before any stat call.
  unsigned kinds = kAnyKind;
  // When set, asked first for every name; false drops the entry before any
  // stat call.
  std::function<bool(std::string_view name)> keepName;
};

struct DirectoryListing {
  std::vector<DirectoryEntry> entries;  // in the order the directory gives them
  // The directory itself (as opened), for walks that must not enter one twice.
  std::uint64_t device = 0, inode = 0;
  // 0, or the errno of the open or of a read that failed; after a failed
  // read `entries` holds what was read before it.
  int error = 0;
  // The blocks the names are kept in.
  std::vector<std::unique_ptr<char[]>> nameBlocks;
};

// Reads the directory `path`. The directory is opened without blocking and
// must be a directory (else ENOTDIR). In a large directory the stat calls
// run on a few threads while the names are still being read; `keepName` is
// always called on the calling thread, in directory order.
DirectoryListing readDirectory(const std::string& path, const DirectoryQuery& query);

}  // namespace host
