#pragma once
// DOS patterns (names matched as DOS matched them), and a breadth-first
// walk of one file system that yields the files matching a pattern.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace files {

// A name pattern as DOS matched it: `*` stands for any run of characters,
// `?` for exactly one, everything else (`[` included) for itself; letters
// match without regard to case (host::foldCharacter's folding). A character
// is one UTF-8 sequence, or one byte where the name is not UTF-8. As on DOS,
// a pattern ending in ".*" also matches the name without an extension (`*.*`
// matches every name, `readme.*` matches `readme`), and one ending in a lone
// "." matches the names with none (`*.`). A name's extension follows its
// last dot after the first character.
class DosPattern {
 public:
  explicit DosPattern(std::string_view pattern);
  bool matches(std::string_view name) const;

 private:
  std::u32string pattern_;  // folded
  std::u32string stem_;     // without the ".*" or "." that also matches no extension
  bool hasStem_ = false;
  mutable std::u32string name_;  // the folded name, kept to spare allocations
};

// The directory at which the file system holding `path` is mounted: the
// highest directory at or above `path` on the same device. `path` is an
// absolute, normalised path of a directory; "/" when nothing can be told.
std::string mountPointOf(const std::string& path);

// Walks the directories under `root` level by level: every file of a level
// whose name `matches` is found before any of the next. Within a directory, files and
// subdirectories come in name order. The walk stays on root's file system,
// never follows a link to a directory, enters no directory twice (a bind
// mount cannot make it loop), skips only "." and "..", and a directory it
// cannot read yields nothing. Files are regular files and links to them.
class FileWalk {
 public:
  enum class Step { Found, Finished, Cancelled };

  using NameTest = std::function<bool(std::string_view name)>;
  FileWalk(std::string root, NameTest matches);
  // Files whose names match a DOS pattern (DosPattern).
  FileWalk(std::string root, std::string_view pattern);

  // Goes on to the next matching file and puts its full path in `path`.
  // `cancel` is asked before each directory is read and every few thousand
  // entries of a large one; when it answers true the walk ends (Cancelled,
  // and every later call too).
  Step next(std::string& path, const std::function<bool()>& cancel);

 private:
  struct DirectoryId {
    std::uint64_t device;
    std::uint64_t inode;
    friend bool operator==(const DirectoryId&, const DirectoryId&) = default;
  };
  struct DirectoryIdHash {
    std::size_t operator()(const DirectoryId& id) const noexcept {
      return std::hash<std::uint64_t>()(id.inode * 0x9E3779B97F4A7C15ull ^ id.device);
    }
  };

  // Reads `directory`: its matching files into found_, its subdirectories
  // (sorted) onto the next level. False when `cancel` said stop.
  bool readDirectory(const std::string& directory, const std::function<bool()>& cancel);

  NameTest matches_;
  std::uint64_t device_ = 0;  // of the root
  bool cancelled_ = false;
  std::vector<std::string> level_;      // directories of the level being read
  std::size_t levelAt_ = 0;             // the next of them
  std::vector<std::string> nextLevel_;  // their subdirectories, in order
  std::vector<std::string> found_;      // files of the directory just read
  std::size_t foundAt_ = 0;
  std::unordered_set<DirectoryId, DirectoryIdHash> entered_;
};

}  // namespace files
