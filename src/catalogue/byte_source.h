#pragma once
// A bounded random-access reader over an archive file (pread into one
// buffer) or over bytes in memory. The catalogue readers see only this: every
// access is a view of at most the bytes that exist, so no reader can run past
// a buffer or past the end of the file.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace catalogue {

class ByteSource {
 public:
  // Reads the open descriptor `fd` (not owned, not closed) with pread; its
  // size is taken once, with fstat.
  explicit ByteSource(int fd) noexcept;
  // Reads `bytes`, which must outlive the source.
  explicit ByteSource(std::span<const std::uint8_t> bytes) noexcept;

  ByteSource(const ByteSource&) = delete;
  ByteSource& operator=(const ByteSource&) = delete;

  std::uint64_t size() const noexcept { return size_; }

  // Another source over the same descriptor or bytes, of the same size,
  // with a buffer of its own: one for each thread of a reader that reads
  // parts of the file at once.
  ByteSource share() const noexcept { return ByteSource(fd_, memory_, size_); }

  // Up to `n` bytes at `offset` (fewer at the end of the file, none past it).
  // The view stays valid until the next call. nullopt when the read failed;
  // error() then holds the errno (0 after a call that succeeded).
  std::optional<std::span<const std::uint8_t>> view(std::uint64_t offset, std::size_t n) noexcept;

  // Bytes read beyond a request when the buffer is refilled: small for
  // header chains that jump over member data, larger for one contiguous
  // catalogue (a ZIP central directory streams through 64 KB reads).
  void setReadAhead(std::size_t bytes) noexcept { readAhead_ = bytes; }

  int error() const noexcept { return error_; }

 private:
  ByteSource(int fd, std::span<const std::uint8_t> memory, std::uint64_t size) noexcept
      : fd_(fd), memory_(memory), size_(size) {}

  int fd_ = -1;
  std::span<const std::uint8_t> memory_;
  std::uint64_t size_ = 0;
  std::vector<std::uint8_t> buffer_;
  std::uint64_t bufferStart_ = 0;  // file offset of buffer_[0]
  std::size_t bufferFill_ = 0;     // valid bytes in buffer_
  std::size_t readAhead_ = 4096;
  int error_ = 0;
};

}  // namespace catalogue
