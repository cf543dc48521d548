// The document session: the head and end of a document on a file or a sink, the characters in
// each form, the notices, and what a failure leaves on disk and says.
#include "front/session.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "choices/choices.h"
#include "document/plaintext.h"
#include "document/rtf.h"
#include "engine/dice.h"
#include "engine/errors.h"
#include "record/export.h"
#include "record/render.h"
#include "rules/levels.h"
#include "sheet/generator.h"
#include "sheet/loadtables.h"
#include "tests/document/runerror.h"
#include "tests/support/testsupport.h"

namespace vellicor::test {
namespace {

namespace fs = std::filesystem;

const std::string kHeader(kRtfHeader);

const TTableSet& Set() {
  static const TTableSet set =
      LoadTableSet(std::string(VELLICOR_SOURCE_DIR) + "/tests/sheet/fixtures-full");
  return set;
}

// Characters as a front rolls them: a human of combination 5 at level position 5 with seed
// 14, whose first character carries a sword with a special purpose.
std::vector<TCharacterRecord> Rolled(int count, std::uint32_t seed = 14) {
  SetRandomSeed(seed);
  std::vector<TCharacterRecord> records;
  for (int i = 0; i < count; ++i) {
    records.push_back(RollCharacter(Set(), 17, LevelsFor(Set(), 17, 5, 5)));
    records.back().Choices = {17, 5, 5};
  }
  return records;
}

std::string RtfBlocks(const std::vector<TCharacterRecord>& records, std::size_t n) {
  TMemorySink out;
  for (std::size_t i = 0; i < n; ++i) WriteRtfBlock(records[i], out);
  return out.Bytes();
}

// The whole document of the first n records on a sink.
std::string Whole(TDocumentFormat format, const std::vector<TCharacterRecord>& records,
                  std::size_t n) {
  TMemorySink out;
  TDocumentSession session({.Format = format, .Run = TRunInfo{14}});
  session.Open(out);
  for (std::size_t i = 0; i < n; ++i) session.Add(records[i]);
  session.Close();
  return out.Bytes();
}

int Entries(const fs::path& dir) {
  return static_cast<int>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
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

// The head once it is opened, the end once it is closed, the end also when the session goes
// while the document is open, and the notices where the front wants them.
TEST(Session, HeadEndAndNoticesOnASink) {
  const auto records = Rolled(3);
  TMemorySink target;
  std::vector<std::string> notices;
  {
    TDocumentSession session(
        {.Notices = [&](std::string_view line) { notices.emplace_back(line); }});
    EXPECT_EQ(RunErrorCodeOf([&] { session.Add(records[0]); }), 105)
        << "nothing is written before Open";
    session.Open(target);
    EXPECT_EQ(target.Bytes(), kHeader);
    for (const auto& r : records) session.Add(r);
    EXPECT_EQ(session.Characters(), 3u);
    session.Close();
    session.Close();
    EXPECT_FALSE(session.IsOpen());
  }
  EXPECT_EQ(target.Bytes(), kHeader + RtfBlocks(records, 3) + "}")
      << "one trailer, none from the destructor";
  EXPECT_EQ(notices, std::vector<std::string>{"Special Purpose!"});
  EXPECT_TRUE(target.Notices().empty()) << "notices are not part of the document";

  // On a terminal a notice names the character and the sword.
  notices.clear();
  {
    TDocumentSession session({.LabelNotices = true, .Notices = [&](std::string_view line) {
                                notices.emplace_back(line);
                              }});
    TMemorySink ignored;
    session.Open(ignored);
    for (const auto& r : records) session.Add(r);
    session.Close();
  }
  EXPECT_EQ(notices, std::vector<std::string>{
                         "Special Purpose! (Hesk Dunmore: Short Sword +1, +3 vs. Trolls)"});

  // An error on the way: the session that goes out of scope ends the document, and says so.
  target.Clear();
  std::optional<TFailureEnd> ended;
  try {
    TDocumentSession session({.Ended = [&](const TFailureEnd& end) { ended = end; }});
    session.Open(target);
    session.Add(records[0]);
    throw TableDataError("ABILITY.TBL", 0, 116, "a table-data error");
  } catch (const TableDataError&) {
  }
  EXPECT_EQ(target.Bytes(), kHeader + RtfBlocks(records, 1) + "}");
  ASSERT_TRUE(ended.has_value());
  EXPECT_EQ(ended->Left, TDocumentLeft::kNothing) << "a sink's document is the front's";
}

// Each form renders the characters as the renderers and the record writers do.
TEST(Session, EachFormOnASink) {
  const auto records = Rolled(3);
  TMemorySink json, jsonl, markdown;
  WriteRecords(json, TRecordFormat::kJson, records, TRunInfo{14});
  WriteRecords(jsonl, TRecordFormat::kJsonLines, records);
  WriteRecords(markdown, TRecordFormat::kMarkdown, records);
  std::string text;
  for (const auto& r : records) text += PlainTextBlock(r);
  EXPECT_EQ(text, RtfToPlainText(RtfBlocks(records, 3)));
  const struct {
    TDocumentFormat format;
    std::string bytes;
  } cases[] = {
      {TDocumentFormat::kRtf, kHeader + RtfBlocks(records, 3) + "}"},
      {TDocumentFormat::kText, text},
      {TDocumentFormat::kJson, json.Bytes()},
      {TDocumentFormat::kJsonLines, jsonl.Bytes()},
      {TDocumentFormat::kMarkdown, markdown.Bytes()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.format));
    EXPECT_EQ(Whole(c.format, records, 3), c.bytes);
  }
  EXPECT_EQ(Whole(TDocumentFormat::kJson, records, 0),
            "{\n  \"version\": \"" + std::string(ProgramVersion()) +
                "\",\n  \"seed\": 14,\n  \"characters\": []\n}\n");
  EXPECT_EQ(Whole(TDocumentFormat::kText, records, 0), "");
}

class SessionFile : public ::testing::Test {
 protected:
  TempDir dir_;
};

TEST_F(SessionFile, CreateAndCloseWithNothingBetween) {
  for (const auto writing : {TFileWriting::kInPlace, TFileWriting::kReplacing}) {
    const std::string name = dir_.File("TEST.RTF");
    WriteFile(name, "an older file of that name");
    TDocumentSession session({.Writing = writing});
    session.Open(name);
    EXPECT_TRUE(session.IsOpen());
    EXPECT_EQ(session.Name(), name);
    session.Close();
    EXPECT_FALSE(session.IsOpen());
    EXPECT_EQ(ReadFile(name), kHeader + "}");
    session.Close();
    EXPECT_EQ(ReadFile(name), kHeader + "}") << "closing twice writes one trailer";
    EXPECT_EQ(Entries(dir_.Path()), 1);
  }
}

TEST_F(SessionFile, OpeningWhileOpenEndsTheFirstDocumentAndItsRecords) {
  const auto records = Rolled(2);
  const std::string first = dir_.File("FIRST.RTF"), second = dir_.File("SECOND.RTF");
  TDocumentSession session(
      {.Writing = TFileWriting::kInPlace, .FlushEachCharacter = true, .KeepRecords = true});
  session.Open(first);
  session.Add(records[0], 7);
  EXPECT_EQ(ReadFile(first), kHeader + RtfBlocks(records, 1)) << "each character at once";
  session.Open(second);
  EXPECT_EQ(ReadFile(first), kHeader + RtfBlocks(records, 1) + "}");
  EXPECT_TRUE(session.Records().empty());
  EXPECT_EQ(session.Characters(), 0u);
  session.Add(records[0]);
  session.Add(records[1]);
  session.Close();
  EXPECT_EQ(ReadFile(second), kHeader + RtfBlocks(records, 2) + "}");
  EXPECT_EQ(session.Records().size(), 2u) << "the records stay after Close";
}

// The records' seed is the random source's state before the first of them, unless a character
// was lost between them.
TEST(SessionRecords, SeedOfTheRecords) {
  const auto records = Rolled(2);
  TMemorySink out;
  TDocumentSession session({.KeepRecords = true});
  session.Open(out);
  EXPECT_EQ(session.RecordsSeed(), std::nullopt);
  session.LostCharacter();  // before the first: it does not matter
  session.Add(records[0], 99);
  session.Add(records[1], 5);
  EXPECT_EQ(session.RecordsSeed(), std::optional<std::uint32_t>(99));
  session.LostCharacter();
  EXPECT_EQ(session.RecordsSeed(), std::optional<std::uint32_t>(99)) << "nothing after it yet";
  session.Add(records[0], 6);
  EXPECT_EQ(session.RecordsSeed(), std::nullopt);
  EXPECT_EQ(session.Records().size(), 3u);
  TDocumentSession unkept;
  unkept.Open(out);
  unkept.Add(records[0], 1);
  EXPECT_TRUE(unkept.Records().empty());
}

TEST_F(SessionFile, FailuresToOpenAreRunErrorsWithTheirNumbers) {
  for (const auto writing : {TFileWriting::kInPlace, TFileWriting::kReplacing}) {
    SCOPED_TRACE(writing == TFileWriting::kInPlace ? "in place" : "replacing");
    TDocumentSession session({.Writing = writing});
    EXPECT_EQ(RunErrorCodeOf([&] { session.Open(dir_.File("no/such/folder/X.RTF")); }), 3);
    EXPECT_FALSE(session.IsOpen());
    EXPECT_EQ(RunErrorCodeOf([&] { session.Open(dir_.Path().string()); }), 5)
        << "a folder cannot be written as a document";
    if (geteuid() != 0) {
      const std::string locked = dir_.File("LOCKED.RTF");
      WriteFile(locked, "x");
      chmod(locked.c_str(), 0444);
      EXPECT_EQ(RunErrorCodeOf([&] { session.Open(locked); }), 5);
      EXPECT_EQ(ReadFile(locked), "x");
    }
    // A full disk: the head reaches the device when it is handed over.
    try {
      session.Open("/dev/full");
      ADD_FAILURE() << "writing to a full device succeeded";
    } catch (const RunError& e) {
      EXPECT_EQ(e.Code(), 101);
      EXPECT_EQ(std::string(e.what()), "Runtime error 101 at 0000:0000.");
      EXPECT_EQ(e.Detail(), "/dev/full: No space left on device");
    }
    EXPECT_FALSE(session.IsOpen()) << "a failed document is no longer open";
    const TFailureEnd end = session.EndAfterFailure();
    EXPECT_EQ(end.Left, TDocumentLeft::kNothing) << "a document that never began";
    EXPECT_EQ(end.Text(), "");
    session.Close();
  }
}

TEST(Session, AFailingEndAfterAnErrorIsNotReported) {
  const auto records = Rolled(1);
  FullSink head_only(kHeader.size());
  auto run = [&] {
    TDocumentSession session;
    session.Open(head_only);
    EXPECT_EQ(RunErrorCodeOf([&] { session.Add(records[0]); }), 101);
  };
  EXPECT_NO_THROW(run()) << "the trailer fails too, and the destructor says nothing";
  FullSink none(0);
  TDocumentSession rtf;
  EXPECT_EQ(RunErrorCodeOf([&] { rtf.Open(none); }), 101);
  EXPECT_FALSE(rtf.IsOpen()) << "a header that failed leaves the document closed";
}

// A failed write on a sink: cut back to the last whole character it holds, with the end.
TEST(SessionCutBack, ToTheLastWholeCharacterTheSinkHolds) {
  const auto records = Rolled(3);
  // Full in the middle of the third block.
  FullSink sink(kHeader.size() + RtfBlocks(records, 2).size() + 100);
  TDocumentSession doc;
  doc.Open(sink);
  doc.Add(records[0]);
  doc.Add(records[1]);
  EXPECT_EQ(RunErrorCodeOf([&] { doc.Add(records[2]); }), 101);
  EXPECT_EQ(doc.EndAfterFailure().Characters, 2u);
  EXPECT_FALSE(doc.IsOpen());
  EXPECT_EQ(sink.Held(), kHeader + RtfBlocks(records, 2) + "}");

  // Plain text has no trailer.
  const std::string two = RtfToPlainText(RtfBlocks(records, 2));
  FullSink text(two.size() + 10);
  TDocumentSession plain({.Format = TDocumentFormat::kText});
  plain.Open(text);
  plain.Add(records[0]);
  plain.Add(records[1]);
  EXPECT_EQ(RunErrorCodeOf([&] { plain.Add(records[2]); }), 101);
  EXPECT_EQ(plain.EndAfterFailure().Characters, 2u);
  EXPECT_EQ(text.Held(), two);
}

// The disk fills while a desktop document, which hands each character to its file at once, is
// open: it is ended after its last whole character. A trailer that cannot be written: Close
// reports it, nothing is open after it, and the file lacks its end.
TEST_F(SessionFile, TheDesktopDocumentOnAFullDisk) {
  const auto records = Rolled(30);
  const std::string name = dir_.File("DESKTOP.RTF");
  TDocumentSession session(
      {.Writing = TFileWriting::kInPlace, .FlushEachCharacter = true, .KeepRecords = true});
  int failed_at = -1;
  {
    FileSizeLimit limit(kHeader.size() + RtfBlocks(records, 3).size() + 50);
    session.Open(name);
    try {
      for (int n = 0; n < 30; ++n) {
        failed_at = n;
        session.Add(records[n]);
      }
      ADD_FAILURE() << "the limit was never reached";
    } catch (const RunError& e) {
      EXPECT_EQ(e.Detail(), name + ": File too large");
    }
    const TFailureEnd end = session.EndAfterFailure();
    EXPECT_EQ(end.Left, TDocumentLeft::kWhole);
    EXPECT_EQ(end.Characters, 3u);
    EXPECT_EQ(end.Name, name);
  }
  EXPECT_EQ(failed_at, 3);
  EXPECT_FALSE(session.IsOpen());
  EXPECT_EQ(session.Records().size(), 3u) << "a character that failed is not kept";
  EXPECT_EQ(ReadFile(name), kHeader + RtfBlocks(records, 3) + "}");
  EXPECT_EQ(session.EndAfterFailure().Left, TDocumentLeft::kNothing) << "nothing left to end";

  const std::string full = dir_.File("FULL.RTF");
  session.Open(full);
  {
    FileSizeLimit limit(kHeader.size());
    EXPECT_EQ(RunErrorCodeOf([&] { session.Close(); }), 101);
  }
  EXPECT_FALSE(session.IsOpen());
  EXPECT_EQ(session.EndAfterFailure().Left, TDocumentLeft::kUnended);
  EXPECT_EQ(ReadFile(full), kHeader);
}

// An RTF document a reader can take whole: every brace closed, none closed too many, and the
// last one closed by the last byte.
bool BalancedRtf(const std::string& bytes) {
  int depth = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\\') {
      ++i;  // an escaped brace or backslash, or the first letter of a control word
    } else if (bytes[i] == '{') {
      ++depth;
    } else if (bytes[i] == '}' && (--depth < 0 || (depth == 0 && i + 1 != bytes.size()))) {
      return false;
    }
  }
  return depth == 0 && !bytes.empty() && bytes.back() == '}';
}

