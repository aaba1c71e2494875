#include "viewer/line_index.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "viewer/display_lines.h"
#include "viewer/regular_file.h"

namespace viewer {

namespace {

// Pieces handed to a thread at a time.
constexpr std::int64_t kUnitPieces = 64;
// Bytes read on at a time past a unit to find the line feed that ends it.
constexpr std::int64_t kReadAhead = 4 << 10;
// At most this many pieces: the tables stay small in files of any size.
constexpr std::int64_t kMostPieces = std::int64_t{1} << 20;
constexpr unsigned kMostThreads = 16;

// One thread's view of the file: the bytes [from, end) in a buffer, read
// further on demand (a line may run far past a unit).
struct Window {
  Window(int file, std::int64_t fileSize) : fd(file), size(fileSize) {}
  int fd;
  std::int64_t size;
  std::int64_t from = 0, end = 0;
  std::vector<std::uint8_t> bytes;
  std::vector<std::uint32_t> lineStarts;  // scratch for indexLines

  bool load(std::int64_t start, std::int64_t upTo) {
    from = end = start;
    bytes.clear();
    return extend(upTo);
  }
  bool extend(std::int64_t upTo) {
    upTo = std::min(upTo, size);
    // Room for a line feed after the file's end.
    bytes.resize(std::max(bytes.size(), static_cast<std::size_t>(std::max(upTo, end) - from + 1)));
    if (upTo <= end) return true;
    if (!readFully(fd, bytes.data() + (end - from), end, upTo - end)) return false;
    end = upTo;
    return true;
  }
  // 1 + the place of the first line feed at or after p; size + 1 when there
  // is none. False on a read error.
  bool startAfterLineFeed(std::int64_t p, std::int64_t& start) {
    for (;;) {
      if (p < end) {
        const void* lf = std::memchr(bytes.data() + (p - from), kLineFeed, static_cast<std::size_t>(end - p));
        if (lf != nullptr) {
          start = from + (static_cast<const std::uint8_t*>(lf) - bytes.data()) + 1;
          return true;
        }
        p = end;
      }
      if (end >= size) {
        start = size + 1;
        return true;
      }
      if (!extend(end + kReadAhead)) return false;
    }
  }
};

// Runs `work` on `threads` threads; `wait` (when given) runs on the calling
// thread as they start and then about every 100 ms until all of them are
// done, and `stop()` once when it returns false (the threads are still
// waited for).
void runThreads(unsigned threads, const std::function<void()>& work, const LineIndex::Wait& wait,
                const std::function<void()>& stop) {
  std::mutex mutex;
  std::condition_variable done;
  unsigned running = threads;
  bool waiting = static_cast<bool>(wait);
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t)
    pool.emplace_back([&] {
      work();
      const std::lock_guard lock(mutex);
      --running;
      done.notify_one();
    });
  {
    std::unique_lock lock(mutex);
    for (bool due = waiting; running > 0;) {
      if (due) {
        lock.unlock();
        if (!wait()) {
          waiting = false;
          stop();
        }
        lock.lock();
      }
      due = !done.wait_for(lock, std::chrono::milliseconds(100), [&] { return running == 0; }) && waiting;
    }
  }
  for (std::thread& t : pool) t.join();
}

// The pieces of one build: where each starts and how many lines it holds,
// as the threads find them.
struct Pieces {
  std::int64_t bytes;  // at least, each
  std::int64_t size;   // the file's
  std::vector<std::int64_t> start, count;
};

// Counts the lines of pieces [first, last), whose bytes the window holds from
// before the first piece's start, into `pieces`. False on a read error.
bool countPieces(Window& window, Pieces& pieces, std::int64_t first, std::int64_t last, Decoding decoding, int width) {
  std::vector<std::uint32_t>& lineStarts = window.lineStarts;
  const std::int64_t size = pieces.size;
  const auto count = static_cast<std::int64_t>(pieces.start.size());
  std::int64_t a = 0;
  if (first > 0 && !window.startAfterLineFeed(first * pieces.bytes - 1, a)) return false;
  for (std::int64_t j = first; j < last; ++j) {
    std::int64_t b = size + 1;
    if (j + 1 < count && !window.startAfterLineFeed((j + 1) * pieces.bytes - 1, b)) return false;
    pieces.start[static_cast<std::size_t>(j)] = a;
    if (a <= size) {
      const bool final = b > size;
      const std::int64_t stop = final ? size : b;
      if (!window.extend(stop)) return false;
      std::uint8_t* data = window.bytes.data() + (a - window.from);
      std::int64_t length = stop - a;
      if (final) data[length++] = kLineFeed;
      indexLines(data, length, lineStarts, decoding, width);
      pieces.count[static_cast<std::size_t>(j)] = static_cast<std::int64_t>(lineStarts.size()) - 1;
    }
    a = b;
  }
  return true;
}

// The pieces of a file of `size` bytes, at least `leastBytes` each.
std::int64_t pieceBytesFor(std::int64_t size, std::int64_t leastBytes) {
  return std::max(leastBytes, (size + kMostPieces - 1) / kMostPieces);
}
std::int64_t pieceCount(std::int64_t size, std::int64_t pieceBytes) {
  return std::max<std::int64_t>(1, (size + pieceBytes - 1) / pieceBytes);
}

// A unit of a pass: the pieces [first, last), cut from the file's bytes
// [start, end) as their starts are found.
struct Unit {
  std::int64_t first, last, start, end;
};

// One pass over the file's units, in order, by up to kMostThreads threads,
// each with a window of its own: `body` returns false on a read error, which
// ends the pass (false, errno set). `wait` as in build.
bool forEachUnit(int fd, std::int64_t size, std::int64_t pieceBytes, const LineIndex::Wait& wait,
                 const std::function<bool(Window&, const Unit&)>& body) {
  const std::int64_t count = pieceCount(size, pieceBytes);
  std::atomic<std::int64_t> nextUnit{0};
  std::atomic<bool> failed{false};
  std::atomic<int> error{0};
  const auto work = [&] {
    Window window(fd, size);
    for (;;) {
      const std::int64_t first = nextUnit++ * kUnitPieces;
      if (first >= count || failed) break;
      const std::int64_t last = std::min(count, first + kUnitPieces);
      if (!body(window, Unit{first, last, first * pieceBytes, std::min(size, last * pieceBytes)})) {
        error = errno;
        failed = true;
      }
    }
  };
  const auto cores = std::max(1u, std::min(kMostThreads, std::thread::hardware_concurrency()));
  const auto stop = [&] {
    int none = 0;
    error.compare_exchange_strong(none, ECANCELED);
    failed = true;
  };
  runThreads(static_cast<unsigned>(std::min<std::int64_t>(cores, (count + kUnitPieces - 1) / kUnitPieces)), work, wait,
             stop);
  if (failed) errno = error;
  return !failed;
}

// The bytes of a unit a scan looks at: from `keep` bytes before it (an
// occurrence across two units is seen whole), not before the scan's start.
std::int64_t scanStartOf(const Unit& unit, std::int64_t keep, const LineIndex::Scan& scan) {
  return std::max(scan.from, std::max<std::int64_t>(0, unit.start - keep));
}

// Lowers `found` to where the unit's bytes start when they may hold a find
// of `scan`; the window holds them.
void scanUnit(const Window& window, const Unit& unit, std::int64_t keep, const LineIndex::Scan& scan,
              std::atomic<std::int64_t>& found) {
  const std::int64_t scanStart = scanStartOf(unit, keep, scan);
  if (unit.end <= scan.from || scanStart >= unit.end) return;
  const std::uint8_t* begin = window.bytes.data() + (scanStart - window.from);
  if (!mayHoldFind(begin, begin + (unit.end - scanStart), *scan.text, *scan.word)) return;
  std::int64_t seen = found.load();
  while (scanStart < seen && !found.compare_exchange_weak(seen, scanStart)) {
  }
}

}  // namespace

