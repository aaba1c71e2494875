#include "support/config_home.h"

#include "frame/settings_file.h"

namespace testing_support {

ConfigHome::ConfigHome(const std::string& folder)
    : EnvironmentVariable("XDG_CONFIG_HOME", folder, [] { frame::readSettingsFile(); }) {}

}  // namespace testing_support
