// The document layer: the RTF styles and header, the file sink, the sinks in memory and the
// plain-text rendering.
#include <string>
#include <vector>

#include "document/outputfile.h"
#include "document/plaintext.h"
#include "document/rtf.h"
#include "engine/errors.h"
#include "tests/document/runerror.h"
#include "tests/support/testsupport.h"

namespace vellicor::test {
namespace {

// Spelled out here and not taken from kRtfHeader, so that a changed byte in the constant fails the
// test.
const std::string kHeader =
    "{\\rtf1\\ansi \\deff0{\\fonttbl{\\f8\\fswiss MS Sans Serif;}}\\margl1440\\margr1440\\ftnbj "
    "\\sectd\\pard \\plain\\f8 ";

// RTF's \plain resets the font as well as bold and italic, so each style names \f8 again. The
// blank at the end closes the last control word and is no text.
TEST(Document, StylesAndHeader) {
  EXPECT_EQ(kRtfHeader, kHeader);
  EXPECT_EQ(kRtfHeader.size(), 104u);
  EXPECT_EQ(RtfBold, "\\plain\\b\\f8 ");
  EXPECT_EQ(RtfPlain, "\\plain\\f8 ");
  EXPECT_EQ(RtfItalic, "\\plain\\i\\f8 ");
  EXPECT_EQ(RtfNormal, RtfPlain);
  EXPECT_EQ(RtfTab, "\\tab ");
}

TEST(OutputFile, WritingWithoutAFileIsError105) {
  TOutputFile f;
  EXPECT_EQ(RunErrorCodeOf([&] { f.Write("x"); }), 105);
}

// Write escapes nothing: braces, backslashes and the byte E9 reach the file as given, so a caller
// with literal text must escape it first.
TEST(OutputFile, LinesAndStyleSwitchesPassBytesUnchanged) {
  TempDir dir;
  const std::string name = dir.File("A.RTF");
  TOutputFile f;
  f.Create(name);
  EndLine(f);
  f.Write(RtfTab);
  f.Write("a {brace} and \\b bold\xe9");
  EndLine(f);
  f.Write(RtfItalic);
  f.Close();
  EXPECT_EQ(ReadFile(name), "\\par \r\n\\tab a {brace} and \\b bold\xe9\\par \r\n\\plain\\i\\f8 ");
}

TEST(OutputFile, AssigningOverAnOpenFileClosesItFirst) {
  TempDir dir_;
  const std::string first = dir_.File("C.RTF"), second = dir_.File("D.RTF");
  TOutputFile f;
  f.Create(first);
  f.Write("kept");  // still in the buffer
  TOutputFile g;
  g.Create(second);
  f = std::move(g);
  // Read while f is already open on the second file: the move assignment itself must have flushed
  // the first one's buffer.
  EXPECT_EQ(ReadFile(first), "kept");
  f.Write("second");
  f.Close();
  EXPECT_EQ(ReadFile(second), "second");
}

TEST(OutputFile, TheFileIsMoveOnlyAndClosesItself) {
  TempDir dir_;
  const std::string name = dir_.File("B.RTF");
  {
    TOutputFile f;
    f.Create(name);
    f.Write("abc");
    // g is destroyed before f, so its destructor writes out "abc"; f, moved from, must then leave
    // the file alone.
    TOutputFile g(std::move(f));
    EXPECT_FALSE(f.IsOpen());  // NOLINT(bugprone-use-after-move): moved-from state is defined
    EXPECT_TRUE(g.IsOpen());
  }
  EXPECT_EQ(ReadFile(name), "abc");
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

// One blank after a control word belongs to it and a second is text: "\f8  (Ft5" gives " (Ft5".
// Raw CR and LF are dropped, since the line end comes from \par, while a raw tab stays. \'e9
// becomes the single byte E9, not yet UTF-8.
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

// A mark ends a line and does not open another: "a\par" is one line, not two. Text after the last
// mark still counts, as "b" does, and a line holding only style switches comes out empty.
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
