// The one matcher of typed words: a table of names, of member paths, of
// catalogues and of files on disk.
#include "commands/name_patterns.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "support/catalogue_fixtures.h"
#include "support/temp_folder.h"

namespace commands {
namespace {

// The pattern of one typed word, as the prompt gives it.
NamePattern patternOf(const std::string& typed) {
  const auto words = typedPatterns(typed);
  EXPECT_TRUE(words && words->size() == 1) << typed;
  return words && !words->empty() ? (*words)[0] : NamePattern("");
}

// Typed words and the members they name in a catalogue: their stored names
// in the catalogue's order, and the word that names none ("" when every
// word names something).
struct MemberCase {
  const char* typed;
  std::vector<std::string> named;
  const char* unmatched;
};

void expectMembersNamed(const std::vector<StoredMember>& catalogue, const std::vector<MemberCase>& cases) {
  for (const MemberCase& c : cases) {
    SCOPED_TRACE(c.typed);
    const auto words = typedPatterns(c.typed);
    ASSERT_TRUE(words);
    const NamedByWords found = membersNamed(*words, catalogue);
    std::vector<std::string> names;
    for (const StoredMember* m : found.members) names.push_back(m->storedName);
    EXPECT_EQ(names, c.named);
    EXPECT_EQ(found.unmatched.value_or(""), c.unmatched);
  }
}

TEST(NamePatterns, ANameAgainstAWordWithoutPath) {
  struct Case {
    const char* typed;
    const char* name;
    bool matches;
  } const cases[] = {
      {"*.txt", "a.txt", true},
      {"*.txt", ".txt", true},
      {"*.txt", "a.TXT", false},  // letters in their own case
      {"*.txt", "a.txt.gz", false},
      {"*", ".profile", true},  // a leading dot is a character like any other
      {"*.*", "readme", false},
      {"?.txt", "\xC3\xA9.txt", true},  // one character, two bytes
      {"?.txt", "ab.txt", false},
      {"?", "\xE9", true},  // a byte that is no UTF-8 is one character
      {"??", "\xE9", false},
      {"[ab].txt", "b.txt", true},
      {"[ab].txt", "c.txt", false},
      {"[!ab].txt", "c.txt", true},
      {"[^ab].txt", "a.txt", false},
      {"[a-c]x", "bx", true},
      {"[a-c]x", "dx", false},
      {"[]]", "]", true},
      {"[!]]", "]", false},
      {"[\xC3\xA9]", "\xC3\xA9", true},
      {"a[1", "a[1", true},  // no closing bracket: the bracket is itself
      {"'*.txt'", "*.txt", true},
      {"'*.txt'", "a.txt", false},
      {"\\?.txt", "?.txt", true},
      {"\\?.txt", "a.txt", false},
      {"'a[1].txt'", "a[1].txt", true},
      {"'a[1].txt'", "a1.txt", false},
      {"a[1].txt", "a1.txt", true},
      {"'back\\slash'", "back\\slash", true},
      {"*a*b*c", "xaybzc", true},
      {"*ab", "aab", true},
      {"*ab", "aba", false},
      {"a**b", "ab", true},
      {"with\\ space.txt", "with space.txt", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " / " + c.name);
    EXPECT_EQ(patternOf(c.typed).matchesName(c.name), c.matches);
  }
}

TEST(NamePatterns, AMemberPathAgainstAWord) {
  struct Case {
    const char* typed;
    const char* path;
    bool named;
  } const cases[] = {
      // Without "/": the name at any depth, or a directory's.
      {"*.txt", "a.txt", true},
      {"*.txt", "sub/d.txt", true},
      {"*.txt", "sub/deep/e.txt", true},
      {"*.txt", "sub/d.dat", false},
      {"*.txt", "notes.txt/x.dat", true},  // a directory that matches brings its contents
      {"d.txt", "sub/d.txt", true},
      {"sub", "sub/", true},
      {"sub", "sub/a.txt", true},
      {"sub", "x/sub/a.txt", true},
      {"sub", "subway/a.txt", false},
      {"s*", "sub/d.txt", true},
      {"*", "../up.txt", true},
      // With "/": from the top, component by component; '*' stays in its component.
      {"sub/*.txt", "sub/d.txt", true},
      {"sub/*.txt", "sub/deep/e.txt", false},
      {"sub/*.txt", "x/sub/d.txt", false},
      {"sub/*", "sub/deep/e.txt", true},  // sub/deep holds it
      {"*/d.txt", "sub/d.txt", true},
      {"*/d.txt", "d.txt", false},
      {"*/*", "d.txt", false},
      {"/x.txt", "x.txt", true},
      {"/x.txt", "sub/x.txt", false},
      {"./x.txt", "x.txt", true},
      {"sub/", "sub/d.txt", true},
      {"sub/d.txt", "sub/d.txt/", true},
      // ZOO's directories start with "/": no component.
      {"sub/d.txt", "/sub/d.txt", true},
      {"/sub/*.txt", "/sub/d.txt", true},
      {"*.txt", "/sub/d.txt", true},
      {".", "x.txt", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " / " + c.path);
    EXPECT_EQ(patternOf(c.typed).namesPath(c.path), c.named);
  }
}

TEST(NamePatterns, MembersByStoredNameOrShownPathEachOnce) {
  // clang-format off
  std::vector<StoredMember> catalogue = {
      {"a.txt"},
      {"SUB\\D.TXT"},    // a DOS archive's separator
      {"back\\slash"},   // a Unix name with a backslash in it
      {"\x82t\x82.txt"},  // code page 437, shown converted
      {"sub/d.txt"},
      {"keep.dat"},
  };
  // clang-format on
  catalogue[3].shownPath = "\xC3\xA9t\xC3\xA9.txt";
  const std::vector<MemberCase> cases = {
      {"*.txt", {"a.txt", "\x82t\x82.txt", "sub/d.txt"}, ""},
      {"*.TXT", {"SUB\\D.TXT"}, ""},
      {"SUB/D.TXT", {"SUB\\D.TXT"}, ""},
      {"D.TXT", {"SUB\\D.TXT"}, ""},
      {"slash", {"back\\slash"}, ""},
      {"'back\\slash'", {"back\\slash"}, ""},
      {"\xC3\xA9t\xC3\xA9.txt", {"\x82t\x82.txt"}, ""},
      {"?t?.txt", {"\x82t\x82.txt"}, ""},
      {"a.txt *.txt a.txt", {"a.txt", "\x82t\x82.txt", "sub/d.txt"}, ""},  // each member once
      {"keep.dat none.* other", {"keep.dat"}, "none.*"},
      {"'*.txt'", {}, "*.txt"},
  };
  expectMembersNamed(catalogue, cases);
}

// Members whose names come from DOS and Windows machines (read in a code
// page) match whatever the case of their letters, as the tools there
// matched them; the names of Unix hosts keep theirs.
TEST(NamePatterns, DosNamesIgnoreTheCaseOfTheirLetters) {
  std::vector<StoredMember> catalogue = {
      {"README.TXT"}, {"SUB\\NOTES.DOC"}, {"\x8eL.TXT"}, {"Makefile"}, {"readme.md"}};
  for (std::size_t i = 0; i < 3; ++i) catalogue[i].inCodePage = true;
  catalogue[1].shownPath = "SUB/NOTES.DOC";
  catalogue[2].shownPath = "\xC3\x84L.TXT";  // code page 437's capital A with diaeresis
  const std::vector<MemberCase> cases = {
      {"readme.*", {"README.TXT", "readme.md"}, ""},
      {"*.txt", {"README.TXT", "\x8eL.TXT"}, ""},
      {"sub/*.doc", {"SUB\\NOTES.DOC"}, ""},
      {"[a-r]*.txt", {"README.TXT"}, ""},
      {"[R-S]eadme.txt", {"README.TXT"}, ""},
      {"\xC3\xA4l.txt", {"\x8eL.TXT"}, ""},  // the lower case of a letter beyond ASCII
      {"makefile", {}, "makefile"},
      {"README.MD", {}, "README.MD"},
  };
  expectMembersNamed(catalogue, cases);
}

TEST(NamePatterns, FilesOnDiskFromTheRunDirectory) {
  testing_support::TempFolder folder;
  for (const char* d : {"src", "src/sub", "src/sub/deep", "src/other"}) folder.makeFolder(d);
  for (const char* f : {"src/a.txt", "src/b.txt", "src/c.dat", "src/*.txt", "src/sub/d.txt", "src/sub/deep/e.txt",
                        "src/other/f.txt", "outside.txt"})
    folder.makeFile(f, 3);
  folder.makeFolder("src/dir.txt");
  folder.makeLink("a.txt", "src/lnk.txt");
  folder.makeLink("gone", "src/dead.txt");
  ASSERT_EQ(::mkfifo(folder.file("src/fifo.txt").c_str(), 0600), 0);
  const std::string src = folder.file("src");
  struct Case {
    std::string typed;
    std::vector<std::string> names;
    const char* unmatched;
  } const cases[] = {
      // Regular files and links to them; no directory, dangling link or FIFO.
      {"*.txt", {"*.txt", "a.txt", "b.txt", "lnk.txt"}, ""},
      {"'*.txt'", {"*.txt"}, ""},
      {"sub/*.txt", {"sub/d.txt"}, ""},
      {"*/*.txt", {"other/f.txt", "sub/d.txt"}, ""},
      {"*/*/*", {"sub/deep/e.txt"}, ""},
      {"./a.txt sub/../b.txt", {"a.txt", "b.txt"}, ""},
      {"a.txt [ab].txt", {"a.txt", "b.txt"}, ""},  // each file once
      {"'" + src + "/c.dat'", {"c.dat"}, ""},
      {"../outside.txt", {folder.file("outside.txt")}, ""},
      {"dir.txt", {}, "dir.txt"},
      {"c.dat nothing*", {"c.dat"}, "nothing*"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const auto words = typedPatterns(c.typed);
    ASSERT_TRUE(words);
    const FilesByWords found = filesNamed(*words, src);
    std::vector<std::string> names;
    for (const SourceFile& f : found.files) {
      names.push_back(f.name);
      EXPECT_EQ(f.size, 3u) << f.name;
    }
    EXPECT_EQ(names, c.names);
    EXPECT_EQ(found.unmatched.value_or(""), c.unmatched);
  }
}

}  // namespace
}  // namespace commands
