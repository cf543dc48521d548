#include "rules/saves.h"

#include "tests/rules/rules_fixture.h"

namespace vellicor::test {
namespace {

using Saves = RulesTest;

TEST_F(Saves, BestOfTheClassesWithClassAndRaceBonuses) {
  struct Case {
    std::uint8_t race;
    TClassLevels classes;
    std::int8_t con;
    const char* text;
  } cases[] = {
      {17, Classes(kFighter, 5), 10, "Poison 13, Petrification 12, Wands 14, Breath 16, Spells 15"},
      // Each save from whichever class is better for it.
      {17, Classes(kFighter, 1, 8, 6), 10,
       "Poison 13, Petrification 11, Wands 9, Breath 13, Spells 10"},
      {17, Classes(kCleric, 1, kFighter, 5), 10,
       "Poison 10, Petrification 12, Wands 14, Breath 16, Spells 15"},
      // Class 2 first: every save 2 better; second: nothing.
      {17, Classes(kPaladin, 5), 10, "Poison 11, Petrification 10, Wands 12, Breath 14, Spells 13"},
      {17, Classes(kFighter, 5, kPaladin, 5), 10,
       "Poison 13, Petrification 12, Wands 14, Breath 16, Spells 15"},
      // Class 6 first: 4, 3, 2, 2 and level div 4.
      {17, Classes(kBarbarian, 7), 10, "Poison 9, Petrification 9, Wands 12, Breath 14, Spells 14"},
      {17, Classes(kBarbarian, 8), 10, "Poison 9, Petrification 9, Wands 12, Breath 14, Spells 13"},
      {17, Classes(kFighter, 8, kBarbarian, 8), 10,
       "Poison 13, Petrification 12, Wands 14, Breath 16, Spells 15"},
      // Constitution bonuses: con 18 gives 5, 5 and 5; con 17 gives 4, 4 and (rounded) 5.
      {1, Classes(kFighter, 5), 18, "Poison 8, Petrification 12, Wands 9, Breath 16, Spells 10"},
      {1, Classes(kFighter, 5), 17, "Poison 9, Petrification 12, Wands 10, Breath 16, Spells 10"},
      {14, Classes(kFighter, 5), 17, "Poison 9, Petrification 12, Wands 10, Breath 16, Spells 10"},
      {11, Classes(kFighter, 5), 17, "Poison 13, Petrification 12, Wands 10, Breath 16, Spells 11"},
      {4, Classes(kFighter, 5), 10, "Poison 13, Petrification 10, Wands 12, Breath 16, Spells 13"},
      {18, Classes(kFighter, 5), 10, "Poison 13, Petrification 10, Wands 12, Breath 16, Spells 13"},
      {10, Classes(kFighter, 5), 10, "Poison 11, Petrification 9, Wands 11, Breath 13, Spells 12"},
      {12, Classes(kFighter, 5), 18, "Poison 13, Petrification 12, Wands 14, Breath 16, Spells 15"},
      // Never below 2; a table figure above 20 prints 20.
      {1, Classes(8, 6), 40, "Poison 2, Petrification 11, Wands 2, Breath 13, Spells 2"},
      {17, Classes(8, 1), 10, "Poison 14, Petrification 13, Wands 11, Breath 20, Spells 12"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SavingThrowsText(tables, c.race, c.classes, c.con), c.text)
        << "race " << int(c.race) << " con " << int(c.con);
  }
}

TEST_F(Saves, TurningUndead) {
  struct Case {
    TClassLevels classes;
    const char* text;
  } cases[] = {
      {Classes(kCleric, 5), "Turning Undead: Skl 10, Zom 7, Ghl T."},
      {Classes(kPaladin, 1), ""},
      {Classes(kPaladin, 2), ""},
      {Classes(kPaladin, 3), "Turning Undead: Skl L1."},
      {Classes(kPaladin, 9), "Turning Undead: Skl L7."},
      {Classes(kPaladin, 9, kCleric, 4), "Turning Undead: Skl L2-4."},
      {Classes(kFighter, 9, kPaladin, 9), ""},
      {Classes(kFighter, 9, kCleric, 10), "Turning Undead: Skl L8-19, SPE D*."},
      {Classes(kFighter, 9), ""},
      // A turning row that lists no undead gives no line.
      {Classes(kCleric, 20), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(TurningUndeadText(tables, c.classes), c.text);
}

TEST_F(Saves, ThiefSkills) {
  struct Case {
    std::uint8_t race;
    TClassLevels classes;
    std::int8_t dex;
    const char* text;
  } cases[] = {
      {17, Classes(10, 1), 10,
       "Thief Skills: PP 30%, OL 25%, F/RT 20%, MS 15%, HS 10%, HN 10%, CW 85%."},
      // Dexterity adjusts the first five.
      {17, Classes(10, 1), 16,
       "Thief Skills: PP 35%, OL 30%, F/RT 20%, MS 20%, HS 15%, HN 10%, CW 85%."},
      // The race adjusts all eight; a skill the class lacks stays out.
      {1, Classes(10, 1), 10,
       "Thief Skills: PP 30%, OL 40%, F/RT 35%, MS 15%, HS 10%, HN 10%, CW 75%."},
      // Skills at 0 or below are left out, the others keep their order.
      {17, Classes(10, 1), 4, "Thief Skills: PP 15%, OL 15%, F/RT 10%, HN 10%, CW 85%."},
      // No thief fields: nothing, whatever the adjustments.
      {2, Classes(kFighter, 5), 17, ""},
      // Each skill is the best base of the classes that have it.
      {17, Classes(kFighter, 3, 11, 3, 10, 1), 10,
       "Thief Skills: PP 35%, OL 25%, F/RT 20%, MS 15%, HS 10%, HN 10%, CW 85%."},
      // A dash is no number but not empty either: a base of 0.
      {2, Classes(12, 1), 10,
       "Thief Skills: PP 5%, OL 25%, F/RT 20%, MS 15%, HS 10%, HN 10%, CW 85%."},
      {17, Classes(12, 1), 10, "Thief Skills: OL 25%, F/RT 20%, MS 15%, HS 10%, HN 10%, CW 85%."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ThiefSkillsText(tables, c.race, c.classes, c.dex), c.text) << "race " << int(c.race);
  }
}

}  // namespace
}  // namespace vellicor::test
