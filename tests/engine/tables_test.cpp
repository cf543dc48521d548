/*
 * Tests table files from raw bytes up to lookups: how bytes are cut into lines, how headers start
 * tables, how a key or roll picks a row, and how a row splits into fields. Many tests build random
 * or extreme files with fixed generator seeds and compare the engine with a slow scan of the
 * stored lines, so a shortcut prepared at load may not change an answer. Other tests pin exact
 * error texts, with their 1-based line numbers, and the refusal of files that cannot be read.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <random>
#include <set>

#include "engine/dice.h"
#include "engine/errors.h"
#include "engine/numbers.h"
#include "engine/tables.h"
#include "tests/support/headerscan.h"
#include "tests/support/testsupport.h"

namespace vellicor {
namespace {

using test::Crlf;
using test::LoadFixture;

// A CR ends a line and takes one directly following LF with it, so CR LF and a lone CR both work
// as line ends.
TEST(LineReader, LineEndsAndTheEndOfFileMark) {
  TTableFile f;
  f.LoadFromBytes("T.TBL", std::string("one\r\ntwo\rthree\nstill three\r\n\r\nlast"));
  ASSERT_EQ(f.LineCount(), 5);
  EXPECT_EQ(f.Line(0), "one");
  EXPECT_EQ(f.Line(1), "two");
  EXPECT_EQ(f.Line(2), "three\nstill three") << "a lone LF is a character of the line";
  EXPECT_EQ(f.Line(3), "");
  EXPECT_EQ(f.Line(4), "last");

  // A CR LF CR LF pair is two line ends; only one LF after a CR is skipped.
  f.LoadFromBytes("T.TBL", std::string("a\r\n\nb\r\n"));
  ASSERT_EQ(f.LineCount(), 2);
  EXPECT_EQ(f.Line(1), "\nb");

  // Byte 26 ends the file, inside a line or at the start of one.
  f.LoadFromBytes("T.TBL", std::string("a\r\nb\x1a"
                                       "c\r\nd\r\n"));
  // The literal is split after \x1a because the c that follows is a hex digit and would otherwise
  // become part of the escape.
  ASSERT_EQ(f.LineCount(), 2);
  EXPECT_EQ(f.Line(1), "b");
  f.LoadFromBytes("T.TBL", std::string("a\r\n\x1a"
                                       "b\r\n"));
  // The mark stands where a second line would begin, so no empty line is added for it.
  EXPECT_EQ(f.LineCount(), 1);
}

TEST(LineReader, EmptyFilesAndTrailingLineEnds) {
  TTableFile f;
  f.LoadFromBytes("E.TBL", "");
  // An empty file still has one line, an empty one, whereas a final line end adds none.
  ASSERT_EQ(f.LineCount(), 1);
  EXPECT_EQ(f.Line(0), "");
  EXPECT_TRUE(f.TableNumbers().empty());
  // A final line end does not make a further empty line.
  f.LoadFromBytes("E.TBL", "x\r\n");
  EXPECT_EQ(f.LineCount(), 1);
  f.LoadFromBytes("E.TBL", "x\r\n\r\n");
  EXPECT_EQ(f.LineCount(), 2);
}

TEST(LineReader, LongLinesAreCutAndTheirRestSkipped) {
  TTableFile f;
  const std::string long_line(200, 'x');
  f.LoadFromBytes("L.TBL", "first\r\n" + long_line + "\r\nnext\r\n");
  ASSERT_EQ(f.LineCount(), 3);
  // Only the first 127 of the 200 characters are stored; the other 73 must not turn up as a line
  // of their own.
  EXPECT_EQ(f.Line(1).size(), 127u);
  EXPECT_EQ(f.Line(2), "next");
  // A byte 26 in the skipped rest of a long line still ends the file.
  f.LoadFromBytes("L.TBL", "first\r\n" + std::string(150, 'y') + "\x1a" + "more\r\nnext\r\n");
  // The cut line itself is kept, but "next" lies behind the end mark and is not read.
  ASSERT_EQ(f.LineCount(), 2);
  EXPECT_EQ(f.Line(1), std::string(127, 'y'));
}

TEST(Headers, NumbersAndTheFirstLine) {
  TTableFile f;
  LoadFixture(f, "H.TBL",
              "<5> the first line is never a header\n"
              "<12>\n"
              "<12> Weapons\n"
              "< 13>\n"
              "<14 >\n"
              "<$10> hex\n"
              "<no close\n"
              "<-3>x\n");
  EXPECT_EQ(f.FindHeader(5), -1);
  EXPECT_EQ(f.FindHeader(12), 1) << "the first header with the number is the table";
  EXPECT_EQ(f.FindHeader(13), 3);
  EXPECT_EQ(f.FindHeader(14), -1);
  EXPECT_EQ(f.FindHeader(0), 4) << "<14 > reads as table 0, like a header without >";
  EXPECT_EQ(f.FindHeader(16), 5);
  EXPECT_EQ(f.FindHeader(-3), 7);
  EXPECT_EQ(HeaderNumber("<no close"), 0);
  // The numbers come in file order and without repeats: 12 has two headers, and 0 has both "<14 >"
  // and "<no close".
  EXPECT_EQ(f.TableNumbers(), (std::vector<std::int16_t>{12, 13, 0, 16, -3}));
}

TEST(Headers, TheIndexAgreesWithTheLinearScan) {
  std::mt19937 gen(42);
  const char* pieces[] = {"<1>",  "<2> x",   "< 3>", "<3 >", "<4",       "<$5>",
                          "<-1>", "a\tb\tc", "",     "<2>",  "<1>again", "[END]"};
  for (int round = 0; round < 300; ++round) {
    std::string bytes;
    const int lines = static_cast<int>(gen() % 12);
    for (int i = 0; i < lines; ++i) {
      bytes += pieces[gen() % std::size(pieces)];
      bytes += "\r\n";
    }
    TTableFile f;
    f.LoadFromBytes("R.TBL", bytes);
    for (std::int16_t n = -2; n <= 6; ++n) {
      ASSERT_EQ(f.FindHeader(n), test::FindHeaderByScan(f, n)) << "table " << n << " in " << bytes;
    }
  }
}

// Plain numbers as roll lines make the rolls fixed: table 11 rolls 11 each time. The error texts
// and counts below depend on the position of these lines, so adding or removing one changes the
// expected values. Tables 10 to 20 have no [END] of their own.
constexpr std::string_view kTables =
    "comment line\n"
    "<10> rolled\n"
    "10\tthe roll is the number 10\n"
    "a\t10\tfirst\tx\n"
    "b\t40\tsecond\n"
    "c\t100\tthird\tmore\tfields\n"
    "<11> rolled on 11\n"
    "11\n"
    "a\t10\tfirst\n"
    "b\t40\tsecond\n"
    "<12> rolled on 100\n"
    "100\n"
    "a\t10\tfirst\n"
    "b\t40\tsecond\n"
    "c\t100\tthird\n"
    "<13> rolled past its rows\n"
    "41\n"
    "a\t10\tfirst\n"
    "b\t40\tsecond\n"
    "<20> keyed\n"
    "a\t5\tfive\n"
    "b\t15 \tfifteen with a blank, threshold 0\n"
    "c\t20\ttwenty\n"
    "<30> list\n"
    "one\ttab\n"
    "two\n"
    "three\n"
    "[END]\n"
    "<31> list ended by a longer end line\n"
    "x\n"
    "[END] of the names\n"
    "<32> empty list\n"
    "[END]\n";

class TableLookups : public ::testing::Test {
 protected:
  void SetUp() override { LoadFixture(file_, "F.TBL", kTables); }
  TTableFile file_;
};

TEST_F(TableLookups, RollOnTableTakesTheFirstRowTheRollReaches) {
  // The result is all the text after the second TAB, further TABs included.
  EXPECT_EQ(RollOnTable(file_, 10), "first\tx");
  // A roll of 11 passes the threshold 10 and takes the row with 40.
  EXPECT_EQ(RollOnTable(file_, 11), "second");
  EXPECT_EQ(RollOnTable(file_, 12), "third");
}

TEST_F(TableLookups, RollOnTableRollsTheDiceOfItsRollLine) {
  TTableFile f;
  LoadFixture(f, "D.TBL",
              "x\n<1>\nd%\tpercentile\n"
              "a\t50\tlow\n"
              "b\t100\thigh\n");
  int low = 0;
  SetRandomSeed(5);
  // Rolls of 1 to 50 give "low" and 51 to 100 give "high", so about 500 of each are expected. The
  // limits lie more than six standard deviations away, and the fixed seed makes the outcome
  // repeatable.
  for (int i = 0; i < 1000; ++i) {
    const Text r = RollOnTable(f, 1);
    ASSERT_TRUE(r == "low" || r == "high");
    low += r == "low";
  }
  EXPECT_GT(low, 400);
  EXPECT_LT(low, 600);
  // One roll per call: a call draws exactly one Random(100).
  SetRandomSeed(77);
  Random(100);
  const std::uint32_t after = RandSeed;
  SetRandomSeed(77);
  RollOnTable(f, 1);
  EXPECT_EQ(RandSeed, after);
}

TEST_F(TableLookups, LookupTableKeysAndThresholds) {
  EXPECT_EQ(LookupTable(file_, 20, 5), "five") << "a key equal to a threshold takes that row";
  EXPECT_EQ(LookupTable(file_, 20, -100), "five") << "a key below the first threshold";
  // Key 6 passes 5, then the 0 read from "15 ", and stops at 20. Thresholds need not rise, which
  // is why rows have to be taken in order.
  EXPECT_EQ(LookupTable(file_, 20, 6), "twenty") << "the row with threshold \"15 \" reads 0";
  EXPECT_EQ(LookupTable(file_, 20, 0), "five");
  EXPECT_EQ(LookupTable(file_, 20, 20), "twenty");
}

TEST(TableLookupsOfARollLine, OnlyLookupTableReadsTheRollLineAsARow) {
  TTableFile f;
  // With two TABs the roll line also has the shape of a row with threshold 3. LookupTable starts
  // on the line after the header and so sees it, while a roll starts one line further down.
  LoadFixture(f, "R.TBL", "x\n<14>\nd6\t3\troll line\na\t10\tfirst\n");
  EXPECT_EQ(LookupTable(f, 14, 2), "roll line");
  EXPECT_EQ(LookupTable(f, 14, 4), "first");
  SetRandomSeed(3);
  // If a roll began its search at the roll line, rolls of 1 to 3 would return "roll line" here.
  for (int i = 0; i < 100; ++i) EXPECT_EQ(RollOnTable(f, 14), "first");
}

TEST_F(TableLookups, TableLineAndCountTableRows) {
  EXPECT_EQ(TableLine(file_, 30, 0), "<30> list");
  EXPECT_EQ(TableLine(file_, 30, 1), "one\ttab");
  EXPECT_EQ(TableLine(file_, 30, 4), "[END]") << "no [END] check";
  EXPECT_EQ(CountTableRows(file_, 30), 3);
  EXPECT_EQ(CountTableRows(file_, 31), 1);
  EXPECT_EQ(CountTableRows(file_, 32), 0);
  // The count runs to the first [END] line, whatever lies between.
  EXPECT_EQ(CountTableRows(file_, 20), 7);
  TTableFile f;
  LoadFixture(f, "C.TBL", "x\n<1>\nd6\na\t6\tsix\n[END]\n");
  EXPECT_EQ(CountTableRows(f, 1), 2) << "a roll line counts like any other line";
}

// Fields are counted from 1 and a missing one is empty. Field 0 is a special case: it equals field
// 1 when the text holds a TAB and is empty when it holds none.
TEST(GetField, FieldsOfAText) {
  struct Case {
    const char* text;
    std::uint8_t n;
    const char* field;
  };
  const Case cases[] = {
      {"a\tb\tc", 1, "a"}, {"a\tb\tc", 2, "b"}, {"a\tb\tc", 3, "c"}, {"a\tb\tc", 4, ""},
      {"abc", 1, "abc"},   {"abc", 2, ""},      {"abc", 0, ""},      {"a\t\tc", 2, ""},
      {"a\t\tc", 3, "c"},  {"\ta", 1, ""},      {"\ta", 2, "a"},     {"a\t", 2, ""},
      {"a\t", 3, ""},      {"", 1, ""},         {"a\tb", 255, ""},   {"x\ty", 0, "x"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetField(c.text, c.n), c.field) << '"' << c.text << "\" field " << int(c.n);
  }
}

TEST(TFields, AgreesWithGetFieldEverywhere) {
  std::mt19937 gen(7);
  const char alphabet[] = {'\t', '\t', 'a', 'b', '1', ' '};
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    const int len = static_cast<int>(gen() % 40);
    for (int i = 0; i < len; ++i) text += alphabet[gen() % std::size(alphabet)];
    const TFields fields(text);
    // A text of at most 39 characters has at most 40 fields, so going up to 45 also covers numbers
    // past the end.
    for (int n = 0; n <= 45; ++n) {
      ASSERT_EQ(fields[n], GetField(text, static_cast<std::uint8_t>(n)).view())
          << "field " << n << " of \"" << text << '"';
    }
  }
  // 255 TABs separate 256 empty fields. Field 256 can be asked only of TFields, since the number
  // that GetField takes has 8 bits.
  const std::string full(255, '\t');
  const TFields many(full);
  EXPECT_EQ(many[256], "");
  EXPECT_EQ(many[255], "");
  EXPECT_EQ(GetField(full, 255), "");
}

// The first row from `first` on whose threshold reaches the value, by a plain scan; -1 when a
// line without two TABs or the end of the file comes first.
int ScanForRow(const TTableFile& f, int first, int value) {
  // Neither a header nor an [END] line stops the scan as such; it stops there because such lines
  // usually lack two TABs. A header that has them is compared like any other row.
  for (int i = first; i < f.LineCount(); ++i) {
    const std::string_view line = f.Line(i).view();
    const std::size_t t = line.find('\t');
    // Without a first TAB, npos is passed on to u, so the one check below covers both missing
    // TABs.
    const std::size_t u = t == std::string_view::npos ? t : line.find('\t', t + 1);
    if (u == std::string_view::npos) return -1;
    if (TextToInt(line.substr(t + 1, u - t - 1)) >= value) return i;
  }
  return -1;
}

// The outcome of a lookup: the line of the row found, or -1 when the data fail it.
template <typename Lookup>
int LineOrFailure(Lookup lookup) {
  // The -1 matches the failure value of ScanForRow, so both sides can be compared directly. Other
  // exceptions are not caught and fail the test.
  try {
    return lookup().LineIndex();
  } catch (const TableDataError&) {
    return -1;
  }
}

// Each round checks every table of a random file from two starting points: the line after the
// header for a key, and the one after that for a roll.
TEST(LookupTable, AgreesWithAScanRowByRowWhateverTheThresholds) {
  std::mt19937 gen(5);
  for (int round = 0; round < 500; ++round) {
    std::string bytes = "comment\r\n<1>\r\n";
    const int rows = static_cast<int>(gen() % 12) + 1;
    // Every third file spreads its thresholds too widely for a key-to-row table.
    const int spread = round % 3 == 0 ? 30000 : 40;
    std::set<int> keys = {SHRT_MIN, SHRT_MAX};
    for (int key = -8; key <= 40; ++key) keys.insert(key);
    // Notes the values just below, at and just above each threshold as keys, since the answer can
    // change only there. The set drops repeats, and even the largest, 29995, fits in 16 bits.
    const auto threshold = [&] {
      const int t = static_cast<int>(gen() % static_cast<unsigned>(spread)) - 5;
      for (const int k : {t - 1, t, t + 1}) keys.insert(k);
      return std::to_string(t);
    };
    for (int r = 0; r < rows; ++r) {
      // Mostly rising thresholds, some falling ones, repeats, and now and then a line that is
      // no row, a header that is a row too, or an end line.
      const int kind = static_cast<int>(gen() % 14);
      if (kind == 0) {
        bytes += "no row\r\n";
      } else if (kind == 1) {
        // This line starts table 2 and is also a row of table 1, so a search in table 1 may end on
        // it or run past it. Later copies repeat the number, and only the first is table 2.
        bytes += "<2>\t" + threshold() + "\theader row\r\n";
      } else if (kind == 2) {
        bytes += "[END]\r\n";
      } else {
        bytes += "x\t" + threshold() + "\tr" + std::to_string(r) + "\r\n";
      }
    }
    TTableFile f;
    f.LoadFromBytes("A.TBL", bytes);
    for (const std::int16_t table : f.TableNumbers()) {
      const int h = f.FindHeader(table);
      for (const int key : keys) {
        const auto k = static_cast<std::int16_t>(key);
        ASSERT_EQ(LineOrFailure([&] { return LookupRow(f, table, k); }), ScanForRow(f, h + 1, key))
            << "table " << table << " key " << key << " in\n"
            << bytes;
        ASSERT_EQ(LineOrFailure([&] { return RollRowFor(f, table, k); }),
                  h + 1 < f.LineCount() ? ScanForRow(f, h + 2, key) : -1)
            << "table " << table << " roll " << key << " in\n"
            << bytes;
      }
    }
  }
}

TEST(LookupTable, TablesThatShareOneLongRunOfRowsAgreeWithTheScan) {
  // Headers with two TABs are rows too: here every table's rows run on to the end of the file,
  // more than the engine works out at load, so that some tables are searched row by row.
  std::string bytes = "comment\r\n";
  constexpr int kCount = 400;
  for (int n = 1; n <= kCount; ++n) {
    bytes.append("<").append(std::to_string(n)).append(">\t");
    bytes.append(std::to_string((n * 37) % 500)).append("\tt\r\n");
  }
  TTableFile f;
  f.LoadFromBytes("S.TBL", bytes);
  for (int n = 1; n <= kCount; n += 7) {
    const auto table = static_cast<std::int16_t>(n);
    // The keys reach 494. Near the end of the file few rows remain, so many keys run off the end
    // and both sides must give -1; table 400 has no rows at all.
    for (int key = 0; key <= 500; key += 13) {
      const auto k = static_cast<std::int16_t>(key);
      ASSERT_EQ(LineOrFailure([&] { return LookupRow(f, table, k); }), ScanForRow(f, n + 1, key))
          << "table " << n << " key " << key;
      ASSERT_EQ(LineOrFailure([&] { return RollRowFor(f, table, k); }), ScanForRow(f, n + 2, key))
          << "table " << n << " roll " << key;
    }
  }
}

TEST(TRow, InPlaceFieldsAgreeWithTheCopiedTexts) {
  std::mt19937 gen(11);
  // TAB is listed twice to make empty fields common; digits, blanks, minus and $ give both valid
  // numbers and near misses.
  const char alphabet[] = {'\t', '\t', 'a', '1', '9', ' ', '-', '$'};
  for (int round = 0; round < 300; ++round) {
    std::string bytes = "comment\r\n<1>\r\n";
    const int rows = static_cast<int>(gen() % 6) + 1;
    for (int r = 1; r <= rows; ++r) {
      std::string rest;
      const int len = static_cast<int>(gen() % 30);
      for (int i = 0; i < len; ++i) rest += alphabet[gen() % std::size(alphabet)];
      bytes += "x\t" + std::to_string(r) + "\t" + rest + "\r\n";
    }
    TTableFile f;
    f.LoadFromBytes("R.TBL", bytes);
    // The thresholds are 1, 2, 3 and so on, so key r finds exactly the row r lines below the
    // header. The TableLineView call below relies on that.
    for (std::int16_t key = 1; key <= rows; ++key) {
      const Text copied = LookupTable(f, 1, key);
      const TRow row = LookupRow(f, 1, key);
      ASSERT_EQ(row.Result(), copied.view());
      for (int n = 0; n <= 20; ++n) {
        const Text field = GetField(copied.view(), static_cast<std::uint8_t>(n));
        ASSERT_EQ(row.Field(n), field.view()) << "field " << n << " of \"" << copied << '"';
        ASSERT_EQ(row.Int(n), TextToInt(field.view()))
            << "field " << n << " of \"" << copied << '"';
      }
      const std::string_view line = TableLineView(f, 1, key);
      for (int k = 0; k <= 20; ++k) {
        const Text field = GetField(line, static_cast<std::uint8_t>(k));
        // LineField counts from the start of the whole line, so field 1 is "x" here, while
        // Field(1) of the row is the first field of its result.
        ASSERT_EQ(f.LineField(row.LineIndex(), k), field.view());
        ASSERT_EQ(f.LineInt(row.LineIndex(), k), TextToInt(field.view()));
      }
    }
  }
}

// Every line, its fields and what it is as a row, read again from its text.
void ExpectLinesReadAsTheirText(const TTableFile& f, const std::vector<std::string>& lines) {
  ASSERT_EQ(f.LineCount(), static_cast<int>(lines.size()));
  for (int i = 0; i < f.LineCount(); ++i) {
    const std::string& text = lines[static_cast<std::size_t>(i)];
    ASSERT_EQ(f.Line(i).view(), text) << "line " << i;
    const auto tabs = static_cast<int>(std::count(text.begin(), text.end(), '\t'));
    // A line with n TABs has n + 1 fields, so the last round asks for one past the end. With at
    // most 127 TABs the number still fits in 8 bits.
    for (int k = 0; k <= tabs + 2; ++k) {
      const Text field = GetField(text, static_cast<std::uint8_t>(k));
      ASSERT_EQ(f.LineField(i, k), field.view()) << "line " << i << " field " << k;
      ASSERT_EQ(f.LineInt(i, k), TextToInt(field.view())) << "line " << i << " field " << k;
    }
    const TTableFile::RowInfo row = f.Row(i);
    ASSERT_EQ(row.TabCount, tabs) << "line " << i;
    ASSERT_EQ(row.IsRow, tabs >= 2) << "line " << i;
    // find gives npos when there is no TAB; the minimum turns that into the length of the line,
    // which is what FirstTab must then hold.
    ASSERT_EQ(row.FirstTab, std::min(text.find('\t'), text.size())) << "line " << i;
    // Threshold and ResultStart are compared only for rows, as both depend on a second TAB.
    if (row.IsRow) {
      ASSERT_EQ(row.Threshold, TextToInt(GetField(text, 2).view())) << "line " << i;
      ASSERT_EQ(row.ResultStart, text.find('\t', text.find('\t') + 1) + 1) << "line " << i;
    }
  }
}

TEST(TTableFile, LinesOfEveryShapeReadBackWhereverTheyLie) {
  // The widest lines a record holds (127 characters, all or none of them TABs, numbers at both
  // ends of their range), lines cut from longer ones (past 255 and 65,535 bytes, inside a field),
  // and empty lines, in an order that puts each shape at every place of a block of lines.
  const std::string wide_row = [] {
    // Each added piece is at most 4 characters long, so the loop cannot pass 127, and the nines
    // fill the up to 3 characters left.
    std::string r = "-32768\t32767\t$7FFF";
    while (r.size() + 4 <= 127) r += "\t" + std::to_string(r.size() % 1000);
    return r + std::string(127 - r.size(), '9');
  }();
  // The first 127 characters are 5 of "x\t12\t", 30 times "123\t" and then "12", so the last
  // stored field must read 12 and not 123.
  std::string cut_row = "x\t12\t";
  while (cut_row.size() < 70'000) cut_row += "123\t";
  const std::vector<std::string> shapes = {
      std::string(127, '\t'),
      wide_row,
      "",
      "plain text",
      "\t",
      std::string(126, 'a') + "\t",
      "\t" + std::string(126, '7'),
      cut_row.substr(0, 300),
      cut_row,
      std::string(70'000, 'z'),
      "<7>\t3\theader row",
  };
  std::string bytes;
  std::vector<std::string> lines;
  // 5 and the 11 shapes share no factor, so any 11 lines in a row hold each shape once, in the
  // order 0, 5, 10, 4 and so on. 13 rounds make 143 lines.
  for (int i = 0; i < 13 * static_cast<int>(shapes.size()); ++i) {
    const std::string& shape = shapes[static_cast<std::size_t>(i) * 5 % shapes.size()];
    bytes += shape + "\r\n";
    lines.push_back(shape.substr(0, 127));
  }
  TTableFile f;
  f.LoadFromBytes("W.TBL", bytes);
  ExpectLinesReadAsTheirText(f, lines);
}

TEST(LookupTable, ATableOfMoreThan65535RowsIsSearchedToItsEnd) {
  // The rows of a table are found at load within 65,535 lines of its header; past them the
  // table is read row by row, with the same answers.
  std::string bytes = "comment\r\n<1> long\r\nd6\t0\troll line\r\n";
  constexpr int kRows = 70'000;
  for (int r = 1; r <= kRows; ++r) {
    // Row r has threshold r / 3 rounded down, so a key k above 0 is first reached at row 3k, and
    // the highest threshold is 23,333.
    bytes += "r\t" + std::to_string(r / 3) + "\t" + std::to_string(r) + "\r\n";
  }
  bytes += "[END]\r\n<2> short\r\na\t1\tone\r\nb\t2\ttwo\r\n[END]\r\n";
  TTableFile f;
  f.LoadFromBytes("B.TBL", bytes);
  // Keys 21,844 to 21,846 are reached at rows 65,532, 65,535 and 65,538, on both sides of the
  // limit. 23,334 and 23,335 exceed every threshold and fail at [END].
  for (const int key : {-1, 0, 1, 2, 21'844, 21'845, 21'846, 23'333, 23'334, 23'335}) {
    const auto k = static_cast<std::int16_t>(key);
    ASSERT_EQ(LineOrFailure([&] { return LookupRow(f, 1, k); }), ScanForRow(f, 2, key)) << key;
    ASSERT_EQ(LineOrFailure([&] { return RollRowFor(f, 1, k); }), ScanForRow(f, 3, key)) << key;
  }
  EXPECT_EQ(LookupTable(f, 1, 23'333), "69999");
  // A table behind the long one must still be found and searched correctly.
  EXPECT_EQ(LookupTable(f, 2, 2), "two");
}

TEST(LookupTable, TablesPastWhatTheFileMayHoldForThemAgreeWithTheScan) {
  // Rows of rising thresholds with a lone CR at their ends: what a lookup may reach would take
  // more than three times the file, so that the later tables are searched without it.
  std::string bytes = "comment\r";
  constexpr int kTableCount = 300;
  for (int t = 1; t <= kTableCount; ++t) {
    bytes += "<" + std::to_string(t) + ">\r1d1000\r";
    for (int r = 1; r <= 1000; ++r) bytes += "x\t" + std::to_string(r) + "\tr\r";
  }
  TTableFile f;
  f.LoadFromBytes("M.TBL", bytes);
  // The first and last tables are sampled because those at the end are the ones most likely to be
  // searched without prepared data.
  for (const int table : {1, 2, kTableCount / 2, kTableCount - 1, kTableCount}) {
    const auto n = static_cast<std::int16_t>(table);
    const int h = f.FindHeader(n);
    // 1001 lies above the last threshold, so the roll search runs into the next header or the end
    // of the file. The key search fails at once for every key, because the roll line "1d1000" has
    // no TABs.
    for (const int key : {-5, 0, 1, 2, 500, 999, 1000, 1001}) {
      const auto k = static_cast<std::int16_t>(key);
      ASSERT_EQ(LineOrFailure([&] { return LookupRow(f, n, k); }), ScanForRow(f, h + 1, key))
          << "table " << table << " key " << key;
      ASSERT_EQ(LineOrFailure([&] { return RollRowFor(f, n, k); }), ScanForRow(f, h + 2, key))
          << "table " << table << " roll " << key;
    }
    // Every row of the table holds "r", so the check does not depend on the roll.
    EXPECT_EQ(RollOnTable(f, n), "r");
  }
}

TEST_F(TableLookups, DataFaultsRaiseTheTableDataError) {
  // A missing table has no line to point at, so the message names only the file. The other
  // messages give a line counted from 1, one more than the index FindHeader returns.
  EXPECT_THROW_MSG(LookupTable(file_, 99, 1), TableDataError,
                   "F.TBL: table 99: the table is missing (asked for key 1)");
  EXPECT_THROW_MSG(RollOnTable(file_, 99), TableDataError,
                   "F.TBL: table 99: the table is missing (asked for a roll)");
  // Key 21 passes 5, 0 and 20 and arrives at the header of table 30. The message names the line
  // where the search stopped, not the header of the table asked for.
  EXPECT_THROW_MSG(LookupTable(file_, 20, 21), TableDataError,
                   "F.TBL:24: table 20: the key 21 reaches a line that is not a row (fewer than "
                   "two TABs): \"<30> list\"");
  EXPECT_THROW_MSG(RollOnTable(file_, 13), TableDataError,
                   "F.TBL:20: table 13: the roll 41 reaches a line that is not a row (fewer "
                   "than two TABs): \"<20> keyed\"");
  EXPECT_THROW_MSG(TableLine(file_, 32, 2), TableDataError,
                   "F.TBL:32: table 32: line 2 of the table is past the end of the file");
  EXPECT_THROW_MSG(TableLine(file_, 32, -1), TableDataError,
                   "F.TBL:32: table 32: line -1 of the table comes before its header");

  TTableFile g;
  LoadFixture(g, "G.TBL", "x\n<1>\na\t1\tone\n<2>\n");
  EXPECT_THROW_MSG(LookupTable(g, 1, 2), TableDataError,
                   "G.TBL:4: table 1: the key 2 reaches a line that is not a row (fewer than two "
                   "TABs): \"<2>\"");
  EXPECT_THROW_MSG(RollOnTable(g, 2), TableDataError,
                   "G.TBL:4: table 2: the table has no roll line");
  // Loading into the same object replaces what it held: table 2 is gone, and the search now runs
  // off the end of the file.
  LoadFixture(g, "G.TBL", "x\n<1>\na\t1\tone\n");
  EXPECT_THROW_MSG(LookupTable(g, 1, 2), TableDataError,
                   "G.TBL:3: table 1: no row reaches the key 2 before the end of the file");
  EXPECT_THROW_MSG(CountTableRows(g, 1), TableDataError,
                   "G.TBL:2: table 1: no [END] line ends the table");
}

TEST(LoadTableFile, ReadsAFileAndNamesItByItsFileName) {
  test::TempDir dir;
  test::WriteFile(dir.File("T.TBL"), Crlf("x\n<1>\na\t5\tfive\n"));
  TTableFile f;
  LoadTableFile(dir.File("T.TBL"), f);
  EXPECT_EQ(f.Name(), "T.TBL");
  EXPECT_EQ(LookupTable(f, 1, 3), "five");
  FreeTableFile(f);
  // After freeing, a search finds no header instead of failing on old data.
  EXPECT_TRUE(f.Empty());
  EXPECT_EQ(f.FindHeader(1), -1);
}

TEST(LoadTableFile, LinesAcrossTheReadingPiecesAreReadAsInOnePiece) {
  // A file is read in pieces of 64 KiB; each case puts the point marked | on the first byte of
  // the second piece.
  constexpr std::size_t kPiece = 65536;
  const char* cases[] = {
      "a\r|\nb\r\n",
      "a\r|b\r\n",
      "ab|cd\tef\tgh\r\n",
      "\r\n|\x1a"
      "after the end\r\n",
      "ab|\x1a"
      "cd\r\n",
      "\r|\n\r\n",
      "x\t|\ty\r\n",
  };
  test::TempDir dir;
  for (const std::string c : cases) {
    const std::size_t mark = c.find('|');
    const std::string tail = c.substr(0, mark) + c.substr(mark + 1);
    // A first line that ends where the case must begin.
    std::string bytes = "comment\r\n";
    // The filler line is sized so that the case begins at kPiece - mark. With mark 2, the 9 bytes
    // of the comment line, 65,523 times c and CR LF make 65,534, and the third byte of the case
    // opens the second piece.
    bytes += std::string(kPiece - mark - bytes.size() - 2, 'c') + "\r\n";
    bytes += tail;
    ASSERT_EQ(bytes.substr(kPiece - mark, tail.size()), tail);
    test::WriteFile(dir.File("P.TBL"), bytes);
    // The same bytes go in once through a file and once from memory; the copy loaded from memory
    // is the reference.
    TTableFile read, whole;
    LoadTableFile(dir.File("P.TBL"), read);
    whole.LoadFromBytes("P.TBL", bytes);
    ASSERT_EQ(read.LineCount(), whole.LineCount()) << c;
    for (int i = 0; i < whole.LineCount(); ++i) {
      ASSERT_EQ(read.Line(i).view(), whole.Line(i).view()) << c;
      for (int k = 1; k <= 3; ++k) ASSERT_EQ(read.LineField(i, k), whole.LineField(i, k)) << c;
    }
  }
  // A long line cut across two pieces, and every line of a file of many pieces.
  std::string bytes = "x\r\n";
  // The z run starts 60 bytes before the piece ends and goes on 140 bytes into the next. The
  // stored 127 characters are all y, so it is the skipped rest that crosses the border.
  bytes +=
      std::string(kPiece - bytes.size() - 60, 'y') + std::string(200, 'z') + "\r\nnext\r\n<1>\r\n";
  // The lengths vary from 0 to 149 v and every seventh row ends in a lone CR, so the later border
  // falls among uneven lines and some rows are cut.
  for (int i = 0; bytes.size() < 3 * kPiece; ++i) {
    bytes += "r\t" + std::to_string(i) + "\t" +
             std::string(static_cast<std::size_t>(i % 150), 'v') + (i % 7 == 0 ? "\r" : "\r\n");
  }
  test::WriteFile(dir.File("L.TBL"), bytes);
  TTableFile read, whole;
  LoadTableFile(dir.File("L.TBL"), read);
  whole.LoadFromBytes("L.TBL", bytes);
  ASSERT_EQ(read.LineCount(), whole.LineCount());
  EXPECT_EQ(read.Line(1).view(), std::string(127, 'y'));
  EXPECT_EQ(read.Line(2).view(), "next");
  for (int i = 0; i < whole.LineCount(); ++i) ASSERT_EQ(read.Line(i).view(), whole.Line(i).view());
  EXPECT_EQ(LookupTable(read, 1, 1000), LookupTable(whole, 1, 1000));
}

TEST(LoadTableFile, MissingOrUnreadableFilesAreRunErrors) {
  test::TempDir dir;
  TTableFile f;
  auto code_of = [&](const std::string& path) {
    try {
      LoadTableFile(path, f);
    } catch (const RunError& e) {
      // EXPECT is used because a fatal ASSERT cannot stand in a lambda that returns a value. The
      // detail must name the path, while what() holds only the general text for the code.
      EXPECT_NE(e.Detail().find(path), std::string::npos) << e.Detail();
      EXPECT_EQ(std::string(e.what()), RunErrorText(e.Code()));
      return e.Code();
    }
    return 0;
  };
  // A missing file in an existing folder gives 2, a missing folder gives 3.
  EXPECT_EQ(code_of(dir.File("ABILITY.TBL")), 2);
  EXPECT_EQ(code_of(dir.File("nowhere/ABILITY.TBL")), 3);
  EXPECT_EQ(code_of(dir.Path().string()), 5) << "a folder cannot be read as a table file";
  // Root may read a file whatever its mode, so the check would fail there and is left out.
  if (geteuid() != 0) {
    test::WriteFile(dir.File("LOCKED.TBL"), "x\r\n");
    chmod(dir.File("LOCKED.TBL").c_str(), 0);
    EXPECT_EQ(code_of(dir.File("LOCKED.TBL")), 5);
  }
  EXPECT_EQ(RunErrorText(2), "Runtime error 2 at 0000:0000.");
  // Both parts of the address are printed as four hex digits, so 1A becomes 001A.
  EXPECT_EQ(RunErrorText(101, 0x1A, 0xBEEF), "Runtime error 101 at 001A:BEEF.");
}

// A FIFO without a writer would hang the open, a device would be read for ever (or until
// memory runs out), a huge file would be held whole: each is refused before a byte is read. An
// alarm ends the test if anything blocks.
TEST(LoadTableFile, OnlyARegularFileWithinTheLimitIsRead) {
  test::TempDir dir;
  ASSERT_EQ(mkfifo(dir.File("FIFO.TBL").c_str(), 0600), 0);
  // The link leads to a device, so the kind of the target has to be checked, not that of the link.
  std::filesystem::create_symlink("/dev/zero", dir.File("ZERO.TBL"));
  auto sized = [&](const std::string& name, std::uint64_t size) {
    test::WriteFile(dir.File(name), "");
    std::filesystem::resize_file(dir.File(name), size);  // sparse: no time, no disk
    return dir.File(name);
  };
  // why is the beginning of the message, not all of it. One byte over the limit still prints as
  // 64.0 MiB, and 5 * 2^30 bytes are 5120 MiB, which needs 64-bit arithmetic.
  const struct {
    std::string path;
    int code;
    std::string why;
  } refused[] = {
      {dir.File("FIFO.TBL"), 5, "a FIFO (named pipe), not a regular file"},
      {dir.File("ZERO.TBL"), 5, "a character device, not a regular file"},
      {sized("LARGE.TBL", kTableFileLimit + 1), 203,
       "the file holds 64.0 MiB, more than the 64 MiB that a table file may hold"},
      {sized("HUGE.TBL", std::uint64_t{5} << 30), 203, "the file holds 5120.0 MiB, more than"},
  };
  alarm(20);
  for (const auto& r : refused) {
    SCOPED_TRACE(r.path);
    // Both ways of reading a file must refuse it with the same code and text.
    for (const bool bytes : {false, true}) {
      try {
        TTableFile f;
        if (bytes) {
          (void)ReadTableFileBytes(r.path);
        } else {
          LoadTableFile(r.path, f);
        }
        ADD_FAILURE() << "read";
      } catch (const RunError& e) {
        EXPECT_EQ(e.Code(), r.code);
        // rfind with position 0 looks only at the start of the text, so a result of 0 means that
        // the detail begins with the path and the reason.
        EXPECT_EQ(e.Detail().rfind(r.path + ": " + r.why, 0), 0u) << e.Detail();
      }
    }
  }
  // A file of the limit itself is read: one line of NUL bytes, cut at 127.
  TTableFile f;
  // The limit is inclusive. NUL bytes are ordinary characters, so the whole file is one long line.
  LoadTableFile(sized("LIMIT.TBL", kTableFileLimit), f);
  EXPECT_EQ(f.LineCount(), 1);
  test::WriteFile(dir.File("T.TBL"), "");
  EXPECT_EQ(ReadTableFileBytes(dir.File("T.TBL")), "") << "an empty file";
  test::WriteFile(dir.File("T.TBL"), "x\r\n<1>\r\n");
  EXPECT_EQ(ReadTableFileBytes(dir.File("T.TBL")), "x\r\n<1>\r\n");
  // Cancels the alarm; left running, it would end the process during a later test.
  alarm(0);
}

}  // namespace
}  // namespace vellicor
