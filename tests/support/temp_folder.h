#pragma once
// The tests' temporary folder: made fresh under $TMPDIR (else /tmp) and
// removed with everything in it, folders made unreadable by a test
// included. Files get exact sizes and modification times. Beside it, what
// a test changes of the process for a while: an environment variable, the
// time zone, the process directory.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace testing_support {

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }
  // The full path of `name` in the folder.
  std::string file(std::string_view name) const { return path_ + "/" + std::string(name); }

  // A file of `length` bytes (sparse) modified at `mtime`.
  void makeFile(std::string_view name, std::uint64_t length = 0, std::int64_t mtime = 1000000000) const;
  // Sets the modification (and access) time of `name`, not following a link.
  void touch(std::string_view name, std::int64_t mtime) const;
  void makeFolder(std::string_view name) const;
  void makeLink(std::string_view target, std::string_view name) const;

 private:
  std::string path_;
};

// The environment variable `name` set to `value` while this lives, what it
// was (or its absence) afterwards; `reread`, when given, runs after each
// change, for what reads the variable only when asked.
class EnvironmentVariable {
 public:
  EnvironmentVariable(const char* name, const std::string& value, void (*reread)() = nullptr);
  ~EnvironmentVariable();
  EnvironmentVariable(const EnvironmentVariable&) = delete;
  EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

 private:
  std::string name_;
  std::optional<std::string> saved_;
  void (*reread_)();
};

// Runs a test (and the programs it starts) in the time zone `zone`, a TZ
// value; the zone before it comes back.
class TimeZone : public EnvironmentVariable {
 public:
  explicit TimeZone(const char* zone);
};

// Runs a test in UTC so that dates are fixed.
class UtcZone : public TimeZone {
 public:
  UtcZone() : TimeZone("UTC") {}
};

// The process directory is `folder` while this lives, and what it was afterwards.
class InFolder {
 public:
  explicit InFolder(const std::string& folder);
  ~InFolder();
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;

 private:
  std::filesystem::path saved_;
};

}  // namespace testing_support
