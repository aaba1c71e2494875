#include "support/temp_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <stdexcept>

namespace testing_support {

TempFolder::TempFolder() {
  const char* tmp = std::getenv("TMPDIR");
  // An empty or relative TMPDIR gives way to /tmp, which keeps path_ valid if the working
  // directory changes.
  std::string pattern = std::string(tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp") + "/quelby-test-XXXXXX";
  // mkdtemp writes the chosen name over the X's in pattern's own buffer.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  namespace fs = std::filesystem;
  std::error_code ec;
  // A test may have taken the permissions away from folders inside.
  fs::permissions(path_, fs::perms::owner_all, ec);
  for (auto it = fs::recursive_directory_iterator(path_, fs::directory_options::skip_permission_denied, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    // Links are left out because permissions() follows them and would change a target outside the
    // folder.
    if (it->is_directory(ec) && !it->is_symlink(ec))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  fs::remove_all(path_, ec);
}

void TempFolder::makeFile(std::string_view name, std::uint64_t length, std::int64_t mtime) const {
  const int fd = ::open(file(name).c_str(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw std::runtime_error("cannot make " + file(name));
  const bool sized = length == 0 || ::ftruncate(fd, static_cast<off_t>(length)) == 0;
  ::close(fd);
  if (!sized) throw std::runtime_error("cannot size " + file(name));
  // The time comes last, since resizing the file would update it again.
  touch(name, mtime);
}

void TempFolder::touch(std::string_view name, std::int64_t mtime) const {
  const timespec times[2] = {{static_cast<time_t>(mtime), 0}, {static_cast<time_t>(mtime), 0}};
  ::utimensat(AT_FDCWD, file(name).c_str(), times, AT_SYMLINK_NOFOLLOW);
}

void TempFolder::makeFolder(std::string_view name) const {
  if (::mkdir(file(name).c_str(), 0755) != 0) throw std::runtime_error("cannot make folder " + file(name));
}

void TempFolder::makeLink(std::string_view target, std::string_view name) const {
  if (::symlink(std::string(target).c_str(), file(name).c_str()) != 0)
    throw std::runtime_error("cannot make link " + file(name));
}

EnvironmentVariable::EnvironmentVariable(const char* name, const std::string& value, void (*reread)())
    : name_(name), reread_(reread) {
  if (const char* old = std::getenv(name)) saved_ = old;
  ::setenv(name, value.c_str(), 1);
  if (reread_ != nullptr) reread_();
}

EnvironmentVariable::~EnvironmentVariable() {
  if (saved_)
    ::setenv(name_.c_str(), saved_->c_str(), 1);
  else
    ::unsetenv(name_.c_str());
  if (reread_ != nullptr) reread_();
}

TimeZone::TimeZone(const char* zone) : EnvironmentVariable("TZ", zone, [] { ::tzset(); }) {}

InFolder::InFolder(const std::string& folder) : saved_(std::filesystem::current_path()) {
  std::filesystem::current_path(folder);
}

InFolder::~InFolder() {
  std::error_code ignored;
  std::filesystem::current_path(saved_, ignored);
}

}  // namespace testing_support
