// Child programs with the real /bin/sh, the printer through a stand-in lpr,
// and the guardian of the private folder.
#include "host/posix/processes.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "host/posix/guardian.h"
#include "host/posix/spawn.h"
#include "support/temp_folder.h"

namespace {

using host::posix::PosixPrinter;
using host::posix::PosixProcesses;

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeExecutable(const std::string& path, const std::string& text) {
  // The stream is a temporary, closed at the end of this statement. The text is then on file
  // before the script is run, and Linux refuses to execute a file still open for writing.
  std::ofstream(path) << text;
  ::chmod(path.c_str(), 0755);
}

bool exists(const std::string& path) {
  struct stat st {};
  // lstat looks at the name itself, so a link counts as existing even when its target is gone.
  return ::lstat(path.c_str(), &st) == 0;
}

class TempFolder : public ::testing::Test {
 protected:
  testing_support::TempFolder temp;
  // Refers to temp, so temp must be declared first to be constructed before it.
  const std::string& dir = temp.path();
};

// Sets PATH for one test and puts it back afterwards.
class PathOverride {
 public:
  explicit PathOverride(const std::string& path) {
    const char* old = std::getenv("PATH");
    // Remembers whether PATH was set at all, since an empty PATH and an unset one aren't the same
    // to restore. The value is copied because setenv may invalidate the pointer from getenv.
    had_ = old != nullptr;
    if (old) old_ = old;
    ::setenv("PATH", path.c_str(), 1);
  }
  ~PathOverride() {
    if (had_)
      ::setenv("PATH", old_.c_str(), 1);
    else
      ::unsetenv("PATH");
  }