// The desktop's document: a balanced RTF document on disk from Open on and after each
// character, which a program killed at any of those moments leaves; at Close exactly the bytes
// of a document without the option. Plain text is whole as it goes; a replacing file is not
// under its name before Close, and is written as without the option.
TEST_F(SessionFile, WholeAfterEachCharacter) {
  const auto records = Rolled(6);
  const std::string name = dir_.File("WHOLE.RTF");
  TDocumentSession session(
      {.Writing = TFileWriting::kInPlace, .FlushEachCharacter = true, .WholeEachCharacter = true});
  session.Open(name);
  EXPECT_EQ(ReadFile(name), kHeader + "}");
  for (std::size_t n = 1; n <= records.size(); ++n) {
    session.Add(records[n - 1]);
    const std::string on_disk = ReadFile(name);
    EXPECT_EQ(on_disk, kHeader + RtfBlocks(records, n) + "}") << n << " characters";
    EXPECT_TRUE(BalancedRtf(on_disk)) << n << " characters";
  }
  session.Close();
  EXPECT_EQ(ReadFile(name), Whole(TDocumentFormat::kRtf, records, records.size()));

  const std::string text = dir_.File("WHOLE.TXT");
  TDocumentSession plain({.Format = TDocumentFormat::kText,
                          .Writing = TFileWriting::kInPlace,
                          .WholeEachCharacter = true});
  plain.Open(text);
  plain.Add(records[0]);
  EXPECT_EQ(ReadFile(text), PlainTextBlock(records[0]));
  plain.Close();
  EXPECT_EQ(ReadFile(text), Whole(TDocumentFormat::kText, records, 1));

  const std::string replaced = dir_.File("REPLACED.RTF");
  TDocumentSession replacing({.WholeEachCharacter = true});
  replacing.Open(replaced);
  replacing.Add(records[0]);
  EXPECT_FALSE(fs::exists(replaced));
  replacing.Close();
  EXPECT_EQ(ReadFile(replaced), Whole(TDocumentFormat::kRtf, records, 1));
  EXPECT_EQ(Entries(dir_.Path()), 3) << "no temporary file is left";
}

