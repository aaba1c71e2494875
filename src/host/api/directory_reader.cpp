#include "host/api/directory_reader.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <system_error>
#include <thread>

namespace host {

namespace {

constexpr std::size_t kBlockBytes = 128 * 1024;
// Entries to stat in one hand-over to a thread.
constexpr std::size_t kChunk = 512;
// Below this many stat calls the threads cost more than they save.
constexpr std::size_t kThreadsFrom = 4 * kChunk;
constexpr unsigned kMostThreads = 8;

bool isDotEntry(const char* n) { return n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0')); }

FileKind kindOfMode(mode_t mode) {
  switch (mode & S_IFMT) {
    case S_IFREG: return FileKind::Regular;
    case S_IFDIR: return FileKind::Directory;
    case S_IFLNK: return FileKind::Link;
    default: return FileKind::Other;
  }
}

FileKind kindOfType(unsigned char type) {
  switch (type) {
    case DT_UNKNOWN: return FileKind::Unknown;
    case DT_REG: return FileKind::Regular;
    case DT_DIR: return FileKind::Directory;
    case DT_LNK: return FileKind::Link;
    default: return FileKind::Other;
  }
}

bool wanted(const DirectoryQuery& q, FileKind k) { return (q.kinds & kindBit(k)) != 0; }

// What d_type leaves open: whether the entry needs a stat call, and whether
// it can be dropped without one.
struct FirstLook {
  bool keep;
  bool needsStat;
};

FirstLook firstLook(const DirectoryQuery& q, FileKind typeKind) {
  if (typeKind == FileKind::Unknown) return {true, true};
  if (typeKind == FileKind::Link && q.followLinks) return {true, true};
  return {wanted(q, typeKind), q.attributes};
}

void statEntry(int dirFd, const DirectoryQuery& q, DirectoryEntry& e) {
  struct stat st {};
  // The name is followed by its zero byte in the kernel's record.
  if (::fstatat(dirFd, e.name.data(), &st, q.followLinks ? 0 : AT_SYMLINK_NOFOLLOW) != 0) {
    e.error = errno;
    e.kind = FileKind::Unknown;
    return;
  }
  e.kind = kindOfMode(st.st_mode);
  if (!q.followLinks) e.link = e.kind == FileKind::Link;
  if (!q.attributes) return;
  e.size = static_cast<std::uint64_t>(st.st_size);
  e.mtime = static_cast<std::int64_t>(st.st_mtim.tv_sec);
  e.device = static_cast<std::uint64_t>(st.st_dev);
  e.inode = static_cast<std::uint64_t>(st.st_ino);
}

// The stat calls of one read. Chunks of entries are handed over as the
// names come in; once there are enough of them, threads take chunks while
// the calling thread goes on reading, and the calling thread helps whenever
// it waits. Invariant: an entry handed over is touched by no one but the
// thread that took its chunk, until drain() or finish() returns.
class StatCalls {
 public:
  StatCalls(int dirFd, const DirectoryQuery& query) : fd_(dirFd), query_(query) { filling_.reserve(kChunk); }
  StatCalls(const StatCalls&) = delete;
  StatCalls& operator=(const StatCalls&) = delete;
  ~StatCalls() { finish(); }

  // `e` must stay where it is until the next drain() or finish().
  void add(DirectoryEntry& e) {
    filling_.push_back(&e);
    if (filling_.size() < kChunk) return;
    handOver();
    if (threads_.empty() && handedOver_ >= kThreadsFrom) startThreads();
  }

  // Returns when every entry added so far has had its stat call.
  void drain() {
    if (!filling_.empty()) handOver();
    std::vector<DirectoryEntry*> chunk;
    while (take(chunk, false)) run(fd_, chunk);
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return chunks_.empty() && busy_ == 0; });
  }

  // drain(), and the threads end.
  void finish() {
    drain();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    ready_.notify_all();
    for (std::thread& t : threads_) t.join();
    threads_.clear();
  }

