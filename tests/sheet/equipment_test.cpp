/*
 * Checks the four steps that outfit a character against small fixture tables: the gear values, the
 * carried magic items, the armour class and the list of mundane equipment. A TEquipment passes
 * through the steps in that order, and the later ones read the counts, flags and slots the earlier
 * ones left in it. Many tests replay the expected draws from a seed by hand, note RandSeed, seed
 * again and run the real code, so that both the result and the amount of randomness used must
 * agree. Others search for a seed whose draws take a wanted path. The tables are shared by the
 * whole suite, and SetUp loads the sheet tables again before each test, so a test may put its own
 * in their place.
 */
#include "sheet/equipment.h"

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

#include "engine/errors.h"
#include "rules/levels.h"
#include "tests/sheet/equipment_fixture.h"

namespace vellicor::test {
namespace {

// In the weapon tables class n has its column at field n + 1, so class 8 is read from field 9 and
// class 10 from field 11.
constexpr std::uint8_t kMagicUser = 8;
constexpr std::uint8_t kThief = 10;

// The fixture's figures, as the tests expect them to be read.
struct GearRow {
  // The order matters: ExpectedGear copies the row into v[0] to v[3] in this order, and a
  // Random(4) draw picks the value to change by that index.
  int armour, shields, weapons, missile;
};
// Levels 0 and 1 share a row, and 5 and above all take the last one. Some figures lie outside what
// a class may have, such as 7 weapons at level 2 and 2 shields at level 3, which gives the limits
// something to cut.
GearRow GearForLevel(int level) {  // GEAR.TBL 601
  switch (level) {
    case 0:
    case 1:
      return {4, 1, 2, 1};
    case 2:
      return {3, 0, 7, 0};
    case 3:
      return {1, 2, 0, 3};
    case 4:
      return {0, 0, 0, 0};
    default:
      return {8, 1, 2, 2};
  }
}
// This is added after the values have been brought up to 0, so race 18 can take armour below 0
// again: the 1 of level 3 becomes -1, and the class limits have to raise it.
int RaceArmour(int race) { return race == 1 ? 1 : race == 18 ? -2 : 0; }  // ABILITY.TBL 111
struct Limits {
  // The first two bound the armour value from both sides, while shields is an upper bound alone.
  // Weapons and missile have no limit by class.
  int lowest, highest, shields;
};
// A class number outside 1 to 14 makes at() throw, so a wrong number stops the test instead of
// passing as limits of zero.
Limits ClassLimits(int class_no) {  // ABILITY.TBL 112
  static const std::map<int, Limits> limits = {
      {1, {0, 8, 1}},  {2, {0, 8, 1}},  {3, {0, 8, 1}},  {4, {2, 3, 1}}, {5, {0, 8, 1}},
      {6, {0, 5, 1}},  {7, {4, 8, 1}},  {8, {0, 0, 0}},  {9, {0, 0, 0}}, {10, {0, 3, 0}},
      {11, {0, 3, 1}}, {12, {0, 0, 0}}, {13, {0, 2, 0}}, {14, {5, 8, 1}}};
  return limits.at(class_no);
}
// Armour is the row and must not be negative; values above 8 use row 8. The caller makes the
// Random(2) draw for r even where both names are the same, because the draw itself is part of what
// is compared.
const char* ArmourNames(int armour, int r) {  // GEAR.TBL 602
  static const char* names[][2] = {
      {"no armour", "no armour"},          {"leather armour", "padded armour"},
      {"leather armour", "padded armour"}, {"studded leather", "ring mail"},
      {"scale mail", "chain shirt"},       {"chain mail", "elfin chain"},
      {"banded mail", "splint mail"},      {"plate mail", "field plate"},
      {"full plate", "full plate"}};
  return names[std::min(armour, 8)][r];
}
// The step at 2 is the same one below which armour gets no entry in the list: 2 gives 12, 3 to 5
// give 9, and 6 or more gives 6.
int Movement(int armour) { return armour <= 2 ? 12 : armour <= 5 ? 9 : 6; }

// RollGearValues replayed.
TGearValues ExpectedGear(std::uint8_t race, const TClassLevels& c) {
  // The first draw shifts the total: 1 takes two points off, 2 and 3 take one off, 4 to 7 leave
  // it, and 8 to 10 add one to three.
  int down = 0, up = 0;
  const int r = Random(10) + 1;
  if (r == 1) down = 2;
  if (r == 2 || r == 3) down = 1;
  if (r >= 8) up = r - 7;
  // The second draw adds the same number to both counts, which moves points between the values
  // without changing the intended total. With r = 9 and x = 3 there are 5 raises and 3 lowerings,
  // so 10 draws in all.
  const int x = Random(4);
  up += x;
  down += x;
  const GearRow row = GearForLevel(EffectiveLevel(c));
  int v[4] = {row.armour, row.shields, row.weapons, row.missile};
  // Raises come before lowerings, and a value may pass below 0 on the way. Flooring at 0 waits
  // until all the draws are made, so a lowering that hits a 0 still uses its draw.
  for (int i = 0; i < up; ++i) ++v[Random(4)];
  for (int i = 0; i < down; ++i) --v[Random(4)];
  for (int& value : v) value = std::max(value, 0);
  v[0] += RaceArmour(race);
  // These starting figures give way to those of the first class. With several classes the most
  // generous limit of each kind wins: a fighter with a magic-user gets armour 0 to 8 and a shield.
  int lowest = 10, highest = 0, shields = 0;
  const int n = ClassCount(c);
  for (int i = 0; i < n; ++i) {
    const Limits l = ClassLimits(c[i].ClassNo);
    lowest = std::min(lowest, l.lowest);
    highest = std::max(highest, l.highest);
    shields = std::max(shields, l.shields);
  }
  // Only the last class counts here, so the order of the classes changes the result. The lowest
  // stays as it was: class 14 alone then has a lowest of 5 above a highest of 3.
  if (c[n - 1].ClassNo == kLastThief) {
    highest = 3;
    shields = 0;
  }
  // The upper bound is applied last so that it wins when the two cross. std::clamp would not do,
  // as its behaviour is undefined when the lower bound is above the upper one.
  v[0] = std::min(std::max(v[0], lowest), highest);
  v[1] = std::min(v[1], shields);
  v[2] = std::clamp(v[2], 1, 3);
  // This comes after the limits, so an armour of 1 reached through the race adjustment counts too:
  // 3 - 2 = 1 becomes 0.
  if (v[0] == 1) v[0] = 0;
  TGearValues g;
  g.Armour = static_cast<std::int8_t>(v[0]);
  g.Shields = static_cast<std::int8_t>(v[1]);
  g.Weapons = static_cast<std::int8_t>(v[2]);
  g.Missile = static_cast<std::int8_t>(v[3]);
  return g;
}

void ExpectGear(const TGearValues& g, int armour, int shields, int weapons, int missile) {
  EXPECT_EQ(g.Armour, armour);
  EXPECT_EQ(g.Shields, shields);
  EXPECT_EQ(g.Weapons, weapons);
  EXPECT_EQ(g.Missile, missile);
}

using Equipment = SheetTest;

TEST_F(Equipment, GearValuesDrawOrder) {
  // Between them these cover each kind of race adjustment, one to three classes, class 14 in last
  // place and a level that falls in the open-ended last row.
  const struct {
    std::uint8_t race;
    TClassLevels classes;
  } characters[] = {
      {17, Classes(kFighter, 1)},
      {18, Classes(kCavalier, 3)},
      {1, Classes(kFighter, 1, kLastThief, 1)},
      {1, Classes(kMagicUser, 4)},
      {18, Classes(kFighter, 3, kMagicUser, 3, kLastThief, 3)},
      {18, Classes(kDruid, 2)},
      {5, Classes(kBarbarian, 9)},
  };
  for (const auto& c : characters) {
    for (std::uint32_t seed = 0; seed < 300; ++seed) {
      SetRandomSeed(seed);
      const TGearValues expected = ExpectedGear(c.race, c.classes);
      // Comparing the generator's state catches a draw too many or too few even when the four
      // values happen to agree; such a slip would change everything rolled afterwards.
      const std::uint32_t after = RandSeed;
      SetRandomSeed(seed);
      TGearValues g;
      RollGearValues(tables, c.race, c.classes, g);
      SCOPED_TRACE(testing::Message() << "race " << int(c.race) << " class "
                                      << int(c.classes[0].ClassNo) << " seed " << seed);
      ExpectGear(g, expected.Armour, expected.Shields, expected.Weapons, expected.Missile);
      ASSERT_EQ(RandSeed, after);
      // With the limits of the choice, as the choice cache keeps them: the same.
      SetRandomSeed(seed);
      TGearValues by_choice;
      RollGearValues(tables, c.classes, GearLimitsOf(tables, c.race, c.classes), by_choice);
      ExpectGear(by_choice, expected.Armour, expected.Shields, expected.Weapons, expected.Missile);
      ASSERT_EQ(RandSeed, after);
    }
  }
}

TEST_F(Equipment, GearValuesLimits) {
  // A seed whose first two draws change nothing (r from 4 to 7, x = 0): the values are the
  // table row, the race adjustment and the limits alone.
  const std::uint32_t plain = SeedFor({{10, 3, 6}, Is(4, 0)});
  // The expected figures are worked out by hand, apart from ExpectedGear. For race 18 at fighter
  // level 3 the row is 1, 2, 0, 3: armour 1 - 2 = -1 is raised to 0, shields 2 are cut to 1,
  // weapons 0 are raised to 1, and missile 3 stays.
  const struct {
    const char* what;
    std::uint8_t race;
    TClassLevels classes;
    int armour, shields, weapons, missile;
  } cases[] = {
      {"the row as it is", 17, Classes(kFighter, 1), 4, 1, 2, 1},
      {"race +1", 1, Classes(kFighter, 1), 5, 1, 2, 1},
      {"-1 is below a lowest of 0; shields and weapons held", 18, Classes(kFighter, 3), 0, 1, 1, 3},
      {"armour 1 becomes 0; weapons 7 become 3", 18, Classes(kFighter, 2), 0, 0, 3, 0},
      {"a magic-user wears nothing", 17, Classes(kMagicUser, 1), 0, 0, 2, 1},
      {"class 14 last: armour 3, no shield", 17, Classes(kFighter, 1, kLastThief, 1), 3, 0, 2, 1},
      {"class 14 first: the fighter's limits", 17, Classes(kLastThief, 1, kFighter, 1), 4, 1, 2, 1},
      {"highest wins over lowest", 17, Classes(kLastThief, 1), 3, 0, 2, 1},
      {"lowest raises", 17, Classes(kCavalier, 4), 4, 0, 1, 0},
      {"druid 2 to 3", 18, Classes(kDruid, 1), 2, 1, 2, 1},
  };
  for (const auto& c : cases) {
    SetRandomSeed(plain);
    TGearValues g;
    RollGearValues(tables, c.race, c.classes, g);
    SCOPED_TRACE(c.what);
    ExpectGear(g, c.armour, c.shields, c.weapons, c.missile);
    // With nothing to raise or lower, the two opening draws are the only ones.
    EXPECT_EQ(RandSeed, SeedAfter(plain, 2));
    SetRandomSeed(plain);
    RollGearValues(tables, c.classes, GearLimitsOf(tables, c.race, c.classes), g);
    ExpectGear(g, c.armour, c.shields, c.weapons, c.missile);
  }

  // r = 1 and x = 0: two values lowered below 0 come back to 0 before the limits.
  const std::uint32_t down = SeedFor({Is(10, 0), Is(4, 0)});
  // The row for level 4 is all zeros, so whichever values the two lowerings hit go below 0.
  // Weapons end at 1 because of their own minimum, and the count of four is the two opening draws
  // plus the two lowerings.
  SetRandomSeed(down);
  TGearValues g;
  RollGearValues(tables, 17, Classes(kFighter, 4), g);
  ExpectGear(g, 0, 0, 1, 0);
  EXPECT_EQ(RandSeed, SeedAfter(down, 4));
}

// GEAR.TBL table 611 giving every class the same chances for categories 1 to 8.
std::string Chances(const std::array<int, 8>& c) {
  // The threshold 127 lies above every class number, so this one row serves them all. The array's
  // first element is the chance for category 1 and its last the one for category 8.
  std::string s = "<611> chances\nall\t127\tany";
  for (int v : c) s.append("\t").append(std::to_string(v));
  return s + "\n";
}

// A MAGIC.TBL row with a name, an armour-class bonus and an armour type.
std::string Item(int threshold, const std::string& name, int ac = 0, int type = 0) {
  // Fields 2 to 15 stay blank, which lets every class have the item; a 1 in one of them would
  // refuse the row to that class. The bonus lands in field 16 and the armour type in field 17.
  std::string s = "r\t" + std::to_string(threshold) + "\t" + name;
  for (int k = 2; k <= 15; ++k) s += "\t";
  return s + "\t" + std::to_string(ac) + "\t" + std::to_string(type) + "\n";
}

// The roll line decides whether picking a row costs a draw: "1" uses none, while "1d2" uses one
// Random(2) for each attempt. Tests choose between them according to whether attempts should show
// in the generator's state.
std::string Table(int number, const char* roll, const std::string& rows) {
  std::string s = "<";
  return s.append(std::to_string(number)).append(">\n").append(roll).append("\n").append(rows);
}

// The draws of the item loop: for each category 8 to 1 the given draws, or the one roll of a
// category that gets nothing.
std::vector<WantedDraw> LoopDraws(const std::map<int, std::vector<WantedDraw>>& categories) {
  std::vector<WantedDraw> draws;
  // Categories run from 8 down to 1. One that is absent from the map stands for a single failed
  // roll, which holds only if the loaded chances give it 0; otherwise the real loop could draw
  // more than is listed here.
  for (int m = 8; m >= 1; --m) {
    if (const auto it = categories.find(m); it != categories.end()) {
      draws.insert(draws.end(), it->second.begin(), it->second.end());
    } else {
      draws.push_back(Any(100));
    }
  }
  return draws;
}
// The number of draws is what SeedAfter needs to work out the state the loop should leave behind.
int Count(const std::map<int, std::vector<WantedDraw>>& categories) {
  return static_cast<int>(LoopDraws(categories).size());
}

// One item of category m at chance 100 (an effective level of 1), then none.
std::map<int, std::vector<WantedDraw>> OneItem(int m) {
  return {{m, {Any(100), AtLeast(100, 33)}}};
}

// Runs the item loop from a seed whose draws are the wanted ones, and checks that it drew
// exactly those.
void RunLoop(const std::map<int, std::vector<WantedDraw>>& categories, const TClassLevels& classes,
             TEquipment& e) {
  const std::uint32_t seed = SeedFor(LoopDraws(categories));
  SetRandomSeed(seed);
  // The loop adds to what e already holds, so a test can put in mundane gear or worn items
  // beforehand and watch how a new item deals with them.
  RollCarriedItems(SheetTest::tables, classes, e);
  EXPECT_EQ(RandSeed, SeedAfter(seed, Count(categories))) << "the draws of the item loop";
}

// The items of a category with no special handling, plain roll lines: the number of items and
// the draws, replayed.
int ExpectedItems(int chance, int held = 0) {
  // The chance is cut to a third, rounded down, after each success, and the roll that fails is
  // drawn as well. From 150 it goes 50, 16, 5, 1, 0, so five items at most come from six rolls.
  // Once the slots are full the rolls go on but nothing is added.
  int items = 0;
  int roll = Random(100);
  while (roll < chance) {
    if (held + items < kMaxItems) ++items;
    chance /= 3;
    roll = Random(100);
  }
  return items;
}

// Slots are set up as they are first asked for: one asked for past those in use comes blank,
// a copy takes the slots with what they hold, and one never asked for reads as no item.
TEST(ItemSlots, SetUpWhenAskedFor) {
  TEquipment e;
  // Slot 3 is filled before slot 1 to show that slots may be asked for in any order.
  e.Items[3].Name = "Ring of Warmth";
  e.Items[3].AcBonus = 2;
  TMagicItem scroll;
  scroll.Name = "Magical scroll of Sleep";
  scroll.Scroll = TScrollRecord{3, {{1, {"Sleep"}}}};
  e.Items[1] = scroll;
  EXPECT_TRUE(e.Items[2].Name.empty());
  EXPECT_EQ(e.Items[2].AcBonus, 0);

  // The changes to e after this line must not show in the copy, neither in the name nor in the
  // optional scroll record, or two characters could end up sharing their items.
  TEquipment copy = e;
  e.Items[3].Name = "changed";
  e.Items[1].Scroll.reset();
  EXPECT_EQ(copy.Items[3].Name, "Ring of Warmth");
  EXPECT_EQ(copy.Items[3].AcBonus, 2);
  ASSERT_TRUE(copy.Items[1].Scroll.has_value());
  EXPECT_EQ(copy.Items[1].Scroll->Levels.at(0).Spells.size(), 1U);

  // Reading through a const reference cannot set up a slot, so the highest slot number has to read
  // as blank although it was never asked for.
  const TEquipment& read = copy;
  EXPECT_TRUE(read.Items[kMaxItems].Name.empty());
  EXPECT_EQ(read.Items[kMaxItems].AcBonus, 0);
  // Assigning over an object that already has slots must replace their contents, including
  // clearing a scroll the target still held.
  copy = e;
  EXPECT_EQ(copy.Items[3].Name, "changed");
  EXPECT_FALSE(copy.Items[1].Scroll.has_value());
}

TEST_F(Equipment, ItemChancesZeroAndOneHundredFifty) {
  LoadMagicText(Table(301, "1", Item(1, "Potion of Healing")));
  // Chance 0 everywhere: one roll per category and nothing else.
  LoadGearWith(Chances({0, 0, 0, 0, 0, 0, 0, 0}));
  SetRandomSeed(12);
  TEquipment none;
  // Level 9 is used to show that a chance of 0 stays 0 whatever it is multiplied by.
  RollCarriedItems(tables, Classes(kFighter, 9), none);
  EXPECT_EQ(none.ItemCount, 0);
  EXPECT_EQ(RandSeed, SeedAfter(12, 8));

  // Chance 150 (level 1): certain, then 50, 16, 5, 1 per cent, then the category ends.
  LoadGearWith(Chances({150, 0, 0, 0, 0, 0, 0, 0}));
  for (std::uint32_t seed = 0; seed < 300; ++seed) {
    SetRandomSeed(seed);
    // Categories 8 to 2 have a chance of 0 and use one failed roll each before category 1 is
    // reached.
    for (int m = 8; m >= 2; --m) Random(100);
    const int items = ExpectedItems(150);
    const std::uint32_t after = RandSeed;
    SetRandomSeed(seed);
    TEquipment e;
    RollCarriedItems(tables, Classes(kFighter, 1), e);
    EXPECT_EQ(e.ItemCount, items) << "seed " << seed;
    EXPECT_GE(e.ItemCount, 1);
    EXPECT_EQ(RandSeed, after) << "seed " << seed;
  }
  TEquipment five;
  // The draws meet chances of 150, 50, 16, 5 and 1 in turn, and the last of these needs a roll of
  // exactly 0. The chance is then 1 / 3 = 0, which no roll can be below, so the sixth may be
  // anything.
  RunLoop({{1, {Any(100), Below(100, 50), Below(100, 16), Below(100, 5), Below(100, 1), Any(100)}}},
          Classes(kFighter, 1), five);
  EXPECT_EQ(five.ItemCount, 5) << "the sixth roll meets a chance of 0";
  for (int k = 1; k <= 5; ++k) EXPECT_EQ(five.Items[k].Name, "Potion of Healing");
}

TEST_F(Equipment, ItemChanceIsTheBestClassTimesTheEffectiveLevel) {
  // The roll line "1" costs no draw, so the replay needs nothing but the percentage rolls.
  LoadMagicText(Table(301, "1", Item(1, "Potion of Healing")));
  LoadGearWith(
      "<611> chances by class\n"
      "1\t1\tfighter\t10\t0\t0\t0\t0\t0\t0\t0\n"
      "2-8\t8\tmagic-user\t40\t0\t0\t0\t0\t0\t0\t0\n"
      "9+\t127\tothers\t255\t0\t0\t0\t0\t0\t0\t0\n");
  // For fighter 6 with magic-user 6 the better chance, 40, is taken and multiplied by an effective
  // level of 10, whichever class is named first. The fighter alone has 10 x 3 = 30.
  const struct {
    TClassLevels classes;
    int chance;
  } cases[] = {
      {Classes(kFighter, 3), 30},
      {Classes(kFighter, 6, kMagicUser, 6), 400},  // 40 x 10
      {Classes(kMagicUser, 6, kFighter, 6), 400},
      {Classes(kThief, 100), 25500},
      // 255 x 255 = 65025 keeps its low 16 bits: -511, so no item at all.
      {Classes(kThief, 255), -511},
  };
  // The same with the rows read each time and with the chances read at load.
  for (const bool at_load : {false, true}) {
    // Loading a table gives it a new serial. The figures read at load count for the table whose
    // serial they carry, so the assertion makes sure this pass really tests them.
    if (at_load) {
      ReadGearFigures(tables);
      ASSERT_EQ(tables.ItemChancesByClass.Load, tables.GearFile.LoadSerial());
    }
    for (const auto& c : cases) {
      for (std::uint32_t seed = 0; seed < 50; ++seed) {
        SetRandomSeed(seed);
        for (int m = 8; m >= 2; --m) Random(100);
        // A negative chance such as -511 fails its first roll, leaving one draw for the category
        // and no item.
        const int items = ExpectedItems(c.chance);
        const std::uint32_t after = RandSeed;
        SetRandomSeed(seed);
        TEquipment e;
        RollCarriedItems(tables, c.classes, e);
        EXPECT_EQ(e.ItemCount, items)
            << "chance " << c.chance << " seed " << seed << (at_load ? ", read at load" : "");
        EXPECT_EQ(RandSeed, after) << "chance " << c.chance << " seed " << seed;
      }
    }
  }
}

TEST_F(Equipment, FourRefusedAttemptsStillDivideTheChance) {
  LoadGearWith(Chances({100, 0, 0, 0, 0, 0, 0, 0}));
  // Field 2 belongs to class 1, and a 1 there refuses the row to a fighter. With both faces of the
  // d2 refused, every attempt fails.
  const std::string refused = "r\t1\tCursed\t1\nr\t2\tCursed\t1\n";
  LoadMagicText(Table(301, "1d2", refused));
  for (std::uint32_t seed = 0; seed < 100; ++seed) {
    SetRandomSeed(seed);
    for (int m = 8; m >= 2; --m) Random(100);
    int chance = 100;
    // The chances met are 100, 33, 11, 3, 1 and then 0. Each successful roll costs four further
    // draws for the attempts, although no item comes of them.
    while (Random(100) < chance) {
      for (int attempt = 0; attempt < 4; ++attempt) Random(2);
      chance /= 3;
    }
    const std::uint32_t after = RandSeed;
    SetRandomSeed(seed);
    TEquipment e;
    RollCarriedItems(tables, Classes(kFighter, 1), e);
    EXPECT_EQ(e.ItemCount, 0);
    EXPECT_EQ(RandSeed, after) << "seed " << seed;
  }
  // Three refusals and a fourth attempt that succeeds.
  LoadMagicText(Table(301, "1d4", "r\t3\tCursed\t1\n" + Item(4, "Potion of Flying")));
  TEquipment e;
  // Faces 1 to 3 of the d4 are refused and 4 is the potion. The last draw is at least 33 because
  // the chance has been divided once, just as after an attempt that succeeded at the first try.
  RunLoop({{1, {Any(100), Below(4, 3), Below(4, 3), Below(4, 3), Is(4, 3), AtLeast(100, 33)}}},
          Classes(kFighter, 1), e);
  EXPECT_EQ(e.ItemCount, 1);
  EXPECT_EQ(e.Items[1].Name, "Potion of Flying");
  // Four refusals: no item, and the next attempt comes with a third of the chance.
  TEquipment lost;
  // After four refusals the roll has to be below 33 to try again. That try yields the potion, and
  // the category ends on a roll of 11 or more.
  RunLoop({{1,
            {Any(100), Below(4, 3), Below(4, 3), Below(4, 3), Below(4, 3), Below(100, 33), Is(4, 3),
             AtLeast(100, 11)}}},
          Classes(kFighter, 1), lost);
  EXPECT_EQ(lost.ItemCount, 1);
}

TEST_F(Equipment, NoMoreThanTwentyItems) {
  // Categories 1 to 5 at 255 x 127 (6 certain items each), names without special handling;
  // every attempt rolls a d2 on its table, so the draws show each attempt.
  LoadGearWith(Chances({255, 255, 255, 255, 255, 0, 0, 0}));
  std::string magic;
  const char* names[] = {"Potion of Healing", "Scroll of Warding", "Ring of Warmth",
                         "Wand of Wonder", "Bag of Holding"};
  for (int m = 1; m <= 5; ++m) {
    magic += Table(300 + m, "1d2", Item(1, names[m - 1]) + Item(2, names[m - 1]));
  }
  LoadMagicText(magic);
  for (std::uint32_t seed = 0; seed < 20; ++seed) {
    SetRandomSeed(seed);
    // These three rolls are for categories 8, 7 and 6, whose chance is 0.
    Random(100);
    Random(100);
    Random(100);
    int held = 0;
    for (int m = 5; m >= 1; --m) {
      // The product is 32385, which still fits a signed 16-bit number. It goes down through 10795,
      // 3598, 1199, 399 and 133 to 44, so the first six rolls succeed whatever they are; five
      // categories give at least 30 successes and always fill the list.
      int chance = 255 * 127;
      while (Random(100) < chance) {
        // A full list stops the d2 draws, not the percentage rolls or the division of the chance.
        // Leaving the loop early would move every later draw.
        if (held < kMaxItems) {
          Random(2);
          ++held;
        }
        chance /= 3;
      }
    }
    const std::uint32_t after = RandSeed;
    ASSERT_EQ(held, kMaxItems);
    SetRandomSeed(seed);
    TEquipment e;
    RollCarriedItems(tables, Classes(kThief, 127), e);
    EXPECT_EQ(e.ItemCount, kMaxItems);
    EXPECT_EQ(RandSeed, after) << "the rolls go on, the attempts stop";
    // Category 5 is handled before the lower ones, so its item is the first in the list.
    EXPECT_EQ(e.Items[1].Name, "Bag of Holding");
    EXPECT_FALSE(e.Items[20].Name.empty());
  }
}

TEST_F(Equipment, SwordsAndMissileWeaponsByName) {
  // Swords: consecutive items; each one is a weapon fewer.
  LoadGearWith(Chances({0, 0, 0, 0, 0, 0, 100, 0}));
  LoadMagicText(Table(307, "1", Item(1, "Sword +1")));
  // Two items are already there, so the swords must take slots 3 to 5 and their range must not
  // begin at 1.
  TEquipment e;
  e.ItemCount = 2;
  e.Items[1].Name = "Potion of Healing";
  e.Items[2].Name = "Ring of Warmth";
  e.Gear.Weapons = 2;
  // Three successes meet chances of 100, 33 and 11; the fourth roll fails against 3.
  RunLoop({{7, {Any(100), Below(100, 33), Below(100, 11), AtLeast(100, 3)}}}, Classes(kFighter, 1),
          e);
  EXPECT_EQ(e.ItemCount, 5);
  EXPECT_EQ(e.FirstSword, 3);
  EXPECT_EQ(e.LastSword, 5);
  // The count may fall below 0, here 2 - 3. ChooseEquipment takes a negative count as no weapons
  // to draw.
  EXPECT_EQ(e.Gear.Weapons, -1);

  // Category 8: the first literal the name begins with, with case; sling bullets before slings.
  const struct {
    const char* name;
    const char* flag;
  } cases[] = {
      {"Arrows +1", "arrows"},
      {"Arrow of Slaying", "arrows"},
      {"Bolts +2", "bolts"},
      {"Sling Bullets +1", "bullets"},
      {"Sling Bullet of Impact", "bullets"},
      {"Bow +1", "bow"},
      {"Bowl of Water", "bow"},
      {"Crossbow of Speed", "crossbow"},
      {"Sling of Seeking", "sling"},
      {"Slingshot", "sling"},
      {"arrows +1", "weapon"},
      {"Javelin of Piercing", "weapon"},
      {"Bo", "weapon"},
      {"Sling Bulle", "sling"},
  };
  LoadGearWith(Chances({0, 0, 0, 0, 0, 0, 0, 100}));
  // The match is on the beginning of the name and not on whole words: "Bowl of Water" counts as a
  // bow, while "Bo" is too short. "Sling Bulle" misses the longer "Sling Bullet" and falls back to
  // the sling.
  for (const auto& c : cases) {
    LoadMagicText(Table(308, "1", Item(1, c.name)));
    TEquipment m;
    m.Gear.Weapons = 2;
    RunLoop(OneItem(8), Classes(kFighter, 1), m);
    SCOPED_TRACE(c.name);
    EXPECT_EQ(m.ItemCount, 1);
    const std::string flag = c.flag;
    EXPECT_EQ(m.HasArrows, flag == "arrows");
    EXPECT_EQ(m.HasBolts, flag == "bolts");
    EXPECT_EQ(m.HasSlingBullets, flag == "bullets");
    EXPECT_EQ(m.HasBow, flag == "bow");
    EXPECT_EQ(m.HasCrossbow, flag == "crossbow");
    EXPECT_EQ(m.HasSling, flag == "sling");
    // A recognised launcher or ammunition leaves the mundane weapons alone; any other item of this
    // category takes the place of one of them, 2 - 1 = 1.
    EXPECT_EQ(m.Gear.Weapons, flag == "weapon" ? 1 : 2);
  }
}

TEST_F(Equipment, MagicArmourAgainstMundaneAndMagicArmour) {
  LoadGearWith(Chances({0, 0, 0, 0, 0, 100, 0, 0}));
  const struct {
    int mundane;     // Armour before the item
    int worn_bonus;  // AcBonus of magic armour already worn, or -99 for none
    int bonus;       // AcBonus of the new item
    bool kept;
    int armour_after;
  } cases[] = {
      {7, -99, 6, false, 7},  // the mundane armour is better
      {7, -99, 7, true, 0},   // an equal bonus takes the magic armour
      {0, -99, 1, true, 0},  {3, -99, -1, false, 3},
      {0, 3, 2, false, 0},   {0, 3, 3, true, 0},  // an equal bonus replaces
      {0, 3, 4, true, 0},
  };
  for (const auto& c : cases) {
    LoadMagicText(Table(306, "1", Item(1, "Banded Mail +" + std::to_string(c.bonus), c.bonus, 2)));
    TEquipment e;
    e.Gear.Armour = static_cast<std::int8_t>(c.mundane);
    if (c.worn_bonus != -99) {
      // The potion in slot 2 shows whether a replacement is written over slot 1 or wrongly added
      // at the end or moved.
      e.ItemCount = 2;
      e.Items[1].Name = "Plate Mail";
      e.Items[1].AcBonus = static_cast<std::int8_t>(c.worn_bonus);
      e.Items[2].Name = "Potion of Healing";
      e.ArmourItem = 1;
    }
    // A new item is kept when its bonus is at least that of the mundane or magic armour it meets.
    // When it is kept, mundane armour goes to 0 so that the two are not counted together.
    RunLoop(OneItem(6), Classes(kFighter, 1), e);
    SCOPED_TRACE(testing::Message() << c.mundane << " " << c.worn_bonus << " " << c.bonus);
    EXPECT_EQ(e.Gear.Armour, c.armour_after);
    if (c.worn_bonus == -99) {
      EXPECT_EQ(e.ItemCount, c.kept ? 1 : 0);
      EXPECT_EQ(e.ArmourItem, c.kept ? 1 : 0);
    } else {
      EXPECT_EQ(e.ItemCount, 2) << "a replacement takes the place of the worn armour";
      EXPECT_EQ(e.ArmourItem, 1);
      EXPECT_EQ(e.Items[1].AcBonus, c.kept ? c.bonus : c.worn_bonus);
      EXPECT_EQ(e.Items[2].Name, "Potion of Healing");
    }
  }

  // Mundane armour 7 against magic armour +6: the magic armour goes, "type" is 3, or 2 with a
  // shield.
  LoadMagicText(Table(306, "1", Item(1, "Chain Mail +6", 6, 2)));
  for (int shields : {0, 1}) {
    TEquipment e;
    e.Gear.Armour = 7;
    e.Gear.Shields = static_cast<std::int8_t>(shields);
    RunLoop(OneItem(6), Classes(kFighter, 1), e);
    // Dexterity 14 gives no adjustment, so the class is 10 - 7, less 1 with a shield. The dropped
    // mail had a type of 2, so the 3 found without a shield shows that its type was not taken
    // over.
    ComputeArmourClass(tables, Classes(kFighter, 1), 14, e);
    EXPECT_EQ(e.ItemCount, 0);
    EXPECT_EQ(e.ArmourType, 3 - shields);
    EXPECT_EQ(e.ArmourClass, 3 - shields);
  }
}

TEST_F(Equipment, TwoMagicShields) {
  LoadGearWith(Chances({0, 0, 0, 0, 0, 100, 0, 0}));
  LoadMagicText(Table(306, "1d2", Item(1, "Shield +1", 1) + Item(2, "Buckler +2", 2)));
  // Either order: the better one is listed, in the place of the first.
  for (const auto& [first, second] : {std::pair{0, 1}, std::pair{1, 0}}) {
    TEquipment e;
    e.Gear.Shields = 1;
    // Draw 0 is the +1 shield and draw 1 the +2 buckler. Whichever comes first makes the mundane
    // shield give way; the second replaces it or is dropped, and the list stays at one item either
    // way.
    RunLoop({{6,
              {Any(100), Is(2, static_cast<std::uint16_t>(first)), Below(100, 33),
               Is(2, static_cast<std::uint16_t>(second)), AtLeast(100, 11)}}},
            Classes(kFighter, 1), e);
    EXPECT_EQ(e.ItemCount, 1);
    EXPECT_EQ(e.ShieldItem, 1);
    EXPECT_EQ(e.Items[1].Name, "Buckler +2");
    EXPECT_EQ(e.Gear.Shields, 0) << "a magic shield takes the place of a mundane one";
  }

  // A first shield followed by magic armour, then a shield of each bonus.
  for (int bonus : {1, 2, 3}) {
    LoadMagicText(Table(306, "1", Item(1, "Buckler +" + std::to_string(bonus), bonus)));
    TEquipment e;
    e.ItemCount = 2;
    e.Items[1].Name = "Shield +2";
    e.Items[1].AcBonus = 2;
    e.ShieldItem = 1;
    e.Items[2].Name = "Plate Mail +1";
    e.Items[2].AcBonus = 1;
    e.Items[2].ArmourType = 4;
    e.ArmourItem = 2;
    // The shield in slot 1 must be found through ShieldItem, since the newest item in the list is
    // the armour in slot 2.
    RunLoop(OneItem(6), Classes(kFighter, 1), e);
    EXPECT_EQ(e.ItemCount, 2);
    // An equal bonus replaces.
    EXPECT_EQ(e.Items[1].Name, bonus >= 2 ? "Buckler +" + std::to_string(bonus) : "Shield +2");
    EXPECT_EQ(e.Items[2].Name, "Plate Mail +1");
    ComputeArmourClass(tables, Classes(kFighter, 1), 14, e);
    // For a +3 buckler this is 10 - 3 - 1 = 6, and for +1 the worn +2 shield stays, giving 7. The
    // figure without a shield keeps only the armour's bonus, 9.
    EXPECT_EQ(e.ArmourClass, 10 - std::max(bonus, 2) - 1);
    EXPECT_EQ(e.ArmourClassNoShield, 10 - 1);
    EXPECT_EQ(e.ArmourType, 3) << "a magic shield alone takes one off the armour's type";
  }
}

TEST_F(Equipment, RingsOfProtectionAgainstMagicArmour) {
  // Magic armour +6, then a ring +6 (dropped: a tie keeps the armour), then a ring +7, which
  // takes the armour's entry and gives its armour type.
  LoadGearWith(Chances({0, 0, 100, 0, 0, 100, 0, 0}));
  LoadMagicText(
      Table(306, "1", Item(1, "Plate Mail +6", 6, -3)) +
      Table(303, "1d2",
            Item(1, "Ring of Protection +6", 6, 4) + Item(2, "Ring of Protection +7", 7, 2)));
  TEquipment e;
  // Category 6 comes before category 3, so the armour is already worn when the rings turn up. The
  // first ring is dropped but still counts as a success, so the second has to roll below 33.
  RunLoop({{6, {Any(100), AtLeast(100, 33)}},
           {3, {Any(100), Is(2, 0), Below(100, 33), Is(2, 1), AtLeast(100, 11)}}},
          Classes(kFighter, 1), e);
  EXPECT_EQ(e.ItemCount, 1);
  EXPECT_EQ(e.ArmourItem, 1);
  EXPECT_EQ(e.Items[1].Name, "Ring of Protection +7");
  // The class is 10 - 7 = 3, which would come out lower if the replaced armour's bonus of 6 still
  // counted.
  ComputeArmourClass(tables, Classes(kFighter, 1), 14, e);
  EXPECT_EQ(e.ArmourType, 2);
  EXPECT_EQ(e.ArmourClass, 3);

  // The ring alone, with and without worn magic armour; other rings stay as they come.
  const struct {
    const char* name;
    int bonus;
    bool armour_worn;
    int count;
    const char* first;
  } cases[] = {
      {"Ring of Protection +6", 6, true, 1, "Plate Mail +6"},
      {"Ring of Protection +7", 7, true, 1, "Ring of Protection +7"},
      {"Ring of Protection +1", 1, false, 2, "Potion of Healing"},
      {"Ring of Warmth", 9, true, 2, "Plate Mail +6"},
      {"ring of protection +9", 9, true, 2, "Plate Mail +6"},
  };
  // Category 6 is switched off here, so worn magic armour is set up by hand for each case.
  LoadGearWith(Chances({0, 0, 100, 0, 0, 0, 0, 0}));
  for (const auto& c : cases) {
    LoadMagicText(Table(303, "1", Item(1, c.name, c.bonus)));
    TEquipment r;
    r.ItemCount = 1;
    r.Items[1].Name = c.armour_worn ? "Plate Mail +6" : "Potion of Healing";
    r.Items[1].AcBonus = c.armour_worn ? 6 : 0;
    r.ArmourItem = c.armour_worn ? 1 : 0;
    // The ring +1 case starts with mundane armour 5 to show that a ring sits beside it and leaves
    // it as it was. Only worn magic armour competes with a ring of protection.
    r.Gear.Armour = c.armour_worn ? 0 : 5;
    RunLoop(OneItem(3), Classes(kFighter, 1), r);
    SCOPED_TRACE(c.name);
    EXPECT_EQ(r.ItemCount, c.count);
    EXPECT_EQ(r.Items[1].Name, c.first);
    EXPECT_EQ(r.Gear.Armour, c.armour_worn ? 0 : 5);
  }
}

TEST_F(Equipment, RobesCloaksAndBracers) {
  LoadGearWith(Chances({0, 0, 0, 0, 100, 0, 0, 0}));
  // A tie is settled differently by what is already worn: against mundane armour 5 a +5 cloak
  // wins, against magic armour +3 a +3 cloak is dropped. Mundane armour 2 does not compete at all,
  // and the cape, whose name is not one of the special ones, stays beside armour 5.
  const struct {
    const char* name;
    int bonus;
    int mundane;
    int worn_bonus;  // -99: no magic armour worn
    int count;
    int armour_after;
    const char* first;
  } cases[] = {
      {"Cloak of Protection +1", 1, 2, -99, 1, 2, "Cloak of Protection +1"},  // beside armour 2
      {"Cloak of Protection +4", 4, 5, -99, 0, 5, ""},
      {"Cloak of Protection +5", 5, 5, -99, 1, 0, "Cloak of Protection +5"},
      {"Robe of the Archmagi", 6, 5, -99, 1, 0, "Robe of the Archmagi"},
      {"Bracers of Defense", 5, 3, -99, 1, 0, "Bracers of Defense"},
      {"Cape of the Bat", 1, 5, -99, 1, 5, "Cape of the Bat"},
      {"Cloak of Protection +3", 3, 0, 3, 1, 0, "Leather +3"},  // a tie keeps the armour
      {"Cloak of Protection +4", 4, 0, 3, 1, 0, "Cloak of Protection +4"},
  };
  for (const auto& c : cases) {
    LoadMagicText(Table(305, "1", Item(1, c.name, c.bonus)));
    TEquipment e;
    e.Gear.Armour = static_cast<std::int8_t>(c.mundane);
    if (c.worn_bonus != -99) {
      e.ItemCount = 1;
      e.Items[1].Name = "Leather +3";
      e.Items[1].AcBonus = static_cast<std::int8_t>(c.worn_bonus);
      e.ArmourItem = 1;
    }
    RunLoop(OneItem(5), Classes(kFighter, 1), e);
    SCOPED_TRACE(c.name);
    EXPECT_EQ(e.ItemCount, c.count);
    EXPECT_EQ(e.Gear.Armour, c.armour_after);
    // When the item was dropped there is no first name to compare; the count of 0 has already said
    // all there is.
    if (c.count > 0) {
      EXPECT_EQ(e.Items[1].Name, c.first);
    }
  }
}

TEST_F(Equipment, ArmourClass) {
  // Dexterity: table 104 field 2, but a first class 6 has Dex - 14 and never less than 0.
  const struct {
    TClassLevels classes;
    int dex;
    int adjust;
  } dex[] = {
      {Classes(kBarbarian, 1), 18, 4},
      {Classes(kBarbarian, 1), 12, 0},
      {Classes(kBarbarian, 1), 17, 3},
      {Classes(kBarbarian, 1), 3, 0},
      {Classes(kFighter, 1), 12, -1},
      {Classes(kFighter, 1), 18, 3},
      {Classes(kFighter, 1, kBarbarian, 1), 18, 3},
      {Classes(kFighter, 1), -4, -1},
  };
  // The two rules give different results for the same score: 18 is worth 4 to a first class of
  // barbarian and 3 by the table. As a second class the barbarian does not count, and a score
  // below the table's range takes its lowest row, -1.
  for (const auto& d : dex) {
    TEquipment e;
    ComputeArmourClass(tables, d.classes, static_cast<std::int8_t>(d.dex), e);
    EXPECT_EQ(e.DexAdjust, d.adjust) << "class " << int(d.classes[0].ClassNo) << " dex " << d.dex;
    EXPECT_EQ(e.ArmourClass, 10 - d.adjust);
    EXPECT_EQ(e.ArmourType, 10);
  }

  // Mundane armour 4 and shield, Dex 17 (2), a ring +1, a magic shield +2, a potion.
  TEquipment e;
  e.Gear.Armour = 4;
  e.Gear.Shields = 1;
  e.ItemCount = 3;
  e.Items[1].AcBonus = 1;
  e.Items[2].AcBonus = 2;
  e.ShieldItem = 2;
  // The class comes to 0, and 3 without both shields. Bonuses in the slots are summed whether or
  // not an item is marked as armour or shield. The type takes only one point off for a shield,
  // even with a mundane and a magic one together.
  ComputeArmourClass(tables, Classes(kFighter, 1), 17, e);
  EXPECT_EQ(e.ArmourClass, 10 - 4 - 1 - 2 - 1 - 2);
  EXPECT_EQ(e.ArmourClassNoShield, 10 - 4 - 2 - 1);
  EXPECT_EQ(e.ArmourType, 10 - 4 - 1);
  // Worn magic armour gives its own type.
  e.ArmourItem = 3;
  e.Items[3].ArmourType = -3;
  // The shields are still there, so the item's own type -3 becomes -4.
  ComputeArmourClass(tables, Classes(kFighter, 1), 17, e);
  EXPECT_EQ(e.ArmourType, -4);
  e.Gear.Shields = 0;
  e.ShieldItem = 0;
  // With no shield of either kind, the type stays as the item gives it and the two armour classes
  // must be equal.
  ComputeArmourClass(tables, Classes(kFighter, 1), 17, e);
  EXPECT_EQ(e.ArmourType, -3);
  EXPECT_EQ(e.ArmourClass, e.ArmourClassNoShield);

  // Signed 8-bit arithmetic: 10 - 100 - 100 wraps to 66.
  TEquipment big;
  big.ItemCount = 2;
  big.Items[1].AcBonus = 100;
  big.Items[2].AcBonus = 100;
  // 10 - 200 is -190, and adding 256 brings it into the signed 8-bit range as 66.
  ComputeArmourClass(tables, Classes(kFighter, 1), 14, big);
  EXPECT_EQ(big.ArmourClass, 66);
}

TEST_F(Equipment, ChooseEquipmentDrawsInOrder) {
  // Armour name, two weapons, a missile weapon: scale mail (r = 0), a long sword (key 1-1000),
  // a dagger (2001-3002), a short bow (1-133).
  const std::uint32_t seed =
      SeedFor({Is(2, 0), Below(3002, 1000), AtLeast(3002, 2000), Below(571, 133)});
  TEquipment e;
  // The four numbers are armour, shields, weapons and missile. The shield needs no draw, so four
  // draws cover five entries, the quiver coming with the bow.
  e.Gear = {4, 1, 2, 1};
  SetRandomSeed(seed);
  const Text listed = EquipmentText(ChooseEquipment(tables, Classes(kFighter, 1), e));
  EXPECT_EQ(listed, "scale mail, shield, long sword, dagger, short bow, quiver of 20 arrows, ");
  EXPECT_EQ(e.Movement, 9);
  EXPECT_TRUE(e.HasBow);
  EXPECT_EQ(RandSeed, SeedAfter(seed, 4));

  const struct {
    const char* what;
    TClassLevels classes;
    TGearValues gear;
    std::vector<WantedDraw> draws;
    const char* equipment;
    int movement;
  } cases[] = {
      {"the other armour name", Classes(kFighter, 1), {4, 0, 0, 0}, {Is(2, 1)}, "chain shirt, ", 9},
      {"armour 2 and below: no entry, no draw",
       Classes(kFighter, 1),
       {2, 1, 0, 0},
       {},
       "shield, ",
       12},
      {"no armour", Classes(kFighter, 1), {0, 0, 0, 0}, {}, "", 12},
      {"refused draws do not count",
       Classes(kMagicUser, 1),
       {0, 0, 1, 0},
       {Below(3002, 1000), {3002, 1000, 1999}, AtLeast(3002, 2000)},
       "dagger, ",
       12},
      {"a class may use a row only with exactly 1",
       Classes(kThief, 1),
       {0, 0, 1, 0},
       {Below(3002, 1000), AtLeast(3002, 2000)},
       "dagger, ",
       12},
      {"one class of several is enough",
       Classes(kMagicUser, 1, kFighter, 1),
       {0, 0, 1, 3},
       {Below(3002, 1000)},
       "long sword, ",
       12},
      {"negative weapons draw nothing", Classes(kFighter, 1), {0, 0, -1, 0}, {}, "", 12},
      {"a crossbow",
       Classes(kFighter, 1),
       {0, 0, 0, 1},
       {{571, 266, 399}},
       "light crossbow, quiver of 40 bolts, ",
       12},
      {"a sling",
       Classes(kFighter, 1),
       {0, 0, 0, 2},
       {{571, 507, 538}},
       "staff sling, pouch of 25 bullets, ",
       12},
      {"another missile weapon",
       Classes(kFighter, 1),
       {0, 0, 0, 1},
       {AtLeast(571, 546)},
       "darts, ",
       12},
      {"a refused missile row is drawn again",
       Classes(kFighter, 1),
       {0, 0, 0, 3},
       {Is(571, 539), Below(571, 133)},
       "short bow, quiver of 20 silver arrows, ",
       12},
      {"no missile weapon for two classes",
       Classes(kFighter, 1, kMagicUser, 1),
       {0, 0, 0, 3},
       {},
       "",
       12},
      {"nor for a cleric", Classes(kCleric, 1), {0, 0, 0, 3}, {}, "", 12},
      {"nor for a cleric of several classes",
       Classes(kCleric, 1, kFighter, 1),
       {0, 0, 0, 3},
       {},
       "",
       12},
      {"nor with missile value 0", Classes(kFighter, 1), {0, 0, 0, 0}, {}, "", 12},
  };
  // The same with the classes of each weapon key read at load and with the rows read each time.
  for (const bool at_load : {true, false}) {
    // The pass that uses the figures read at load has to be first: the other sets the serial to 0,
    // and nothing in this test sets it back.
    if (at_load) {
      ASSERT_EQ(tables.WeaponKeyClassesLoad, tables.GearFile.LoadSerial());
      // The first index is 1 for the missile table. No class bit is set for key 540, which is why
      // a draw of 539 has to be repeated in the cases above.
      EXPECT_EQ(tables.WeaponKeyClasses[1][540], 0) << "the sling no class may use";
    } else {
      tables.WeaponKeyClassesLoad = 0;
    }
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.what << (at_load ? "" : ", rows read each time"));
      // Where no draw is expected any seed will do, since the state has to come out unchanged.
      const std::uint32_t s = c.draws.empty() ? 99 : SeedFor(c.draws);
      TEquipment q;
      q.Gear = c.gear;
      SetRandomSeed(s);
      const Text case_listed = EquipmentText(ChooseEquipment(tables, c.classes, q));
      EXPECT_EQ(case_listed, c.equipment);
      EXPECT_EQ(q.Movement, c.movement);
      // Refused draws are part of the wanted list, so they count here although they add nothing to
      // the equipment.
      EXPECT_EQ(RandSeed, SeedAfter(s, static_cast<int>(c.draws.size())));
    }
  }
}

