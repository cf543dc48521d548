#include "spells/psionics.h"

#include <string>

#include "engine/dice.h"
#include "rules/catalogue.h"
#include "tests/support/draws.h"
#include "tests/support/testsupport.h"

namespace vellicor::test {
namespace {

// Tables 151 to 155 of ABILITY.TBL. The mode tables and the count table roll a plain number,
// so they pick a row without drawing unless a test gives them dice.
std::string PsionicTables(const std::string& counts_roll, const std::string& modes_roll = "1") {
  std::string t = "Psionics tests\n";
  t += "<151> attack modes\n" + modes_roll +
       "\n1\t1\tPsionic Blast\n2\t100\tMind Thrust, Ego Whip\n";
  t += "<152> defense modes\n" + modes_roll + "\n1\t1\tMind Blank\n2\t100\tTower of Iron Will\n";
  // Devotions and sciences by row: 1 (2, 2); 2 (0, 3); 3 (1, 1); 4 (3, 1); 5 (1, 3); 6 (9, 9);
  // 7 (2, 0); 8 (0, 2).
  t += "<153> devotions, sciences\n" + counts_roll +
       "\n1\t1\t2\t2\n2\t2\t0\t3\n3\t3\t1\t1\n4\t4\t3\t1\n5\t5\t1\t3\n6\t6\t9\t9\n7\t7\t2\t0\n"
       "8\t100\t0\t2\n";
  t += "<154> devotions\n";
  for (int i = 1; i <= 22; ++i)
    t += std::to_string(i) + "\t" + std::to_string(i) + "\tD" + std::to_string(i) + "\n";
  t += "<155> sciences\n";
  for (int i = 1; i <= 18; ++i)
    t += std::to_string(i) + "\t" + std::to_string(i) + "\tS" + std::to_string(i) + "\n";
  return t;
}

TClassLevels Level(std::uint8_t level, std::uint8_t second = 0) {
  return second > 0 ? MakeClasses(1, level, 3, second) : MakeClasses(1, level);
}

TAbilities Scores(int in, int wis, int chr) {
  TAbilities a;
  a.Str = 12;
  a.Int = static_cast<std::int8_t>(in);
  a.Wis = static_cast<std::int8_t>(wis);
  a.Dex = 12;
  a.Con = 12;
  a.Chr = static_cast<std::int8_t>(chr);
  a.Cms = 12;
  return a;
}

// The set of these tests: an ABILITY.TBL of the psionic tables alone.
TTableSet tables;

class Psionics : public ::testing::Test {
 protected:
  void SetUp() override { Load("1"); }
  static void TearDownTestSuite() { tables = TTableSet(); }
  static void Load(const std::string& counts_roll, const std::string& modes_roll = "1") {
    LoadFixture(tables.AbilityFile, "ABILITY.TBL", PsionicTables(counts_roll, modes_roll));
  }

