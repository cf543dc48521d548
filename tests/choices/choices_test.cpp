#include "choices/choices.h"

#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/errors.h"
#include "rules/catalogue.h"
#include "rules/levels.h"
#include "sheet/loadtables.h"
#include "tests/support/testsupport.h"

namespace vellicor::test {
namespace {

// The block tests' eight files: races 2 to 16 share one name, and the combinations are open to
// few races.
class Choices : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { tables = LoadTableSet(FixtureDir("sheet") + "-full"); }
  static void TearDownTestSuite() { tables = TTableSet(); }

 public:
  static inline TTableSet tables;
};

std::vector<int> Lines(const std::vector<TCombination>& combinations) {
  std::vector<int> lines;
  for (const auto& c : combinations) lines.push_back(c.Line);
  return lines;
}

TEST_F(Choices, RacesCombinationsAndLevels) {
  const auto races = Races(tables);
  EXPECT_EQ(races[0].Race, 1);
  EXPECT_EQ(races[0].Name, "Stonefolk");
  EXPECT_EQ(races[17].Race, 18);
  EXPECT_EQ(races[17].Name, "Seafolk");

  EXPECT_EQ(Lines(CombinationsFor(tables, 1)), (std::vector<int>{1, 3, 10, 14, 17}));
  EXPECT_EQ(Lines(CombinationsFor(tables, 5)), (std::vector<int>{1}));
  EXPECT_TRUE(CombinationsFor(tables, 0).empty());
  EXPECT_TRUE(CombinationsFor(tables, 19).empty());
  EXPECT_TRUE(MayTake(tables, 1, 14));
  EXPECT_FALSE(MayTake(tables, 1, 2));
  EXPECT_FALSE(MayTake(tables, 1, 28));

  // The line's classes with the levels ChooseLevels gives them.
  for (const int position : {1, 15, 30}) {
    TClassLevels expected = tables.Combinations[13].Classes;
    ChooseLevels(tables, 1, expected, static_cast<std::uint8_t>(position));
    const TClassLevels got = LevelsFor(tables, 1, 14, static_cast<std::uint8_t>(position));
    EXPECT_EQ(LevelsText(got), LevelsText(expected)) << "position " << position;
    EXPECT_EQ(ClassLevelText(tables, got), ClassLevelText(tables, expected));
  }
}

TEST_F(Choices, TheWalkGoesRaceByRaceCombinationByCombinationPositionByPosition) {
  std::vector<TChoice> seen;
  ForEachChoice(tables, {30, 1}, [&](const TChoice& c) { seen.push_back(c); });
  std::size_t expected = 0;
  for (int r = 1; r <= kRaceCount; ++r) {
    expected += 2 * CombinationsFor(tables, static_cast<std::uint8_t>(r)).size();
  }
  ASSERT_EQ(seen.size(), expected);
  EXPECT_EQ(seen[0].Race, 1);
  EXPECT_EQ(seen[0].Line, 1);
  EXPECT_EQ(seen[0].Position, 30);
  EXPECT_EQ(seen[1].Position, 1);
  EXPECT_EQ(seen[2].Line, 3);
  EXPECT_EQ(seen.back().Race, 18);
  for (std::size_t i = 1; i < seen.size(); ++i) {
    const auto& a = seen[i - 1];
    const auto& b = seen[i];
    EXPECT_TRUE(a.Race < b.Race || (a.Race == b.Race && a.Line <= b.Line)) << i;
  }
  for (const auto& c : seen) {
    EXPECT_TRUE(MayTake(tables, c.Race, c.Line));
    EXPECT_EQ(LevelsText(c.Classes), LevelsText(LevelsFor(tables, c.Race, c.Line, c.Position)));
  }
}

TEST_F(Choices, RandomChoicesPickOnlyWhatTheRacesMayTake) {
  // Given both: always that choice.
  TRandomChoices given(tables, 1, 14, 9, 5);
  for (int i = 0; i < 3; ++i) {
    const TChoice c = given.Next();
    EXPECT_EQ(c.Race, 1);
    EXPECT_EQ(c.Line, 14);
    EXPECT_EQ(c.Position, 9);
    EXPECT_EQ(LevelsText(c.Classes), LevelsText(LevelsFor(tables, 1, 14, 9)));
  }
  // A line given: the races that may take it, each of them in time.
  TRandomChoices thieves(tables, 0, 10, 9, 5);
  std::set<int> races;
  for (int i = 0; i < 200; ++i) races.insert(thieves.Next().Race);
  EXPECT_EQ(races, (std::set<int>{1, 16, 17}));
  // Both picked: every race that may take some line, and only lines it may take.
  TRandomChoices any(tables, 0, 0, 30, 7);
  races.clear();
  for (int i = 0; i < 2000; ++i) {
    const TChoice c = any.Next();
    races.insert(c.Race);
    ASSERT_TRUE(MayTake(tables, c.Race, c.Line)) << int{c.Race} << " " << c.Line;
  }
  EXPECT_EQ(races.size(), 18u);
}

TEST_F(Choices, ASeedGivesTheSamePicksEveryTime) {
  auto picks = [](std::uint64_t seed) {
    TRandomChoices choices(tables, 0, 0, 1, seed);
    std::vector<std::pair<int, int>> seen;
    for (int i = 0; i < 50; ++i) {
      const TChoice c = choices.Next();
      seen.emplace_back(c.Race, c.Line);
    }
    return seen;
  };
  EXPECT_EQ(picks(42), picks(42));
  EXPECT_NE(picks(42), picks(43));
  // The picks of seeded runs of vellicor-cli rest on this sequence.
  TPickSource source(1);
  std::vector<int> first;
  for (int i = 0; i < 6; ++i) first.push_back(source.Pick(18));
  EXPECT_EQ(first, (std::vector<int>{5, 7, 12, 11, 3, 14}));
}

TEST_F(Choices, NothingToPickIsATableDataErrorOfTable503) {
  const std::string header = "MULTICLS.TBL:12: table 503: ";
  EXPECT_THROW_MSG(TRandomChoices(tables, 0, 9, 1, 1).Next(), TableDataError,
                   header + "no race may take line 9");
  TTableSet closed = tables;
  for (auto& c : closed.Combinations) c.Races.fill(false);
  EXPECT_THROW_MSG(TRandomChoices(closed, 0, 0, 1, 1).Next(), TableDataError,
                   header + "no race may take any line");
  EXPECT_THROW_MSG(TRandomChoices(closed, 4, 0, 1, 1).Next(), TableDataError,
                   header + "race 4 may take no line");
}

// Names as people type them, with the rules fixture's long race name.
TEST(ChoiceNames, FoundByNumberOrByNameWithCaseAndBlanksIgnored) {
  TTableSet set;
  LoadCharacterRules(set, FixtureDir("rules"));
  ReadCombinations(set);
  struct Case {
    const char* text;
    int race;
    bool by_number;
  } races[] = {
      {"1", 1, true},
      {"18", 18, true},
      {"0", 0, true},
      {"19", 0, true},
      {"-2", 0, true},
      {"Stonefolk", 1, false},
      {"STONEFOLK", 1, false},
      {"plainfolk-of_the VERY lo", 2, false},
      {"Plainfolk of the very low", 0, false},  // the name is cut at 24 characters
      {"folk", 3, false},                       // races 3 to 18 share one row: the first
      {" 1", 0, false},                         // not a whole number, and no name
      {"1x", 0, false},
      {"", 0, false},
  };
  for (const auto& c : races) {
    const TFound found = FindRace(set, c.text);
    EXPECT_EQ(found.Number, c.race) << '"' << c.text << '"';
    EXPECT_EQ(found.ByNumber, c.by_number) << '"' << c.text << '"';
  }
  struct Line {
    const char* text;
    int line;
    bool by_number;
  } lines[] = {
      {"27", 27, true},
      {"28", 0, true},
      {"fighter/thief", 14, false},
      {"magic user/THIEF", 16, false},
      {"Magic_user", 8, false},
      {"Bard", 0, false},
  };
  for (const auto& c : lines) {
    const TFound found = FindCombination(set, c.text);
    EXPECT_EQ(found.Number, c.line) << '"' << c.text << '"';
    EXPECT_EQ(found.ByNumber, c.by_number) << '"' << c.text << '"';
  }
  EXPECT_TRUE(NamesMatch("RANDOM", "random"));
  EXPECT_FALSE(NamesMatch("randomly", "random"));
}

// Names as people write them, on the checker's copy of the shipped races and classes.
class TypedNames : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { set = LoadTableSet(FixtureDir("checker")); }
  static void TearDownTestSuite() { set = TTableSet(); }

