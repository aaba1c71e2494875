#include "support/config_home.h"

#include <cstdlib>

#include "frame/settings_file.h"

namespace testing_support {

ConfigHome::ConfigHome(const std::string& folder) {
  if (const char* old = std::getenv("XDG_CONFIG_HOME")) {
    saved_ = old;
    had_ = true;
  }
  setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
  frame::readSettingsFile();
}

ConfigHome::~ConfigHome() {
  if (had_)
    setenv("XDG_CONFIG_HOME", saved_.c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
  frame::readSettingsFile();
}

}  // namespace testing_support
