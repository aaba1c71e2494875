/*
 * Tests the path helpers as pure text work: no folder or session is set up, and the working and
 * home directories are passed in as strings. resolveTypedPath() turns what was typed into an
 * absolute path, and the others take paths apart, join them and compare them.
 */
#include "files/dialog_paths.h"

#include <gtest/gtest.h>

namespace files {
namespace {

TEST(DialogPaths, ResolvesTypedPaths) {
  struct Case {
    const char* typed;
    const char* working;
    const char* home;
    const char* expected;
  };
  // Going up stops at the root: four ".." from "/tmp/w" give "/", not an error. Empty input gives
  // the working directory itself.
  const Case cases[] = {
      {"/usr/lib", "/tmp", "/home/u", "/usr/lib"},
      {"sub", "/tmp/w", "/home/u", "/tmp/w/sub"},
      {"sub dir/x y", "/tmp/w", "/home/u", "/tmp/w/sub dir/x y"},  // blanks are part of the name
      {"../other", "/tmp/w", "/home/u", "/tmp/other"},
      {"./a/./b/", "/tmp", "/home/u", "/tmp/a/b"},
      {"//a///b", "/", "/home/u", "/a/b"},
      {"../../../..", "/tmp/w", "/home/u", "/"},
      {"~", "/tmp", "/home/u", "/home/u"},
      {"~/", "/tmp", "/home/u", "/home/u"},
      {"~/docs/a.zip", "/tmp", "/home/u", "/home/u/docs/a.zip"},
      {"~user/x", "/tmp", "/home/u", "/tmp/~user/x"},  // only the user's own ~ is expanded
      {"~/x", "/tmp", "", "/tmp/~/x"},                 // no home known: taken literally
      {"a~/b", "/tmp", "/home/u", "/tmp/a~/b"},
      {"", "/tmp/w", "/home/u", "/tmp/w"},
      {"x", "/", "/home/u", "/x"},
      {"Mixed.ZIP", "/tmp", "/home/u", "/tmp/Mixed.ZIP"},  // case kept
  };
  for (const Case& c : cases) EXPECT_EQ(resolveTypedPath(c.typed, c.working, c.home), c.expected) << c.typed;
  // Longer than any field.
  const std::string deep = "/" + std::string(300, 'd') + "/" + std::string(300, 'e');
  // The result is 602 characters and must come back uncut.
  EXPECT_EQ(resolveTypedPath(std::string(300, 'e'), "/" + std::string(300, 'd'), ""), deep);
}

TEST(DialogPaths, ParentsJoinsAndContainment) {
  EXPECT_EQ(parentOf("/tmp/work"), "/tmp");
  EXPECT_EQ(parentOf("/tmp"), "/");
  EXPECT_EQ(parentOf("/"), "/");
  // The root already ends in a slash, so joining must not add a second one.
  EXPECT_EQ(joinPath("/", "a.zip"), "/a.zip");
  EXPECT_EQ(joinPath("/tmp", "a b.zip"), "/tmp/a b.zip");
  struct Case {
    const char* outer;
    const char* inner;
    bool contains;
  };
  // Whole components are compared, so "/tmp/ab" is not inside "/tmp/a" although the text begins
  // alike. A directory contains itself.
  const Case cases[] = {{"/tmp/a", "/tmp/a", true},    {"/tmp/a", "/tmp/a/b", true}, {"/tmp/a", "/tmp/ab", false},
                        {"/tmp/a/b", "/tmp/a", false}, {"/", "/tmp", true},          {"/tmp", "", false}};
  for (const Case& c : cases) EXPECT_EQ(pathContains(c.outer, c.inner), c.contains) << c.outer << " " << c.inner;
  EXPECT_TRUE(sameIgnoringCase(".ZiP", ".zip"));
  // A shared beginning is not enough; the lengths must match too.
  EXPECT_FALSE(sameIgnoringCase(".zip", ".zi"));
}

}  // namespace
}  // namespace files
