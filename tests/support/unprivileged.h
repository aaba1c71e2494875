#pragma once
// Permission bits hold for every user but root, which reads and enters any
// folder. A test of what an unreadable folder does runs its body in a child
// process under the unprivileged user id 65534 where it runs as root.
#include <functional>
#include <optional>
#include <string>

namespace testing_support {

// Runs `body` where permission bits hold (in this process unless it runs as
// root, else in a child under user and group 65534) and gives back what it
// returned. Nullopt where the ids cannot be changed or `folder` (made open
// to others here) cannot be entered under them. A body that throws or a
// child that ends without its answer gives back a text saying so.
std::optional<std::string> withoutPrivileges(const std::string& folder, const std::function<std::string()>& body);

}  // namespace testing_support
