#pragma once
// Archives for the catalogue tests: the real archivers run through /bin/sh,
// and small writers for the formats nothing here writes (ZOO, PAK records
// and methods, SDN, DOS-style self-extractors).
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/temp_folder.h"

namespace testing_support {

// Runs `command` with /bin/sh -c in `dir`, standard input from /dev/null;
// returns the exit status and, when asked, stdout and stderr together.
int runIn(const std::string& dir, const std::string& command, std::string* output = nullptr);

void writeFile(const std::string& path, std::string_view bytes);
std::string readFile(const std::string& path);
// Sets a file's modification time (local time).
void setLocalTime(const std::string& path, int year, int month, int day, int hour, int minute, int second);

std::uint16_t dosDate(int year, int month, int day);
std::uint16_t dosTime(int hour, int minute, int second);

void putLe16(std::string& out, std::uint16_t v);
void putLe32(std::string& out, std::uint32_t v);

// How a ZIP fixture's member gives its sizes: in both headers, or (flag
// bit 3, as a streaming writer does) in a data descriptor after the data,
// with or without its signature, the local header holding zeros.
enum class ZipDescriptor { kNone, kSigned, kUnsigned };

// One member for the small writers: the data is stored as it is.
struct FixtureEntry {
  FixtureEntry(std::string name_, std::string directory_, std::string data_, std::uint16_t date_ = 0,
               std::uint16_t time_ = 0, std::uint8_t method_ = 2, std::string lzhMethod_ = "-lh0-")
      : name(std::move(name_)),
        directory(std::move(directory_)),
        data(std::move(data_)),
        date(date_),
        time(time_),
        method(method_),
        lzhMethod(std::move(lzhMethod_)) {}
  std::string name;       // 8.3 name (ARC, ZOO) or the name field (LZH)
  std::string directory;  // PAK path record, ZOO directory, LZH directory
  std::string data;
  std::uint16_t date = 0;
  std::uint16_t time = 0;
  std::uint8_t method = 2;  // ARC method, ZOO method; ignored by LZH
  std::string lzhMethod = "-lh0-";
  bool deleted = false;     // ZOO
  std::string longName;     // ZOO long name
  std::string unicodePath;  // ZIP: the text of a Unicode path field (0x7075) for `name`, in both headers
  int zipHost = -1;         // ZIP: the host system of this entry (-1: makeZip's)
  // ZIP: the external attributes (-1: the DOS directory or archive attribute).
  std::int64_t zipAttributes = -1;
  std::string zipExtra;       // ZIP: more extra fields, in the central header only
  std::string zipLocalExtra;  // ZIP: more extra fields, in the local header only
  ZipDescriptor zipDescriptor = ZipDescriptor::kNone;
  std::vector<std::string> lzhRecords;  // LZH levels 2, 3: more extended records (type, data) after the name
  // LZH: the OS id (level 1: 'M' when 0; levels 2, 3: 'U'); in level 0, 'U'
  // adds LHa for Unix's area after the CRC.
  char lzhOs = 0;
};

// An ARC/PAK/SDN archive: headers of 29 bytes, the data, the end header, then
// PAK records: a remark (type 1) when `remark` is not empty, then a path
// record (type 2) for each entry with a directory, then the end of records.
std::string makeArc(const std::vector<FixtureEntry>& entries, std::string_view remark = {});
// A ZOO archive: the 34-byte header, one directory entry per entry (deleted
// ones flagged), each with its data, and the chain's closing entry.
std::string makeZoo(const std::vector<FixtureEntry>& entries);
// An LZH archive of level-0, 1, 2 or 3 headers (directory records in levels
// 1 to 3; levels 2 and 3 keep the name in a record too, and a Unix time),
// each with the CRC-16 of its data, closed by a zero byte. OS-9/68k's
// level-2 headers ('K') have that writer's size field, two bytes short.
std::string makeLzh(const std::vector<FixtureEntry>& entries, int level);
// A ZIP archive of stored members, each with its whole path as `name` and
// its data, made on `host` (0 FAT, 3 Unix, 6 HPFS, 11 NTFS) with the
// general-purpose `flags` (bit 11: UTF-8 names): what DOS archivers wrote
// (zip here writes Unix-host members only, and no Unicode path field), an
// entry's `unicodePath` in an Info-ZIP Unicode path field; an entry's own
// host, attributes, extra fields and descriptor where it has them.
// `directory` is not used.
std::string makeZip(const std::vector<FixtureEntry>& entries, std::uint8_t host, std::uint16_t flags = 0);
// ZIP extra fields: any, of its id and data; a Unicode path field (0x7075)
// giving `path` for the stored name `storedName`; an ASi Unix field
// (0x756e) with the file `mode`.
std::string zipExtraField(std::uint16_t id, std::string_view data);
std::string zipUnicodePathField(std::string_view storedName, std::string_view path);
std::string zipAsiField(std::uint16_t mode);
// An ARJ archive with a main header and no members.
std::string makeEmptyArj();
// A DOS-style program stub of `size` bytes ("MZ" and filler).
std::string makeStub(std::size_t size);
// An Amiga program of one code hunk of `codeBytes` bytes (a multiple of 4),
// as LhA's self-extractors begin: its code holds method names ("-lh5-") as
// a loader's does, in no valid header.
std::string makeAmigaLoader(std::size_t codeBytes);

}  // namespace testing_support
