// The parts of a path: the directory that holds it and its own name.
#include "host/api/path_parts.h"

#include <gtest/gtest.h>

namespace {

struct PathCase {
  std::string_view path;
  std::string_view directory;
  std::string_view name;
};

TEST(PathParts, DirectoryAndName) {
  const PathCase cases[] = {
      {"/home/ann/games.zip", "/home/ann", "games.zip"},
      {"/games.zip", "/", "games.zip"},
      {"/", "/", ""},
      {"games.zip", ".", "games.zip"},
      {"old/games.zip", "old", "games.zip"},
      {"/home/ann/", "/home/ann", ""},
  };
  for (const PathCase& c : cases) {
    EXPECT_EQ(host::directoryOf(c.path), c.directory) << c.path;
    EXPECT_EQ(host::nameOf(c.path), c.name) << c.path;
  }
}

}  // namespace
