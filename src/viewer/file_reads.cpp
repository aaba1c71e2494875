#include "viewer/file_reads.h"

#include <cerrno>

#include "frame/errors.h"
#include "frame/screen.h"
#include "viewer/regular_file.h"
#include "viewer/viewer_prompts.h"
#include "viewer/viewer_settings.h"

namespace viewer {

void showReading(LoadReason reason) {
  if (reason == LoadReason::Search || reason == LoadReason::GoTo || reason == LoadReason::Print) return;
  const int background = colours.frameBackground + (reason == LoadReason::End ? frame::colour::kBlink : 0);
  frame::putText(kPage, "Reading", hintRow(), 15, 7, background, colours.frameForeground);
  frame::present();
}

int reportRead(int errorNumber) {
  frame::showSystemError(errorNumber);
  return -1;
}

int readExactly(int fd, std::uint8_t* into, std::int64_t offset, std::int64_t want) {
  return readFully(fd, into, offset, want) ? 0 : reportRead(errno);
}

}  // namespace viewer