// Keys run from 1 to 571 and each row covers those up to its threshold. Key 540 has a row to
// itself, as the sling that comes with magic bullets is looked up there.
const char* MissileName(int key) {  // GEAR.TBL 604
  return key <= 133   ? "short bow"
         : key <= 266 ? "long bow"
         : key <= 400 ? "light crossbow"
         : key <= 506 ? "heavy crossbow"
         : key <= 539 ? "staff sling"
         : key == 540 ? "sling"
         : key <= 546 ? "hand sling"
                      : "darts";
}
const char* WeaponName(int key) {  // GEAR.TBL 603
  return key <= 1000 ? "long sword" : key <= 2000 ? "mace" : "dagger";
}

TEST_F(Equipment, LaunchersAndAmmunition) {
  // Magic arrows and bolts, no launcher: a bow and a crossbow, whatever the class may use.
  for (std::uint32_t seed = 0; seed < 30; ++seed) {
    SetRandomSeed(seed);
    // A bow is drawn from keys 1 to 266 and a crossbow from 240 keys beginning at 267, so neither
    // can come out as the other kind.
    const std::string bow = MissileName(Random(266) + 1);
    const std::string crossbow = MissileName(Random(240) + 267);
    const std::uint32_t after = RandSeed;
    TEquipment e;
    e.Gear = {0, 0, 0, 1};
    e.HasArrows = true;
    e.HasBolts = true;
    SetRandomSeed(seed);
    // A magic-user is used because its permits would get in the way if they were consulted.
    // Launchers are listed before any ammunition, whichever of them was needed.
    const Text listed = EquipmentText(ChooseEquipment(tables, Classes(kMagicUser, 1), e));
    EXPECT_EQ(listed, bow + ", " + crossbow + ", quiver of 20 arrows, quiver of 40 bolts, ");
    EXPECT_TRUE(e.HasBow);
    EXPECT_TRUE(e.HasCrossbow);
    EXPECT_EQ(RandSeed, after);
  }

  const struct {
    const char* what;
    bool arrows, bolts, bullets, bow, crossbow, sling;
    int missile;
    const char* equipment;
  } cases[] = {
      {"a magic sling and bullets: no sling added", false, false, true, false, false, true, 1,
       "pouch of 25 bullets, "},
      {"bullets alone: the sling of key 540, which no class may use", false, false, true, false,
       false, false, 1, "sling, pouch of 25 bullets, "},
      {"a magic bow and arrows", true, false, false, true, false, false, 2,
       "quiver of 20 arrows, "},
      {"missile value 3: silver", false, false, false, true, true, true, 3,
       "quiver of 20 silver arrows, quiver of 40 silver bolts, pouch of 25 silver bullets, "},
      {"missile value 2: plain", false, false, false, true, true, true, 2,
       "quiver of 20 arrows, quiver of 40 bolts, pouch of 25 bullets, "},
      {"a magic crossbow and no random missile weapon", false, false, false, false, true, false, 5,
       "quiver of 40 silver bolts, "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TEquipment e;
    e.Gear = {0, 0, 0, static_cast<std::int8_t>(c.missile)};
    e.HasArrows = c.arrows;
    e.HasBolts = c.bolts;
    e.HasSlingBullets = c.bullets;
    e.HasBow = c.bow;
    e.HasCrossbow = c.crossbow;
    e.HasSling = c.sling;
    // None of these cases may use the generator: a launcher already held rules out the random
    // missile weapon, and the sling for bullets has a fixed key, so the seed must still read 31.
    SetRandomSeed(31);
    const Text listed = EquipmentText(ChooseEquipment(tables, Classes(kFighter, 1), e));
    EXPECT_EQ(listed, c.equipment);
    EXPECT_EQ(RandSeed, 31u) << "no draw";
  }
}

TEST_F(Equipment, MissileKeyRanges) {
  // A table 604 whose rows mark the edges of the key ranges; every class may use every row.
  std::string table = "<604> edges of the ranges\n";
  const std::pair<int, const char*> rows[] = {
      {1, "first bow"},   {265, "bow"},           {266, "last bow"},    {267, "first crossbow"},
      {505, "crossbow"},  {506, "last crossbow"}, {507, "first sling"}, {539, "sling"},
      {540, "the sling"}, {545, "sling"},         {546, "last sling"},  {547, "first other"},
      {571, "last other"}};
  // The key is the row's threshold, so a row covers the keys after the one before it. The fourteen
  // 1s permit every class, which leaves the key alone to decide the result.
  for (const auto& [key, name] : rows) {
    table += "r\t" + std::to_string(key) + "\t" + name;
    for (int c = 1; c <= 14; ++c) table += "\t1";
    table += "\n";
  }
  LoadGearWith(table);

  // Launchers for magic ammunition: bows 1 to 266, crossbows 267 to 506, the sling 540.
  const struct {
    bool arrows, bolts, bullets;
    WantedDraw draw;
    const char* equipment;
  } launchers[] = {
      {true, false, false, Is(266, 0), "first bow, quiver of 20 arrows, "},
      {true, false, false, Is(266, 265), "last bow, quiver of 20 arrows, "},
      {false, true, false, Is(240, 0), "first crossbow, quiver of 40 bolts, "},
      {false, true, false, Is(240, 239), "last crossbow, quiver of 40 bolts, "},
  };
  // The first and last draw of each range must land on the rows that mark its ends; a range one
  // too wide or too narrow would name a neighbour.
  for (const auto& l : launchers) {
    TEquipment e;
    e.Gear = {0, 0, 0, 1};
    e.HasArrows = l.arrows;
    e.HasBolts = l.bolts;
    e.HasSlingBullets = l.bullets;
    const std::uint32_t seed = SeedFor({l.draw});
    SetRandomSeed(seed);
    const Text listed = EquipmentText(ChooseEquipment(tables, Classes(kFighter, 1), e));
    EXPECT_EQ(listed, l.equipment);
  }

  // The random missile weapon: its key decides which ammunition comes with it.
  const struct {
    std::uint16_t draw;
    const char* equipment;
  } keys[] = {
      {265, "last bow, quiver of 20 arrows, "},
      {266, "first crossbow, quiver of 40 bolts, "},
      {505, "last crossbow, quiver of 40 bolts, "},
      {506, "first sling, pouch of 25 bullets, "},
      {539, "the sling, pouch of 25 bullets, "},
      {545, "last sling, pouch of 25 bullets, "},
      {546, "first other, "},
      {570, "last other, "},
  };
  for (const auto& k : keys) {
    TEquipment e;
    e.Gear = {0, 0, 0, 1};
    // The key is one more than the draw, so a draw of 265 is key 266, the last bow, and 266 is the
    // first crossbow. With every class permitted, key 540 can now be drawn at random as well.
    const std::uint32_t seed = SeedFor({Is(571, k.draw)});
    SetRandomSeed(seed);
    const Text listed = EquipmentText(ChooseEquipment(tables, Classes(kFighter, 1), e));
    EXPECT_EQ(listed, k.equipment) << "key " << k.draw + 1;
  }
}

TEST_F(Equipment, WeaponKeysReadAtLoadDrawAsTheRowsDo) {
  // A table whose keys permit different classes, and one whose rows end before its last key:
  // the draws come out the same, equipment or error, whether the keys' classes were read at
  // load or not.
  const char* gears[] = {
      "<603> weapons\nr\t1000\tclub\t0\t0\t0\t0\t0\t0\t1\n"
      "r\t2000\tdagger\t1\t0\t0\t0\t0\t0\t0\t0\t0\t1\n"
      "r\t3002\tstaff\t0\t0\t0\t0\t0\t0\t0\t1\n",
      "<603> weapons\nr\t2000\tdagger\t1\t0\t0\t0\t0\t0\t0\t1\t0\t1\n",
  };
  // In the first table the fighter and the thief may use the dagger, the magic-user the staff and
  // the last character both, while none of them may use the club. The second table permits all
  // four but stops at key 2000 of 3002.
  const TClassLevels characters[] = {Classes(kFighter, 1), Classes(kMagicUser, 1),
                                     Classes(kThief, 1), Classes(kMagicUser, 1, kThief, 1)};
  for (const char* gear : gears) {
    for (const TClassLevels& classes : characters) {
      for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        std::string outcome[2];
        for (const bool at_load : {false, true}) {
          // Loading again in each round keeps the permits worked out in one from serving the next.
          LoadGearWith(gear);
          if (at_load) WorkOutWeaponPermits(tables);
          TEquipment e;
          e.Gear = {0, 0, 2, 1};
          SetRandomSeed(seed);
          try {
            const Text listed = EquipmentText(ChooseEquipment(tables, classes, e));
            // The generator's state goes into the outcome, so two runs with the same equipment but
            // a different number of refused draws count as different.
            outcome[at_load] = listed.str() + " / " + std::to_string(RandSeed);
          } catch (const TableDataError& error) {
            outcome[at_load] = error.what();
          }
        }
        // Index 0 holds the run that read the rows each time, which serves as the reference for
        // the other.
        EXPECT_EQ(outcome[1], outcome[0])
            << gear << "class " << int(classes[0].ClassNo) << ", seed " << seed;
      }
    }
  }
}