 public:
  static inline TTableSet set;
};

using Names = std::vector<std::string>;

TEST_F(TypedNames, ARaceByAPrefixOrAWordOfItsName) {
  struct Case {
    const char* text;
    int race;
    TMiss miss;
    Names names;
  } cases[] = {
      {"stout", 15, TMiss::kNone, {}},
      {"aquatic", 18, TMiss::kNone, {}},
      {"Hill", 2, TMiss::kNone, {}},
      {"mountain d", 3, TMiss::kNone, {}},
      {"orc", 16, TMiss::kNone, {}},
      {"Half Elf", 12, TMiss::kNone, {}},
      {"  human ", 17, TMiss::kNone, {}},
      // A word of several races names none of them: each subrace has its own rules.
      {"elf",
       0,
       TMiss::kAmbiguous,
       {"dark elf", "grey elf", "high elf", "valley elf", "wild elf", "wood elf", "half-elf",
        "aquatic elf"}},
      {"DWARF", 0, TMiss::kAmbiguous, {"grey dwarf", "hill dwarf", "mountain dwarf"}},
      {"halfling",
       0,
       TMiss::kAmbiguous,
       {"hairfoot halfling", "tallfellow halfling", "stout halfling"}},
      {"gr", 0, TMiss::kAmbiguous, {"grey dwarf", "grey elf"}},
      // Nothing fits: the nearest names, a letter or a few away.
      {"hil dwarf", 0, TMiss::kUnknown, {"hill dwarf"}},
      {"humna", 0, TMiss::kUnknown, {"human"}},
      {"stuot", 0, TMiss::kUnknown, {"stout halfling"}},
      {"gnoem", 0, TMiss::kUnknown, {"deep gnome", "surface gnome"}},
      {"troll", 0, TMiss::kUnknown, {}},
      {"", 0, TMiss::kUnknown, {}},
  };
  for (const auto& c : cases) {
    const TFound found = FindRace(set, c.text);
    EXPECT_EQ(found.Number, c.race) << '"' << c.text << '"';
    EXPECT_FALSE(found.ByNumber) << '"' << c.text << '"';
    EXPECT_EQ(found.Miss, c.miss) << '"' << c.text << '"';
    EXPECT_EQ(found.Names, c.names) << '"' << c.text << '"';
  }
  // Races of one name count as one: a prefix of the name is no choice between them.
  TTableSet twins = set;
  twins.RaceNames[3] = "hill dwarf";
  EXPECT_EQ(FindRace(twins, "hill").Number, 2);
  EXPECT_EQ(FindRace(twins, "dwarf").Names, (Names{"grey dwarf", "hill dwarf"}));
}

