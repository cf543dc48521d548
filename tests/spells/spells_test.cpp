/*
 * Checks spell loading, the picking of spells and the bytes of a character's spell sections, down
 * to the number of random draws. The random generator is state shared by the tests and the spell
 * code: a typical test sets a seed, replays the draws with ExpectedPicks on the test's own copy of
 * the lists, sets the same seed again and compares the real result. The replays must therefore be
 * called in the order in which the spell code rolls classes and levels. The fixture loads one
 * table set for its tests and Section turns a character into sheet bytes, while the loading tests
 * build sets of their own.
 */
#include "spells/spells.h"

#include <algorithm>
#include <string>
#include <vector>

#include "document/sink.h"
#include "engine/dice.h"
#include "engine/errors.h"
#include "tests/support/draws.h"
#include "tests/support/testsupport.h"

namespace vellicor::test {
namespace {

constexpr std::uint8_t kMagicUser = 8;
constexpr std::uint8_t kIllusionistClass = 9;
constexpr std::uint8_t kMonk = 12;

std::string ListsDir() { return FixtureDir("spells") + "/lists"; }

TClassLevels Classes(std::uint8_t c1, std::uint8_t l1, std::uint8_t c2 = 0, std::uint8_t l2 = 0) {
  return MakeClasses(c1, l1, c2, l2);
}

// A spell of the fixture's SPELLS.TBL: its name and reversed form.
struct Spell {
  std::string name;
  // Empty when the spell has no reversed form; the name is then used whatever the form draw gives.
  std::string reversed;
};

// The spell tables of the fixture, as the tests expect them to be read.
std::vector<Spell> SpellTable(int type, int level) {
  // The key is the table's number in SPELLS.TBL: type 3, level 2 is table 302. Tables that no
  // replay needs, such as 407, are left out, and asking for one fails the test instead of passing
  // quietly with an empty list.
  switch (100 * type + level) {
    case 101:
      return {{"Bless", "Curse"},
              {"Command", ""},
              {"Cure Light Wounds", "Cause Light Wounds"},
              {"Detect Magic", ""},
              {"Light", "Darkness"}};
    case 102:
      return {{"Augury", ""}, {"Chant", ""}, {"Hold Person", ""}};
    case 103:
      return {{"Prayer", ""}, {"Remove Curse", "Bestow Curse"}};
    case 104:
      return {{"Divination", ""}};
    case 105:
      return {{"Commune with the Powers", ""}};
    case 106:
      return {{"Heal", "Harm"}};
    case 107:
      return {{"Gate", ""}};
    case 201:
      return {{"Entangle", ""}, {"Faerie Fire", ""}, {"Purify Water", "Contaminate Water"}};
    case 202:
      return {{"Barkskin", ""}};
    case 301:
      return {{"Enlarge", "Reduce"},
              {"Magic Missile", ""},
              {"Read Magic", ""},
              {"Shield", ""},
              {"Sleep", ""}};
    case 302:
      return {{"Invisibility", ""}, {"Web", ""}};
    case 303:
      return {{"Fireball", ""}};
    case 304:
      return {{"Polymorph Self", ""}};
    case 305:
      return {{"Teleport Without Errors", ""}};
    case 306:
      return {{"Disintegrate", ""}};
    case 307:
      return {{"Limited Wish", ""}};
    case 308:
      return {{"Mind Blank", ""}};
    case 309:
      return {{"Wish", ""}};
    case 401:
      return {{"Colour Spray", ""}, {"Phantasmal Force", ""}};
    case 402:
      return {{"Mirror Image", ""}};
    default:
      ADD_FAILURE() << "no spell table " << 100 * type + level << " in the test's copy";
      return {};
  }
}

// The picks replayed: all picks first, sorted, then one Random(6) per spell in sorted order.
std::string ExpectedPicks(int type, int level, int number, int chance) {
  // Follows the draw order PickSpells must keep: all the picks, then the forms. A list of n spells
  // thus costs 2n draws, and drawing pick and form in turn would give other spells from the same
  // seed.
  const auto spells = SpellTable(type, level);
  std::vector<int> picks;
  for (int i = 0; i < number; ++i) {
    // Random(n) gives 0 to n - 1, so the picks are line numbers from 1. The same line may come up
    // more than once and stays in the list each time.
    picks.push_back(Random(static_cast<std::uint16_t>(spells.size())) + 1);
  }
  // Sorted before the forms are drawn, so that the first form draw belongs to the spell that
  // stands first in the list, not to the one picked first.
  std::sort(picks.begin(), picks.end());
  std::string s;
  for (std::size_t i = 0; i < picks.size(); ++i) {
    const Spell& spell = spells[static_cast<std::size_t>(picks[i] - 1)];
    // Drawn even for a spell without a reversed form; skipping it would shift the draws of every
    // later spell.
    const int r = Random(6);
    if (i > 0) s += ", ";
    // The chance is counted in sixths: 3 reverses on a draw of 0, 1 or 2, while 0 cannot reverse
    // and 6 reverses on any draw.
    s += chance > r && !spell.reversed.empty() ? spell.reversed : spell.name;
  }
  // The finished list is cut at 255 characters, which may fall inside a name. The draws for the
  // lost names have been made by then.
  return s.substr(0, 255);
}

// The set of these tests: the catalogue and the spell lists of tests/spells/fixtures/lists.
TTableSet tables;

// Holds the tables loaded once for the suite. The tests read them without changing them, so their
// order does not matter; a test that needs other tables must load a set of its own.
class Spells : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    LoadCharacterRules(tables, ListsDir());
    LoadSpells(tables, ListsDir());
  }
  // Assigning an empty set drops the loaded tables when the suite ends instead of at program exit.
  static void TearDownTestSuite() { tables = TTableSet(); }

