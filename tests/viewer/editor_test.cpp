// E hands the file to an editor found along PATH and views it again.
#include <sys/stat.h>

#include "viewer_fixture.h"
#include "viewer/goto_editor.h"

namespace viewer_test {

namespace {

// Runs the hand-over to an editor against small shell scripts in a private directory that becomes
// the whole of PATH, so no editor installed on the machine can be picked up. A test creates its
// scripts, sets the editor name, queues keys and checks, and then starts the view, which plays
// them. The result of the view and the recorded process calls show whether an editor ran. One test
// skips the view and asks editorCommand directly for the order of choice.
class EditorTest : public ViewerTest {
 protected:
  void SetUp() override {
    ViewerTest::SetUp();
    bin = dir / "bin";
    fs::create_directory(bin);
    savedPath = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", bin.c_str(), 1);
    for (const char* v : {"VISUAL", "EDITOR"}) {
      // The old value is copied into a string before unsetenv, which may invalidate the pointer
      // from getenv.
      if (const char* old = getenv(v)) saved.emplace_back(v, old);
      unsetenv(v);
    }
    session.host.procs().runForReal = true;
  }
  void TearDown() override {
    setenv("PATH", savedPath.c_str(), 1);
    for (auto& [k, v] : saved) setenv(k.c_str(), v.c_str(), 1);
    ViewerTest::TearDown();
  }
  // A stand-in editor: a shell script that writes its own name and
  // arguments over the file it is given (its last argument).
  void program(const std::string& name) {
    const fs::path p = bin / name;
    // The empty loop leaves the last argument, the file, in "last". The script gets by with shell
    // built-ins, since PATH leads to nothing but the test's own programs.
    writeFile(p, "#!/bin/sh\nfor last; do :; done\nprintf '%s\\n' \"edited by " + name + " $*\" > \"$last\"\n");
    chmod(p.c_str(), 0755);
  }
  void useEditor(const std::string& name) {
    // The name sits in a fixed-width field padded with blanks, so the fill removes the tail of a
    // longer earlier name. The copy checks no length: a name must fit the field.
    viewer::editorName.fill(' ');
    std::copy(name.begin(), name.end(), viewer::editorName.begin());
  }

  fs::path bin;
  std::string savedPath;
  std::vector<std::pair<std::string, std::string>> saved;
};

TEST_F(EditorTest, TheViewStartsAgainOnTheEditedText) {
  program("myedit");
  useEditor("myedit");
  const fs::path p = file("notes.txt", "before\nsecond\n");
  key(host::Key::Down);
  letter('e');
  check([&] {
    const std::string edited = "edited by myedit " + p.string();
    EXPECT_EQ(text(1, 0, static_cast<int>(edited.size())), edited);
    EXPECT_EQ(status(), "      1, 1");
    EXPECT_TRUE(term().fullScreen);
    EXPECT_EQ(term().leaves, 1);
  });
  letter('x');
  EXPECT_EQ(view(p), 1);
  ASSERT_EQ(session.host.procs().calls.size(), 1u);
  EXPECT_EQ(session.host.procs().calls[0].commandLine, "'" + (bin / "myedit").string() + "' '" + p.string() + "'");

  // In hex mode the view comes back in hex mode.
  letter('h');
  letter('e');
  check([&] { EXPECT_EQ(text(24, 7, 6), "[T][E]"); });
  letter('x');
  EXPECT_EQ(view(p), 1);
}

TEST_F(EditorTest, TheDefaultNameTriesVisualEditorAndSensibleEditorFirst) {
  program("vis");
  program("ed2");
  program("sensible-editor");
  program("edit");
  const std::string path = "/tmp/a b";
  std::string shown;
  setenv("VISUAL", "vis --wait", 1);
  setenv("EDITOR", "ed2", 1);
  // A value from VISUAL or EDITOR goes in as written, options included, while the file's path is
  // quoted because of its blank.
  EXPECT_EQ(viewer::editorCommand(path, shown), "vis --wait '/tmp/a b'");
  setenv("VISUAL", "no-such-editor", 1);
  EXPECT_EQ(viewer::editorCommand(path, shown), "ed2 '/tmp/a b'");
  unsetenv("VISUAL");
  unsetenv("EDITOR");
  EXPECT_EQ(viewer::editorCommand(path, shown), "'" + (bin / "sensible-editor").string() + "' '/tmp/a b'");
  fs::remove(bin / "sensible-editor");
  EXPECT_EQ(viewer::editorCommand(path, shown), "'" + (bin / "edit").string() + "' '/tmp/a b'");
  // A name set by the user is used alone, case kept.
  setenv("VISUAL", "vis", 1);
  // VISUAL names a program that exists here, so this result proves that the user's own name wins.
  program("MyEd");
  useEditor("MyEd");
  EXPECT_EQ(viewer::editorCommand(path, shown), "'" + (bin / "MyEd").string() + "' '/tmp/a b'");
  useEditor("12345678");
  // No such program exists: there is no command, but the name is still handed back for the
  // message.
  EXPECT_EQ(viewer::editorCommand(path, shown), std::nullopt);
  EXPECT_EQ(shown, "12345678");
}

TEST_F(EditorTest, AnEditorThatIsNotFoundOrAListingRunsNothing) {
  useEditor("nothere");
  const fs::path p = file("n.txt", "text\n");
  letter('e');
  check([&] {
    EXPECT_EQ(text(23, 1, 27), "Program 'nothere' not found");
    EXPECT_EQ(text(23, 31, 17), "* Press any key *");
  });
  letter('q');
  letter('x');
  EXPECT_EQ(view(p), 0);

  // The program can be found from here on, so the refusals below come from the EditorHandOff value
  // alone.
  program("nothere");
  std::string seen;
  letter('e');
  // The message is on screen just until the next key, so the screen is saved now and searched
  // after the view ends.
  check([&] { seen = testing_support::dump(0); });
  key(host::Key::Enter);
  check([&] { EXPECT_EQ(text(1, 0, 4), "text"); });
  letter('x');
  EXPECT_EQ(viewer::viewFile("Contents of a.zip", p.string(), viewer::EditorHandOff::Listing), 0);
  EXPECT_NE(seen.find("Can't edit archive listings"), std::string::npos) << seen;

  letter('e');
  check([&] { seen = testing_support::dump(0); });
  key(host::Key::Enter);
  letter('x');
  EXPECT_EQ(viewer::viewFile("a.txt from b.zoo", p.string(), viewer::EditorHandOff::NoWayBack), 0);
  EXPECT_NE(seen.find("Option unavailable"), std::string::npos) << seen;
  EXPECT_TRUE(session.host.procs().calls.empty());
}

TEST_F(EditorTest, AFileNamedLikeAListingIsEditedAsAnyOther) {
  program("myedit");
  useEditor("myedit");
  const fs::path p = file("Contents of old.zip.txt", "my notes\n");
  letter('e');
  check([&] {
    const std::string edited = "edited by myedit " + p.string();
    EXPECT_EQ(text(1, 0, static_cast<int>(edited.size())), edited);
  });
  letter('x');
  EXPECT_EQ(view(p), 1);
  EXPECT_EQ(session.host.procs().calls.size(), 1u);
}

}  // namespace
}  // namespace viewer_test
