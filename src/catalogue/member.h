#pragma once
// The neutral record every catalogue reader produces, one per archive member,
// in catalogue order. Nothing here knows about panels or the screen.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "frame/code_page_guess.h"

namespace catalogue {

struct Member {
  std::string storedName;  // the stored name's raw bytes, directory part included, uncut
  std::string path;        // display path: UTF-8, '/' between directories
  std::string name;        // display name: the last component of `path`
  // path and name were read from stored bytes of the archive's code page
  // (the archive marks them as nothing else): another page reads them anew.
  bool inCodePage = false;
  // A Unix-like host wrote the name: its bytes were a file name there, and
  // an extraction keeps them unless the archive is read in another page
  // than 437.
  bool hostBytes = false;
  bool dosSeparators = false;  // the stored name separates its directories with backslashes as well
  // The system the name was written on, as the headers say: the code page
  // guess weighs it.
  frame::NameOrigin origin = frame::NameOrigin::kUnknown;
  std::uint64_t size = 0;                // original size
  std::uint64_t packedSize = 0;          // packed size, as the listers report it
  std::uint16_t dosDate = 0;             // DOS date word (year-1980 << 9 | month << 5 | day)
  std::uint16_t dosTime = 0;             // DOS time word (hour << 11 | minute << 5 | second / 2)
  std::optional<std::int64_t> unixTime;  // set where the archive holds a Unix time; it wins over the DOS words
  std::string method;                    // the format's own method name ("deflate", "-lh5-", "crushed", ...)
  bool isDirectory = false;
  // A symbolic link as the type's extracting tools would make it: a ZIP
  // member that unzip or 7zz writes as a link, an ARJ link of arj's.
  bool isSymlink = false;
  // Another kind of file than a regular one, a directory or a symbolic link
  // that the extracting tool would make (ARJ's FIFOs, devices, hard links).
  bool isSpecial = false;
  // The archive gives the member more than one name and the tools take
  // different ones (two ZIP Unicode path fields, one that is not UTF-8;
  // two LZH name or directory records): none writes it under the name shown.
  bool nameDisputed = false;
  bool encrypted = false;
  // ZIP: the host system of the central header (0 FAT, 3 Unix, 6 HPFS,
  // 11 NTFS, 14 VFAT), which tells how tools treat the name; -1 elsewhere.
  int zipHost = -1;
  // ZIP: `path` is the member's Unicode path field (0x7075), the name unzip
  // and 7zz select it by and write it under; zip and zipnote go by storedName.
  bool unicodePath = false;
};

enum class ReadStatus {
  kOk,         // a catalogue of this format was read (possibly with no members)
  kNotFormat,  // the file is not of this format: nothing to report to the user
  kIoError,    // a read failed: errorNumber holds the errno
};

// One stretch of a long catalogue, handed over by a reader on a thread of
// its own while other threads hand over the stretches around it
// (MemberSink::stretch). Its members come in catalogue order, twice: first
// those it would look at, before any stretch puts a member, then every one
// to put. A member is lent for the call only.
class MemberStretch {
 public:
  virtual ~MemberStretch() = default;
  // Whether the stretch would look at the member of this stored name (its
  // raw bytes) before the members are put.
  virtual bool wantsLook(std::string_view storedName) const = 0;
  virtual void look(const Member& member) = 0;
  virtual void put(const Member& member) = 0;
};

// Where a reader puts the members it reads, in catalogue order, when the
// caller does not want them collected: a panel builds its entries as the
// catalogue streams by. A member is lent for the call only (a reader may
// reuse it for the next). A reader that fails after putting members reports
// it by its status; readCatalogueFrom then calls drop().
class MemberSink {
 public:
  virtual ~MemberSink() = default;
  virtual void put(const Member& member) = 0;
  virtual void drop() = 0;  // forget the members put so far
  // About this many members will follow, their stored names taking at most
  // about `nameBytes` (a hint, as a ZIP's end record gives it).
  virtual void expect(std::size_t count, std::size_t nameBytes) {
    (void)count;
    (void)nameBytes;
  }

  // A reader that can find where the members of a long catalogue lie may
  // hand them over in stretches at once instead of by put(): on up to
  // threads() threads for about `count` members; 1 (the default) when the
  // sink takes one stream alone. The reader makes a stretch for each part
  // (another in place of one it let look at the wrong members), lets each
  // look, then places them all, in catalogue order, with the members each
  // will put; then each puts them, on its thread; then it joins them. The
  // result is that of the members put in turn.
  virtual unsigned threads(std::size_t count) {
    (void)count;
    return 1;
  }
  virtual std::unique_ptr<MemberStretch> stretch() { return nullptr; }
  virtual void place(std::span<const std::unique_ptr<MemberStretch>> stretches, std::span<const std::size_t> counts) {
    (void)stretches;
    (void)counts;
  }
  virtual void join(std::span<const std::unique_ptr<MemberStretch>> stretches) { (void)stretches; }
};

struct Catalogue {
  ReadStatus status = ReadStatus::kNotFormat;
  int errorNumber = 0;
  std::size_t count = 0;        // members read
  std::vector<Member> members;  // the members, unless a sink took them
  // The file ends inside a header or a member's data, or (ZIP) its central
  // directory is missing or damaged: the members are those read before the
  // damage (status kOk).
  bool damaged = false;
};

}  // namespace catalogue