TEST_F(Equipment, WeaponTablesWithoutAPermittedRow) {
  LoadGearWith(
      "<603> weapons no magic-user may use\nr\t3002\tclub\t1\n"
      "<604> missile weapons nobody may use\nr\t571\tjavelin\t0\n");
  TEquipment weapons;
  weapons.Gear = {0, 0, 1, 0};
  // A fixed seed makes it possible to check that exactly 10000 draws were made before giving up.
  // Without such a limit, a table with no permitted row would be drawn from for ever.
  SetRandomSeed(6);
  EXPECT_THROW_MSG(ChooseEquipment(tables, Classes(kMagicUser, 1, kCleric, 1), weapons),
                   TableDataError,
                   "GEAR.TBL:2: table 603: no row permits the classes 8, 3 (fields 2 to 15) in "
                   "10000 draws");
  EXPECT_EQ(RandSeed, SeedAfter(6, 10000));
  TEquipment missile;
  missile.Gear = {0, 0, 0, 1};
  EXPECT_THROW_MSG(ChooseEquipment(tables, Classes(kFighter, 1), missile), TableDataError,
                   "GEAR.TBL:4: table 604: no row permits the classes 1 (fields 2 to 15) in 10000 "
                   "draws");
}

TEST_F(Equipment, EquipmentTextIsCutAt255) {
  LoadGearWith("<603> weapons\nr\t3002\ttwo-handed sword of the northern giants\t1\n");
  TEquipment e;
  // Ten weapons are more than RollGearValues would give. Each entry has 41 characters with its
  // comma and space, so the list runs well past 255.
  e.Gear = {5, 1, 10, 0};
  const TList<std::string> entries = ChooseEquipment(tables, Classes(kFighter, 1), e);
  const Text listed = EquipmentText(entries);
  // The armour name depends on a draw that is not fixed here, so the beginning is taken from the
  // result itself, up to the end of "shield, ". What follows is known.
  std::string full = listed.str().substr(0, listed.view().find("shield, ") + 8);
  for (int i = 0; i < 10; ++i) full += "two-handed sword of the northern giants, ";
  EXPECT_EQ(listed, full.substr(0, 255));
  EXPECT_EQ(listed.size(), 255u);

  // The sheet's line is cut the same way after its label, then loses the last two characters.
  TSheet sheet;
  sheet.AddLine(TRunStyle::kPlain, false, false, "Equipment: ");
  WriteEquipment(entries, sheet);
  // The cut at 255 applies to the list without its label, and the two characters lost come off
  // afterwards, leaving 253 even though the cut fell in the middle of an entry.
  EXPECT_EQ(sheet.Bytes(), std::string(TSheet::kLineEnd) + "Equipment: " + full.substr(0, 253));
}

