#include "support/catalogue_fixtures.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testing_support {

namespace {

// frame::shellQuote's rule, written here because the fuzz build's seed
// maker compiles this file without the frame library.
std::string shQuote(std::string_view s) {
  std::string q = "'";
  for (char c : s) {
    if (c == '\'')
      q += "'\\''";
    else
      q += c;
  }
  return q + "'";
}

}  // namespace

// The braces make the redirections cover the whole command, even a list or a pipeline. The command
// goes in unquoted and must not end with its own semicolon, as one is added. If the cd fails, the
// command is skipped and the shell's failure status comes back. -1 means that the shell could not
// be started or did not exit normally.
int runIn(const std::string& dir, const std::string& command, std::string* output) {
  const std::string full = "cd " + shQuote(dir) + " && { " + command + " ; } </dev/null 2>&1";
  FILE* p = popen(full.c_str(), "r");
  if (p == nullptr) return -1;
  std::string text;
  char buf[4096];
  size_t n = 0;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
  // The pipe has been read to its end by now, so the child can't be stuck writing to a full pipe
  // while pclose waits for it.
  const int status = pclose(p);
  if (output != nullptr) *output = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void writeFile(const std::string& path, std::string_view bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A file that could not be opened ends up here too, because writing to a failed stream leaves it
  // failed.
  if (!f) throw std::runtime_error("cannot write " + path);
}

// A file that can't be opened reads as an empty string.
std::string readFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

void setLocalTime(const std::string& path, int year, int month, int day, int hour, int minute, int second) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  // Lets mktime work out whether daylight saving time applies on that date.
  tm.tm_isdst = -1;
  struct utimbuf times {};
  times.actime = times.modtime = std::mktime(&tm);
  utime(path.c_str(), &times);
}

// Seven bits of years since 1980, four of month, five of day. 1 January 2000 is 20 << 9 | 1 << 5 |
// 1 = 0x2821. Years must lie in 1980 to 2107.
std::uint16_t dosDate(int year, int month, int day) {
  return static_cast<std::uint16_t>(((year - 1980) << 9) | (month << 5) | day);
}
// Seconds are kept in steps of two, so an odd one is rounded down: 13:45:59 gives 0x6DBD, which
// reads back as 13:45:58.
std::uint16_t dosTime(int hour, int minute, int second) {
  return static_cast<std::uint16_t>((hour << 11) | (minute << 5) | (second / 2));
}

void putLe16(std::string& out, std::uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}
// The low half goes first, so 0x12345678 is written as 78 56 34 12.
void putLe32(std::string& out, std::uint32_t v) {
  putLe16(out, static_cast<std::uint16_t>(v & 0xFFFF));
  putLe16(out, static_cast<std::uint16_t>(v >> 16));
}

namespace {

// Cuts the name to one byte less than the field and fills with zeros, so a terminator is always
// present. A field of 13 holds a full 8.3 name of 12 characters.
void putName(std::string& out, std::string_view name, std::size_t field) {
  std::string f(name.substr(0, field - 1));
  f.resize(field, '\0');
  out += f;
}

}  // namespace

namespace {

// CRC-16 as ARC and ZOO keep it (polynomial 0xA001, reflected, start 0), so
// that the real extractors take the fixtures' data.
std::uint16_t crc16Of(std::string_view s) {
  std::uint16_t c = 0;
  for (char ch : s) {
    // Without the cast, a byte from 0x80 up could be sign-extended and disturb the upper half of
    // the CRC as well.
    c ^= static_cast<std::uint8_t>(ch);
    for (int k = 0; k < 8; ++k) c = static_cast<std::uint16_t>((c & 1) ? 0xA001u ^ (c >> 1) : c >> 1);
  }
  return c;
}

}  // namespace

