// The document's file when things go wrong: a file that takes its name only when it is whole,
// a document cut back to its last whole character when the disk fills, and standard streams
// that a file may not take the place of.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "document/document.h"
#include "document/outputfile.h"
#include "document/plaintext.h"
#include "document/rtf.h"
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

// A character's block as the generator hands it over: one write.
std::string Block(int n) {
  return "\\par \r\n\\tab \\plain\\b\\f8 Character " + std::to_string(n) + "\\plain\\f8 " +
         std::string(900, 'x') + "\\par \r\n";
}

// Files may grow to this size while it lives; writes beyond fail with EFBIG, as on a full disk.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lower = old_;
    lower.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lower);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, old_handler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
  void (*old_handler_)(int) = nullptr;
};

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

// The disk fills in the middle of a character: the document is cut back to the end of the last
// whole one and gets its trailer, in a file written in place and in a replacing one.
TEST_F(OutputFileFaults, AFullDiskLeavesWholeCharactersAndTheTrailer) {
  for (const bool replacing : {false, true}) {
    SCOPED_TRACE(replacing ? "replacing" : "in place");
    const std::string name = dir_.File(replacing ? "R.RTF" : "P.RTF");
    TOutputFile file;
    TDocument document(file);
    std::string whole;
    int failed_at = 0;
    {
      FileSizeLimit limit(20000);
      if (replacing) {
        file.CreateReplacing(name);
      } else {
        file.Create(name);
      }
      document.Open();
      try {
        for (int n = 1; n <= 100; ++n) {
          failed_at = n;
          document.Write(Block(n));
          file.Flush();  // as a long run does, buffer by buffer
          whole += Block(n);
        }
        ADD_FAILURE() << "the limit was never reached";
      } catch (const RunError& e) {
        EXPECT_EQ(e.Code(), 101);
        EXPECT_EQ(e.Detail(), name + ": File too large");
      }
      EXPECT_TRUE(document.CutBackAfterFailure());
      EXPECT_EQ(document.Characters(), static_cast<std::uint64_t>(failed_at - 1));
      file.Close();
    }
    EXPECT_GT(failed_at, 2);
    EXPECT_EQ(ReadFile(name), std::string(kRtfHeader) + whole + "}");
  }

  // The desktop program's document: the same where its fatal stop ends it, and nothing is open
  // after it.
  const std::string name = dir_.File("DESKTOP.RTF");
  {
    FileSizeLimit limit(20000);
    OpenOutputDocument(name);
    try {
      for (int n = 1; n <= 100; ++n) OutputFile.Write(Block(n));
    } catch (const RunError&) {
    }
    EXPECT_TRUE(OutputFile.EndAfterError());
  }
  EXPECT_FALSE(OutputOpen());
  EXPECT_FALSE(OutputFile.EndAfterError()) << "nothing left to end";
  const std::string doc = ReadFile(name);
  EXPECT_EQ(doc.rfind(std::string(kRtfHeader), 0), 0u);
  EXPECT_EQ(doc.back(), '}');
  std::string blocks;
  std::uint64_t count = 0;
  while (blocks.size() + kRtfHeader.size() + 1 < doc.size())
    blocks += Block(static_cast<int>(++count));
  EXPECT_EQ(doc, std::string(kRtfHeader) + blocks + "}") << "whole blocks";
  EXPECT_EQ(OutputFile.Characters(), count);

  // A trailer that cannot be written: Close reports it, and nothing is open after it.
  const std::string full = dir_.File("FULL.RTF");
  OpenOutputDocument(full);
  {
    FileSizeLimit limit(kRtfHeader.size());
    EXPECT_EQ(RunErrorCodeOf([] { CloseOutputDocument(); }), 101);
  }
  EXPECT_FALSE(OutputOpen());
  EXPECT_EQ(ReadFile(full), std::string(kRtfHeader));
}

// A sink that takes a number of bytes and then refuses, and can be cut within what it took.
class FullSink final : public TTextSink {
 public:
  explicit FullSink(std::size_t room, bool cuttable = true) : room_(room), cuttable_(cuttable) {}
  void Write(std::string_view bytes) override {
    const std::size_t fits = std::min(bytes.size(), room_ - std::min(room_, held_.size()));
    held_.append(bytes.substr(0, fits));
    if (fits < bytes.size()) throw RunError(101, "full");
  }
  bool CutBack(std::uint64_t size) noexcept override {
    if (!cuttable_ || size > held_.size()) return false;
    held_.resize(size);
    room_ = held_.size() + 1;  // room for the trailer, as after a cut on a full disk
    return true;
  }
  const std::string& Held() const { return held_; }

 private:
  std::size_t room_;
  bool cuttable_;
  std::string held_;
};

TEST(DocumentCutBack, ToTheLastWholeWriteTheSinkHolds) {
  const std::string header(kRtfHeader);
  // Full in the middle of the third block.
  FullSink sink(header.size() + 2 * Block(1).size() + 100);
  TDocument doc(sink);
  doc.Open();
  doc.Write(Block(1));
  doc.Write(Block(2));
  EXPECT_EQ(RunErrorCodeOf([&] { doc.Write(Block(3)); }), 101);
  EXPECT_TRUE(doc.CutBackAfterFailure());
  EXPECT_FALSE(doc.IsOpen());
  EXPECT_EQ(doc.Characters(), 2u);
  EXPECT_EQ(sink.Held(), header + Block(1) + Block(2) + "}");

  // Plain text has no trailer; a sink that cannot be cut gets the trailer after what it holds.
  FullSink text(RtfToPlainText(Block(1)).size() + RtfToPlainText(Block(2)).size() + 10);
  TDocument plain(text, DocumentFormat::kPlainText);
  plain.Open();
  plain.Write(Block(1));
  plain.Write(Block(2));
  EXPECT_EQ(RunErrorCodeOf([&] { plain.Write(Block(3)); }), 101);
  EXPECT_TRUE(plain.CutBackAfterFailure());
  EXPECT_EQ(plain.Characters(), 2u);
  EXPECT_EQ(text.Held(), RtfToPlainText(Block(1) + Block(2)));
  FullSink uncut(header.size() + 10, false);
  TDocument pipe(uncut);
  pipe.Open();
  EXPECT_EQ(RunErrorCodeOf([&] { pipe.Write(Block(1)); }), 101);
  EXPECT_FALSE(pipe.CutBackAfterFailure());
  EXPECT_FALSE(pipe.IsOpen());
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