  // Rolls the sections and writes them, leaving RandSeed after the last draw, so a caller that
  // compares names must set the seed first. Intelligence comes before wisdom; both are plain ints,
  // and the compiler will not notice a swap.
  static std::string Section(const TClassLevels& classes, int intelligence, int wisdom,
                             int alignment) {
    TSheet lines;
    WriteSpellLists(
        RollSpellLists(tables, classes, static_cast<std::int8_t>(intelligence),
                       static_cast<std::int8_t>(wisdom), static_cast<std::uint8_t>(alignment)),
        lines);
    return SheetBytes(lines);
  }
};

TEST_F(Spells, CountsAndLevelNames) {
  const struct {
    int type, level, count;
  } counts[] = {
      {1, 1, 5}, {1, 2, 3}, {1, 5, 1},  // a line beginning "[END]" with more text ends the list
      {1, 7, 1}, {1, 8, 0},             // table 108 exists but is never counted
      {1, 9, 0}, {2, 1, 3}, {2, 7, 0},  // an empty table
      {3, 1, 5}, {3, 8, 1}, {3, 9, 1}, {4, 1, 2}, {4, 7, 1}, {4, 8, 0},
  };
  // A count of 0 does not mean that the table is absent: 207 is there but empty, and 108 is there
  // but past the last level counted for its type.
  for (const auto& c : counts) {
    EXPECT_EQ(tables.SpellCounts[c.type][c.level], c.count) << c.type << " " << c.level;
  }
  const char* names[] = {"", "1st", "2nd", "3rd", "4th", "5th", "6th", "7th", "8th", "9th"};
  for (int k = 1; k <= 9; ++k) EXPECT_EQ(SpellLevelNames[k], names[k]);
}

TEST(SpellLoading, MissingFileOrCountedTable) {
  TempDir dir;
  TTableSet set;
  auto load = [&] { LoadSpells(set, dir.Path().string()); };
  EXPECT_TRUE(FailsWithFileNotFound(load, "SPELLS.TBL"));
  // The tables of levels 8 and 9 are needed only for magical spells.
  std::string spells = ReadFile(ListsDir() + "/SPELLS.TBL");
  // Removes everything from table 108 up to table 201. The load below must still succeed, since
  // clerical spells are counted up to the 7th level.
  spells.erase(spells.find("<108>"), spells.find("<201>") - spells.find("<108>"));
  WriteFile(dir.File("SPELLS.TBL"), spells);
  load();
  EXPECT_EQ(set.SpellCounts[1][7], 1);
  // With one argument, erase drops everything from table 407 to the end of the text. Unlike 108,
  // this table is counted, so its absence must stop the load.
  spells.erase(spells.find("<407>"));
  WriteFile(dir.File("SPELLS.TBL"), spells);
  EXPECT_THROW_MSG(
      load(), TableDataError,
      "SPELLS.TBL: table 407: the table is missing (asked for the number of its lines)");
}

