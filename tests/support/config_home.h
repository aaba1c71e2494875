#pragma once
// The user's settings folder set to a test's own (XDG_CONFIG_HOME) while it
// lives, the settings file read afresh; the old one afterwards.
#include <string>

#include "support/temp_folder.h"

namespace testing_support {

class ConfigHome : public EnvironmentVariable {
 public:
  explicit ConfigHome(const std::string& folder);
};

}  // namespace testing_support
