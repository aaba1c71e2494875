/*
 * Clamps each request to the size found at construction, then answers it from the caller's memory,
 * from the buffered window, or by refilling that window with pread. One buffer serves all file
 * reads, so a reader must copy what it needs before asking again.
 */
#include "catalogue/byte_source.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace catalogue {

ByteSource::ByteSource(int fd) noexcept : fd_(fd) {
  struct stat st {};
  if (fstat(fd, &st) == 0 && st.st_size > 0) {
    size_ = static_cast<std::uint64_t>(st.st_size);
  } else if (fd >= 0) {
    // A pipe or device reports no size: seek to the end as the fallback.
    const off_t end = lseek(fd, 0, SEEK_END);
    // A failed seek returns -1 and leaves size 0, so every view is then empty, with no error set.
    size_ = end > 0 ? static_cast<std::uint64_t>(end) : 0;
  }
}

ByteSource::ByteSource(std::span<const std::uint8_t> bytes) noexcept : memory_(bytes), size_(bytes.size()) {}

std::optional<std::span<const std::uint8_t>> ByteSource::view(std::uint64_t offset, std::size_t n) noexcept {
  error_ = 0;
  if (offset >= size_) return std::span<const std::uint8_t>();
  n = static_cast<std::size_t>(std::min<std::uint64_t>(n, size_ - offset));
  if (fd_ < 0) return memory_.subspan(static_cast<std::size_t>(offset), n);

  if (offset >= bufferStart_ && offset + n <= bufferStart_ + bufferFill_) {
    return std::span<const std::uint8_t>(buffer_.data() + (offset - bufferStart_), n);
  }
  // With a read-ahead of 4096, 4 bytes asked for at offset 100 of a 1000-byte file read the
  // remaining 900.
  const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(std::max(n, readAhead_), size_ - offset));
  try {
    if (buffer_.size() < want) buffer_.resize(want);
  } catch (...) {
    error_ = ENOMEM;
    return std::nullopt;
  }
  std::size_t got = 0;
  while (got < want) {
    const ssize_t r = pread(fd_, buffer_.data() + got, want - got, static_cast<off_t>(offset + got));
    if (r < 0) {
      if (errno == EINTR) continue;
      error_ = errno;
      // The loop may have overwritten part of the old window, so it must no longer match a
      // request.
      bufferFill_ = 0;
      return std::nullopt;
    }
    if (r == 0) break;  // the file shrank under us: serve what is there
    got += static_cast<std::size_t>(r);
  }
  bufferStart_ = offset;
  bufferFill_ = got;
  return std::span<const std::uint8_t>(buffer_.data(), std::min(n, got));
}

}  // namespace catalogue