 private:
  bool had_ = false;
  std::string old_;
};

using Processes = TempFolder;

TEST_F(Processes, ExitCodesAreReported) {
  PosixProcesses p;
  struct Case {
    const char* line;
    int status;
  };
  // A command that can't be found still counts as started, because the shell ran and reported 127
  // itself. In the last case the shell kills itself, and signal 15 is reported the shell's way, as
  // 128 + 15 = 143.
  for (const Case& c : {Case{"true", 0}, Case{"exit 3", 3}, Case{"false", 1}, Case{"no-such-program-here", 127},
                        Case{"kill -TERM $$", 128 + SIGTERM}}) {
    const host::RunResult r = p.run(c.line, dir);
    EXPECT_TRUE(r.started) << c.line;
    EXPECT_EQ(r.status, c.status) << c.line;
  }
}

TEST_F(Processes, RunsInTheDirectory) {
  PosixProcesses p;
  ASSERT_TRUE(p.run("pwd > out.txt", dir).started);
  char real[4096];
  // pwd may print the resolved path, so links in the temporary folder's own path are resolved
  // before comparing.
  ASSERT_NE(::realpath(dir.c_str(), real), nullptr);
  EXPECT_EQ(readFile(dir + "/out.txt"), std::string(real) + "\n");
}

TEST_F(Processes, MissingDirectoryIsNotStarted) {
  PosixProcesses p;
  const host::RunResult r = p.run("true", dir + "/gone");
  // A failure to enter the directory is kept apart from an exit code: started is false and
  // errorNumber holds the cause.
  EXPECT_FALSE(r.started);
  EXPECT_EQ(r.errorNumber, ENOENT);
}

TEST_F(Processes, ChildPathHoldsOnlyAbsoluteEntries) {
  // An empty entry, including the one after the last colon, means the current directory, just as
  // "." does. Those and relative/bin are dropped, leaving the two absolute entries in order.
  PathOverride path("/usr/bin::.:relative/bin:/bin:");
  PosixProcesses p;
  ASSERT_EQ(p.run("printf %s \"$PATH\" > path.txt", dir).status, 0);
  EXPECT_EQ(readFile(dir + "/path.txt"), "/usr/bin:/bin");
}

TEST_F(Processes, ProgramInTheCurrentDirectoryIsNotFound) {
  writeExecutable(dir + "/planted", "#!/bin/sh\necho ran > ran.txt\n");
  PathOverride path(".:/usr/bin:/bin");
  PosixProcesses p;
  // The program lies in the directory the shell runs in, and PATH names "." first, yet the lookup
  // fails because the child's PATH was cleaned. The second check shows that the script left no
  // trace.
  EXPECT_EQ(p.run("planted", dir).status, 127);
  EXPECT_FALSE(exists(dir + "/ran.txt"));
}

TEST(SearchPath, Cleaning) {
  using host::cleanSearchPath;
  EXPECT_EQ(cleanSearchPath("/a:/b"), "/a:/b");
  EXPECT_EQ(cleanSearchPath(":/a::.:b:/c/:"), "/a:/c/");
  EXPECT_EQ(cleanSearchPath(""), "");
  EXPECT_EQ(cleanSearchPath(".:.."), "");
  EXPECT_EQ(cleanSearchPath("/usr/bin::.:bin:/bin:./x:/opt/a b"), "/usr/bin:/bin:/opt/a b");
}

TEST(ShellPrompt, BashRcSourcesTheUsersFileThenSetsThePrompt) {
  const std::string rc = PosixProcesses::bashRcText();
  const std::size_t source = rc.find(". \"$HOME/.bashrc\"");
  const std::size_t prompt = rc.find("PS1='Enter \"exit\" To Return To QUELBY\\n${PWD}>'");
  ASSERT_NE(source, std::string::npos);
  ASSERT_NE(prompt, std::string::npos);
  // Order matters: the last assignment to PS1 wins, so the user's file must come first.
  EXPECT_LT(source, prompt);
}

TEST_F(Processes, BashPromptShowsTheDirectoryAtPromptTime) {
  if (!exists("/bin/bash")) GTEST_SKIP() << "no bash";
  // HOME is pointed at the test folder, so its .bashrc is the one read and its PS1 must lose. The
  // folder named with $(x) shows that the prompt prints a directory name literally, without
  // running what it contains.
  const std::string rc = dir + "/rc";
  std::ofstream(rc) << PosixProcesses::bashRcText();
  std::ofstream(dir + "/.bashrc") << "PS1=overwritten\n";
  ::mkdir((dir + "/sub $(x)").c_str(), 0700);
  // Expand the prompt as bash would show it, after a cd.
  const std::string line =
      "HOME=" + dir +
      " /bin/bash --rcfile rc -i -c 'cd \"sub \\$(x)\"; printf %s \"${PS1@P}\"' > prompt.txt 2>/dev/null";
  PosixProcesses p;
  ASSERT_EQ(p.run(line, dir).status, 0);
  char real[4096];
  ASSERT_NE(::realpath(dir.c_str(), real), nullptr);
  std::string prompt = readFile(dir + "/prompt.txt");
  std::erase(prompt, '\r');  // bash ends the line with CR LF while line editing is on
  EXPECT_EQ(prompt, "Enter \"exit\" To Return To QUELBY\n" + std::string(real) + "/sub $(x)>");
}

using Printer = TempFolder;

TEST_F(Printer, PipesTheBytesToLpr) {
  writeExecutable(dir + "/lpr", "#!/bin/sh\ncat > \"$(dirname \"$0\")/printed\"\n");
  PathOverride path(dir + ":/usr/bin:/bin");
  PosixPrinter printer;
  int error = 0;
  std::string bytes = "line one\r\nline two\f";
  // A zero byte, like the CR LF and the form feed, must pass unchanged, so the data can't be
  // handled as a C string.
  bytes.push_back('\0');
  EXPECT_TRUE(printer.print(bytes, error));
  EXPECT_EQ(readFile(dir + "/printed"), bytes);
}

TEST_F(Printer, Failures) {
  PosixPrinter printer;
  int error = 0;
  {
    PathOverride path(dir);  // no lpr at all
    EXPECT_FALSE(printer.print("x", error));
    EXPECT_EQ(error, ENOENT);
  }
  // This lpr reads everything and then fails, so the error comes from its exit code and is
  // reported as EIO.
  writeExecutable(dir + "/lpr", "#!/bin/sh\ncat >/dev/null\nexit 2\n");
  {
    PathOverride path(dir + ":/usr/bin:/bin");
    error = 0;
    EXPECT_FALSE(printer.print("x", error));
    EXPECT_EQ(error, EIO);
  }
  // This one closes its input unread and exits with 0, so only the failed write can show that the
  // data was lost.
  writeExecutable(dir + "/lpr", "#!/bin/sh\nexec 0<&-\nexit 0\n");
  {
    PathOverride path(dir + ":/usr/bin:/bin");
    error = 0;
    // A megabyte can't sit in the pipe's buffer, so the write is bound to meet the closed end. It
    // must come back as EPIPE, not end the test by SIGPIPE.
    EXPECT_FALSE(printer.print(std::string(1 << 20, 'x'), error));  // more than a pipe holds
    EXPECT_EQ(error, EPIPE);
  }
}

using Guardian = TempFolder;

TEST_F(Guardian, RemovesTheFolderWhenItsOwnerIsKilled) {
  const std::string folder = dir + "/private";
  // The owner writes to this pipe once the guardian is in place, so the kill can't come before
  // there is anything to clean up.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t owner = ::fork();
  ASSERT_GE(owner, 0);
  if (owner == 0) {
    ::close(ready[0]);
    ::mkdir(folder.c_str(), 0700);
    ::mkdir((folder + "/$e").c_str(), 0700);
    std::ofstream(folder + "/$e/file") << "x";
    std::ofstream(folder + "/01234") << "y";
    ::symlink("/etc", (folder + "/link").c_str());
    host::posix::FolderGuardian guardian;
    if (!guardian.guard(folder)) ::_exit(1);
    const int guardianPid = guardian.guardianPid();
    [[maybe_unused]] ssize_t n = ::write(ready[1], &guardianPid, sizeof guardianPid);
    // The owner waits here to be killed. SIGKILL leaves it no chance to run a destructor, so the
    // folder can go only through the guardian.
    for (;;) ::pause();
  }
  ::close(ready[1]);
  int guardianPid = 0;
  // Blocks until the owner is ready. If the owner gives up early, its end closes and the short
  // read fails the check.
  ASSERT_EQ(::read(ready[0], &guardianPid, sizeof guardianPid), static_cast<ssize_t>(sizeof guardianPid));
  ::close(ready[0]);
  ASSERT_TRUE(exists(folder + "/$e/file"));
  ::kill(owner, SIGKILL);
  ::waitpid(owner, nullptr, 0);
  // The guardian works on its own time: wait for it, boundedly.
  for (int i = 0; i < 10000 && exists(folder); ++i) ::usleep(1000);
  EXPECT_FALSE(exists(folder));
  EXPECT_GT(guardianPid, 0);
  EXPECT_TRUE(exists("/etc"));  // the link was removed, not followed
}

// Listing a folder needs read permission and removing from it needs write and search permission,
// so removeTree must restore these rights before it can empty such folders.
TEST(RemoveTree, FoldersWithoutWriteOrReadRightsGoToo) {
  // As an ordinary user (the tests may run as root, whom no mode stops).
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The group goes first, because after the user is changed the process may no longer change it.
    // The exit codes 2, 3 and 1 tell apart a failure here, in creating the folder and in the
    // removal.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
    // An array and not a pointer to a literal, because mkdtemp writes the chosen name into it.
    char pattern[] = "/tmp/quelby-remove-XXXXXX";
    if (!::mkdtemp(pattern)) ::_exit(3);
    const std::string folder = pattern;
    ::mkdir((folder + "/$e").c_str(), 0700);
    ::mkdir((folder + "/$e/docs").c_str(), 0700);
    std::ofstream(folder + "/$e/docs/readme") << "x";
    ::mkdir((folder + "/$e/docs/deep").c_str(), 0700);
    std::ofstream(folder + "/$e/docs/deep/file") << "y";
    ::mkdir((folder + "/closed").c_str(), 0700);
    std::ofstream(folder + "/closed/file") << "z";
    ::chmod((folder + "/$e/docs/deep").c_str(), 0);  // neither readable nor writable
    ::chmod((folder + "/$e/docs").c_str(), 0555);    // read-only, as unzip may leave one
    ::chmod((folder + "/closed").c_str(), 0);
    ::_exit(host::posix::removeTree(folder) && !exists(folder) ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(Guardian, ReleaseRemovesAtOnce) {
  const std::string folder = dir + "/private";
  ::mkdir(folder.c_str(), 0700);
  std::ofstream(folder + "/file") << "x";
  host::posix::FolderGuardian guardian;
  ASSERT_TRUE(guardian.guard(folder));
  // No waiting loop follows, unlike after a kill: the folder must be gone when release() returns.
  guardian.release();
  EXPECT_FALSE(exists(folder));
}

}  // namespace
