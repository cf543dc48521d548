// The document's file when things go wrong: a file that takes its name only when it is whole,
// and standard streams that a file may not take the place of. (A document cut back to its last
// whole character when the disk fills: tests/front/session_test.cpp.)
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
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

// -o may not defeat the kernel's guard on links: in a sticky folder that anyone may write, a
// link is followed only when it belongs to this user or to the folder's owner, also where the
// system does not enforce it; a dangling one refused there creates nothing.
TEST_F(OutputFileFaults, ALinkIsFollowedOnlyWhereProtectedLinksAllowIt) {
  if (geteuid() != 0) GTEST_SKIP() << "links of another user need the superuser to make";
  const std::string kept = dir_.File("ROOT-ONLY.RTF");
  struct Case {
    mode_t folder_mode;
    uid_t folder_owner, link_owner;
    bool followed;
  } cases[] = {
      {01777, 0, 65534, false},     // another user's link in a /tmp
      {01777, 65534, 65534, true},  // the folder's owner's link
      {01777, 65534, 0, true},      // this user's link
      {0777, 0, 65534, true},       // not sticky
      {01755, 0, 65534, true},      // not open to all
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string folder = dir_.File("shared" + std::to_string(++n));
    fs::create_directory(folder);
    chmod(folder.c_str(), c.folder_mode);
    ASSERT_EQ(chown(folder.c_str(), c.folder_owner, 0), 0);
    WriteFile(kept, "kept");
    for (const std::string link : {"/LINK.RTF", "/DANGLING.RTF"}) {
      const std::string target = link == "/LINK.RTF" ? kept : dir_.File("CREATED.RTF");
      fs::create_symlink(target, folder + link);
      ASSERT_EQ(lchown((folder + link).c_str(), c.link_owner, c.link_owner), 0);
      TOutputFile f;
      const int code = RunErrorCodeOf([&] {
        f.CreateReplacing(folder + link);
        f.Write("written");
        f.Close();
      });
      const std::string how =
          folder + link + " in a folder of mode " + std::to_string(c.folder_mode);
      EXPECT_EQ(code, c.followed ? 0 : 5) << how;
      EXPECT_EQ(RunErrorCodeOf([&] { f.Create(folder + link); }), c.followed ? 0 : 5) << how;
      f.Discard();
      if (link == "/DANGLING.RTF") {
        EXPECT_EQ(fs::exists(target), c.followed) << how;
      } else {
        EXPECT_EQ(ReadFile(kept) == "kept", !c.followed) << how;
      }
      fs::remove(dir_.File("CREATED.RTF"));
    }
  }
  try {
    TOutputFile f;
    f.CreateReplacing(dir_.File("shared1/LINK.RTF"));
  } catch (const RunError& e) {
    EXPECT_EQ(e.Detail(), dir_.File("shared1/LINK.RTF") + ": not followed: the symbolic link " +
                              dir_.File("shared1/LINK.RTF") +
                              " belongs to another user, in a sticky folder that anyone may "
                              "write, where the system's protected links are not followed");
  }
}

// A folder in the build tree: the system's temporary folder may be a tmpfs without user
// extended attributes.
class BuildTreeDir {
 public:
  BuildTreeDir() {
    std::string tmpl = (fs::current_path() / "rights-XXXXXX").string();
    if (mkdtemp(tmpl.data()) != nullptr) path_ = tmpl;
  }
  ~BuildTreeDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  BuildTreeDir(const BuildTreeDir&) = delete;
  BuildTreeDir& operator=(const BuildTreeDir&) = delete;
  [[nodiscard]] std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// An access ACL as the kernel keeps it (system.posix_acl_access): a version, then entries of a
// tag, the rights and an id.
std::string RawAcl(
    std::initializer_list<std::tuple<std::uint16_t, std::uint16_t, std::uint32_t>> e) {
  std::string raw;
  const auto put = [&raw](std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) raw += static_cast<char>((v >> (8 * i)) & 0xff);
  };
  put(2, 4);
  for (const auto& [tag, perm, id] : e) {
    put(tag, 2);
    put(perm, 2);
    put(id, 4);
  }
  return raw;
}

std::string Attribute(const std::string& path, const char* name) {
  std::string value(4096, '\0');
  const ssize_t n = getxattr(path.c_str(), name, value.data(), value.size());
  return n < 0 ? "(none)" : value.substr(0, static_cast<std::size_t>(n));
}

