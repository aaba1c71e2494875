#pragma once
// The Archive panel (window 17): loading it from the selected archive's
// catalogue, and the state that goes with it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/byte_source.h"
#include "catalogue/member.h"
#include "frame/archive_type.h"
#include "frame/code_page_guess.h"
#include "host/api/date_time.h"
#include "lists/panel_line.h"

namespace catalogue {

using frame::ArchiveType;

// (Re)loads the Archive panel from `name` read as archive type `type`
// (kExe for a self-extracting program: every reader is tried).
// `interactive` is true when the archive selection dialog tries a candidate:
// then an unreadable or unrecognised file is refused (-1, after telling the
// user) and the panel is left as it was; the caller copies the name into
// archiveName on 0. A reload (false) keeps the tags of unchanged members and
// the scroll position, clamped, and drops the selection of a file no reader
// recognises. Returns 0 when the panel shows the candidate or a status text.
int loadArchivePanel(const std::string& name, ArchiveType type, bool interactive);

// What readCatalogue found: the member count, or -1 when no reader
// recognised the file; and whether the archive is damaged (the members are
// those read before the damage).
struct CatalogueRead {
  int count = -1;
  bool damaged = false;
  frame::PageEvidence evidence;  // of the names, for the guess of the archive's code page
  // The page the names in a code page were read in: the one known, else
  // the guess (made as soon as the evidence is complete).
  host::CodePage page = host::CodePage::kCp437;
};

// Reads the catalogue of the open archive into `list` (replacing what it
// held): the reader of `type` and, for a self-extracting program, every
// lower type in turn. Sets archiveType to the type whose reader succeeded.
// The list's lengthTotal is the sum of the members' packed sizes; none is
// tagged. The list is empty when no reader recognised the file; each
// failed read is reported with showSystemError. A long catalogue is read on
// up to `threads` threads where its reader can (0: what its length is
// worth), into the same list for any number.
CatalogueRead readCatalogue(ByteSource& source, ArchiveType type, bool selfExtracting, lists::FileList& list,
                            std::optional<host::CodePage> known = std::nullopt, unsigned threads = 0);

// Adds the Archive panel's entry of `member` to `list`: its stored name and
// display path, read in `page` where it is in a code page (and so marked); a DOS
// time shown as its words stand, a
// Unix time in local time; the packed size as its length, added to
// lengthTotal.
void addArchiveEntry(lists::FileList& list, const Member& member, host::LocalClock& clock,
                     host::CodePage page = host::CodePage::kCp437);

// Makes room in `entries` for entry number `index`; a refused allocation is
// the fatal "Allocation error".
void ensureArchiveCapacity(std::vector<lists::PanelEntry>& entries, std::size_t index);

// A name names a self-extracting program when its extension is "exe" (any case).
bool isSelfExtractingName(std::string_view name);

// Status texts shown in a message box.
inline constexpr std::string_view kSfxMissingText = "SFX file does not exist";
inline constexpr std::string_view kUnrecognizedText = "File is unrecognized";
// "Damaged archive: 3 members found" (one member: "1 member found").
std::string damagedArchiveText(int count);

}  // namespace catalogue