// What LoadSpells keeps of the lists and of the classes rolls what reading the lines and rows
// each time rolls (a set whose files were loaded otherwise): the same names with the same draws,
// on the shipped tables, for every list and chance, and for every class at low, middle and high
// levels with the bonus and limits of wisdom and intelligence, under book rules.
TEST(SpellLoading, KeptFormsPickWhatTheLinesGive) {
  const std::string dir = ShippedTablesDir();
  TTableSet kept, read;
  for (TTableSet* set : {&kept, &read}) LoadCharacterRules(*set, dir);
  LoadSpells(kept, dir);
  // This set gets the file alone, without LoadSpells, so its picks have to come from the lines and
  // rows themselves.
  LoadSetFile(read, kSpellsTbl, dir);
  // The counts are copied so that both sets agree on how many spells each list holds and differ in
  // the kept forms alone.
  read.SpellCounts = kept.SpellCounts;
  // Runs one roll on both sets from the same seed. Comparing RandSeed as well catches a set that
  // reaches the same text with more or fewer draws, which would change whatever is rolled next.
  auto same = [&](auto&& roll, std::uint32_t seed) {
    SetRandomSeed(seed);
    const auto a = roll(kept);
    const std::uint32_t after = RandSeed;
    SetRandomSeed(seed);
    EXPECT_EQ(roll(read), a) << "seed " << seed;
    EXPECT_EQ(RandSeed, after) << "seed " << seed;
  };
  int lists = 0;
  for (std::uint8_t type = 1; type <= 4; ++type) {
    for (std::uint8_t level = 1; level <= 9; ++level) {
      if (kept.SpellCounts[type][level] == 0) continue;
      ++lists;
      for (std::uint8_t chance = 0; chance <= 6; ++chance) {
        // One spell, a few, and enough for a list that may pass the cut at 255 characters. The
        // three share a seed, as the number is not part of it.
        for (const std::uint8_t number : {std::uint8_t{1}, std::uint8_t{4}, std::uint8_t{20}}) {
          same([&](const TTableSet& set) { return PickSpells(set, type, level, number, chance); },
               100u * type + 10u * level + chance);
        }
      }
    }
  }
  // 7 clerical, 7 druidical, 9 magical and 7 illusionist levels. Without this check, lists wrongly
  // counted as empty would be skipped above and the test would still pass.
  EXPECT_EQ(lists, 30);
  // The spells of each class and level, kept at load or read from the rows.
  const struct { int intelligence, wisdom; } minds[] = {{9, 9}, {12, 13}, {15, 17}, {18, 18}};
  for (std::uint8_t class_no = 1; class_no <= 14; ++class_no) {
    for (const std::uint8_t level : {std::uint8_t{1}, std::uint8_t{9}, std::uint8_t{30}}) {
      // Takes alignments 1, 5 and 9, one from each group of three that has its own reversal chance
      // for clerics.
      for (std::uint8_t alignment = 1; alignment <= 9; alignment = alignment + 4) {
        for (const auto& m : minds) {
          same(
              [&](const TTableSet& set) {
                TList<TSpellSectionRecord> sections;
                // This overload fills a list handed to it. The records are then compared through
                // the sheet bytes they produce.
                RollSpellLists(set, MakeClasses(class_no, level),
                               static_cast<std::int8_t>(m.intelligence),
                               static_cast<std::int8_t>(m.wisdom), alignment, sections, true);
                TSheet sheet;
                WriteSpellLists(sections, sheet);
                return SheetBytes(sheet);
              },
              class_no * 1000u + level * 10u + alignment);
        }
      }
    }
  }
}

TEST_F(Spells, PickSpellsDrawsPicksFirstThenOneFormEach) {
  // Six picks from the five spells of table 101 must repeat at least one, so the second case
  // covers duplicates; the fourth and the last cover the chances 6 and 0.
  const struct {
    int type, level, number, chance;
  } cases[] = {{1, 1, 3, 1}, {1, 1, 6, 5}, {3, 1, 4, 3}, {1, 3, 2, 6}, {2, 1, 1, 2}, {4, 1, 5, 0}};
  for (const auto& c : cases) {
    for (std::uint32_t seed = 0; seed < 100; ++seed) {
      SetRandomSeed(seed);
      const std::string expected = ExpectedPicks(c.type, c.level, c.number, c.chance);
      const std::uint32_t after = RandSeed;
      SetRandomSeed(seed);
      EXPECT_EQ(
          PickSpells(tables, static_cast<std::uint8_t>(c.type), static_cast<std::uint8_t>(c.level),
                     static_cast<std::uint8_t>(c.number), static_cast<std::uint8_t>(c.chance)),
          expected)
          << c.type << " " << c.level << " seed " << seed;
      EXPECT_EQ(RandSeed, after) << "two draws a spell";
    }
  }
}