TEST_F(TypedNames, ACombinationByItsClassesInAnyOrder) {
  struct Case {
    const char* text;
    int line;
    TMiss miss;
    std::string part;
    Names names;
  } cases[] = {
      {"Fighter/Thief", 21, TMiss::kNone, "", {}},
      {"thief/fighter", 21, TMiss::kNone, "", {}},
      {"Fi/Th", 21, TMiss::kNone, "", {}},
      {"th / FI", 21, TMiss::kNone, "", {}},
      {"mu", 8, TMiss::kNone, "", {}},
      {"thief", 10, TMiss::kNone, "", {}},  // the thief alone, not the line of class 14
      {"th", 10, TMiss::kNone, "", {}},     // an abbreviation before the names it starts
      {"acrobat", 13, TMiss::kNone, "", {}},
      {"mu/th/fi", 25, TMiss::kNone, "", {}},
      {"Magic User/Fighter", 24, TMiss::kNone, "", {}},
      {"ill", 9, TMiss::kNone, "", {}},
      {"c", 0, TMiss::kAmbiguous, "c", {"Cleric", "Cavalier"}},
      {"c/th", 0, TMiss::kAmbiguous, "c", {"Cleric", "Cavalier"}},
      {"Figher/Thief", 0, TMiss::kUnknown, "Figher", {"Fighter"}},
      {"fi/thiev", 0, TMiss::kUnknown, "thiev", {"Thief", "Thief-acrobat"}},
      {"Bard", 0, TMiss::kUnknown, "Bard", {}},
      {"fi/", 0, TMiss::kUnknown, "", {}},
      // Classes that no line combines: the lines that differ in the fewest classes.
      {"fighter/paladin", 0, TMiss::kNoCombination, "fighter/paladin", {"Fighter", "Paladin"}},
      {"fi/fi", 0, TMiss::kNoCombination, "fi/fi", {"Fighter"}},
  };
  for (const auto& c : cases) {
    const TFound found = FindCombination(set, c.text);
    EXPECT_EQ(found.Number, c.line) << '"' << c.text << '"';
    EXPECT_EQ(found.Miss, c.miss) << '"' << c.text << '"';
    if (c.miss != TMiss::kNone) {
      EXPECT_EQ(found.Part, c.part) << '"' << c.text << '"';
    }
    EXPECT_EQ(found.Names, c.names) << '"' << c.text << '"';
  }
  // Two lines of the same classes: the one in the order given, else the first.
  TTableSet both = set;
  both.Combinations[15].Classes = both.Combinations[20].Classes;  // line 16 as line 21
  std::swap(both.Combinations[15].Classes[0], both.Combinations[15].Classes[1]);  // Thief/Fighter
  EXPECT_EQ(FindCombination(both, "fighter/thief").Number, 21);
  EXPECT_EQ(FindCombination(both, "thief/fighter").Number, 16);
  both.Combinations[15].Classes = both.Combinations[20].Classes;
  EXPECT_EQ(FindCombination(both, "thief/fighter").Number, 16);
}