// The disk fills while a whole document is open: the character that does not fit is cut off
// and the document ends after the one before, in the room its trailer held.
TEST_F(SessionFile, WholeAfterEachCharacterOnAFullDisk) {
  const auto records = Rolled(4);
  const std::string name = dir_.File("FULL.RTF");
  TDocumentSession session(
      {.Writing = TFileWriting::kInPlace, .FlushEachCharacter = true, .WholeEachCharacter = true});
  {
    FileSizeLimit limit(kHeader.size() + RtfBlocks(records, 2).size() + 1);
    session.Open(name);
    session.Add(records[0]);
    session.Add(records[1]);
    EXPECT_EQ(RunErrorCodeOf([&] { session.Add(records[2]); }), 101);
    const TFailureEnd end = session.EndAfterFailure();
    EXPECT_EQ(end.Left, TDocumentLeft::kWhole);
    EXPECT_EQ(end.Characters, 2u);
  }
  EXPECT_EQ(ReadFile(name), kHeader + RtfBlocks(records, 2) + "}");
}

// The file of a whole document deleted while it is open: the next character, or Close, finds
// it and ends the document, saying how many characters went with the file; the records stay.
// A file moved away is no loss: the document goes on there. Without the option nothing is
// looked at (vellicor-cli).
TEST_F(SessionFile, AFileDeletedWhileOpen) {
  const auto records = Rolled(3);
  for (const bool at_close : {false, true}) {
    SCOPED_TRACE(at_close ? "at Close" : "at a character");
    const std::string name = dir_.File("GONE.RTF");
    TDocumentSession session({.Writing = TFileWriting::kInPlace,
                              .FlushEachCharacter = true,
                              .WholeEachCharacter = true,
                              .KeepRecords = true});
    session.Open(name);
    session.Add(records[0]);
    session.Add(records[1]);
    ASSERT_EQ(::unlink(name.c_str()), 0);
    try {
      if (at_close) {
        session.Close();
      } else {
        session.Add(records[2]);
      }
      ADD_FAILURE() << "the deleted file was not noticed";
    } catch (const DocumentGoneError& e) {
      EXPECT_EQ(e.Name(), name);
      EXPECT_EQ(e.Characters(), 2u);
    }
    EXPECT_FALSE(session.IsOpen());
    EXPECT_FALSE(session.Begun());
    EXPECT_EQ(session.Records().size(), 2u);
    EXPECT_FALSE(fs::exists(name)) << "nothing is made again under its name";
  }

  const std::string name = dir_.File("MOVED.RTF"), moved = dir_.File("ELSEWHERE.RTF");
  TDocumentSession session({.Writing = TFileWriting::kInPlace, .WholeEachCharacter = true});
  session.Open(name);
  session.Add(records[0]);
  fs::rename(name, moved);
  session.Add(records[1]);
  session.Close();
  EXPECT_EQ(ReadFile(moved), kHeader + RtfBlocks(records, 2) + "}");

  const std::string unwatched = dir_.File("CLI.RTF");
  TDocumentSession cli({.Writing = TFileWriting::kInPlace});
  cli.Open(unwatched);
  cli.Add(records[0]);
  ASSERT_EQ(::unlink(unwatched.c_str()), 0);
  cli.Add(records[1]);
  cli.Close();
}