TEST_F(Spells, PickSpellsForms) {
  // Chance 6 always takes the reversed form, chance 0 never.
  EXPECT_EQ(PickSpells(tables, 1, 6, 3, 6), "Harm, Harm, Harm");
  // Table 106 holds a single spell, so the result does not depend on the seed and none is set.
  EXPECT_EQ(PickSpells(tables, 1, 6, 3, 0), "Heal, Heal, Heal");
  EXPECT_EQ(PickSpells(tables, 1, 4, 2, 6), "Divination, Divination") << "no reversed form";
  // Gives RandSeed a known value, so that the check after the call can show that picking no spells
  // leaves it alone.
  SetRandomSeed(4);
  EXPECT_EQ(PickSpells(tables, 1, 1, 0, 3), "");
  EXPECT_EQ(RandSeed, 4u) << "no spell, no draw";
}

TEST_F(Spells, MoreThanSeventeenSpellsOfALevel) {
  // 255 is the largest number the 8-bit parameter can carry.
  for (int number : {18, 40, 255}) {
    SetRandomSeed(21);
    const std::string expected = ExpectedPicks(3, 1, number, 3);
    SetRandomSeed(21);
    const Text picks = PickSpells(tables, 3, 1, static_cast<std::uint8_t>(number), 3);
    EXPECT_EQ(picks, expected) << number;
    EXPECT_EQ(RandSeed, SeedAfter(21, 2 * number)) << "every spell is drawn, also past the cut";
  }
  // No seed is needed: the shortest name in table 301 has 5 characters, so 40 spells with 39
  // separators take at least 200 + 78 = 278 characters and are cut whatever is drawn.
  EXPECT_EQ(PickSpells(tables, 3, 1, 40, 3).size(), 255u);
}

TEST_F(Spells, APickFromNoSpellsIsATableDataError) {
  // For a table that is in the file the message gives its line, even when the table is empty or
  // not counted; for table 501, which is not there, it gives the file and table number alone.
  EXPECT_THROW_MSG(PickSpells(tables, 2, 7, 1, 2), TableDataError,
                   "SPELLS.TBL:55: table 207: the list holds no spells to pick 1 from");
  EXPECT_THROW_MSG(PickSpells(tables, 1, 8, 2, 1), TableDataError,
                   "SPELLS.TBL:32: table 108: the list holds no spells to pick 2 from");
  EXPECT_THROW_MSG(PickSpells(tables, 5, 1, 1, 0), TableDataError,
                   "SPELLS.TBL: table 501: the list holds no spells to pick 1 from");
}

TEST_F(Spells, ClericalSectionBytes) {
  // Cleric of level 2 (1st: 2, 3rd: 1) with wisdom 12: no bonus, 5% failure.
  for (std::uint32_t seed = 0; seed < 30; ++seed) {
    SetRandomSeed(seed);
    // Each level takes all its draws before the next begins: four for the two 1st-level spells,
    // then two for the 3rd-level one. The 2nd level has no spells, so it takes no draw and gets no
    // line.
    const std::string first = ExpectedPicks(1, 1, 2, 1);
    const std::string third = ExpectedPicks(1, 3, 1, 1);
    SetRandomSeed(seed);
    EXPECT_EQ(Section(Classes(kCleric, 2), 10, 12, 2),
              "Clerical Spells (5% chance of failure)...\\par \r\n"
              "\\tab 1st level: " +
                  first +
                  "\\par \r\n"
                  "\\tab 3rd level: " +
                  third +
                  "\\par \r\n"
                  "\\par \r\n");
  }
}

