#pragma once
// Opening the files the viewer reads. The viewed file, the settings file and
// the program's own file all come from outside: any of them may be a FIFO, a
// device or a directory, and none of those may hold the program up.
#include <cstdint>
#include <string>

#include "host/api/open_file.h"

namespace viewer {

// The `error` of a special file that is not a directory.
constexpr int kNotRegular = host::kNotRegularFile;

struct RegularFile {
  int fd = -1;  // read-only, close-on-exec; -1 when the open failed
  std::int64_t size = 0;
  int error = 0;  // errno of a failed open, EISDIR for a directory, kNotRegular
};

// Opens `path` as host::openForReading does (never waiting on a FIFO
// without a writer, a terminal, a tape) and keeps it only when it is a
// regular file, its size read.
RegularFile openRegularFile(const std::string& path);
// "Error : " and the text of a failed open, in the message box.
void reportOpenFailure(int error);

// Reads exactly n bytes at `offset`. False with errno set on an error, and
// with EIO when the file ends sooner (it shrank under the view).
bool readFully(int fd, std::uint8_t* into, std::int64_t offset, std::int64_t n) noexcept;

}  // namespace viewer