// The sheet writes a line that fits a Text whole in one piece and cuts a longer one: at each
// length about the cut, and with no entries, it holds what the Text holds.
TEST_F(Equipment, TheSheetsLineIsTheTextAtEveryLengthAboutTheCut) {
  for (const std::size_t total : {0, 2, 253, 254, 255, 256, 257, 258}) {
    SCOPED_TRACE(total);
    TList<std::string> entries;
    // One entry of the rest, then entries of 30 characters, each counted with the ", " after it.
    std::size_t first = total % 32;
    if (first < 2 && total >= 32) first += 32;
    // For 253 the first entry takes 253 % 32 = 29 and seven of 32 follow. For 256 the remainder is
    // 0, too short for even the comma and space, so the first takes 32. A size of 2 gives an entry
    // with an empty name.
    for (std::size_t size = first, left = total; left > 0; left -= size, size = 32) {
      entries.push_back(std::string(size - 2, static_cast<char>('a' + left % 26)));
    }
    TSheet sheet;
    sheet.AddLine(TRunStyle::kPlain, false, false, {});
    WriteEquipment(entries, sheet);
    // The full stop shows where the sheet's line ended: it has to follow the last kept character
    // directly, in the same run. With no entries it stands alone.
    sheet.Append('.');
    ASSERT_EQ(sheet.Runs().size(), 1u);
    Text listed = EquipmentText(entries);
    listed.drop_back(2);  // the ", " after the last entry, which the sheet leaves out
    EXPECT_EQ(sheet.TextOf(sheet.Runs()[0]), listed.str() + ".");
  }
}