TEST_F(Spells, FailureTextAndNoSectionBelowWisdomNine) {
  const struct {
    int wisdom;
    const char* heading;
  } cases[] = {{9, "Clerical Spells (20% chance of failure)...\\par \r\n"},
               {10, "Clerical Spells (15% chance of failure)...\\par \r\n"},
               {11, "Clerical Spells (10% chance of failure)...\\par \r\n"},
               {12, "Clerical Spells (5% chance of failure)...\\par \r\n"},
               {13, "Clerical Spells...\\par \r\n"},
               {18, "Clerical Spells...\\par \r\n"}};
  for (const auto& c : cases) {
    const std::string s = Section(Classes(kCleric, 1), 10, c.wisdom, 1);
    // For an empty section find gives npos, and adding 1 wraps to 0, so the comparison sees empty
    // text and fails plainly. The heading does not depend on the draws, so no seed is set.
    EXPECT_EQ(s.substr(0, s.find('\n') + 1), c.heading);
  }
  // Wisdom 8 or less: nothing at all, whatever the class table and the wisdom row give.
  for (int wisdom : {8, 3, 0, -5}) EXPECT_EQ(Section(Classes(kCleric, 3), 18, wisdom, 1), "");
  // No 1st-level spell: no section, even with 2nd-level spells.
  EXPECT_EQ(Section(Classes(kCleric, 4), 18, 18, 1), "");
  // A class without spells gives no section, however high the scores.
  EXPECT_EQ(Section(Classes(kFighter, 9), 18, 18, 1), "");
}

// The level labels of the lines after the heading, and how many spells each lists.
std::vector<std::pair<std::string, int>> Levels(const std::string& section) {
  std::vector<std::pair<std::string, int>> levels;
  std::size_t pos = 0;
  while ((pos = section.find("\\tab ", pos)) != std::string::npos) {
    // Each "\tab " line must hold " level: " and end in "\par ". In "\tab 1st level: Bless" the
    // label starts after the 5 characters of "\tab " and ends at position 8; the list starts 8
    // characters further on, past " level: ".
    const std::size_t colon = section.find(" level: ", pos);
    const std::size_t end = section.find("\\par ", colon);
    const std::string list = section.substr(colon + 8, end - colon - 8);
    // Spells are counted by their commas plus one, which holds because no name contains a comma. A
    // list cut at 255 characters would be counted short.
    levels.emplace_back(section.substr(pos + 5, colon - pos - 5),
                        static_cast<int>(std::count(list.begin(), list.end(), ',')) + 1);
    pos = end;
  }
  return levels;
}

using LevelList = std::vector<std::pair<std::string, int>>;

TEST_F(Spells, WisdomBonusOnlyWhereThereAreSpellsAndItsLimits) {
  // Cleric of level 2 (1st: 2, 3rd: 1); wisdom 16 gives one more on every level that has some.
  EXPECT_EQ(Levels(Section(Classes(kCleric, 2), 10, 16, 1)), (LevelList{{"1st", 3}, {"3rd", 2}}));
  // Cleric of level 3 (3, 2, 2, 1, 1, 1, 1): wisdom 9-16 cuts the 6th and 7th, 17 the 7th.
  EXPECT_EQ(Levels(Section(Classes(kCleric, 3), 10, 12, 1)),
            (LevelList{{"1st", 3}, {"2nd", 2}, {"3rd", 2}, {"4th", 1}, {"5th", 1}}));
  // The bonus does not bring back a level that wisdom cuts: the 6th and 7th stay out although the
  // class has a spell of each.
  EXPECT_EQ(Levels(Section(Classes(kCleric, 3), 10, 16, 1)),
            (LevelList{{"1st", 4}, {"2nd", 3}, {"3rd", 3}, {"4th", 2}, {"5th", 2}}));
  // Wisdom 17 adds two spells at the 1st level (3 + 2) and one at each other level kept, now
  // including the 6th (1 + 1).
  EXPECT_EQ(Levels(Section(Classes(kCleric, 3), 10, 17, 1)),
            (LevelList{{"1st", 5}, {"2nd", 3}, {"3rd", 3}, {"4th", 2}, {"5th", 2}, {"6th", 2}}));
  // Wisdom 18 adds two at the 2nd level as well (2 + 2 = 4) and cuts no level, so the 7th appears
  // with 1 + 1.
  EXPECT_EQ(
      Levels(Section(Classes(kCleric, 3), 10, 18, 1)),
      (LevelList{
          {"1st", 5}, {"2nd", 4}, {"3rd", 3}, {"4th", 2}, {"5th", 2}, {"6th", 2}, {"7th", 2}}));
}