 private:
  void handOver() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      chunks_.push_back(std::move(filling_));
    }
    handedOver_ += kChunk;
    filling_ = {};
    filling_.reserve(kChunk);
    ready_.notify_one();
  }

  void startThreads() {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const unsigned count = std::min(kMostThreads, cores - 1);
    for (unsigned i = 0; i < count; ++i) {
      try {
        threads_.emplace_back([this] {
          // A descriptor of its own: the calls of threads that share one
          // all count its uses on one line of memory.
          const int own = ::openat(fd_, ".", O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
          const int fd = own >= 0 ? own : fd_;
          std::vector<DirectoryEntry*> chunk;
          while (take(chunk, true)) run(fd, chunk);
          if (own >= 0) ::close(own);
        });
      } catch (const std::system_error&) {
        break;  // fewer threads; the calling thread does the rest
      }
    }
  }

  // A chunk to stat into `chunk`; with `wait`, waits for one until finish().
  // False when there is none (to come).
  bool take(std::vector<DirectoryEntry*>& chunk, bool wait) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (wait) ready_.wait(lock, [this] { return !chunks_.empty() || done_; });
    if (chunks_.empty()) return false;
    chunk = std::move(chunks_.back());
    chunks_.pop_back();
    ++busy_;
    return true;
  }

  void run(int dirFd, const std::vector<DirectoryEntry*>& chunk) {
    for (DirectoryEntry* e : chunk) statEntry(dirFd, query_, *e);
    std::lock_guard<std::mutex> lock(mutex_);
    if (--busy_ == 0 && chunks_.empty()) idle_.notify_all();
  }

  const int fd_;
  const DirectoryQuery& query_;
  std::vector<DirectoryEntry*> filling_;
  std::size_t handedOver_ = 0;
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable ready_, idle_;
  std::vector<std::vector<DirectoryEntry*>> chunks_;  // guarded by mutex_
  int busy_ = 0;                                      // chunks being run; guarded by mutex_
  bool done_ = false;                                 // guarded by mutex_
};

// The names of a listing, each with its zero byte, in blocks that never move.
class NameStore {
 public:
  explicit NameStore(std::vector<std::unique_ptr<char[]>>& blocks) : blocks_(blocks) {}
  std::string_view keep(std::string_view name) {
    if (free_ < name.size() + 1) {
      blocks_.push_back(std::make_unique_for_overwrite<char[]>(kNameBlockBytes));
      next_ = blocks_.back().get();
      free_ = kNameBlockBytes;
    }
    char* const at = next_;
    std::copy(name.begin(), name.end(), at);
    at[name.size()] = '\0';
    next_ += name.size() + 1;
    free_ -= name.size() + 1;
    return {at, name.size()};
  }

 private:
  static constexpr std::size_t kNameBlockBytes = 256 * 1024;  // well above a name's 256 bytes
  std::vector<std::unique_ptr<char[]>>& blocks_;
  char* next_ = nullptr;
  std::size_t free_ = 0;
};

}  // namespace

DirectoryListing readDirectory(const std::string& path, const DirectoryQuery& query) {
  DirectoryListing out;
  const int flags = O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC | (query.refuseLinkedDirectory ? O_NOFOLLOW : 0);
  const int fd = ::open(path.c_str(), flags);
  if (fd < 0) {
    out.error = errno;
    return out;
  }
  struct stat self {};
  if (::fstat(fd, &self) == 0) {
    out.device = static_cast<std::uint64_t>(self.st_dev);
    out.inode = static_cast<std::uint64_t>(self.st_ino);
  }

  // The names with what d_type tells; the entries that need a stat call
  // get it on the way. A directory's size gives a first guess at its
  // count, so that the list seldom has to grow; before it grows, the stat
  // calls under way finish, since they hold places in it.
  std::vector<DirectoryEntry>& entries = out.entries;
  constexpr std::size_t kLargestGuess = std::size_t{1} << 18;  // a directory's size may be left from old entries
  entries.reserve(std::min(static_cast<std::size_t>(std::max<off_t>(self.st_size, 0)) / 24 + 16, kLargestGuess));
  NameStore names(out.nameBlocks);
  {
    const auto block = std::make_unique_for_overwrite<char[]>(kBlockBytes);
    StatCalls stats(fd, query);
    for (;;) {
      const ssize_t n = ::getdents64(fd, block.get(), kBlockBytes);
      if (n <= 0) {
        if (n < 0) out.error = errno;
        break;
      }
      for (ssize_t at = 0; at < n;) {
        // getdents64 fills the block with dirent64 records of d_reclen bytes each.
        const auto* record = reinterpret_cast<const dirent64*>(block.get() + at);
        at += record->d_reclen;
        if (isDotEntry(record->d_name)) continue;
        const std::string_view name(record->d_name);
        if (query.keepName && !query.keepName(name)) continue;
        const FileKind typeKind = kindOfType(record->d_type);
        const FirstLook look = firstLook(query, typeKind);
        if (!look.keep) continue;
        if (entries.size() == entries.capacity()) stats.drain();
        DirectoryEntry& e = entries.emplace_back();
        e.name = names.keep(name);
        e.kind = typeKind;
        e.link = typeKind == FileKind::Link;
        if (look.needsStat) stats.add(e);
      }
    }
    stats.finish();
  }
  ::close(fd);

  const auto unwanted = [&](const DirectoryEntry& e) { return !wanted(query, e.kind); };
  entries.erase(std::remove_if(entries.begin(), entries.end(), unwanted), entries.end());
  return out;
}

}  // namespace host
