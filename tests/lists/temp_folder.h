#pragma once
// A temporary folder for tests of the lists: made fresh, removed with
// everything in it. Files get exact sizes and modification times.
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace lists_test {

class TempFolder {
 public:
  TempFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "lists-test-XXXXXX").string();
    path_ = ::mkdtemp(tmpl.data()) ? tmpl : std::string();
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }
  std::string at(const std::string& name) const { return path_ + "/" + name; }

  // A file of `length` bytes (sparse) modified at `mtime`.
  void file(const std::string& name, std::uint64_t length = 0, std::int64_t mtime = 1000000000) const {
    const std::string p = at(name);
    const int fd = ::open(p.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    if (fd < 0) return;
    if (length > 0 && ::ftruncate(fd, static_cast<off_t>(length)) != 0) {
      ::close(fd);
      return;
    }
    ::close(fd);
    touch(name, mtime);
  }
  void touch(const std::string& name, std::int64_t mtime) const {
    const timespec times[2] = {{static_cast<time_t>(mtime), 0}, {static_cast<time_t>(mtime), 0}};
    ::utimensat(AT_FDCWD, at(name).c_str(), times, AT_SYMLINK_NOFOLLOW);
  }
  void folder(const std::string& name) const { ::mkdir(at(name).c_str(), 0755); }
  void link(const std::string& target, const std::string& name) const {
    (void)::symlink(target.c_str(), at(name).c_str());
  }

 private:
  std::string path_;
};

// Runs the tests in UTC so that dates are fixed.
struct UtcZone {
  UtcZone() {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
  }
};

}  // namespace lists_test