TEST_F(Equipment, TheFourStepsDrawInOrder) {
  // No magic items (every chance 0): the gear values, one roll per category, the armour name,
  // the weapons and the missile weapon.
  LoadGearWith(Chances({0, 0, 0, 0, 0, 0, 0, 0}));
  for (std::uint32_t seed = 0; seed < 200; ++seed) {
    SetRandomSeed(seed);
    const TGearValues g = ExpectedGear(17, Classes(kFighter, 1));
    for (int m = 8; m >= 1; --m) Random(100);
    std::string text;
    // Armour of 2 or less has neither an entry nor a draw, so the condition has to guard the
    // Random call as well as the text.
    if (g.Armour > 2) text += std::string(ArmourNames(g.Armour, Random(2))) + ", ";
    if (g.Shields > 0) text += "shield, ";
    for (int i = 0; i < g.Weapons; ++i) text += std::string(WeaponName(Random(3002) + 1)) + ", ";
    if (g.Missile > 0) {
      int key;
      // Key 540 is the one row of the missile table a fighter may not use, so it is drawn again,
      // and each repeat counts.
      do key = Random(571) + 1;
      while (key == 540);
      text += std::string(MissileName(key)) + ", ";
      const char* silver = g.Missile > 2 ? "silver " : "";
      if (key <= 266)
        text += "quiver of 20 " + std::string(silver) + "arrows, ";
      else if (key <= 506)
        text += "quiver of 40 " + std::string(silver) + "bolts, ";
      else if (key <= 546)
        text += "pouch of 25 " + std::string(silver) + "bullets, ";
    }
    const std::uint32_t after = RandSeed;

    SetRandomSeed(seed);
    TEquipment e;
    // The order is needed: the item loop changes the gear values and sets the launcher flags, the
    // armour class reads the items, and the choice of equipment uses what is left.
    RollGearValues(tables, 17, Classes(kFighter, 1), e.Gear);
    RollCarriedItems(tables, Classes(kFighter, 1), e);
    ComputeArmourClass(tables, Classes(kFighter, 1), 14, e);
    const Text listed = EquipmentText(ChooseEquipment(tables, Classes(kFighter, 1), e));
    EXPECT_EQ(listed, text) << "seed " << seed;
    EXPECT_EQ(e.Movement, Movement(g.Armour));
    // Dexterity 14 and the absence of items leave only the gear values. A fighter has one shield
    // at most, so the armour type comes to the same figure here.
    EXPECT_EQ(e.ArmourClass, 10 - g.Armour - g.Shields);
    EXPECT_EQ(e.ArmourType, 10 - g.Armour - (g.Shields > 0 ? 1 : 0));
    EXPECT_EQ(RandSeed, after) << "seed " << seed;
  }
}

}  // namespace
}  // namespace vellicor::test
