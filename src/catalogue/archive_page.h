#pragma once
// The code page an archive's names are read in, where the archive marks
// them as nothing else: the page the user chose for it (remembered by path
// and size in the settings file), else the guess from its names.
#include <cstdint>
#include <string_view>

#include "frame/archive_type.h"
#include "frame/code_page_guess.h"
#include "host/api/code_page.h"
#include "lists/panel_line.h"

namespace catalogue {

// The guess for an archive of `type` from the evidence of its names; the
// format's own word counts (most LZH archives were made in Japan).
host::CodePage guessArchivePage(frame::PageEvidence evidence, frame::ArchiveType type);

struct ArchivePage {
  host::CodePage page = host::CodePage::kCp437;
  bool chosen = false;  // the user's choice (remembered for the archive), not the guess
};

// Reads the display paths of the first `count` entries of `list` that are in
// a code page anew from their stored names, in `page` (the new texts join
// the list's store).
void readEntriesInPage(lists::FileList& list, host::CodePage page, std::size_t count);

}  // namespace catalogue
