// The values a dice expression can give, worked out from the grammar, against EvalDice itself.
#include "check/dicerange.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/dice.h"

namespace vellicor {
namespace {

struct RangeCase {
  const char* text;
  int min;
  int max;
  std::size_t count;  // number of distinct values
  bool wraps;
  bool clean;
};

class DiceOutcomesTest : public ::testing::TestWithParam<RangeCase> {};

TEST_P(DiceOutcomesTest, GivesTheRangeOfTheGrammar) {
  const RangeCase& c = GetParam();
  const TDiceOutcomes d = DiceOutcomes(c.text);
  EXPECT_EQ(d.Min(), c.min);
  EXPECT_EQ(d.Max(), c.max);
  EXPECT_EQ(d.Values.size(), c.count);
  EXPECT_EQ(d.Wraps, c.wraps);
  EXPECT_EQ(d.Unclean.empty(), c.clean);
}

INSTANTIATE_TEST_SUITE_P(
    Expressions, DiceOutcomesTest,
    ::testing::Values(
        RangeCase{"d%", 1, 100, 100, false, true}, RangeCase{"1d20", 1, 20, 20, false, true},
        RangeCase{"3d6+1", 4, 19, 16, false, true},
        // A subtraction never goes below the number of dice.
        RangeCase{"1d4-2", 1, 2, 2, false, true}, RangeCase{"3d6-5", 3, 13, 11, false, true},
        // Operators work left to right on the total: only multiples of 10.
        RangeCase{"2d4x10", 20, 80, 7, false, true}, RangeCase{"2d4+1*10", 30, 90, 7, false, true},
        RangeCase{"3d", 3, 3, 1, false, false}, RangeCase{"d%+5", 6, 105, 100, false, true},
        RangeCase{"1d6+", 1, 6, 6, false, true}, RangeCase{"7", 7, 7, 1, false, true},
        // Operators need a die: the whole text reads as 0.
        RangeCase{"7+1", 0, 0, 1, false, false},
        // A blank after a number makes it 0: three dice of 0 sides, then + 1.
        RangeCase{"3d6 + 1", 4, 4, 1, false, false},
        // The dice total is kept in 8 bits: 3d100 wraps past 255 to 0..44.
        RangeCase{"3d100", 0, 255, 256, true, true}, RangeCase{"2d200", 0, 255, 256, true, true},
        RangeCase{"1d255", 1, 255, 255, false, true}, RangeCase{"D8", 1, 8, 8, false, true}));

// Every value EvalDice gives lies in the set, and for small sets every value of the set comes up.
TEST(DiceOutcomes, AgreesWithEvalDice) {
  const std::vector<std::string> expressions = {
      "d%",      "1d4",    "2d6",   "3d6+1", "1d4-2", "2d4x10", "1d6*3-4", "d%+5", "3d100",
      "2d3-1x5", "4d4-10", "1d8+1", "0d6",   "3d",    "1d1000", "d20x-1",  "1d6 ", "2d6+1x3-20"};
  SetRandomSeed(12345);
  for (const auto& text : expressions) {
    const TDiceOutcomes d = DiceOutcomes(text);
    const std::set<int> allowed(d.Values.begin(), d.Values.end());
    std::set<int> seen;
    for (int i = 0; i < 20000; ++i) {
      const int v = EvalDice(text);
      ASSERT_TRUE(allowed.count(v) == 1) << text << " gave " << v << ", not among " << d.Describe();
      seen.insert(v);
    }
    if (allowed.size() <= 40) {
      EXPECT_EQ(seen, allowed) << text;
    }
    EXPECT_TRUE(std::is_sorted(d.Values.begin(), d.Values.end()));
  }
}

TEST(DiceOutcomes, DescribesGapsAndWraps) {
  EXPECT_EQ(DiceOutcomes("d%").Describe(), "1 to 100");
  EXPECT_EQ(DiceOutcomes("5").Describe(), "always 5");
  EXPECT_EQ(DiceOutcomes("1d6x10").Describe(), "10 to 60, not every value between");
  EXPECT_NE(DiceOutcomes("3d100").Describe().find("wraps"), std::string::npos);
}

TEST(IsCleanNumber, FollowsTheNumberRule) {
  for (const char* clean :
       {"12", "  12", "-3", "+2", "$1F", "$ff", "0", "2147483647", "$FFFFFFFF"}) {
    EXPECT_TRUE(IsCleanNumber(clean)) << clean;
  }
  for (const char* unclean :
       {"", " ", "12 ", "1d6", "+", "-", "$", "3-4", "2147483648", "$100000000", "1,5", "x"}) {
    EXPECT_FALSE(IsCleanNumber(unclean)) << '"' << unclean << '"';
  }
}

}  // namespace
}  // namespace vellicor