TEST_F(TypedNames, TheNearestOfAnyNames) {
  const Names commands = {"generate", "list", "check"};
  EXPECT_EQ(NearestNames("gen", commands), Names{"generate"});
  EXPECT_EQ(NearestNames("chekc", commands), Names{"check"});
  EXPECT_EQ(NearestNames("lsit", commands), Names{"list"});
  EXPECT_EQ(NearestNames("frobnicate", commands), Names{});
  // A long text is not compared letter by letter with every name.
  EXPECT_EQ(NearestNames(std::string(100000, 'x'), commands), Names{});
}

// Weighted picks: over many draws, each weight shows.
TEST_F(TypedNames, WeightedPicksFollowTheirWeights) {
  auto tally = [](TRandomChoices& choices, int draws, bool by_race) {
    std::map<int, int> seen;
    for (int i = 0; i < draws; ++i) {
      const TChoice c = choices.Next();
      ++seen[by_race ? c.Race : c.Line];
    }
    return seen;
  };
  constexpr int kDraws = 16000;
  // Human 6, half-elf 1, hill dwarf 1: 12,000, 2,000 and 2,000 expected.
  TRandomChoices town(set, {{17, 6}, {12, 1}, {2, 1}}, {}, 1, 42);
  const auto races = tally(town, kDraws, true);
  ASSERT_EQ(races.size(), 3u);
  EXPECT_NEAR(races.at(17), 12000, 300);
  EXPECT_NEAR(races.at(12), 2000, 200);
  EXPECT_NEAR(races.at(2), 2000, 200);
  // The lines of a human: fighter 3, thief 1.
  TRandomChoices guards(set, {{17, 1}}, {{1, 3}, {10, 1}}, 1, 7);
  const auto lines = tally(guards, kDraws, false);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NEAR(lines.at(1), 12000, 300);
  EXPECT_NEAR(lines.at(10), 4000, 300);
  // An entry that may take nothing the other list offers is never picked: only the human may
  // be a paladin, and the grey dwarf only a thief of these two.
  TRandomChoices mixed(set, {{1, 5}, {17, 1}}, {{2, 1}, {10, 1}}, 1, 3);
  for (int i = 0; i < 500; ++i) {
    const TChoice c = mixed.Next();
    ASSERT_TRUE(MayTake(set, c.Race, c.Line));
    ASSERT_TRUE(c.Line == 2 || c.Line == 10);
  }
  // Weights of 1 over every race pick exactly as random does, draw for draw.
  std::vector<TWeighted> every;
  for (int r = 1; r <= kRaceCount; ++r) every.push_back({r, 1});
  TRandomChoices listed(set, every, {}, 5, 99);
  TRandomChoices random(set, 0, 0, 5, 99);
  for (int i = 0; i < 200; ++i) {
    const TChoice a = listed.Next();
    const TChoice b = random.Next();
    ASSERT_EQ(a.Race, b.Race) << i;
    ASSERT_EQ(a.Line, b.Line) << i;
  }
  EXPECT_THROW(TRandomChoices(set, {{17, 0}}, {}, 1, 1), std::invalid_argument);
  EXPECT_THROW(TRandomChoices(set, {{17, 0x7FFFFFFF}, {2, 1}}, {}, 1, 1), std::invalid_argument);
}

// Parties on the shipped tables, whose races may take what the books allow.
class Parties : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { set = LoadTableSet(ShippedTablesDir()); }
  static void TearDownTestSuite() { set = TTableSet(); }

 public:
  static inline TTableSet set;
};