TEST_F(Spells, ReversalChanceByAlignmentAndCasterType) {
  // Cleric level 1 (one 1st-level spell, wisdom 12 adds none); the chance is 1, 3 or 5 in six.
  const int chances[] = {0, 1, 1, 1, 3, 3, 3, 5, 5, 5};
  for (int alignment = 1; alignment <= 9; ++alignment) {
    // One seed might not tell the chances apart: 1 and 3 differ only on a form draw of 1 or 2, and
    // only when the picked spell has a reversed form.
    for (std::uint32_t seed = 0; seed < 40; ++seed) {
      SetRandomSeed(seed);
      const std::string spell = ExpectedPicks(1, 1, 1, chances[alignment]);
      SetRandomSeed(seed);
      EXPECT_EQ(Section(Classes(kCleric, 1), 10, 12, alignment),
                "Clerical Spells (5% chance of failure)...\\par \r\n\\tab 1st level: " + spell +
                    "\\par \r\n\\par \r\n")
          << "alignment " << alignment << " seed " << seed;
    }
  }
  // A druid (2nd level, wisdom 13: 1st 3, 2nd 1) with chance 2, whatever its alignment.
  for (std::uint32_t seed = 0; seed < 20; ++seed) {
    SetRandomSeed(seed);
    const std::string first = ExpectedPicks(2, 1, 3, 2);
    const std::string second = ExpectedPicks(2, 2, 1, 2);
    SetRandomSeed(seed);
    // Alignment 9 would give a cleric chance 5, so a druid that wrongly used the alignment would
    // show here.
    EXPECT_EQ(Section(Classes(kDruid, 5), 10, 13, 9),
              "Druidical Spells...\\par \r\n\\tab 1st level: " + first +
                  "\\par \r\n\\tab 2nd level: " + second + "\\par \r\n\\par \r\n");
  }
}

TEST_F(Spells, MagicalSectionBytesAndIntelligenceLimits) {
  for (std::uint32_t seed = 0; seed < 20; ++seed) {
    SetRandomSeed(seed);
    const std::string first = ExpectedPicks(3, 1, 4, 3);
    const std::string second = ExpectedPicks(3, 2, 3, 3);
    SetRandomSeed(seed);
    // Wisdom 3 would suppress a clerical section but has no effect on a magical one, and alignment
    // 7 leaves the chance at 3.
    EXPECT_EQ(Section(Classes(kMagicUser, 5), 18, 3, 7),
              "Magical Spells...\\par \r\n\\tab 1st level: " + first +
                  "\\par \r\n\\tab 2nd level: " + second + "\\par \r\n\\par \r\n");
  }
  SetRandomSeed(2);
  const std::string colour = ExpectedPicks(4, 1, 2, 3);
  const std::string mirror = ExpectedPicks(4, 2, 1, 3);
  SetRandomSeed(2);
  EXPECT_EQ(Section(Classes(kIllusionistClass, 7), 18, 18, 1),
            "Illusionist Spells...\\par \r\n\\tab 1st level: " + colour +
                "\\par \r\n\\tab 2nd level: " + mirror + "\\par \r\n\\par \r\n");

  // Magic-user of level 2: one spell of each of the nine levels.
  const struct {
    int intelligence;
    // The highest spell level that still appears. It is 4 up to intelligence 9, then rises by one
    // at 10, 12, 14, 16 and 18, and stays at 9 above that.
    int levels;
  } cuts[] = {{3, 4},  {9, 4},  {10, 5}, {11, 5}, {12, 6}, {13, 6},
              {14, 7}, {15, 7}, {16, 8}, {17, 8}, {18, 9}, {25, 9}};
  const char* names[] = {"", "1st", "2nd", "3rd", "4th", "5th", "6th", "7th", "8th", "9th"};
  for (const auto& c : cuts) {
    LevelList expected;
    for (int k = 1; k <= c.levels; ++k) expected.emplace_back(names[k], 1);
    EXPECT_EQ(Levels(Section(Classes(kMagicUser, 2), c.intelligence, 18, 1)), expected)
        << "intelligence " << c.intelligence;
  }
  // No 1st-level spell: no section.
  EXPECT_EQ(Section(Classes(kMagicUser, 4), 18, 18, 1), "");
}