std::string makeArc(const std::vector<FixtureEntry>& entries, std::string_view remark) {
  std::string out;
  for (const FixtureEntry& e : entries) {
    out.push_back(0x1A);
    out.push_back(static_cast<char>(e.method));
    putName(out, e.name, 13);
    putLe32(out, static_cast<std::uint32_t>(e.data.size()));
    putLe16(out, e.date);
    putLe16(out, e.time);
    putLe16(out, crc16Of(e.data));
    // Method 1 is the old header without the original length, so it takes 25 bytes instead of 29.
    if (e.method != 1) putLe32(out, static_cast<std::uint32_t>(e.data.size()));
    out += e.data;
  }
  out.push_back(0x1A);
  out.push_back(0);
  bool records = !remark.empty();
  for (const FixtureEntry& e : entries) records = records || !e.directory.empty();
  // With no remark and no directory the archive stops at the end header, as a plain ARC file does.
  if (!records) return out;
  auto record = [&](std::uint8_t type, std::uint16_t number, std::string_view data) {
    out.push_back(static_cast<char>(0xFE));
    out.push_back(static_cast<char>(type));
    putLe16(out, number);
    putLe32(out, static_cast<std::uint32_t>(data.size()));
    out += data;
  };
  // The closing zero is part of the data and counted in its length: the remark "Hi" is recorded
  // with length 3.
  if (!remark.empty()) record(1, 0, std::string(remark) + '\0');
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // The number is the entry's position counted from 1. If just the second of two entries has a
    // directory, the one path record carries number 2.
    if (!entries[i].directory.empty()) record(2, static_cast<std::uint16_t>(i + 1), entries[i].directory + '\0');
  }
  record(0, 0, {});
  return out;
}

std::string makeZoo(const std::vector<FixtureEntry>& entries) {
  constexpr std::uint32_t kTag = 0xFDC4A7DCu;
  std::string out = "ZOO 2.10 Archive.\x1A";
  // The text is 18 bytes long and is padded to 20; the tag, the two offsets and the two version
  // bytes bring the header to 34.
  out.resize(20, '\0');
  putLe32(out, kTag);
  putLe32(out, 34);  // first entry
  // The negated offset lets a reader check the header, as the two fields add up to zero.
  putLe32(out, static_cast<std::uint32_t>(-34));
  out.push_back(2);
  out.push_back(0);
  // Must agree with the number of bytes putEntry writes, because the data position is worked out
  // before the entry exists. Without long name and directory an entry takes 60 bytes: the first
  // starts at 34, its data at 94, and with 10 bytes of data the next entry is at 104.
  auto entrySize = [](const FixtureEntry& e) {
    std::size_t longLen = e.longName.empty() ? 0 : e.longName.size() + 1;
    std::size_t dirLen = e.directory.empty() ? 0 : e.directory.size() + 1;
    return 56 + 2 + longLen + dirLen + 2;
  };
  // A null entry writes the closing one, with an empty name and a next position of 0.
  auto putEntry = [&](const FixtureEntry* e, std::uint32_t next, std::uint32_t dataPos) {
    putLe32(out, kTag);
    out.push_back(2);  // entry type with a variable part
    out.push_back(static_cast<char>(e != nullptr ? e->method : 0));
    putLe32(out, next);
    putLe32(out, dataPos);
    putLe16(out, e != nullptr ? e->date : 0);
    putLe16(out, e != nullptr ? e->time : 0);
    putLe16(out, e != nullptr ? crc16Of(e->data) : 0);
    putLe32(out, e != nullptr ? static_cast<std::uint32_t>(e->data.size()) : 0);
    putLe32(out, e != nullptr ? static_cast<std::uint32_t>(e->data.size()) : 0);
    out.push_back(2);  // version
    out.push_back(0);
    out.push_back(static_cast<char>(e != nullptr && e->deleted ? 1 : 0));
    out.append(7, '\0');
    putName(out, e != nullptr ? e->name : "", 13);
    const std::size_t longLen = e == nullptr || e->longName.empty() ? 0 : e->longName.size() + 1;
    const std::size_t dirLen = e == nullptr || e->directory.empty() ? 0 : e->directory.size() + 1;
    // The variable part counts its two length bytes, both names with their zeros and the two-byte
    // system number, so it is 4 when there are no names. Each name length has one byte, which
    // limits a name to 254 characters.
    putLe16(out, static_cast<std::uint16_t>(2 + longLen + dirLen + 2));
    out.push_back(0x7F);  // no time zone
    putLe16(out, 0);
    out.push_back(static_cast<char>(longLen));
    out.push_back(static_cast<char>(dirLen));
    if (longLen > 0) out += e->longName + '\0';
    if (dirLen > 0) out += e->directory + '\0';
    putLe16(out, 1);  // MS-DOS
  };
  for (const FixtureEntry& e : entries) {
    const std::uint32_t here = static_cast<std::uint32_t>(out.size());
    const std::uint32_t dataPos = here + static_cast<std::uint32_t>(entrySize(e));
    const std::uint32_t next = dataPos + static_cast<std::uint32_t>(e.data.size());
    putEntry(&e, next, dataPos);
    out += e.data;
  }
  putEntry(nullptr, 0, 0);
  return out;
}

