#include "catalogue/archive_page.h"

#include <algorithm>
#include <string>

#include "catalogue/name_text.h"

namespace catalogue {

host::CodePage guessArchivePage(frame::PageEvidence evidence, frame::ArchiveType type) {
  if (type == frame::ArchiveType::kLzh) evidence.suggest(host::CodePage::kCp932);
  return frame::guessCodePage(evidence);
}

void readEntriesInPage(lists::FileList& list, host::CodePage page, std::size_t count) {
  count = std::min(count, list.entries.size());
  for (std::size_t k = 0; k < count; ++k) {
    lists::PanelEntry& e = list.entries[k];
    if (!e.inCodePage()) continue;
    const std::string_view stored = e.storedName();
    e.setNames(list.texts, stored, pagedDisplayPath(stored, page, (e.flags & lists::PanelEntry::kDosSeparators) != 0));
  }
}

}  // namespace catalogue
