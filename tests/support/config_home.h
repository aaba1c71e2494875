#pragma once
// The user's settings folder set to a test's own (XDG_CONFIG_HOME) while it
// lives, the settings file read afresh; the old one afterwards.
#include <string>

namespace testing_support {

class ConfigHome {
 public:
  explicit ConfigHome(const std::string& folder);
  ~ConfigHome();
  ConfigHome(const ConfigHome&) = delete;
  ConfigHome& operator=(const ConfigHome&) = delete;

 private:
  std::string saved_;
  bool had_ = false;
};

}  // namespace testing_support