namespace {

// The epoch seconds of DOS date and time words read as local time.
std::time_t localEpoch(std::uint16_t date, std::uint16_t time) {
  std::tm tm{};
  tm.tm_year = 80 + (date >> 9);
  tm.tm_mon = ((date >> 5) & 0x0F) - 1;
  tm.tm_mday = date & 0x1F;
  tm.tm_hour = time >> 11;
  tm.tm_min = (time >> 5) & 0x3F;
  tm.tm_sec = (time & 0x1F) * 2;
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

// A level-2 or level-3 header: the name and directory in extended headers
// (type, data, size of the next), sizes 16 or 32 bits wide; a Unix time.
std::string lzhExtendedLevel(const FixtureEntry& e, int level) {
  const bool wide = level == 3;
  auto putSize = [&](std::string& out, std::uint32_t v) {
    if (wide)
      putLe32(out, v);
    else
      putLe16(out, static_cast<std::uint16_t>(v));
  };
  const std::size_t sizeWidth = wide ? 4 : 2;
  std::vector<std::string> records;
  records.push_back(std::string(1, '\x01') + e.name);
  if (!e.directory.empty()) {
    std::string dir = e.directory;
    for (char& c : dir)
      if (c == '/') c = static_cast<char>(0xFF);
    records.push_back(std::string(1, '\x02') + dir);
  }
  records.insert(records.end(), e.lzhRecords.begin(), e.lzhRecords.end());
  std::string ext;
  for (std::size_t i = 0; i < records.size(); ++i) {
    ext += records[i];
    putSize(ext, i + 1 < records.size() ? static_cast<std::uint32_t>(records[i + 1].size() + sizeWidth) : 0);
  }
  const std::size_t fixed = wide ? 32 : 26;
  const char os = e.lzhOs != 0 ? e.lzhOs : 'U';
  std::string h;
  if (wide)
    putLe16(h, 4);  // the width of the size fields
  else
    putLe16(h, static_cast<std::uint16_t>(fixed + ext.size() - (os == 'K' ? 2 : 0)));
  h += e.lzhMethod.substr(0, 5);
  putLe32(h, static_cast<std::uint32_t>(e.data.size()));
  putLe32(h, static_cast<std::uint32_t>(e.data.size()));
  putLe32(h, static_cast<std::uint32_t>(localEpoch(e.date, e.time)));
  h.push_back(0x20);
  h.push_back(static_cast<char>(level));
  putLe16(h, crc16Of(e.data));
  h.push_back(os);
  if (wide) putLe32(h, static_cast<std::uint32_t>(fixed + ext.size()));
  putSize(h, static_cast<std::uint32_t>(records[0].size() + sizeWidth));
  return h + ext + e.data;
}

}  // namespace

std::string makeLzh(const std::vector<FixtureEntry>& entries, int level) {
  std::string out;
  for (const FixtureEntry& e : entries) {
    if (level >= 2) {
      out += lzhExtendedLevel(e, level);
      continue;
    }
    std::string ext;  // level 1: a directory record, then the closing size 0
    if (level == 1 && !e.directory.empty()) {
      std::string dir = e.directory;
      for (char& c : dir)
        if (c == '/') c = static_cast<char>(0xFF);
      ext.push_back(0x02);
      ext += dir;
    }
    std::string h;
    h += e.lzhMethod.substr(0, 5);
    const std::uint32_t extBytes = ext.empty() ? 0 : static_cast<std::uint32_t>(ext.size() + 2);
    putLe32(h, static_cast<std::uint32_t>(e.data.size()) + extBytes);
    putLe32(h, static_cast<std::uint32_t>(e.data.size()));
    putLe16(h, e.time);
    putLe16(h, e.date);
    h.push_back(level == 0 ? 0x20 : 0x20);
    h.push_back(static_cast<char>(level));
    h.push_back(static_cast<char>(e.name.size()));
    h += e.name;
    putLe16(h, crc16Of(e.data));
    if (level == 1) {
      h.push_back(e.lzhOs != 0 ? e.lzhOs : 'M');
      putLe16(h, static_cast<std::uint16_t>(ext.empty() ? 0 : ext.size() + 2));
    } else if (e.lzhOs == 'U') {  // LHa for Unix's area: id, 0, Unix time, mode, owner, group
      h.push_back('U');
      h.push_back(0);
      putLe32(h, static_cast<std::uint32_t>(localEpoch(e.date, e.time)));
      putLe16(h, 0100644);
      putLe16(h, 1000);
      putLe16(h, 1000);
    }
    std::uint8_t sum = 0;
    for (char c : h) sum = static_cast<std::uint8_t>(sum + static_cast<std::uint8_t>(c));
    out.push_back(static_cast<char>(h.size()));
    out.push_back(static_cast<char>(sum));
    out += h;
    if (!ext.empty()) {
      out += ext;
      putLe16(out, 0);
    }
    out += e.data;
  }
  out.push_back(0);
  return out;
}

namespace {

// The CRC-32 used by ZIP and ARJ: it starts from all ones and is inverted at the end, so empty
// input gives 0.
std::uint32_t crc32Of(std::string_view s) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (char ch : s) {
    c ^= static_cast<std::uint8_t>(ch);
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
  }
  return c ^ 0xFFFFFFFFu;
}

}  // namespace