// Replacing a file keeps its rights: the mode, the ACL and the extended attributes, and gives
// the owning group no more than it had (the ACL's mask stands in the mode's group bits).
TEST(OutputFileRights, AReplacedFileKeepsItsAclAndAttributes) {
  const BuildTreeDir dir;
  const std::string name = dir.File("PARTY.RTF");
  WriteFile(name, "the older party");
  chmod(name.c_str(), 0640);
  constexpr std::uint32_t kAny = 0xffffffff;
  // user::rw- user:65534:rw- group::r-- mask::rw- other::---
  const std::string acl = RawAcl(
      {{0x01, 6, kAny}, {0x02, 6, 65534}, {0x04, 4, kAny}, {0x10, 6, kAny}, {0x20, 0, kAny}});
  if (setxattr(name.c_str(), "user.vellicor.note", "kept", 4, 0) != 0 ||
      setxattr(name.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0) {
    GTEST_SKIP() << "the build tree's file system refuses user attributes or ACLs";
  }
  struct stat before {};
  stat(name.c_str(), &before);
  TOutputFile f;
  f.CreateReplacing(name);
  f.Write("the new party");
  f.Close();
  EXPECT_EQ(ReadFile(name), "the new party");
  EXPECT_EQ(f.Note(), "") << "replaced, not written over";
  struct stat after {};
  stat(name.c_str(), &after);
  EXPECT_NE(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(Attribute(name, "system.posix_acl_access"), acl);
  EXPECT_EQ(Attribute(name, "user.vellicor.note"), "kept");

  // Without an ACL the group keeps its own bits.
  removexattr(name.c_str(), "system.posix_acl_access");
  chmod(name.c_str(), 0640);
  f.CreateReplacing(name);
  f.Write("again");
  f.Close();
  stat(name.c_str(), &after);
  EXPECT_EQ(after.st_mode & 07777, 0640U);
  EXPECT_EQ(Attribute(name, "system.posix_acl_access"), "(none)");
}

// A file of several links is written over in place once whole, so that every name has the new
// document; when that copy fails the new document is kept and named.
TEST(OutputFileRights, AFileOfSeveralLinksIsWrittenOverInPlace) {
  const BuildTreeDir dir;
  const std::string name = dir.File("PARTY.RTF");
  const std::string other = dir.File("ALSO.RTF");
  WriteFile(name, "the older party, longer than the new one");
  ASSERT_EQ(link(name.c_str(), other.c_str()), 0);
  struct stat before {};
  stat(name.c_str(), &before);
  TOutputFile f;
  f.CreateReplacing(name);
  EXPECT_TRUE(f.Replacing());
  EXPECT_EQ(f.Note(), name +
                          " has 2 links: it is written over in place once the new document is "
                          "whole");
  f.Write("the new party");
  f.Flush();
  EXPECT_EQ(ReadFile(name), "the older party, longer than the new one") << "not before Close";
  f.Close();
  EXPECT_EQ(ReadFile(other), "the new party");
  struct stat after {};
  stat(name.c_str(), &after);
  EXPECT_EQ(after.st_ino, before.st_ino);

  // Not closed: as it was.
  {
    TOutputFile failed;
    failed.CreateReplacing(name);
    failed.Write(std::string(200000, 'y'));
  }
  EXPECT_EQ(ReadFile(other), "the new party");

  // The copy over it fails (the file takes appends only): the new document is kept and named.
  const int fd = open(name.c_str(), O_RDONLY);
  int flags = 0;
  bool append_only = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  flags |= FS_APPEND_FL;
  append_only = append_only && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  if (append_only) {
    f.CreateReplacing(name);
    f.Write("the newest party");
    std::string message;
    try {
      f.Close();
    } catch (const RunError& e) {
      message = e.Detail();
    }
    flags &= ~FS_APPEND_FL;
    ioctl(fd, FS_IOC_SETFLAGS, &flags);
    const std::string said = name + ": Operation not permitted; the new document is kept as ";
    ASSERT_EQ(message.substr(0, said.size()), said);
    const std::string kept = message.substr(said.size());
    EXPECT_EQ(ReadFile(kept), "the newest party");
    EXPECT_EQ(fs::path(kept).extension(), ".RTF");
    fs::remove(kept);
  }
  close(fd);
  if (!append_only) GTEST_SKIP() << "no append-only files here: the failed copy is not tried";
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