void LineIndex::clear() {
  pieceStart_.clear();
  firstLine_.clear();
  starts_.clear();
  indexed_ = SIZE_MAX;
  total_ = 0;
}

bool LineIndex::build(int fd, std::int64_t size, Decoding decoding, int width, const Wait& wait, Scan* scan) {
  clear();
  fd_ = fd;
  size_ = size;
  decoding_ = decoding;
  width_ = width;
  pieceBytes_ = pieceBytesFor(size, leastPieceBytes_);
  const std::int64_t count = pieceCount(size, pieceBytes_);
  // Piece j starts after the first line feed at or after byte j * pieceBytes - 1
  // (so that a piece that starts after a line feed keeps its place); past
  // the file's end when there is none. The piece that holds the file's end
  // closes its last line with a line feed, as the last block does.
  Pieces pieces{pieceBytes_, size, std::vector<std::int64_t>(static_cast<std::size_t>(count), 0),
                std::vector<std::int64_t>(static_cast<std::size_t>(count), 0)};
  const std::int64_t keep = scan != nullptr ? keptBetweenPieces(*scan->text) : 0;
  std::atomic<std::int64_t> found{INT64_MAX};
  const bool ok = forEachUnit(fd, size, pieceBytes_, wait, [&](Window& window, const Unit& unit) {
    if (!window.load(std::max<std::int64_t>(0, unit.start - std::max<std::int64_t>(keep, 1)), unit.end)) return false;
    if (scan != nullptr) scanUnit(window, unit, keep, *scan, found);
    return countPieces(window, pieces, unit.first, unit.last, decoding, width);
  });
  if (!ok) return false;
  if (scan != nullptr) scan->found = found == INT64_MAX ? -1 : found.load();
  // Only pieces that hold bytes, and the one that holds the file's end.
  for (std::size_t j = 0; j < pieces.start.size(); ++j) {
    const std::int64_t a = pieces.start[j];
    if (a > size) break;
    const std::int64_t b = j + 1 < pieces.start.size() ? pieces.start[j + 1] : size + 1;
    if (a == b) continue;
    pieceStart_.push_back(a);
    firstLine_.push_back(total_);
    total_ += pieces.count[j];
  }
  return true;
}

