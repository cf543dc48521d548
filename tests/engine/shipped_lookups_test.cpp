// The lookups of the engine against a plain search, on every table of the eight shipped files.
//
// The engine answers from what it works out at load (the header of every table number, the
// numbers of the fields, the rows a key or roll reaches, the key-to-row tables, the dice of the
// roll lines); the plain search reads the stored lines again, from the file's second line, as a
// table file is defined. Both must agree on every table number, on every key and roll that can
// make a difference, and on every field of every row found.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/dice.h"
#include "engine/errors.h"
#include "engine/numbers.h"
#include "engine/tables.h"
#include "tests/support/testsupport.h"

namespace vellicor {
namespace {

const char* const kFiles[] = {"ABILITY.TBL", "CLASSES.TBL", "MULTICLS.TBL", "GEAR.TBL",
                              "NAMES.TBL",   "MAGIC.TBL",   "SPELLS.TBL",   "SWORDS.TBL"};

// The plain search, on the stored lines only.
class PlainSearch {
 public:
  explicit PlainSearch(const TTableFile& f) : f_(f) {}

  [[nodiscard]] int Header(std::int16_t table) const {
    for (int i = 1; i < f_.LineCount(); ++i) {
      const std::string_view line = f_.Line(i).view();
      if (!line.empty() && line[0] == '<' && HeaderNumber(line) == table) return i;
    }
    return -1;
  }

  // The threshold of line i read as a row, or nothing when the line has fewer than two TABs.
  [[nodiscard]] std::optional<std::int16_t> Threshold(int i) const {
    const std::string_view line = f_.Line(i).view();
    const std::size_t t = line.find('\t');
    if (t == std::string_view::npos) return std::nullopt;
    const std::size_t u = line.find('\t', t + 1);
    if (u == std::string_view::npos) return std::nullopt;
    return TextToInt(line.substr(t + 1, u - t - 1));
  }

  // The first row from line `first` on whose threshold reaches the value: its line, or the
  // 1-based line of the error (the line that is not a row, or the last line when the search
  // runs off the end of the file), negated.
  [[nodiscard]] int Reach(int first, int value) const {
    for (int i = first; i < f_.LineCount(); ++i) {
      const auto threshold = Threshold(i);
      if (!threshold) return -(i + 1);
      if (*threshold >= value) return i;
    }
    return -f_.LineCount();
  }

  [[nodiscard]] int Count(int header) const {
    for (int i = header + 1; i < f_.LineCount(); ++i) {
      if (f_.Line(i).view().substr(0, 5) == "[END]") return i - header - 1;
    }
    return -1;
  }

