// The document's file when things go wrong: a file that takes its name only when it is whole,
// and standard streams that a file may not take the place of. (A document cut back to its last
// whole character when the disk fills: tests/front/session_test.cpp.)
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "document/outputfile.h"
#include "engine/errors.h"
#include "tests/document/runerror.h"
#include "tests/support/testsupport.h"

namespace vellicor::test {
namespace {

namespace fs = std::filesystem;

// The entries of a folder: no temporary file may be left behind.
int Entries(const fs::path& dir) {
  return static_cast<int>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

class OutputFileFaults : public ::testing::Test {
 protected:
  TempDir dir_;
};

TEST_F(OutputFileFaults, AReplacingFileTakesTheNameOnlyWhenClosed) {
  const std::string name = dir_.File("PARTY.RTF");
  WriteFile(name, "the older party");
  chmod(name.c_str(), 0640);
  {
    TOutputFile f;
    f.CreateReplacing(name);
    EXPECT_TRUE(f.Replacing());
    EXPECT_TRUE(f.Existed());
    f.Write("the new party");
    f.Flush();
    EXPECT_EQ(ReadFile(name), "the older party") << "a reader sees the old file until Close";
    f.Close();
  }
  EXPECT_EQ(ReadFile(name), "the new party");
  EXPECT_EQ(fs::status(name).permissions() & fs::perms::mask,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read)
      << "the new file keeps the mode of the one it replaced";
  EXPECT_EQ(Entries(dir_.Path()), 1);

  // Not closed (the run failed): the named file stays as it was, and the temporary file goes.
  {
    TOutputFile f;
    f.CreateReplacing(name);
    f.Write(std::string(200000, 'y'));  // beyond the buffer: it reaches the temporary file
  }
  EXPECT_EQ(ReadFile(name), "the new party");
  EXPECT_EQ(Entries(dir_.Path()), 1);
  TOutputFile discarded;
  discarded.CreateReplacing(dir_.File("NEW.RTF"));
  EXPECT_FALSE(discarded.Existed());
  discarded.Write("never seen");
  discarded.Discard();
  EXPECT_FALSE(fs::exists(dir_.File("NEW.RTF")));
  EXPECT_EQ(Entries(dir_.Path()), 1);
}

TEST_F(OutputFileFaults, ALinkIsFollowedAndAnythingButAFileIsWrittenDirectly) {
  fs::create_directory(dir_.File("docs"));
  const std::string target = dir_.File("docs/REAL.RTF");
  WriteFile(target, "old");
  fs::create_symlink("docs/REAL.RTF", dir_.File("LINK.RTF"));
  TOutputFile f;
  f.CreateReplacing(dir_.File("LINK.RTF"));
  f.Write("through the link");
  f.Close();
  EXPECT_TRUE(fs::is_symlink(dir_.File("LINK.RTF"))) << "the link stays a link";
  EXPECT_EQ(ReadFile(target), "through the link");
  // A link to a file not there yet creates the file it names.
  fs::create_symlink("docs/LATER.RTF", dir_.File("LATER-LINK.RTF"));
  f.CreateReplacing(dir_.File("LATER-LINK.RTF"));
  f.Write("later");
  f.Close();
  EXPECT_EQ(ReadFile(dir_.File("docs/LATER.RTF")), "later");
  EXPECT_TRUE(fs::is_symlink(dir_.File("LATER-LINK.RTF")));

  // A device is written as it comes.
  f.CreateReplacing("/dev/null");
  EXPECT_FALSE(f.Replacing());
  f.Write("gone");
  f.Close();
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  // Refusals are those of a file written in place, before anything is written.
  EXPECT_EQ(RunErrorCodeOf([&] { f.CreateReplacing(dir_.File("no-such-folder/X.RTF")); }), 3);
  EXPECT_EQ(RunErrorCodeOf([&] { f.CreateReplacing(dir_.File("docs")); }), 5) << "a folder";
  try {
    f.CreateReplacing(dir_.File("no-such-folder/X.RTF"));
  } catch (const RunError& e) {
    EXPECT_EQ(e.Detail(), dir_.File("no-such-folder/X.RTF") + ": No such file or directory")
        << "the message names the file asked for, not a temporary one";
  }
  if (geteuid() != 0) {  // the superuser writes read-only files
    const std::string locked = dir_.File("LOCKED.RTF");
    WriteFile(locked, "kept");
    chmod(locked.c_str(), 0444);
    EXPECT_EQ(RunErrorCodeOf([&] { f.CreateReplacing(locked); }), 5);
    EXPECT_EQ(ReadFile(locked), "kept");
  }
}

// Descriptors 0 to 2 closed at the start: they are opened on /dev/null, so a file opened later
// never takes the place of a standard stream.
TEST(StandardDescriptors, ClosedOnesAreOpenedOnDevNull) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(0);
    close(1);
    const int closed = OpenStandardDescriptors();
    struct stat out {
    }, null{};
    stat("/dev/null", &null);
    const bool on_null = fstat(1, &out) == 0 && out.st_rdev == null.st_rdev;
    const int file = open("/dev/null", O_WRONLY);
    _exit(closed == 3 && on_null && file > 2 && OpenStandardDescriptors() == 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
}  // namespace vellicor::test
