#include "rules/abilities.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "engine/dice.h"
#include "engine/errors.h"
#include "tableset/fields.h"
#include "tests/rules/rules_fixture.h"

namespace vellicor::test {
namespace {

using Abilities = RulesTest;

// The lower bound is applied first, so hi wins if the bounds ever cross.
int Clamp(int v, int lo, int hi) { return std::min(std::max(v, lo), hi); }

// The draws of the scores Str..Cms as the rules make them: 3d6 each, in order (index 1..7).
std::array<int, 8> DrawScoresByHand() {
  std::array<int, 8> s{};
  for (int k = 1; k <= 7; ++k) {
    s[k] = Random(6);
    s[k] += Random(6);
    s[k] += Random(6);
    s[k] += 3;
  }
  return s;
}

TEST_F(Abilities, DrawOrderAdjustmentsAndLimits) {
  // A 9th-level thief of race 1: 3d6 for Str..Cms in order, then 8 bonus points, race
  // adjustments (Str +1, Con +1, Chr -1, Cms -2), race limits, then the thief's limits 3..18.
  for (std::uint32_t seed = 0; seed < 300; ++seed) {
    SetRandomSeed(seed);
    std::array<int, 8> s = DrawScoresByHand();
    for (int b = 0; b < 8; ++b) ++s[Random(6) + 1];
    const std::uint32_t after = RandSeed;
    const int str = Clamp(Clamp(s[1] + 1, 8, 18), 3, 18);
    const int dex = Clamp(Clamp(s[4], 3, 17), 3, 18);
    const int con = Clamp(Clamp(s[5] + 1, 12, 19), 3, 18);
    const int chr = Clamp(Clamp(s[6] - 1, 3, 16), 3, 18);
    const int cms = s[7] - 2 + (chr <= 12 ? 0 : chr == 13 ? 1 : 2);

    SetRandomSeed(seed);
    TAbilities a;
    RollAbilities(tables, 1, Classes(10, 9), a);
    ASSERT_EQ(RandSeed, after) << "no draw beyond the scores and the bonus points";
    EXPECT_EQ(a.Str, str);
    EXPECT_EQ(a.Int, Clamp(s[2], 3, 18));
    EXPECT_EQ(a.Wis, Clamp(s[3], 3, 18));
    EXPECT_EQ(a.Dex, dex);
    EXPECT_EQ(a.Con, con) << "the class maximum wins over the race's 19";
    EXPECT_EQ(a.Chr, chr);
    EXPECT_EQ(a.Cms, cms);
    EXPECT_EQ(a.StrPercent, 0) << "a thief never has exceptional strength";
  }
}

TEST_F(Abilities, BonusPointsFollowTheEffectiveLevel) {
  auto draws = [](const TClassLevels& c) {
    SetRandomSeed(11);
    TAbilities a;
    RollAbilities(tables, 18, c, a);
    std::uint32_t probe = 11;
    int n = 0;
    // Repeats the generator's own step from the same starting seed until it meets RandSeed, so n
    // is the number of draws made. The unsigned product has to wrap at 32 bits for the two to
    // meet.
    while (probe != RandSeed) {
      probe = probe * 134775813u + 1u;
      ++n;
    }
    // Exceptional strength costs one draw of its own, taken off here to leave the scores and bonus
    // points.
    return n - (a.StrPercent != 0 ? 1 : 0);
  };
  EXPECT_EQ(draws(Classes(10, 1)), 21);
  EXPECT_EQ(draws(Classes(1, 1, 14, 1)), 21) << "effective level 1";
  // Seven scores of three dice take 21 draws, and level 9 adds 8.
  EXPECT_EQ(draws(Classes(10, 9)), 29);
  EXPECT_EQ(draws(Classes(1, 0)), 21) << "an effective level of 0 gives no points";
}

TEST_F(Abilities, ExceptionalStrength) {
  int percents = 0;
  for (std::uint32_t seed = 0; seed < 400; ++seed) {
    for (std::uint8_t race : {std::uint8_t{1}, std::uint8_t{2}, std::uint8_t{18}}) {
      SetRandomSeed(seed);
      TAbilities a;
      RollAbilities(tables, race, Classes(kFighter, 12), a);
      if (a.Str != 18 || race == 2) {
        EXPECT_EQ(a.StrPercent, 0) << "race " << int(race) << " Str " << int(a.Str);
      } else {
        EXPECT_GE(a.StrPercent, 1);
        EXPECT_LE(a.StrPercent, race == 1 ? 99 : 100) << "the race's cap";
        ++percents;
      }
    }
  }
  // Without this count the range checks above could pass by never meeting a Str of 18.
  EXPECT_GT(percents, 20);
  // Class 13 holds strength to 16 or 17; it is no warrior either.
  for (std::uint32_t seed = 0; seed < 100; ++seed) {
    SetRandomSeed(seed);
    TAbilities a;
    RollAbilities(tables, 18, Classes(13, 5), a);
    EXPECT_TRUE(a.Str == 16 || a.Str == 17) << int(a.Str);
  }
}

TEST_F(Abilities, OnlyUsedPairsMakeAWarrior) {
  // Pair 3 holds a cavalier, but pair 2 is empty: the character is a cleric alone.
  for (std::uint32_t seed = 0; seed < 2000; ++seed) {
    SetRandomSeed(seed);
    TAbilities a;
    RollAbilities(tables, 18, Classes(kCleric, 12, 0, 0, kCavalier, 2), a);
    ASSERT_EQ(a.StrPercent, 0) << "seed " << seed;
  }
}

TEST_F(Abilities, CmsHasNoLimits) {
  int lowest = 127;
  for (std::uint32_t seed = 0; seed < 3000; ++seed) {
    SetRandomSeed(seed);
    TAbilities a;
    RollAbilities(tables, 1, Classes(10, 1), a);
    lowest = std::min<int>(lowest, a.Cms);
  }
  // The lowest 3d6 is 3 and race 1 takes 2 off, so a minimum of 3 would show up here as a lowest
  // value of 3.
  EXPECT_LT(lowest, 3);
}

TEST_F(Abilities, AbilityLine) {
  struct Case {
    TAbilities a;
    const char* line;
  } cases[] = {
      {{7, 18, 12, 15, 16, 15, 13, 14},
       "Str 18/07 (+1/+3), Int 12, Wis 15 (+1), Dex 16 (+1/-2), Con 15, Chr 13 (+5%/+5%), "
       "Cms 14 (+5%/2)"},
      {{0, 10, 9, 9, 10, 10, 10, 10}, "Str 10, Int 9, Wis 9, Dex 10, Con 10, Chr 10, Cms 10"},
      {{100, 18, 9, 9, 15, 10, 10, -4},
       "Str 18/00 (+3/+6), Int 9, Wis 9, Dex 15 (0/+1), Con 10, Chr 10, Cms -4"},
      {{5, 18, 9, 9, 10, 10, 10, 10},
       "Str 18/05 (+1/+3), Int 9, Wis 9, Dex 10, Con 10, Chr 10, Cms 10"},
      {{0, 17, 9, 9, 10, 10, 10, 10},
       "Str 17 (+1/0), Int 9, Wis 9, Dex 10, Con 10, Chr 10, Cms 10"},
      {{0, 16, 9, 17, 10, 10, 14, 15},
       "Str 16 (0/+1), Int 9, Wis 17 (+2), Dex 10, Con 10, Chr 14 (+10%/+10%), Cms 15 (+10%/3)"},
  };
  for (const auto& c : cases) EXPECT_EQ(AbilityLineText(tables, c.a), c.line);

  // The longest line: every score at four characters, every adjustment at fifteen; and a line
  // with none between adjustments of one character. Into a text and onto a sheet alike.
  TAbilitiesRecord longest;
  longest.StrPercent = 100;
  TAbilitiesRecord sparse;
  std::string longest_line = "Str -128/00 (-32768%/-32768%)";
  std::string sparse_line = "Str 3";
  const char* labels[8] = {"", "Str", "Int", "Wis", "Dex", "Con", "Chr", "Cms"};
  for (int k = 1; k < 8; ++k) {
    longest.Scores[k].Score = -128;
    longest.Scores[k].Adjustment = "-32768%/-32768%";
    sparse.Scores[k].Score = static_cast<std::int8_t>(k + 2);
    if (k % 2 == 0) sparse.Scores[k].Adjustment = "5";
    if (k == 1) continue;
    longest_line += std::string(", ") + labels[k] + " -128 (-32768%/-32768%)";
    sparse_line +=
        std::string(", ") + labels[k] + " " + std::to_string(k + 2) + (k % 2 == 0 ? " (5)" : "");
  }
  for (const auto& [record, line] : {std::pair{longest, longest_line}, {sparse, sparse_line}}) {
    EXPECT_EQ(AbilityLineText(record), line);
    TSheet sheet;
    sheet.AddLine(TRunStyle::kItalic, false, false, {});
    WriteAbilityLine(record, sheet);
    EXPECT_EQ(sheet.TextOf(sheet.Runs().back()), line);
  }
  EXPECT_EQ(StrengthPercentText(7), "07");
  EXPECT_EQ(StrengthPercentText(10), "10");
  EXPECT_EQ(StrengthPercentText(99), "99");
  EXPECT_EQ(StrengthPercentText(100), "00");
}

// The line and the adjustments of the record, or the failure.
std::string Described(const TTableSet& set, const TAbilities& a) {
  try {
    const TAbilitiesRecord r = DescribeAbilities(set, a);
    std::string s = AbilityLineText(r).str();
    for (int k = 1; k <= 7; ++k) s += "|" + r.Scores[k].Adjustment.str();
    return s;
  } catch (const TableDataError& e) {
    return e.what();
  }
}

// The figures read at load stand in for the rows: a set without them (filled otherwise) reads
// the rows, and both give the same record and line for every score of every ability.
TEST_F(Abilities, FiguresReadAtLoadAgreeWithTheRows) {
  ASSERT_EQ(tables.AbilityFiguresLoad, tables.AbilityFile.LoadSerial());
  TTableSet unread = tables;
  unread.AbilityFiguresLoad = 0;
  for (const int percent : {0, 1, 50, 99, 100, -3, 120}) {
    for (int k = 1; k <= 7; ++k) {
      for (int score = -128; score < 128; ++score) {
        TAbilities a{static_cast<std::int8_t>(percent), 18, 10, 10, 10, 10, 10, 10};
        a[k] = static_cast<std::int8_t>(score);
        ASSERT_EQ(Described(tables, a), Described(unread, a))
            << "ability " << k << " score " << score << " percent " << percent;
      }
    }
  }
}

// The race and class rows read at load roll the same scores, with the same draws, as the rows.
// The limits read at load, and the rules of a choice worked out from them (TChoiceFigures),
// roll as the rows: the same scores and the same draws.
TEST_F(Abilities, LimitsReadAtLoadRollAsTheRows) {
  TTableSet unread = tables;
  unread.AbilityFiguresLoad = 0;
  auto scores = [](const TAbilities& a) {
    std::string s;
    for (int k = 0; k < 8; ++k) s += std::to_string(a[k]) + " ";
    return s + std::to_string(RandSeed);
  };
  auto roll = [&](const TTableSet& set, std::uint8_t race, const TClassLevels& c,
                  std::uint32_t seed) {
    SetRandomSeed(seed);
    TAbilities a;
    RollAbilities(set, race, c, a);
    return scores(a);
  };
  auto roll_by_rules = [&](const TTableSet& set, std::uint8_t race, const TClassLevels& c,
                           std::uint32_t seed) {
    TScoreRules rules;
    EXPECT_TRUE(WorkOutScoreRules(set, race, c, rules));
    SetRandomSeed(seed);
    TAbilities a;
    RollAbilities(set, rules, a);
    return scores(a);
  };
  TScoreRules none;
  EXPECT_FALSE(WorkOutScoreRules(unread, 1, Classes(kFighter, 9), none));
  // At level 150 the bonus points could take a score past 127: every value is worked out.
  const TClassLevels classes[] = {Classes(kFighter, 9), Classes(kThief, 1),
                                  Classes(kCleric, 12, 0, 0, kCavalier, 2), Classes(kFighter, 150)};
  for (std::uint8_t race = 1; race <= kRaceCount; ++race) {
    for (const TClassLevels& c : classes) {
      for (std::uint32_t seed = 0; seed < 40; ++seed) {
        const std::string rolled = roll(unread, race, c, seed);
        ASSERT_EQ(roll(tables, race, c, seed), rolled) << "race " << int{race} << " seed " << seed;
        ASSERT_EQ(roll_by_rules(tables, race, c, seed), rolled)
            << "race " << int{race} << " seed " << seed;
      }
    }
  }
}

// Adjustments and limits past 8 bits: each adjustment wraps the score as it is added, and a
// limit outside -128..127 is set as its low byte, for the rows read at load and without.
TEST_F(Abilities, AdjustmentsAndLimitsWrapInEightBits) {
  namespace f = fields::score_limits;
  auto row = [](const std::string& key, const std::vector<std::pair<int, int>>& values) {
    std::vector<std::string> fields(26, "0");
    for (const auto& [field, value] : values) fields[field] = std::to_string(value);
    std::string line = key + "\t" + key;
    for (std::size_t i = 1; i < fields.size(); ++i) line += "\t" + fields[i];
    return line + "\r\n";
  };
  // Race 1: Str +120 and Int +100 (past 127), Wis at least 200 (its byte is -56), Dex at most
  // 300 (44), Con 3..18, Chr 3..18, Cms +1.
  const int race_adjust[7] = {0, 120, 100, 0, 0, 0, 0};
  const int race_min[7] = {0, -128, -128, 200, -128, 3, 3};
  const int race_max[7] = {0, 127, 127, 127, 300, 18, 18};
  // The thief: Str +20 (the sum wraps once more), Int at most 5, Con at least 20 over its
  // maximum 10 (the maximum wins).
  const int class_adjust[7] = {0, 20, 0, 0, 0, 0, 0};
  const int class_min[7] = {0, -128, -128, -128, -128, 20, -128};
  const int class_max[7] = {0, 127, 5, 127, 127, 10, 127};
  std::vector<std::pair<int, int>> race{{fields::race::kComeliness, 1}};
  std::vector<std::pair<int, int>> thief;
  for (int k = 1; k <= f::kScores; ++k) {
    race.insert(race.end(), {{f::Adjustment(k), race_adjust[k]},
                             {f::Minimum(k), race_min[k]},
                             {f::Maximum(k), race_max[k]}});
    thief.insert(thief.end(), {{f::Adjustment(k), class_adjust[k]},
                               {f::Minimum(k), class_min[k]},
                               {f::Maximum(k), class_max[k]}});
  }
  std::string rows = "Abilities past 8 bits\r\n";
  for (int t = 100; t <= 107; ++t)
    rows += "<" + std::to_string(t) + ">\r\nall\t127\t0\t0\t0\t0\r\n";
  rows += "<111>\r\n" + row("1", race) + "<112>\r\n" + row(std::to_string(kThief), thief);
  TTableSet set;
  set.AbilityFile.LoadFromBytes("ABILITY.TBL", rows);
  ReadAbilityFigures(set);
  ASSERT_TRUE(set.RaceLimits[1].Found);
  TTableSet unread = set;
  unread.AbilityFiguresLoad = 0;

  auto byte = [](int v) { return static_cast<int>(static_cast<std::int8_t>(v)); };
  auto limit = [&](int v, int lo, int hi) {
    if (v < lo) v = byte(lo);
    if (v > hi) v = byte(hi);
    return v;
  };
  for (std::uint32_t seed = 0; seed < 200; ++seed) {
    SetRandomSeed(seed);
    std::array<int, 8> s = DrawScoresByHand();
    for (int k = 1; k <= f::kScores; ++k) {
      s[k] = byte(byte(s[k] + race_adjust[k]) + class_adjust[k]);
      s[k] = limit(limit(s[k], race_min[k], race_max[k]), class_min[k], class_max[k]);
    }
    TScoreRules rules;
    ASSERT_TRUE(WorkOutScoreRules(set, 1, Classes(kThief, 1), rules));
    // The rows read at load, the rows read at the roll, and the rules of the choice.
    for (int way = 0; way < 3; ++way) {
      SetRandomSeed(seed);
      TAbilities a;
      if (way < 2) {
        RollAbilities(way == 0 ? set : unread, 1, Classes(kThief, 1), a);
      } else {
        RollAbilities(set, rules, a);
      }
      for (int k = 1; k <= f::kScores; ++k) {
        ASSERT_EQ(a[k], s[k]) << "score " << k << " seed " << seed;
      }
      ASSERT_EQ(a.Cms, byte(s[7] + 1)) << "seed " << seed;
      ASSERT_EQ(a.StrPercent, 0);
    }
  }
}

// A score that reaches no row, and a table the line needs but does not show, fail alike with
// figures read at load and without.
TEST_F(Abilities, ScoresWithoutARowFail) {
  const std::string rows =
      "Abilities without every row\r\n<100> exceptional strength\r\n1\t100\t+1\t+3\r\n"
      "<101> strength, to 18 only\r\n3\t18\t0\t+1\r\n"
      "<102>\r\nall\t127\t\r\n<103>\r\nall\t127\t+1\r\n<104>\r\nall\t127\t0\t0\r\n"
      "<105>\r\nall\t127\t0\r\n<106>\r\nall\t127\t0\t0\t0\t0\r\n";
  for (const bool with_cms : {true, false}) {
    TTableSet set;
    set.AbilityFile.LoadFromBytes("ABILITY.TBL",
                                  rows + (with_cms ? "<107>\r\nall\t127\t0\t0\r\n" : ""));
    ReadAbilityFigures(set);
    TTableSet unread = set;
    unread.AbilityFiguresLoad = 0;
    for (const TTableSet* s : {&set, &unread}) {
      TAbilities a{0, 18, 10, 10, 10, 10, 10, 10};
      if (with_cms) {
        EXPECT_EQ(AbilityLineText(DescribeAbilities(*s, a)),
                  "Str 18 (0/+1), Int 10, Wis 10 (+1), Dex 10, Con 10, Chr 10, Cms 10");
      } else {
        EXPECT_THROW(DescribeAbilities(*s, a), TableDataError) << "no table 107";
      }
      a.Str = 19;
      EXPECT_THROW(DescribeAbilities(*s, a), TableDataError) << "no row of table 101 for 19";
    }
  }
}

}  // namespace
}  // namespace vellicor::test
