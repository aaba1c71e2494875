#pragma once
// Opening a path that came from outside (a typed name, a panel entry, a
// settings file, an archive member) without ever waiting on it: a FIFO
// with no writer, a terminal or another device would block a plain open or
// the first read. Every such open goes through here.
#include <string>

#include "host/api/directory_reader.h"

namespace host {

// The error of a path that names something other than a regular file or a
// directory (a FIFO, a device, a socket). Not an errno value, so that it
// can be told in its own words; no system call ever sets it.
constexpr int kNotRegularFile = 1 << 20;

// Opens `path` read-only, close-on-exec, never as a controlling terminal,
// and keeps it only when it is a `want` (Regular or Directory); the
// descriptor blocks again for reads. -1 with errno set: the open's own
// error, EISDIR for a directory where a file is wanted, ENOTDIR for a file
// where a directory is wanted, kNotRegularFile for anything else.
int openForReading(const std::string& path, FileKind want = FileKind::Regular) noexcept;

}  // namespace host