// A party comes in the order of its mix, each entry as many times as its count, then again;
// each race is one of the list that may take the entry's line, by its weight.
TEST_F(Parties, APartyIsItsMixInOrderWithRacesThatMayTakeEachEntry) {
  // Fighter 2, cleric, magic-user, thief, from human 2, hill dwarf, high elf: the hill dwarf
  // is never a magic-user.
  const std::vector<TWeighted> races = {{17, 2}, {2, 1}, {6, 1}};
  const std::vector<TMixEntry> mix = {{1, 2, "fighter"}, {3, 1, ""}, {8, 1, ""}, {10, 1, ""}};
  TMixChoices party(set, races, mix, 8, 42);
  ASSERT_EQ(party.PartySize(), 5);
  const std::vector<int> order = {1, 1, 3, 8, 10};
  std::map<int, std::map<int, int>> races_of;  // line: race: times
  constexpr int kParties = 3000;
  for (int p = 0; p < kParties; ++p) {
    for (const int line : order) {
      const TChoice c = party.Next();
      ASSERT_EQ(c.Line, line) << "party " << p;
      ASSERT_EQ(c.Position, 8);
      ASSERT_TRUE(MayTake(set, c.Race, c.Line)) << int{c.Race} << " " << c.Line;
      ASSERT_EQ(LevelsText(c.Classes), LevelsText(LevelsFor(set, c.Race, line, 8)));
      ++races_of[line][c.Race];
    }
  }
  EXPECT_EQ(races_of[8].size(), 2u);
  EXPECT_EQ(races_of[8].count(2), 0u);
  EXPECT_NEAR(races_of[8][17], kParties * 2.0 / 3, 100);
  EXPECT_NEAR(races_of[1][17], kParties, 150);  // two fighters a party, half of them human
  EXPECT_NEAR(races_of[1][2], kParties / 2.0, 100);
  // The same seed, the same party; a race alone, that race throughout; no list, every race
  // that may take the line.
  TMixChoices again(set, races, mix, 8, 42);
  TMixChoices first(set, races, mix, 8, 42);
  for (int i = 0; i < 50; ++i) ASSERT_EQ(again.Next().Race, first.Next().Race) << i;
  TMixChoices dwarves(set, {{2, 1}}, {{1, 3, ""}, {10, 1, ""}}, 1, 9);
  for (int i = 0; i < 40; ++i) ASSERT_EQ(dwarves.Next().Race, 2);
  TMixChoices anyone(set, {}, {{1, 1, ""}}, 1, 9);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) seen.insert(anyone.Next().Race);
  EXPECT_EQ(seen.size(), 18u);
}

// A party that cannot be rolled is said before any draw, naming the entry.
TEST_F(Parties, AMixThatCannotBeRolledNamesItsEntry) {
  TAlignments chaotic_evil;
  chaotic_evil.set(9);
  TAlignments lawful_neutral;
  lawful_neutral.set(4);
  struct Case {
    std::vector<TWeighted> races;
    std::vector<TMixEntry> mix;
    TAlignments alignments;
    std::string problem;
  } cases[] = {
      {{}, {{1, 1, ""}, {2, 1, "pal"}}, kAnyAlignment, ""},
      {{{2, 1}},
       {{1, 1, ""}, {2, 1, "pal"}},
       kAnyAlignment,
       "the hill dwarf (race 2) may not take \"pal\" (line 2 Paladin)"},
      {{{2, 1}, {6, 1}},
       {{8, 1, ""}, {2, 1, ""}},
       kAnyAlignment,
       "none of the races given may take line 2 Paladin"},
      {{},
       {{1, 2, ""}, {2, 1, "paladin"}},
       chaotic_evil,
       "\"paladin\" (line 2 Paladin) may not be Chaotic evil: its classes allow only Lawful "
       "good"},
      {{},
       {{4, 1, "druid"}},
       lawful_neutral,
       "\"druid\" (line 4 Druid) may not be Lawful neutral: its classes allow only Neutral"},
      {{}, {{1, 1, ""}}, chaotic_evil, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MixProblem(set, c.races, c.mix, c.alignments), c.problem);
    if (c.problem.empty() || c.alignments != kAnyAlignment) continue;
    EXPECT_THROW_MSG(TMixChoices(set, c.races, c.mix, 1, 1), std::invalid_argument, c.problem);
  }
  EXPECT_THROW(TMixChoices(set, {}, {}, 1, 1), std::invalid_argument);
  EXPECT_THROW(TMixChoices(set, {}, {{1, 0, ""}}, 1, 1), std::invalid_argument);
}

}  // namespace
}  // namespace vellicor::test
