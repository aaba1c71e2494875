#pragma once
// An archive's catalogue as text, without the screen (`quelby --list`): one
// member a line, tab-separated, or a JSON array. The same readers as the
// Archive panel's read it.
#include <string>
#include <string_view>

#include "catalogue/member.h"

namespace catalogue {

enum class ListingFormat { kLines, kJson };

// Host text made safe to print: valid UTF-8 as it stands, every control
// character and every byte that is not UTF-8 as '?'.
std::string printableText(std::string_view text);

// The one place that decides how a member's name reads in a listing: its
// display path as the panel shows it (read in the archive's code page),
// made printable.
std::string listedName(const Member& m);

struct Listing {
  bool ok = false;
  std::string text;   // the listing, when ok
  std::string error;  // one line, without the program's name, when not ok
};

// Reads the archive at `path` with the reader of its extension's type (any
// case; every type, whether or not its tools are installed); a ".exe" or any
// other name is tried with every reader in turn, as a self-extracting file
// is. Lines hold: stored path, original size, packed size, "YYYY-MM-DD
// HH:MM:SS" (local time; DOS date and time words as they stand), method,
// flags ("directory", "link", "encrypted" joined by ',', "-" for none).
// Names in a code page are read in the page chosen for the archive by
// `knownAs` (its absolute path) and its size, else in the page guessed.
Listing listArchive(const std::string& path, ListingFormat format, std::string_view knownAs);

}  // namespace catalogue
