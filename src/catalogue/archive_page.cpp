#include "catalogue/archive_page.h"

#include <string>

#include "catalogue/name_text.h"
#include "frame/settings_file.h"

namespace catalogue {

host::CodePage guessArchivePage(frame::PageEvidence evidence, frame::ArchiveType type) {
  if (type == frame::ArchiveType::kLzh) evidence.suggest(host::CodePage::kCp932);
  return frame::guessCodePage(evidence);
}

ArchivePage pageOfArchive(std::string_view path, std::uint64_t size, const frame::PageEvidence& evidence,
                          frame::ArchiveType type) {
  if (const auto chosen = frame::rememberedCodePage(path, size)) return {*chosen, true};
  return {guessArchivePage(evidence, type), false};
}

void readEntriesInPage(lists::FileList& list, host::CodePage page) {
  lists::TextStore texts;
  std::string path;
  for (lists::PanelEntry& e : list.entries) {
    const std::string_view stored = e.storedName();
    if (e.inCodePage()) {
      path = pagedDisplayPath(stored, page, (e.flags & lists::PanelEntry::kDosSeparators) != 0);
      e.setNames(texts, stored, path);
    } else {
      e.setNames(texts, stored, e.path());
    }
  }
  list.texts = std::move(texts);
}

}  // namespace catalogue