std::string makeEmptyArj() {
  std::string h;
  // Counts from this byte up to the name: eight single bytes, three 32-bit and five 16-bit fields
  // less the two not present, 30 in all.
  h.push_back(30);  // first header size
  h.push_back(11);  // archiver version
  h.push_back(1);   // minimum version
  h.push_back(0);   // host: MS-DOS
  h.push_back(0);   // flags
  h.push_back(0);   // security version
  h.push_back(2);   // file type: main header
  h.push_back(0);
  putLe32(h, (static_cast<std::uint32_t>(dosDate(2000, 1, 1)) << 16) | dosTime(12, 0, 0));
  putLe32(h, (static_cast<std::uint32_t>(dosDate(2000, 1, 1)) << 16) | dosTime(12, 0, 0));
  putLe32(h, 0);  // archive size
  putLe32(h, 0);  // security envelope position
  putLe16(h, 0);  // filespec position
  putLe16(h, 0);  // security envelope length
  putLe16(h, 0);  // reserved
  h += std::string("EMPTY.ARJ") + '\0';
  h.push_back(0);  // comment
  std::string out;
  out.push_back(0x60);
  out.push_back(static_cast<char>(0xEA));
  // The size covers the header up to the empty comment, 41 bytes, and the CRC is taken over the
  // same bytes.
  putLe16(out, static_cast<std::uint16_t>(h.size()));
  out += h;
  putLe32(out, crc32Of(h));
  putLe16(out, 0);  // no extended header
  out.push_back(0x60);
  out.push_back(static_cast<char>(0xEA));
  // A header size of 0 marks the end of the archive.
  putLe16(out, 0);
  return out;
}

std::string zipExtraField(std::uint16_t id, std::string_view data) {
  std::string field;
  putLe16(field, id);
  putLe16(field, static_cast<std::uint16_t>(data.size()));
  field += data;
  return field;
}

std::string zipUnicodePathField(std::string_view storedName, std::string_view path) {
  std::string data(1, '\x01');  // version 1, the CRC-32 of the stored name, the path
  putLe32(data, crc32Of(storedName));
  return zipExtraField(0x7075, data + std::string(path));
}

std::string zipAsiField(std::uint16_t mode) {
  std::string body;  // the mode, the link's length (0), the owner and group
  putLe16(body, mode);
  putLe32(body, 0);
  putLe16(body, 0);
  putLe16(body, 0);
  std::string data;
  putLe32(data, crc32Of(body));
  return zipExtraField(0x756e, data + body);
}

