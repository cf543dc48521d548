#include "rules/hitpoints.h"

#include <array>
#include <set>
#include <string>

#include "engine/dice.h"
#include "engine/errors.h"
#include "tableset/keyed.h"
#include "tests/rules/rules_fixture.h"
#include "tests/support/testsupport.h"

namespace vellicor::test {
namespace {

using HitPoints = RulesTest;

// The hit points seen over the seeds. Each roll is made again from the hit dice of the choice
// (HitDiceOf, as the choice cache keeps them), which must draw and give the same.
std::set<int> HitPointRange(const TClassLevels& c, std::int8_t con, int seeds = 2000) {
  std::set<int> seen;
  const THitDice dice = HitDiceOf(RulesTest::tables, c);
  for (std::uint32_t seed = 0; seed < static_cast<std::uint32_t>(seeds); ++seed) {
    SetRandomSeed(seed);
    const int points = RollHitPoints(RulesTest::tables, c, con);
    const std::uint32_t after = RandSeed;
    SetRandomSeed(seed);
    EXPECT_EQ(RollHitPoints(RulesTest::tables, dice, con), points) << "seed " << seed;
    EXPECT_EQ(RandSeed, after) << "seed " << seed;
    seen.insert(points);
  }
  return seen;
}

std::set<int> Span(int lo, int hi) {
  std::set<int> s;
  for (int v = lo; v <= hi; ++v) s.insert(v);
  return s;
}

TEST_F(HitPoints, OneClass) {
  EXPECT_EQ(HitPointRange(Classes(kFighter, 1), 10), Span(1, 10));
  // Nine dice of ten sides and six fixed points, replayed.
  for (std::uint32_t seed = 0; seed < 100; ++seed) {
    SetRandomSeed(seed);
    int sum = 6;
    for (int i = 0; i < 9; ++i) sum += Random(10) + 1;
    SetRandomSeed(seed);
    EXPECT_EQ(RollHitPoints(tables, Classes(kFighter, 12), 10), sum);
  }
  // A warrior takes field 2 of the constitution row, others field 1.
  EXPECT_EQ(HitPointRange(Classes(kFighter, 1), 17), Span(4, 13));
  EXPECT_EQ(HitPointRange(Classes(8, 1), 17), Span(3, 6));
}

TEST_F(HitPoints, AWarriorInAnyOfTheThreePairsTakesTheWarriorColumn) {
  // Constitution 17 gives +2 per die to others and +3 to warriors; pair 3 counts even when pair 2
  // is empty.
  EXPECT_EQ(HitPointRange(Classes(kCleric, 2, 0, 0, kCavalier, 2), 17), Span(4, 11));
  EXPECT_EQ(HitPointRange(Classes(kCleric, 2), 17), Span(3, 10));
}

TEST_F(HitPoints, BarbarianConstitution) {
  // The barbarian's own bonus: 2 per point above 14, never negative, whatever table 105 says.
  EXPECT_EQ(HitPointRange(Classes(kBarbarian, 1), 14), Span(1, 8));
  EXPECT_EQ(HitPointRange(Classes(kBarbarian, 1), 15), Span(3, 10));
  EXPECT_EQ(HitPointRange(Classes(kBarbarian, 1), 17), Span(7, 14));
  EXPECT_EQ(HitPointRange(Classes(kBarbarian, 1), 3), Span(1, 8));
}

TEST_F(HitPoints, EachClassRollsItsOwnDiceAndTheSumIsDividedHalvesToEven) {
  // Cleric 3 (3 dice of 8) then magic-user 2 (2 dice of 4): constitution 16 adds 2 per die of
  // both, and the sum is halved.
  for (std::uint32_t seed = 0; seed < 200; ++seed) {
    SetRandomSeed(seed);
    int sum = 0;
    for (int die = 0; die < 3; ++die) sum += Random(8) + 1;
    for (int die = 0; die < 2; ++die) sum += Random(4) + 1;
    sum += 5 * 2;
    const int expected = sum / 2 + (sum % 2 == 1 && (sum / 2) % 2 == 1 ? 1 : 0);
    const std::uint32_t after = RandSeed;
    SetRandomSeed(seed);
    EXPECT_EQ(RollHitPoints(tables, Classes(kCleric, 3, 8, 2), 16), expected) << "sum " << sum;
    EXPECT_EQ(RandSeed, after) << "five dice, no more";
  }
  // Fighter 12 (9 dice of 10, 6 fixed), magic-user 1, thief 1 at seed 4: the fighter's dice
  // come first, then the magic-user's, then the thief's.
  SetRandomSeed(4);
  int sum = 0;
  for (int die = 0; die < 9; ++die) sum += Random(10) + 1;
  sum += Random(4) + 1;
  sum += Random(6) + 1;
  SetRandomSeed(4);
  EXPECT_EQ(RollHitPoints(tables, Classes(kFighter, 12, 8, 1, 10, 1), 10),
            RoundHalfEven(sum + 6, 3));
  // Seed 4 draws 2 4 3 5 9 3 7 1 6 on the d10s, 1 on the d4 and 4 on the d6: the fighter's 6
  // fixed points are shared like its dice, (45 + 6) / 3.
  SetRandomSeed(4);
  EXPECT_EQ(RollHitPoints(tables, Classes(kFighter, 12, 8, 1, 10, 1), 10), 17);

  EXPECT_EQ(RoundHalfEven(41, 2), 20);
  EXPECT_EQ(RoundHalfEven(43, 2), 22);
  EXPECT_EQ(RoundHalfEven(40, 2), 20);
  EXPECT_EQ(RoundHalfEven(7, 3), 2);
  EXPECT_EQ(RoundHalfEven(8, 3), 3);
  EXPECT_EQ(RoundHalfEven(9, 1), 9);
}

TEST_F(HitPoints, FixedPointsOfSeveralClassesAreSharedLikeTheirDice) {
  // Fighter 13 (9 dice of 10, 9 fixed) and cleric 9 (9 dice of 8, 2 fixed), both past their
  // last hit die: the 11 fixed points join the rolled ones before the halving. Added after it,
  // the pair would have more hit points than a fighter 13 alone.
  for (std::uint32_t seed = 0; seed < 100; ++seed) {
    SetRandomSeed(seed);
    int rolled = 0;
    for (int die = 0; die < 9; ++die) rolled += Random(10) + 1;
    for (int die = 0; die < 9; ++die) rolled += Random(8) + 1;
    SetRandomSeed(seed);
    EXPECT_EQ(RollHitPoints(tables, Classes(kFighter, 13, kCleric, 9), 10),
              RoundHalfEven(rolled + 11, 2))
        << "seed " << seed;
  }
  // Seed 7 rolls 80 on the eighteen dice: (80 + 11) / 2 = 45.5 goes to the even 46, where
  // adding the fixed points after the division gave 40 + 11 = 51.
  SetRandomSeed(7);
  EXPECT_EQ(RollHitPoints(tables, Classes(kFighter, 13, kCleric, 9), 10), 46);
}

TEST_F(HitPoints, SeveralClassesStayWithinWhatTheirDiceAllow) {
  // The least and the most of the classes' own dice, with the adjustment per die, divided and
  // rounded. A roll of every class's die per die of all the classes
  // together would go far beyond the most.
  const struct {
    TClassLevels classes;
    std::int8_t con;
    int lowest, highest;
  } cases[] = {
      // d10 + d4, halved: 2..14 gives 1..7, every value seen.
      {Classes(kFighter, 1, 8, 1), 10, 1, 7},
      // d10 + d4 + d6 in thirds: 3..20 gives 1..7.
      {Classes(kFighter, 1, 8, 1, 10, 1), 10, 1, 7},
      // 9d10 + 11d4 and 3 per die of 20 (a warrior), plus 6, halved: 86..200 gives 43..100.
      {Classes(kFighter, 12, 8, 20), 17, 43, 100},
      // 3d8 + 2d4 + 10d6 with -2 per die of 15 and at least 1 a die: 15..62 in thirds.
      {Classes(kCleric, 3, 8, 2, 10, 20), 3, 5, 21},
  };
  for (const auto& c : cases) {
    const auto seen = HitPointRange(c.classes, c.con);
    SCOPED_TRACE(::testing::Message()
                 << "classes " << int(c.classes[0].ClassNo) << "/" << int(c.classes[1].ClassNo)
                 << "/" << int(c.classes[2].ClassNo));
    EXPECT_GE(*seen.begin(), c.lowest);
    EXPECT_LE(*seen.rbegin(), c.highest);
    if (c.highest - c.lowest < 10) {
      EXPECT_EQ(seen, Span(c.lowest, c.highest));
    }
  }
}

TEST_F(HitPoints, ANegativeAdjustmentLeavesAPointPerDie) {
  // 11 dice of 4 sides with -2 per die: the total is held at 11.
  const auto seen = HitPointRange(Classes(8, 20), 3);
  EXPECT_EQ(*seen.begin(), 11);
  EXPECT_LE(*seen.rbegin(), 44 - 22);
}

TEST_F(HitPoints, BestThac0) {
  EXPECT_EQ(BestThac0(tables, Classes(kCleric, 3, kFighter, 5)), 16);
  EXPECT_EQ(BestThac0(tables, Classes(kFighter, 5, kCleric, 3)), 16);
  EXPECT_EQ(BestThac0(tables, Classes(kFighter, 20)), 21)
      << "a table value of 22 is never returned";
  EXPECT_EQ(BestThac0(tables, Classes(8, 1)), 21);
}

TEST_F(HitPoints, AlignmentAllowedByEveryClass) {
  std::set<int> seen;
  for (std::uint32_t seed = 0; seed < 500; ++seed) {
    SetRandomSeed(seed);
    seen.insert(RollAlignment(tables, Classes(11, 1, 12, 1)));
  }
  EXPECT_EQ(seen, std::set<int>{4}) << "only alignment 4 is allowed by both";

  int counts[10] = {};
  SetRandomSeed(1);
  for (int i = 0; i < 20000; ++i) ++counts[RollAlignment(tables, Classes(kFighter, 1))];
  EXPECT_EQ(counts[0], 0);
  for (int a = 1; a <= 9; ++a) {
    const int expected = a == 5 ? 4000 : 2000;
    EXPECT_NEAR(counts[a], expected, 300) << "alignment " << a;
  }
}

TEST_F(HitPoints, ClassesWithoutACommonAlignmentAreReported) {
  SetRandomSeed(3);
  EXPECT_THROW_MSG(RollAlignment(tables, Classes(kPaladin, 1, kDruid, 1)), TableDataError,
                   "ABILITY.TBL:51: table 115: the classes 2, 4 (lines 51, 53) share no allowed "
                   "alignment (fields 8 to 16)");
}

// Numbers read at load by key give what the lookups give, errors included: keys below the first
// threshold, between thresholds, on a repeated threshold and past the last one.
TEST(KeyedNumbers, ReadAtLoadAsLookedUp) {
  TTableFile file;
  LoadFixture(file, "KEYED.TBL",
              "keyed\n<7> keyed\nr\t2\t1\t-4\nr\t5\t2\tx\nr\t5\t3\t7\nr\t9\t4\t300\n"
              "<8> no rows\njust a line\n");
  const std::array<int, 2> fields = {1, 2};
  for (const std::int16_t table : {std::int16_t{7}, std::int16_t{8}, std::int16_t{9}}) {
    TKeyedNumbers read;
    ReadKeyedNumbers(file, table, -2, fields, read);
    for (std::int16_t key = -4; key <= 12; ++key) {
      auto outcome = [&](const TKeyedNumbers& numbers) {
        try {
          const auto n = KeyedNumbers(numbers, file, table, key, fields);
          return std::to_string(n[0]) + " " + std::to_string(n[1]);
        } catch (const TableDataError& e) {
          return std::string(e.what());
        }
      };
      EXPECT_EQ(outcome(read), outcome(TKeyedNumbers())) << "table " << table << " key " << key;
      if (table == 7 && key >= -2 && key <= 9) {
        EXPECT_NE(read.Of(file, key), nullptr) << key;
      }
    }
    // Read from another load of the file, they are not taken.
    TTableFile again;
    LoadFixture(again, "KEYED.TBL", "keyed\n<7> keyed\nr\t9\t5\t5\n");
    EXPECT_EQ(read.Of(again, 3), nullptr);
  }
}

// The hit points and the attack value with the figures read at load are those without them.
TEST_F(HitPoints, FiguresReadAtLoadRollAsTheFiles) {
  TTableSet read = tables;
  ReadHitPointFigures(read);
  ASSERT_NE(read.ClassLevelFigures[kFighter].Of(read.ClassesFile, 12), nullptr);
  const TClassLevels choices[] = {
      Classes(kFighter, 1), Classes(kFighter, 12), Classes(kFighter, 5, kRanger, 6),
      Classes(kFighter, 3, kRanger, 3, kThief, 4), Classes(kCleric, 9, kThief, 11)};
  for (const TClassLevels& c : choices) {
    for (const int con : {3, 10, 15, 17, 18}) {
      for (std::uint32_t seed = 0; seed < 30; ++seed) {
        SetRandomSeed(seed);
        const std::uint16_t hp = RollHitPoints(read, c, static_cast<std::int8_t>(con));
        const std::uint32_t after = RandSeed;
        SetRandomSeed(seed);
        EXPECT_EQ(hp, RollHitPoints(tables, c, static_cast<std::int8_t>(con)));
        EXPECT_EQ(after, RandSeed);
      }
    }
    EXPECT_EQ(BestThac0(read, c), BestThac0(tables, c));
  }
}

}  // namespace
}  // namespace vellicor::test