bool LineIndex::scanAlone(int fd, std::int64_t size, Scan& scan, const Wait& wait) {
  const std::int64_t keep = keptBetweenPieces(*scan.text);
  std::atomic<std::int64_t> found{INT64_MAX};
  const bool ok = forEachUnit(fd, size, pieceBytesFor(size, kPieceBytes), wait, [&](Window& window, const Unit& unit) {
    // Units before the start, and after one that may hold a find, have nothing to add.
    if (unit.end <= scan.from || found.load() <= unit.start) return true;
    if (!window.load(scanStartOf(unit, keep, scan), unit.end)) return false;
    scanUnit(window, unit, keep, scan, found);
    return true;
  });
  scan.found = found == INT64_MAX ? -1 : found.load();
  return ok;
}

bool LineIndex::indexPiece(std::size_t j) {
  if (indexed_ == j) return true;
  indexed_ = SIZE_MAX;
  const std::int64_t a = pieceStart_[j];
  const bool final = j + 1 == pieceStart_.size();
  const std::int64_t b = final ? size_ : pieceStart_[j + 1];
  buffer_.resize(static_cast<std::size_t>(b - a + 1));
  if (!readFully(fd_, buffer_.data(), a, b - a)) return false;
  std::int64_t length = b - a;
  if (final) buffer_[static_cast<std::size_t>(length++)] = kLineFeed;
  std::vector<std::uint32_t> local;
  indexLines(buffer_.data(), length, local, decoding_, width_);
  local.pop_back();  // the next piece's first line, or the start after the file's end
  starts_.resize(local.size());
  for (std::size_t i = 0; i < local.size(); ++i) starts_[i] = a + local[i];
  indexed_ = j;
  return true;
}

bool LineIndex::rank(std::int64_t offset, std::int64_t& count) {
  if (offset > size_) {
    count = total_;
    return true;
  }
  const auto after = std::upper_bound(pieceStart_.begin(), pieceStart_.end(), offset);
  const auto j = static_cast<std::size_t>(std::max<std::ptrdiff_t>((after - pieceStart_.begin()) - 1, 0));
  if (!indexPiece(j)) return false;
  count = firstLine_[j] + (std::lower_bound(starts_.begin(), starts_.end(), offset) - starts_.begin());
  return true;
}

bool LineIndex::startOf(std::int64_t n, std::int64_t& offset) {
  if (n >= total_) {
    offset = size_ + 1;
    return true;
  }
  const auto after = std::upper_bound(firstLine_.begin(), firstLine_.end(), n);
  const auto j = static_cast<std::size_t>((after - firstLine_.begin()) - 1);
  if (!indexPiece(j)) return false;
  offset = starts_[static_cast<std::size_t>(n - firstLine_[j])];
  return true;
}

}  // namespace viewer