std::string makeZip(const std::vector<FixtureEntry>& entries, std::uint8_t host, std::uint16_t flags) {
  std::string out, central;
  for (const FixtureEntry& e : entries) {
    const auto offset = static_cast<std::uint32_t>(out.size());
    const auto size = static_cast<std::uint32_t>(e.data.size());
    const auto nameLength = static_cast<std::uint16_t>(e.name.size());
    const std::string extra = e.unicodePath.empty() ? std::string() : zipUnicodePathField(e.name, e.unicodePath);
    const bool described = e.zipDescriptor != ZipDescriptor::kNone;
    // Version needed to extract .. the name's length; in a local header
    // zeros for what a descriptor gives.
    auto common = [&](bool local) {
      const bool zero = local && described;
      std::string c;
      putLe16(c, 10);
      putLe16(c, static_cast<std::uint16_t>(flags | (described ? 0x0008 : 0)));
      putLe16(c, 0);  // stored
      putLe16(c, e.time);
      putLe16(c, e.date);
      putLe32(c, zero ? 0 : crc32Of(e.data));
      putLe32(c, zero ? 0 : size);
      putLe32(c, zero ? 0 : size);
      putLe16(c, nameLength);
      return c;
    };
    out += std::string("PK\x03\x04", 4) + common(true);
    putLe16(out, static_cast<std::uint16_t>(extra.size() + e.zipLocalExtra.size()));
    out += e.name + extra + e.zipLocalExtra + e.data;
    if (described) {
      if (e.zipDescriptor == ZipDescriptor::kSigned) out += std::string("PK\x07\x08", 4);
      putLe32(out, crc32Of(e.data));
      putLe32(out, size);
      putLe32(out, size);
    }
    central += std::string("PK\x01\x02", 4);
    central.push_back(20);  // made by version 2.0
    central.push_back(static_cast<char>(e.zipHost >= 0 ? e.zipHost : host));
    central += common(false);
    putLe16(central, static_cast<std::uint16_t>(extra.size() + e.zipExtra.size()));
    putLe16(central, 0);  // comment length
    putLe16(central, 0);  // disk
    putLe16(central, 0);  // internal attributes
    // DOS attributes: directory or archive
    putLe32(central, e.zipAttributes >= 0 ? static_cast<std::uint32_t>(e.zipAttributes)
                                          : (e.name.ends_with('/') ? 0x10u : 0x20u));
    putLe32(central, offset);
    central += e.name + extra + e.zipExtra;
  }
  const auto count = static_cast<std::uint16_t>(entries.size());
  const auto start = static_cast<std::uint32_t>(out.size());
  out += central;
  out += std::string("PK\x05\x06", 4);
  putLe16(out, 0);
  putLe16(out, 0);
  putLe16(out, count);
  putLe16(out, count);
  putLe32(out, static_cast<std::uint32_t>(central.size()));
  putLe32(out, start);
  putLe16(out, 0);  // no comment
  return out;
}

std::string makeAmigaLoader(std::size_t codeBytes) {
  auto putBe32 = [](std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
  };
  constexpr std::uint32_t kHunkHeader = 0x3F3, kHunkCode = 0x3E9, kHunkEnd = 0x3F2;
  const auto longs = static_cast<std::uint32_t>(codeBytes / 4);
  std::string out;
  putBe32(out, kHunkHeader);
  putBe32(out, 0);  // no resident libraries
  putBe32(out, 1);  // one hunk, numbered 0 to 0
  putBe32(out, 0);
  putBe32(out, 0);
  putBe32(out, longs);
  putBe32(out, kHunkCode);
  putBe32(out, longs);
  std::string code;
  while (code.size() < codeBytes) code += "\x4e\x75-lh5-\x1a\x00-lh0-LhASFX";
  code.resize(codeBytes);
  out += code;
  putBe32(out, kHunkEnd);
  return out;
}

// The size must be at least 2 for the mark. The filler is the same on each call and stays below
// 0x80, so the 0xEA of an ARJ mark can't turn up in it.
std::string makeStub(std::size_t size) {
  std::string s(size, '\0');
  s[0] = 'M';
  s[1] = 'Z';
  for (std::size_t i = 32; i < size; ++i) s[i] = static_cast<char>((i * 7 + 3) & 0x7F);
  return s;
}

}  // namespace testing_support