  static std::string Write(std::uint32_t seed, std::uint8_t race, const TAbilities& a,
                           const TClassLevels& classes = Level(5)) {
    SetRandomSeed(seed);
    TSheet lines;
    if (const auto psionics = RollPsionics(tables, race, classes, a))
      WritePsionics(*psionics, lines);
    return SheetBytes(lines);
  }
  // The first line of the block, or empty text for a character that is not psionic.
  static std::string FirstLine(const std::string& block) {
    return block.substr(0, block.find("\r\n"));
  }
};

// Scores that make every candidate psionic whatever the score roll.
const TAbilities kCertain = Scores(60, 10, 10);

TEST_F(Psionics, OnlyCandidateRacesWithAHighScoreDrawAnything) {
  const std::uint32_t seed = SeedGiving({{100, 99}});
  for (int race = 1; race <= kRaceCount; ++race) {
    const bool candidate = race <= 3 || (race >= 13 && race <= 15) || race == 17;
    for (const auto& a : {Scores(16, 10, 10), Scores(10, 16, 10), Scores(10, 10, 16)}) {
      const std::string block = Write(seed, static_cast<std::uint8_t>(race), a);
      EXPECT_EQ(!block.empty(), candidate) << "race " << race;
      if (!candidate) {
        EXPECT_EQ(RandSeed, seed) << "race " << race << " draws nothing";
      }
    }
    EXPECT_EQ(Write(seed, static_cast<std::uint8_t>(race), Scores(15, 15, 15)), "");
    EXPECT_EQ(RandSeed, seed) << "race " << race << ": scores of 15 draw nothing";
  }
}

TEST_F(Psionics, TheScoreOfRace1AddsWholeFactorsAndOtherRacesTheIntegerPart) {
  struct Case {
    std::uint8_t race;
    TAbilities a;
    int d;  // the score roll, 1 to 100
    bool psionic;
  } cases[] = {
      // Int 18: race 1 adds 10 (a score of exactly 100 is psionic), race 2 adds 5.
      {1, Scores(18, 10, 10), 90, true},
      {1, Scores(18, 10, 10), 89, false},
      {2, Scores(18, 10, 10), 95, true},
      {2, Scores(18, 10, 10), 94, false},
      // 17, 17, 17: race 1 adds 5 + 3 + 1; the others 2.5 + 1.5 + 0.5, so 95 gives 99.5 (99).
      {1, Scores(17, 17, 17), 91, true},
      {1, Scores(17, 17, 17), 90, false},
      {17, Scores(17, 17, 17), 96, true},
      {17, Scores(17, 17, 17), 95, false},
      // Charisma alone: 1 per point for race 1, a half for the others.
      {1, Scores(10, 10, 18), 98, true},
      {1, Scores(10, 10, 18), 97, false},
      {13, Scores(10, 10, 19), 99, true},
      {13, Scores(10, 10, 19), 98, false},
      // Wisdom: 3 per point for race 1, 1.5 for the others (20: 6, the fraction dropped).
      {1, Scores(10, 20, 10), 88, true},
      {1, Scores(10, 20, 10), 87, false},
      {15, Scores(10, 20, 10), 94, true},
      {15, Scores(10, 20, 10), 93, false},
      // Scores of exactly 16 add nothing.
      {1, Scores(16, 16, 16), 100, true},
      {1, Scores(16, 16, 16), 99, false},
  };
  for (const auto& c : cases) {
    const std::uint32_t seed = SeedGiving({{100, c.d - 1}});
    EXPECT_EQ(!Write(seed, c.race, c.a).empty(), c.psionic)
        << "race " << int(c.race) << " roll " << c.d;
    if (!c.psionic) {
      EXPECT_EQ(RandSeed, SeedAfter(seed, 1)) << "only the score roll is drawn";
    }
  }
}

TEST_F(Psionics, StrengthAddsTheScoresOver12TimesTheCountOfScoresOver16) {
  struct Case {
    TAbilities a;
    int strength;  // with a strength roll of 41
  } cases[] = {
      {Scores(18, 17, 16), 41 + (6 + 5 + 4) * 2},
      {Scores(17, 17, 17), 41 + 15 * 3},
      {Scores(18, 5, 5), 41 + 6},     // scores below 12 take nothing away
      {Scores(16, 16, 16), 41 + 12},  // K is 1 when no score is above 16
      {Scores(10, 10, 20), 41 + 8},
  };
  for (const auto& c : cases) {
    const std::uint32_t seed = SeedGiving({{100, 99}, {100, 40}});
    EXPECT_EQ(FirstLine(Write(seed, 1, c.a)),
              "Psionic Strength (attack/defense points): " + std::to_string(c.strength) + "\\par ");
  }
}

TEST_F(Psionics, DisciplinesAreHeldToOnePerTwoLevelsDevotionsFirst) {
  struct Case {
    const char* counts_row;
    TClassLevels classes;
    int devotions, sciences;
  } cases[] = {
      {"1", Level(1), 1, 0},     // (2, 2) at limit 1
      {"2", Level(1), 0, 1},     // (0, 3)
      {"3", Level(2), 1, 0},     // (1, 1): no room left for the science
      {"5", Level(3), 1, 1},     // (1, 3) at limit 2
      {"4", Level(3), 2, 0},     // (3, 1): devotions cut, sciences dropped
      {"1", Level(5), 2, 1},     // (2, 2) at limit 3
      {"1", Level(1, 1), 1, 0},  // two classes at 1 and 1: effective level 1
      {"6", Level(30), 6, 6},    // (9, 9): at most six of each
      {"7", Level(9), 2, 0},
  };
  for (const auto& c : cases) {
    Load(c.counts_row);
    const std::string block = Write(SeedGiving({{100, 99}}), 1, kCertain, c.classes);
    auto count = [&](const std::string& label) {
      const auto at = block.find(label);
      if (at == std::string::npos) return 0;
      const std::string line = block.substr(at, block.find("\\par ", at) - at);
      int n = 1;
      for (auto p = line.find(", "); p != std::string::npos; p = line.find(", ", p + 1)) ++n;
      return n;
    };
    EXPECT_EQ(count("Devotions: "), c.devotions) << "row " << c.counts_row;
    EXPECT_EQ(count("Sciences: "), c.sciences) << "row " << c.counts_row;
  }
}

TEST_F(Psionics, TheBlockLinesInOrder) {
  Load("d8", "d2");
  // The score roll, the strength roll, the attack, defense and count rows, then two numbers
  // of devotions or sciences. The rows are chosen; the strength and the numbers come from the
  // draws (two different numbers, so that no number is drawn again).
  auto seed_for = [](std::initializer_list<Draw> rows, std::uint16_t numbers) {
    for (std::uint32_t from = 0;; ++from) {
      from = SeedGiving(rows, from);
      const auto d = DrawsFrom(from, {100, 100, 2, 2, 8, numbers, numbers});
      if (d[5] != d[6]) return from;
    }
  };
  const TAbilities a = Scores(18, 10, 10);  // strength: the roll + 6
  // Attack row 2, defense row 1, counts row 1 (two and two; at limit 3 two and one).
  std::uint32_t seed = seed_for({{100, 99}, {100, kAnyDraw}, {2, 1}, {2, 0}, {8, 0}}, 22);
  auto d = DrawsFrom(seed, {100, 100, 2, 2, 8, 22, 22, 18});
  EXPECT_EQ(Write(seed, 1, a),
            "Psionic Strength (attack/defense points): " + std::to_string(d[1] + 7) +
                "\\par \r\n"
                "\\tab Attack modes: Mind Thrust, Ego Whip\\par \r\n"
                "\\tab Defense modes: Mind Blank\\par \r\n"
                "\\tab Devotions: D" +
                std::to_string(d[5] + 1) + ", D" + std::to_string(d[6] + 1) +
                "\\par \r\n"
                "\\tab Sciences: S" +
                std::to_string(d[7] + 1) +
                "\\par \r\n"
                "\\par \r\n");
  EXPECT_EQ(RandSeed, SeedAfter(seed, 8));

  // No devotions: the sciences line follows the defense modes (counts row 8: none and two).
  seed = seed_for({{100, 99}, {100, kAnyDraw}, {2, 0}, {2, 1}, {8, 7}}, 18);
  d = DrawsFrom(seed, {100, 100, 2, 2, 8, 18, 18});
  EXPECT_EQ(Write(seed, 1, a),
            "Psionic Strength (attack/defense points): " + std::to_string(d[1] + 7) +
                "\\par \r\n"
                "\\tab Attack modes: Psionic Blast\\par \r\n"
                "\\tab Defense modes: Tower of Iron Will\\par \r\n"
                "\\tab Sciences: S" +
                std::to_string(d[5] + 1) + ", S" + std::to_string(d[6] + 1) +
                "\\par \r\n"
                "\\par \r\n");

  // No sciences (counts row 7: two and none).
  seed = seed_for({{100, 99}, {100, kAnyDraw}, {2, 0}, {2, 0}, {8, 6}}, 22);
  d = DrawsFrom(seed, {100, 100, 2, 2, 8, 22, 22});
  EXPECT_EQ(Write(seed, 1, a),
            "Psionic Strength (attack/defense points): " + std::to_string(d[1] + 7) +
                "\\par \r\n"
                "\\tab Attack modes: Psionic Blast\\par \r\n"
                "\\tab Defense modes: Mind Blank\\par \r\n"
                "\\tab Devotions: D" +
                std::to_string(d[5] + 1) + ", D" + std::to_string(d[6] + 1) +
                "\\par \r\n"
                "\\par \r\n");
  EXPECT_EQ(RandSeed, SeedAfter(seed, 7));
}

TEST_F(Psionics, ANumberDrawnAgainIsDrawnAgainUntilItIsNew) {
  Load("7");  // two devotions
  std::uint32_t seed =
      SeedGiving({{100, kAnyDraw}, {100, kAnyDraw}, {22, 4}, {22, 4}, {22, 4}, {22, 9}});
  std::string block = Write(seed, 1, kCertain);
  EXPECT_NE(block.find("\\tab Devotions: D5, D10\\par "), std::string::npos) << block;
  EXPECT_EQ(RandSeed, SeedAfter(seed, 6));
  Load("8");  // two sciences
  seed = SeedGiving({{100, kAnyDraw}, {100, kAnyDraw}, {18, 3}, {18, 3}, {18, 7}});
  block = Write(seed, 1, kCertain);
  EXPECT_NE(block.find("\\tab Sciences: S4, S8\\par "), std::string::npos) << block;
  EXPECT_EQ(RandSeed, SeedAfter(seed, 5));
}

}  // namespace
}  // namespace vellicor::test
