#include "document/document.h"

#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "document/plaintext.h"
#include "document/rtf.h"
#include "engine/errors.h"
#include "tests/document/runerror.h"
#include "tests/support/testsupport.h"

namespace vellicor::test {
namespace {

const std::string kHeader =
    "{\\rtf1\\ansi \\deff0{\\fonttbl{\\f8\\fswiss MS Sans Serif;}}\\margl1440\\margr1440\\ftnbj "
    "\\sectd\\pard \\plain\\f8 ";

class Document : public ::testing::Test {
 protected:
  void TearDown() override {
    CloseOutputDocument();
    EXPECT_FALSE(OutputOpen());
  }
  TempDir dir_;
};

TEST_F(Document, StylesAndHeader) {
  EXPECT_EQ(kRtfHeader, kHeader);
  EXPECT_EQ(kRtfHeader.size(), 104u);
  EXPECT_EQ(RtfBold, "\\plain\\b\\f8 ");
  EXPECT_EQ(RtfPlain, "\\plain\\f8 ");
  EXPECT_EQ(RtfItalic, "\\plain\\i\\f8 ");
  EXPECT_EQ(RtfNormal, RtfPlain);
  EXPECT_EQ(RtfTab, "\\tab ");
  EXPECT_FALSE(OutputOpen());
}

TEST_F(Document, CreateAndCloseWithNothingBetween) {
  const std::string name = dir_.File("TEST.RTF");
  WriteFile(name, "an older file of that name");
  OpenOutputDocument(name);
  EXPECT_TRUE(OutputOpen());
  CloseOutputDocument();
  EXPECT_FALSE(OutputOpen());
  EXPECT_EQ(ReadFile(name), kHeader + "}");
  CloseOutputDocument();
  EXPECT_EQ(ReadFile(name), kHeader + "}") << "closing twice writes one trailer";
}

TEST_F(Document, LinesAndStyleSwitchesPassBytesUnchanged) {
  const std::string name = dir_.File("A.RTF");
  OpenOutputDocument(name);
  EndLine(OutputFile);
  OutputFile.Write(RtfTab);
  OutputFile.Write("a {brace} and \\b bold\xe9");
  EndLine(OutputFile);
  OutputFile.Write(RtfItalic);
  CloseOutputDocument();
  EXPECT_EQ(ReadFile(name), kHeader +
                                "\\par \r\n\\tab a {brace} and \\b bold\xe9\\par \r\n"
                                "\\plain\\i\\f8 }");
}

TEST_F(Document, OpeningWhileOpenEndsTheFirstDocument) {
  const std::string first = dir_.File("FIRST.RTF"), second = dir_.File("SECOND.RTF");
  OpenOutputDocument(first);
  EndLine(OutputFile);
  OpenOutputDocument(second);
  EXPECT_EQ(ReadFile(first), kHeader + "\\par \r\n}");
  EndLine(OutputFile);
  CloseOutputDocument();
  EXPECT_EQ(ReadFile(second), kHeader + "\\par \r\n}");
}

TEST_F(Document, FailuresAreRunErrorsWithTheirNumbers) {
  EXPECT_EQ(RunErrorCodeOf([&] { OpenOutputDocument(dir_.File("no/such/folder/X.RTF")); }), 3);
  EXPECT_FALSE(OutputOpen());
  EXPECT_EQ(RunErrorCodeOf([&] { OpenOutputDocument(dir_.Path().string()); }), 5)
      << "a folder cannot be written as a document";
  if (geteuid() != 0) {
    const std::string locked = dir_.File("LOCKED.RTF");
    WriteFile(locked, "x");
    chmod(locked.c_str(), 0444);
    EXPECT_EQ(RunErrorCodeOf([&] { OpenOutputDocument(locked); }), 5);
  }
  // A full disk: the header reaches the device when it is handed over.
  try {
    OpenOutputDocument("/dev/full");
    ADD_FAILURE() << "writing to a full device succeeded";
  } catch (const RunError& e) {
    EXPECT_EQ(e.Code(), 101);
    EXPECT_EQ(std::string(e.what()), "Runtime error 101 at 0000:0000.");
    EXPECT_NE(e.Detail().find("/dev/full"), std::string::npos);
  }
  EXPECT_FALSE(OutputOpen()) << "a failed document is no longer open";
  CloseOutputDocument();
}

TEST_F(Document, WritingWithoutADocumentIsError105) {
  TOutputFile f;
  EXPECT_EQ(RunErrorCodeOf([&] { f.Write("x"); }), 105);
}

TEST_F(Document, AssigningOverAnOpenFileClosesItFirst) {
  const std::string first = dir_.File("C.RTF"), second = dir_.File("D.RTF");
  TOutputFile f;
  f.Create(first);
  f.Write("kept");  // still in the buffer
  TOutputFile g;
  g.Create(second);
  f = std::move(g);
  EXPECT_EQ(ReadFile(first), "kept");
  f.Write("second");
  f.Close();
  EXPECT_EQ(ReadFile(second), "second");
}

TEST_F(Document, TheFileIsMoveOnlyAndClosesItself) {
  const std::string name = dir_.File("B.RTF");
  {
    TOutputFile f;
    f.Create(name);
    f.Write("abc");
    TOutputFile g(std::move(f));
    EXPECT_FALSE(f.IsOpen());  // NOLINT(bugprone-use-after-move): moved-from state is defined
    EXPECT_TRUE(g.IsOpen());
  }
  EXPECT_EQ(ReadFile(name), "abc");
}

// A document on any sink: the header once it is opened, the trailer once it is closed, the
// trailer also when an error ends it, and its notices where the front wants them.
TEST(DocumentOnASink, HeaderTrailerAndNotices) {
  TMemorySink target;
  std::vector<std::string> notices;
  {
    TDocument doc(target, DocumentFormat::kRtf,
                  [&](std::string_view line) { notices.emplace_back(line); });
    EXPECT_EQ(RunErrorCodeOf([&] { doc.Write("x"); }), 105) << "nothing is written before Open";
    doc.Open();
    EXPECT_EQ(target.Bytes(), kHeader);
    doc.Write("\\\\ {a}");
    doc.Notice("Special Purpose!");
    doc.Close();
    doc.Close();
  }
  EXPECT_EQ(target.Bytes(), kHeader + "\\\\ {a}}") << "one trailer, none from the destructor";
  EXPECT_EQ(notices, std::vector<std::string>{"Special Purpose!"});
  EXPECT_TRUE(target.Notices().empty()) << "notices are not part of the document";

  // An error on the way: the document that goes out of scope ends itself.
  target.Clear();
  try {
    TDocument doc(target);
    doc.Open();
    doc.Write("block");
    doc.Notice("dropped without a handler");
    throw std::runtime_error("a table-data error");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(target.Bytes(), kHeader + "block}");
}

TEST(DocumentOnASink, PlainTextHasNoHeaderOrTrailer) {
  TMemorySink target;
  {
    TDocument doc(target, DocumentFormat::kPlainText);
    doc.Open();
    doc.Write("\\par \r\n\\tab \\plain\\b\\f8 Aldo\\plain\\f8 \\par \r\n");
    doc.Close();
  }
  EXPECT_EQ(target.Bytes(), "\n\tAldo\n");
}

// A sink whose writes fail after the first few, like a disk that fills up.
class FillingSink final : public TTextSink {
 public:
  explicit FillingSink(int writes) : left_(writes) {}
  void Write(std::string_view) override {
    if (left_-- <= 0) throw RunError(101, "full");
  }

 private:
  int left_;
};

TEST(DocumentOnASink, AFailingTrailerAfterAnErrorIsNotReported) {
  FillingSink one_write(1);
  auto run = [&] {
    TDocument doc(one_write);
    doc.Open();
    EXPECT_EQ(RunErrorCodeOf([&] { doc.Write("x"); }), 101);
  };
  EXPECT_NO_THROW(run()) << "the trailer fails too, and the destructor says nothing";
  FillingSink none(0);
  TDocument rtf(none);
  EXPECT_EQ(RunErrorCodeOf([&] { rtf.Open(); }), 101);
  EXPECT_FALSE(rtf.IsOpen()) << "a header that failed leaves the document closed";
}

TEST(TeeSink, BothSinksGetEveryWriteAndNotice) {
  TMemorySink file, view;
  TTeeSink tee(file, view);
  tee.Write("a");
  EndLine(tee);
  tee.Notice("n");
  for (const TMemorySink* s : {&file, &view}) {
    EXPECT_EQ(s->Bytes(), "a\\par \r\n");
    EXPECT_EQ(s->Notices(), std::vector<std::string>{"n"});
  }
}

TEST(PlainText, ControlWordsAndBracesAreLeftOut) {
  struct Case {
    std::string rtf;
    std::string text;
  } cases[] = {
      {"\\par \r\n", "\n"},
      {"\\tab \\plain\\b\\f8 Aldo\\plain\\f8 \\plain\\i\\f8  (Ft5; AC3(4)\\par \r\n",
       "\tAldo (Ft5; AC3(4)\n"},
      {"a\\par\r\nb\\par", "a\nb\n"},
      {"{\\b bold} and {\\i italic}", "bold and italic"},
      {"\\\\ \\{ \\} \\'e9", std::string("\\ { } \xe9")},
      {"\\f8x \\fs-24 y", "x y"},  // a parameter ends the control word, then one blank
      {"\\plain\\f8  two blanks", " two blanks"},
      {"Mira\tthe Quick", "Mira\tthe Quick"},
      {"5\" and 6%\\line next", "5\" and 6%\nnext"},
      {"end\\", "end"},
  };
  for (const auto& c : cases) EXPECT_EQ(RtfToPlainText(c.rtf), c.text) << c.rtf;
}

TEST(PlainText, LinesAreCutAtEachParagraphMark) {
  EXPECT_EQ(RtfToPlainLines("\\par \r\n\\tab a\\par \r\n\\plain\\f8 \\par \r\nb"),
            (std::vector<std::string>{"", "\ta", "", "b"}));
  EXPECT_EQ(RtfToPlainLines("a\\par \r\n"), std::vector<std::string>{"a"});
  EXPECT_TRUE(RtfToPlainLines("").empty());
}

TEST(PlainText, Windows1252BecomesUtf8) {
  struct Case {
    std::string bytes;
    std::string utf8;
  } cases[] = {
      {"plain ASCII\t\"text\"", "plain ASCII\t\"text\""},
      {"Caf\xe9 \xc6lfric", "Caf\u00e9 \u00c6lfric"},  // the Latin-1 half
      {"\x80 \x85 \x91\x92 \x96 \x99", "\u20ac \u2026 \u2018\u2019 \u2013 \u2122"},
      {"\x8a\x9f", "\u0160\u0178"},                                // the ends of 80 to 9F
      {"\x81\x8d\x8f\x90\x9d", "\u0081\u008d\u008f\u0090\u009d"},  // unassigned: kept
      {"\xa0\xff", "\u00a0\u00ff"},
      {std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const auto& c : cases) EXPECT_EQ(Windows1252ToUtf8(c.bytes), c.utf8) << c.bytes;
  // A sheet text: the control words out first, then UTF-8; \'e9 is a Windows-1252 byte too.
  EXPECT_EQ(SheetTextToUtf8("\\plain\\b M\\'e9lusine\\tab \xe9"), "M\u00e9lusine\t\u00e9");
}

}  // namespace
}  // namespace vellicor::test