TEST_F(Spells, SectionsFollowTheClassesClericalSideFirst) {
  // Cleric 1 / magic-user 1: a clerical section, then a magical one.
  SetRandomSeed(8);
  const std::string bless = ExpectedPicks(1, 1, 2, 3);  // wisdom 13 adds one; neutral: 3
  const std::string missile = ExpectedPicks(3, 1, 1, 3);
  SetRandomSeed(8);
  EXPECT_EQ(Section(Classes(kCleric, 1, kMagicUser, 1), 12, 13, 5),
            "Clerical Spells...\\par \r\n\\tab 1st level: " + bless +
                "\\par \r\n\\par \r\n"
                "Magical Spells...\\par \r\n\\tab 1st level: " +
                missile + "\\par \r\n\\par \r\n");
  // Magic-user first, then cleric.
  SetRandomSeed(8);
  // The same two replays in the other order. From one seed they need not give the names found
  // above, because the class that comes first now takes the first draws.
  const std::string missile2 = ExpectedPicks(3, 1, 1, 3);
  const std::string bless2 = ExpectedPicks(1, 1, 2, 3);
  SetRandomSeed(8);
  EXPECT_EQ(Section(Classes(kMagicUser, 1, kCleric, 1), 12, 13, 5),
            "Magical Spells...\\par \r\n\\tab 1st level: " + missile2 +
                "\\par \r\n\\par \r\n"
                "Clerical Spells...\\par \r\n\\tab 1st level: " +
                bless2 + "\\par \r\n\\par \r\n");
  // One class with both sides: its druidical section first.
  SetRandomSeed(8);
  // Chance 2 for the druidical side and 3 for the magical one: the chance goes with the caster
  // type of each side, not with the class.
  const std::string entangle = ExpectedPicks(2, 1, 2, 2);
  const std::string missile3 = ExpectedPicks(3, 1, 1, 3);
  SetRandomSeed(8);
  EXPECT_EQ(Section(Classes(kRanger, 8), 12, 13, 5),
            "Druidical Spells...\\par \r\n\\tab 1st level: " + entangle +
                "\\par \r\n\\par \r\n"
                "Magical Spells...\\par \r\n\\tab 1st level: " +
                missile3 + "\\par \r\n\\par \r\n");
}

TEST_F(Spells, ClericalLinesAreWrittenWholeMagicalLinesCutAt255) {
  // Ten spells of 23 characters: a list of 248 characters after a prefix of 16.
  std::string list;
  // The list alone stays under the 255 at which PickSpells cuts, but with its prefix the line has
  // 264 characters, so a cut seen here could come only from the writing of the line.
  for (int i = 0; i < 10; ++i) list += std::string(i > 0 ? ", " : "") + "Commune with the Powers";
  ASSERT_EQ(list.size(), 248u);
  const std::string clerical = Section(Classes(kCleric, 5), 10, 13, 1);
  EXPECT_NE(clerical.find("\\tab 5th level: " + list + "\\par \r\n"), std::string::npos)
      << clerical;

  std::string magical_list;
  for (int i = 0; i < 10; ++i) {
    magical_list += std::string(i > 0 ? ", " : "") + "Teleport Without Errors";
  }
  // The prefix leaves 239 of the list's 248 characters, so the line ends in "Teleport Witho". The
  // "\par" is added after the cut and stays whole.
  const std::string line = ("\\tab 5th level: " + magical_list).substr(0, 255);
  // Intelligence 10 is the lowest that still allows 5th-level spells.
  const std::string magical = Section(Classes(kMagicUser, 3), 10, 13, 1);
  EXPECT_NE(magical.find("\\par \r\n" + line + "\\par \r\n"), std::string::npos) << magical;
}

TEST_F(Spells, CasterTypeMissingForASpellcasterIsATableDataError) {
  // Both scores are 18 so that no wisdom or intelligence limit takes the spells away. The class
  // table gives class 12 spells while its caster type is 0, and that disagreement is reported
  // instead of leaving the section out.
  EXPECT_THROW_MSG(Section(Classes(kMonk, 1), 18, 18, 1), TableDataError,
                   "ABILITY.TBL:23: table 115: class 12 has spells but field 6 gives caster type "
                   "0, not 1 to 4");
}

}  // namespace
}  // namespace vellicor::test
