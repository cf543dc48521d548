/*
 * Checks the random generator, dice rolls and dice expressions against exact results, which works
 * because every draw follows from the shared RandSeed. The usual pattern is to set a seed, draw by
 * hand with Random, set the same seed again and compare what RollDice or EvalDice gives. Comparing
 * RandSeed as well shows that both ways made the same draws. A test must therefore set its seed
 * before it relies on drawn values.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/dice.h"

namespace vellicor {
namespace {

// From seed 0 the state steps to 1 and then to 134775814. 134775814 * 100 / 2^32 is about 3.1,
// which fits the second expected value, 3.
TEST(Random, KnownSequenceFromSeedZero) {
  SetRandomSeed(0);
  EXPECT_EQ(Random(100), 0);
  EXPECT_EQ(Random(100), 3);
  EXPECT_EQ(Random(100), 86);
  EXPECT_EQ(Random(100), 20);
}

TEST(Random, EdgeArgumentsStillAdvanceTheSeed) {
  SetRandomSeed(12345);
  for (int i = 0; i < 1000; ++i) {
    EXPECT_EQ(Random(1), 0);
    EXPECT_EQ(Random(0), 0);
  }
  // The loop above checks only the results. Here one step from seed 0, 0 * 134775813 + 1, shows
  // that a draw with argument 0 still moves the state.
  SetRandomSeed(0);
  Random(0);
  EXPECT_EQ(RandSeed, 1u);
  // The generator wraps modulo 2^32.
  SetRandomSeed(0xFFFFFFFFu);
  Random(10);
  EXPECT_EQ(RandSeed, 0xFFFFFFFFu * 134775813u + 1u);
}

TEST(Random, StaysBelowItsArgumentOverTheWholeRange) {
  SetRandomSeed(99);
  for (std::uint32_t n : {2u, 3u, 6u, 100u, 3002u, 65535u}) {
    std::set<std::uint16_t> seen;
    for (int i = 0; i < 20000; ++i) {
      const auto r = Random(static_cast<std::uint16_t>(n));
      ASSERT_LT(r, n);
      seen.insert(r);
    }
    // Full coverage is asked only of small ranges: 100 values get about 200 draws each, while
    // 20000 draws cannot hit all 65535 values.
    if (n <= 100) {
      EXPECT_EQ(seen.size(), n) << "every value of Random(" << n << ") turns up";
    }
  }
}

TEST(RollDice, CountsDiceInEightBits) {
  SetRandomSeed(7);
  EXPECT_EQ(RollDice(0, 6), 0);
  EXPECT_EQ(RandSeed, 7u) << "no die, no draw";
  // A die without sides still adds 1, since Random(0) gives 0 and the count is added to the draws.
  EXPECT_EQ(RollDice(2, 0), 2);
  // Replaying the seed shows the total is count + the draws, modulo 256.
  for (std::uint32_t seed = 0; seed < 200; ++seed) {
    SetRandomSeed(seed);
    const unsigned a = Random(100), b = Random(100), c = Random(100);
    SetRandomSeed(seed);
    EXPECT_EQ(RollDice(3, 100), (3 + a + b + c) % 256);
  }
}

TEST(RollDice, ThreeHundredSidedTotalsWrap) {
  bool wrapped = false;
  for (std::uint32_t seed = 0; seed < 5000 && !wrapped; ++seed) {
    SetRandomSeed(seed);
    const unsigned a = Random(100), b = Random(100), c = Random(100);
    // The highest total is 3 + 3 * 99 = 300, which wraps to 44. The search ends at the first seed
    // that passes 255, and the last check fails if none did.
    if (3 + a + b + c > 255) {
      SetRandomSeed(seed);
      EXPECT_EQ(RollDice(3, 100), 3 + a + b + c - 256);
      wrapped = true;
    }
  }
  EXPECT_TRUE(wrapped);
}

TEST(IsDiceOperator, TheFourOperators) {
  for (char c : std::string("+-*x")) EXPECT_TRUE(IsDiceOperator(c)) << c;
  for (char c : std::string("X/d% 0")) EXPECT_FALSE(IsDiceOperator(c)) << c;
}

// Both bounds are inclusive, and step is the distance between reachable values: 20 to 80 by 10
// makes 7 values.
struct DiceRange {
  const char* text;
  int lo;
  int hi;
  int step;
};

// Steps apply from left to right, so "2d4+1x10" gives (2..8 + 1) * 10. A subtraction cannot take
// the total below the number of dice: "1d4-2" gives 1 or 2. In "3d6 + 1" the sides "6 " read as 0,
// so three dice make 3 and the result is 4.
TEST(EvalDice, RangesOfExpressions) {
  const DiceRange cases[] = {
      {"7", 7, 7, 1},         {"7+1", 0, 0, 1},   {"d%", 1, 100, 1},        {"3d6+1", 4, 19, 1},
      {"1d4-2", 1, 2, 1},     {"1d4-1", 1, 3, 1}, {"3d6-5", 3, 13, 1},      {"2d4x10", 20, 80, 10},
      {"2d4*10", 20, 80, 10}, {"3d", 3, 3, 1},    {"d%+5", 6, 105, 1},      {"1d6+", 1, 6, 1},
      {"d20", 1, 20, 1},      {"D8", 1, 8, 1},    {"2d4+1x10", 30, 90, 10}, {"3d6 + 1", 4, 4, 1},
      {"1d6+ 2", 3, 8, 1},    {"", 0, 0, 1},      {"1d20+80", 81, 100, 1},  {"d", 1, 1, 1},
      {"2d", 2, 2, 1},
  };
  for (const auto& c : cases) {
    std::set<int> seen;
    SetRandomSeed(2024);
    for (int i = 0; i < 4000; ++i) {
      const int v = EvalDice(c.text);
      ASSERT_GE(v, c.lo) << c.text;
      ASSERT_LE(v, c.hi) << c.text;
      ASSERT_EQ((v - c.lo) % c.step, 0) << c.text << " gave " << v;
      seen.insert(v);
    }
    EXPECT_EQ(seen.size(), static_cast<std::size_t>((c.hi - c.lo) / c.step + 1))
        << c.text << " reaches every value of its range";
  }
}

TEST(EvalDice, DrawsExactlyTheDiceOfTheExpression) {
  for (std::uint32_t seed = 0; seed < 50; ++seed) {
    SetRandomSeed(seed);
    const int a = Random(6), b = Random(6);
    const std::uint32_t after = RandSeed;
    SetRandomSeed(seed);
    // The draws are zero-based, hence the added 2. With a = b = 0, 2 - 1 is raised to the floor 2,
    // then 2 * 3 + 4 = 10.
    EXPECT_EQ(EvalDice("2d6-1x3+4"), ((2 + a + b - 1 < 2 ? 2 : 2 + a + b - 1) * 3) + 4);
    EXPECT_EQ(RandSeed, after);
  }
}

TEST(EvalDice, SixteenBitArithmetic) {
  SetRandomSeed(1);
  // 40000 does not fit in 16 signed bits and becomes 40000 - 65536 = -25536.
  EXPECT_EQ(EvalDice("1d1x40000"), static_cast<std::int16_t>(40000));
  EXPECT_EQ(EvalDice("1d1+32767"), -32768);
  // The floor after a subtraction is the count as read, not the count of dice rolled
  // (300 dice are 44 dice modulo 256).
  EXPECT_EQ(EvalDice("300d1-1000"), 300);
  EXPECT_EQ(EvalDice("300d1"), 44);
  // "d" takes precedence over "D"; without a "d" the first "D" counts.
  EXPECT_EQ(EvalDice("2D1"), 2);
  EXPECT_EQ(EvalDice("3d1+2D"), 3);
}

TEST(EvalDice, CompiledExpressionsDrawAndGiveWhatTheirTextDoes) {
  // Plain numbers, every operator, d%, the floor, 16-bit wrapping, stray text, more steps
  // than a compiled expression holds (evaluated from the text), and one die alone.
  const char* const cases[] = {
      "7",
      "-3",
      "7+1",
      "d%",
      "d%+5",
      "3d6+1",
      "1d4-2",
      "3d6-5",
      "2d4x10",
      "2d4*10",
      "3d",
      "1d6+",
      "D8",
      "2d4+1x10",
      "3d6 + 1",
      "",
      "d",
      "300d1-1000",
      "1d1x40000",
      "3d1+2D",
      "d%%+1",
      "2d6+1+2+3+4",
      "1d8+1-1+1-1x2",
      "1d3+1+1+1+1+1+1",
      // One die alone, rolled without a call: in 8 bits, whatever its sides.
      "d6",
      "01d20",
      "1d300",
      "d0",
      "d-5",
  };
  for (const char* text : cases) {
    const TDice dice = CompileDice(text);
    for (std::uint32_t seed = 0; seed < 300; ++seed) {
      SetRandomSeed(seed);
      // The explicit string_view picks the evaluation from text as the reference for the compiled
      // form below.
      const int expected = EvalDice(std::string_view(text));
      const std::uint32_t after = RandSeed;
      SetRandomSeed(seed);
      ASSERT_EQ(EvalDice(dice), expected) << text << " seed " << seed;
      ASSERT_EQ(RandSeed, after) << text << " seed " << seed;
    }
  }
  // Four steps after the dice still fit the compiled form; the fifth, x2, does not.
  EXPECT_TRUE(CompileDice("1d8+1-1+1-1").Compiled);
  EXPECT_FALSE(CompileDice("1d8+1-1+1-1x2").Compiled);
}

}  // namespace
}  // namespace vellicor
