#include "catalogue/catalogue_listing.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "catalogue/archive_page.h"
#include "catalogue/archive_panel.h"
#include "catalogue/name_text.h"
#include "catalogue/catalogue_reader.h"
#include "host/api/date_time.h"
#include "frame/settings_file.h"
#include "host/api/open_file.h"
#include "host/api/utf8.h"
#include "lists/archiver_table.h"

namespace catalogue {

namespace {

constexpr std::string_view kNoFlags = "-";

// The type to read `path` as: its extension's, else every reader in turn.
ArchiveType typeOfPath(const std::string& path) { return lists::typeOfName(path, true).value_or(ArchiveType::kExe); }

std::string dateTimeText(const Member& m, host::LocalClock& clock) {
  const host::DateTime t = m.unixTime ? clock.toLocal(*m.unixTime) : host::dosDateTime(m.dosDate, m.dosTime);
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
  return text;
}

std::string flagsOf(const Member& m) {
  std::string flags;
  auto add = [&](bool set, std::string_view word) {
    if (!set) return;
    if (!flags.empty()) flags += ',';
    flags += word;
  };
  add(m.isDirectory, "directory");
  add(m.isSymlink, "link");
  add(m.encrypted, "encrypted");
  return flags.empty() ? std::string(kNoFlags) : flags;
}

// A JSON string of printable text: only '"' and '\' need escaping.
void appendJsonString(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  out += '"';
}

// Lines (or JSON objects) made as the catalogue streams by, names in a
// code page read in `page`; a reader that fails after handing some over
// makes them go. The names' evidence of their page is gathered on the way.
class ListingSink : public MemberSink {
 public:
  ListingSink(ListingFormat format, host::CodePage page) : format_(format), page_(page) {}
  void put(const Member& m) override {
    noteName(evidence_, m);
    if (!m.inCodePage || page_ == host::CodePage::kCp437) return putLine(m);
    Member paged = m;
    readInCodePage(paged, page_);
    putLine(paged);
  }
  void drop() override {
    text_.clear();
    evidence_ = frame::PageEvidence{};
  }
  void expect(std::size_t count, std::size_t nameBytes) override {
    // A hint from the file: a damaged one must not make the listing ask for
    // more than a large real archive needs.
    constexpr std::size_t kLargestHint = 1u << 26;
    constexpr std::size_t kBytesPerLine = 48;
    const std::size_t lines = std::min(count, kLargestHint / kBytesPerLine);
    text_.reserve(std::min(kLargestHint, std::min(nameBytes, kLargestHint) + lines * kBytesPerLine));
  }
  std::string finish() {
    if (format_ == ListingFormat::kJson) text_ += text_.empty() ? "[]\n" : "\n]\n";
    return std::move(text_);
  }
  const frame::PageEvidence& evidence() const { return evidence_; }
  host::CodePage page() const { return page_; }

 private:
  void putLine(const Member& m) {
    const std::string path = listedName(m), size = std::to_string(m.size), packed = std::to_string(m.packedSize),
                      time = dateTimeText(m, clock_), method = printableText(m.method);
    if (format_ == ListingFormat::kLines) {
      for (const std::string_view field : {std::string_view(path), std::string_view(size), std::string_view(packed),
                                           std::string_view(time), std::string_view(method)}) {
        text_ += field;
        text_ += '\t';
      }
      text_ += flagsOf(m);
      text_ += '\n';
      return;
    }
    text_ += text_.empty() ? "[\n{\"path\": " : ",\n{\"path\": ";
    appendJsonString(text_, path);
    text_ += ", \"size\": " + size + ", \"packed\": " + packed + ", \"time\": ";
    appendJsonString(text_, time);
    text_ += ", \"method\": ";
    appendJsonString(text_, method);
    auto flag = [&](std::string_view key, bool value) {
      text_ += ", \"";
      text_ += key;
      text_ += value ? "\": true" : "\": false";
    };
    flag("directory", m.isDirectory);
    flag("link", m.isSymlink);
    flag("encrypted", m.encrypted);
    text_ += '}';
  }

  ListingFormat format_;
  host::CodePage page_;
  std::string text_;
  host::LocalClock clock_;
  frame::PageEvidence evidence_;
};

std::string errorLine(const std::string& path, std::string_view text) {
  return printableText(path) + ": " + std::string(text);
}

std::string errorLine(const std::string& path, int errorNumber) {
  return errorLine(path, errorNumber == host::kNotRegularFile ? "Not a regular file" : std::strerror(errorNumber));
}

}  // namespace

std::string printableText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    char32_t c = 0;
    std::size_t used = 1;
    if (host::decodeUtf8(text.substr(i), c, used) == host::Utf8Result::Valid && host::isPrintable(c))
      out.append(text, i, used);
    else
      out += '?';
    i += used;
  }
  return out;
}

std::string listedName(const Member& m) { return printableText(m.path); }

namespace {

// One read of the archive into `sink`; the type it was read as, or the
// error line.
std::optional<ArchiveType> readInto(const std::string& path, ListingSink& sink, std::string& error) {
  const int fd = host::openForReading(path);
  if (fd < 0) {
    error = errorLine(path, errno);
    return std::nullopt;
  }
  int ioError = 0;
  TypedCatalogue read;
  {
    ByteSource source(fd);
    const ArchiveType type = typeOfPath(path);
    read = readCatalogueFrom(
        source, type, type == ArchiveType::kExe,
        [&](int errorNumber) {
          if (ioError == 0) ioError = errorNumber;
        },
        &sink);
  }
  ::close(fd);
  if (!read.type) error = ioError != 0 ? errorLine(path, ioError) : errorLine(path, kUnrecognizedText);
  return read.type;
}

}  // namespace

Listing listArchive(const std::string& path, ListingFormat format, std::string_view knownAs) {
  Listing listing;
  struct stat st {};
  const std::optional<host::CodePage> chosen =
      ::stat(path.c_str(), &st) == 0 ? frame::rememberedCodePage(knownAs, static_cast<std::uint64_t>(st.st_size))
                                     : std::nullopt;
  ListingSink sink(format, chosen.value_or(host::CodePage::kCp437));
  const std::optional<ArchiveType> type = readInto(path, sink, listing.error);
  if (!type) return listing;
  listing.ok = true;
  // Without a choice, names are read in code page 437 as they stream by;
  // when their guess is another page, the archive is read again in it.
  const host::CodePage guess = chosen ? *chosen : guessArchivePage(sink.evidence(), *type);
  if (guess == sink.page()) {
    listing.text = sink.finish();
    return listing;
  }
  ListingSink again(format, guess);
  listing.ok = readInto(path, again, listing.error).has_value();
  if (listing.ok) listing.text = again.finish();
  return listing;
}

}  // namespace catalogue