// What a failure leaves behind, for every kind of target and form, after a failed write (the
// disk fills while the document is closed, when the characters reach it) and after a failure
// of the run that is not a write (table data).
TEST_F(SessionFile, WhatAFailureLeavesBehind) {
  enum class Target { kReplacingOld, kReplacingNew, kInPlace, kStream };
  enum class Failure { kWrite, kTableData, kTableDataFirst };
  const auto records = Rolled(5);
  const std::string old = "an older document";
  struct Case {
    Target target;
    TDocumentFormat format;
    Failure failure;
    TDocumentLeft left;
    std::string text;        // what vellicor-cli says; NAME stands for the file
    std::size_t characters;  // the whole characters on disk or on the stream
  } cases[] = {
      // A file that was there stays as it was.
      {Target::kReplacingOld, TDocumentFormat::kRtf, Failure::kWrite, TDocumentLeft::kAsItWas,
       "NAME was left as it was", 0},
      {Target::kReplacingOld, TDocumentFormat::kJson, Failure::kWrite, TDocumentLeft::kAsItWas,
       "NAME was left as it was", 0},
      {Target::kReplacingOld, TDocumentFormat::kRtf, Failure::kTableData, TDocumentLeft::kAsItWas,
       "NAME was left as it was", 0},
      // A new file holds the whole characters; data after a failed write are not whole.
      {Target::kReplacingNew, TDocumentFormat::kRtf, Failure::kWrite, TDocumentLeft::kWhole,
       "NAME holds the first 2 characters as a readable document", 2},
      {Target::kReplacingNew, TDocumentFormat::kText, Failure::kWrite, TDocumentLeft::kWhole,
       "NAME holds the first 2 characters as a readable document", 2},
      {Target::kReplacingNew, TDocumentFormat::kJson, Failure::kWrite, TDocumentLeft::kNotWritten,
       "NAME was not written", 0},
      {Target::kReplacingNew, TDocumentFormat::kMarkdown, Failure::kWrite,
       TDocumentLeft::kNotWritten, "NAME was not written", 0},
      {Target::kReplacingNew, TDocumentFormat::kRtf, Failure::kTableData, TDocumentLeft::kWhole,
       "NAME holds the first 3 characters as a readable document", 3},
      {Target::kReplacingNew, TDocumentFormat::kJson, Failure::kTableData, TDocumentLeft::kWhole,
       "NAME holds the first 3 characters as a readable document", 3},
      {Target::kReplacingNew, TDocumentFormat::kRtf, Failure::kTableDataFirst,
       TDocumentLeft::kNotWritten, "NAME was not written", 0},
      // A file written in place keeps what can be ended whole.
      {Target::kInPlace, TDocumentFormat::kRtf, Failure::kWrite, TDocumentLeft::kWhole,
       "NAME holds 2 characters as a readable document", 2},
      {Target::kInPlace, TDocumentFormat::kJson, Failure::kWrite, TDocumentLeft::kUnended, "", 0},
      {Target::kInPlace, TDocumentFormat::kRtf, Failure::kTableData, TDocumentLeft::kWhole,
       "NAME holds 3 characters as a readable document", 3},
      {Target::kInPlace, TDocumentFormat::kJsonLines, Failure::kTableData, TDocumentLeft::kWhole,
       "NAME holds 3 characters as a readable document", 3},
      {Target::kInPlace, TDocumentFormat::kRtf, Failure::kTableDataFirst, TDocumentLeft::kWhole,
       "NAME holds 0 characters as a readable document", 0},
      // On a stream the document is ended where it still can be, and nothing is said.
      {Target::kStream, TDocumentFormat::kRtf, Failure::kWrite, TDocumentLeft::kNothing, "", 2},
      {Target::kStream, TDocumentFormat::kRtf, Failure::kTableData, TDocumentLeft::kNothing, "", 3},
      {Target::kStream, TDocumentFormat::kJson, Failure::kTableData, TDocumentLeft::kNothing, "",
       3},
  };
  int k = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE("case " + std::to_string(k));
    const fs::path folder = dir_.Path() / std::to_string(k++);
    fs::create_directory(folder);
    const std::string name = (folder / "OUT").string();
    if (c.target == Target::kReplacingOld || c.target == Target::kInPlace) WriteFile(name, old);
    // The first two characters and half the third fit.
    const std::size_t room = Whole(c.format, records, 2).size() + 100;
    const std::size_t made = c.failure == Failure::kTableDataFirst ? 0
                             : c.failure == Failure::kWrite        ? 5
                                                                   : 3;
    FullSink stream(c.failure == Failure::kWrite ? room : 1 << 20, false);
    TFailureEnd end;
    {
      TDocumentSession session({.Format = c.format,
                                .Writing = c.target == Target::kInPlace ? TFileWriting::kInPlace
                                                                        : TFileWriting::kReplacing,
                                .Run = TRunInfo{14}});
      std::optional<FileSizeLimit> limit;
      if (c.target == Target::kStream) {
        session.Open(stream);
      } else {
        session.Open(name);
        if (c.failure == Failure::kWrite) limit.emplace(room);
      }
      try {
        for (std::size_t i = 0; i < made; ++i) session.Add(records[i]);
        if (c.failure == Failure::kWrite) {
          session.Close();
          ADD_FAILURE() << "the write did not fail";
        }
      } catch (const RunError& e) {
        EXPECT_EQ(e.Code(), 101);
      }
      end = session.EndAfterFailure();
    }
    EXPECT_EQ(end.Left, c.left);
    std::string text = c.text;
    if (const auto at = text.find("NAME"); at != std::string::npos) text.replace(at, 4, name);
    EXPECT_EQ(end.Text(), text);
    const std::string whole = Whole(c.format, records, c.characters);
    if (c.target == Target::kStream) {
      if (c.failure != Failure::kWrite) {
        EXPECT_EQ(stream.Held(), whole);
      }
    } else if (c.left == TDocumentLeft::kWhole) {
      EXPECT_EQ(ReadFile(name), whole);
    } else if (c.left == TDocumentLeft::kAsItWas) {
      EXPECT_EQ(ReadFile(name), old);
    } else if (c.left == TDocumentLeft::kNotWritten) {
      EXPECT_FALSE(fs::exists(name));
    }
    EXPECT_LE(Entries(folder), 1) << "no temporary file is left behind";
  }
}

}  // namespace
}  // namespace vellicor::test