 private:
  const TTableFile& f_;
};

// What the engine gives for a lookup, in the terms of PlainSearch::Reach.
template <typename Lookup>
int Outcome(Lookup lookup) {
  try {
    return lookup().LineIndex();
  } catch (const TableDataError& e) {
    return -e.Line();
  }
}

// Every field of a row found, in place, against the fields of its copied result.
void ExpectFieldsOf(const TRow& row, const TTableFile& f, int line) {
  const std::string_view text = f.Line(line).view();
  const std::size_t u = text.find('\t', text.find('\t') + 1);
  const Text result(text.substr(u + 1));
  ASSERT_EQ(row.Result(), result.view());
  for (int n = 0; n <= 64; ++n) {
    const Text field = GetField(result.view(), static_cast<std::uint8_t>(n));
    ASSERT_EQ(row.Field(n), field.view()) << f.Name() << ":" << line + 1 << " field " << n;
    ASSERT_EQ(row.Int(n), TextToInt(field.view())) << f.Name() << ":" << line + 1 << " field " << n;
  }
}

class ShippedTable : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override { LoadTableFile(test::ShippedTablesDir() + "/" + GetParam(), file_); }
  TTableFile file_;
};

TEST_P(ShippedTable, EveryTableNumberFindsTheFirstHeader) {
  // The first header of each number, found by one walk over the lines.
  std::map<int, int> first;
  for (int i = 1; i < file_.LineCount(); ++i) {
    const std::string_view line = file_.Line(i).view();
    if (!line.empty() && line[0] == '<') first.emplace(HeaderNumber(line), i);
  }
  ASSERT_FALSE(first.empty());
  for (int n = SHRT_MIN; n <= SHRT_MAX; ++n) {
    const auto it = first.find(n);
    ASSERT_EQ(file_.FindHeader(static_cast<std::int16_t>(n)), it == first.end() ? -1 : it->second)
        << "table " << n;
  }
  const PlainSearch plain(file_);
  for (const auto& [n, line] : first) ASSERT_EQ(plain.Header(static_cast<std::int16_t>(n)), line);
}

TEST_P(ShippedTable, EveryKeyAndEveryRollReachesTheRowOfThePlainSearch) {
  const PlainSearch plain(file_);
  int rows_checked = 0;
  for (const std::int16_t table : file_.TableNumbers()) {
    const int h = plain.Header(table);
    // Between the lowest and the highest threshold of the rows that follow the header every key
    // can make a difference; below and above them, the ends of the 16-bit range stand for all.
    // (The rows of a rolled table start after its roll line.)
    int lo = 0, hi = 0;
    for (const int first : {h + 1, h + 2}) {
      for (int i = first; i < file_.LineCount() && plain.Threshold(i); ++i) {
        lo = std::min<int>(lo, *plain.Threshold(i));
        hi = std::max<int>(hi, *plain.Threshold(i));
      }
    }
    std::vector<int> values = {SHRT_MIN, SHRT_MIN + 1, SHRT_MAX - 1, SHRT_MAX};
    for (int v = std::max(lo - 2, SHRT_MIN + 2); v <= std::min(hi + 2, SHRT_MAX - 2); ++v) {
      values.push_back(v);
    }
    for (const int v : values) {
      const auto key = static_cast<std::int16_t>(v);
      const int expected_key = plain.Reach(h + 1, key);
      ASSERT_EQ(Outcome([&] { return LookupRow(file_, table, key); }), expected_key)
          << GetParam() << " table " << table << " key " << key;
      const int expected_roll = h + 1 < file_.LineCount() ? plain.Reach(h + 2, key) : -(h + 2);
      ASSERT_EQ(Outcome([&] { return RollRowFor(file_, table, key); }), expected_roll)
          << GetParam() << " table " << table << " roll " << key;
      if (expected_key > 0) {
        ExpectFieldsOf(LookupRow(file_, table, key), file_, expected_key);
        ++rows_checked;
      }
      if (expected_roll > 0) {
        ExpectFieldsOf(RollRowFor(file_, table, key), file_, expected_roll);
        ++rows_checked;
      }
    }
  }
  // The lists of names and spells hold no rows; every other file does.
  const std::string name = GetParam();
  if (name != "NAMES.TBL" && name != "SPELLS.TBL") {
    EXPECT_GT(rows_checked, 0);
  }
}

TEST_P(ShippedTable, EveryRollReachesTheRowOfItsDice) {
  // RollRow rolls the dice of the roll line, as read at load, and takes the row that roll
  // reaches: the same row, and the same numbers drawn, as rolling the line's text.
  for (const std::int16_t table : file_.TableNumbers()) {
    const int h = file_.FindHeader(table);
    if (h + 1 >= file_.LineCount()) continue;
    const std::string_view roll_line = file_.Line(h + 1).view();
    const std::string_view dice = roll_line.substr(0, roll_line.find('\t'));
    for (std::uint32_t seed = 0; seed < 200; ++seed) {
      SetRandomSeed(seed * 7919u);
      const std::int16_t roll = EvalDice(dice);
      const int expected = Outcome([&] { return RollRowFor(file_, table, roll); });
      const std::uint32_t after = RandSeed;
      SetRandomSeed(seed * 7919u);
      ASSERT_EQ(Outcome([&] { return RollRow(file_, table); }), expected)
          << GetParam() << " table " << table << " seed " << seed;
      ASSERT_EQ(RandSeed, after) << GetParam() << " table " << table << " seed " << seed;
    }
  }
}

TEST_P(ShippedTable, EveryLineAndCountOfEveryTable) {
  const PlainSearch plain(file_);
  for (const std::int16_t table : file_.TableNumbers()) {
    const int h = plain.Header(table);
    const int count = plain.Count(h);
    if (count >= 0) {
      EXPECT_EQ(CountTableRows(file_, table), count) << GetParam() << " table " << table;
    } else {
      EXPECT_THROW(CountTableRows(file_, table), TableDataError);
    }
    for (int k = 0; h + k < file_.LineCount() && k <= SHRT_MAX; ++k) {
      ASSERT_EQ(TableLine(file_, table, static_cast<std::int16_t>(k)), file_.Line(h + k).view());
      ASSERT_EQ(TableLineView(file_, table, static_cast<std::int16_t>(k)),
                file_.Line(h + k).view());
      if (k > count + 1) break;
    }
  }
  // Every field of every line, in place and with its number read at load.
  for (int i = 0; i < file_.LineCount(); ++i) {
    const std::string_view line = file_.Line(i).view();
    for (int k = 0; k <= 64; ++k) {
      const Text field = GetField(line, static_cast<std::uint8_t>(k));
      ASSERT_EQ(file_.LineField(i, k), field.view())
          << GetParam() << ":" << i + 1 << " field " << k;
      ASSERT_EQ(file_.LineInt(i, k), TextToInt(field.view()))
          << GetParam() << ":" << i + 1 << " field " << k;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(DataFiles, ShippedTable, ::testing::ValuesIn(kFiles),
                         [](const auto& param_info) {
                           std::string name = param_info.param;
                           return name.substr(0, name.find('.'));
                         });

}  // namespace
}  // namespace vellicor
