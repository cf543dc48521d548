#include "rules/levels.h"

#include <string>

#include "engine/errors.h"
#include "sheet/loadtables.h"
#include "tests/rules/rules_fixture.h"
#include "tests/support/testsupport.h"

namespace vellicor::test {
namespace {

using Levels = RulesTest;

TEST_F(Levels, EffectiveLevelDropsTheFraction) {
  EXPECT_EQ(EffectiveLevel(Classes(1, 7)), 7);
  EXPECT_EQ(EffectiveLevel(Classes(1, 1, 14, 1)), 1);
  EXPECT_EQ(EffectiveLevel(Classes(1, 1, 8, 1, 14, 1)), 1);
  EXPECT_EQ(EffectiveLevel(Classes(1, 10, 14, 8)), 15);
  EXPECT_EQ(EffectiveLevel(Classes(1, 9, 14, 9)), 15);
  EXPECT_EQ(EffectiveLevel(Classes(1, 5, 8, 5, 14, 5)), 8);
  EXPECT_EQ(EffectiveLevel(Classes(1, 200, 8, 200)), 77) << "(400 x 5) div 6 = 333, low 8 bits";
}

TEST_F(Levels, ClassAloneWithinItsOwnAndTheRacesLimits) {
  // Fighter: levels 1 to 20; race 1 allows 8, plus 2 for a class alone.
  for (int position = 1; position <= 30; ++position) {
    TClassLevels c = Classes(kFighter, 0);
    ChooseLevels(tables, 1, c, static_cast<std::uint8_t>(position));
    EXPECT_EQ(c[0].Level, std::min(position, 10)) << "position " << position;
  }
  // The druid does not get the two extra levels.
  TClassLevels druid = Classes(kDruid, 0);
  ChooseLevels(tables, 1, druid, 30);
  EXPECT_EQ(druid[0].Level, 8);
  // A class whose lowest level is 3.
  for (std::uint8_t position : {std::uint8_t{1}, std::uint8_t{2}, std::uint8_t{3}}) {
    TClassLevels c = Classes(13, 0);
    ChooseLevels(tables, 18, c, position);
    EXPECT_EQ(c[0].Level, 3);
  }
  // Race limits of 254 and 255 wrap to 0 and 1 with the extra two levels.
  TClassLevels fighter = Classes(kFighter, 0), paladin = Classes(kPaladin, 0);
  ChooseLevels(tables, 2, fighter, 5);
  ChooseLevels(tables, 2, paladin, 5);
  EXPECT_EQ(fighter[0].Level, 0);
  EXPECT_EQ(paladin[0].Level, 1);
}

TEST_F(Levels, CombinationsTakeTheirLevelsFromTheirColumns) {
  // Position 9 gives field k the value k: line 14 reads fields 1, 2; line 24 fields 21, 22;
  // line 25 fields 21 to 23; line 27 fields 27 to 29.
  struct Case {
    TClassLevels classes;
    std::uint8_t race;
    std::array<int, 3> levels;
  } cases[] = {
      {Classes(1, 0, 14, 0), 18, {1, 2, 0}},    // line 14
      {Classes(3, 0, 11, 0), 18, {19, 20, 0}},  // line 23
      {Classes(1, 0, 8, 0), 18, {21, 22, 0}},   // line 24
      {Classes(1, 0, 8, 0, 14, 0), 18, {21, 22, 23}},
      {Classes(1, 0, 9, 0, 14, 0), 18, {27, 28, 29}},
      // Race 1 limits every class to 8, class by class.
      {Classes(3, 0, 11, 0), 1, {8, 8, 0}},
      {Classes(1, 0, 14, 0), 1, {1, 2, 0}},
      {Classes(1, 0, 8, 0, 14, 0), 1, {8, 8, 8}},
  };
  for (auto& c : cases) {
    c.classes[1].Level = 99;  // overwritten
    ChooseLevels(tables, c.race, c.classes, 9);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(c.classes[i].Level, c.levels[i]) << LevelsText(c.classes) << " pair " << i;
    }
  }
  // Class and race limits of a class alone do not apply: position 1 is level 1 even for the
  // class whose lowest level is 3.
  TClassLevels c = Classes(1, 0, 14, 0);
  ChooseLevels(tables, 18, c, 1);
  EXPECT_EQ(LevelsText(c), "1/1");
}

TEST_F(Levels, ASelectionWithNoLineIsReported) {
  TClassLevels c = Classes(kPaladin, 0, kDruid, 0);
  EXPECT_THROW_MSG(ChooseLevels(tables, 18, c, 1), TableDataError,
                   "MULTICLS.TBL:10: table 503: no line has the classes 2, 4, 0");
}

// A whole set answers from the lines it read at load, as the file itself would; once the file
// is loaded again they are not used.
TEST(CombinationLines, TheLinesReadAtLoadAnswerAsTheFile) {
  const std::string dir = std::string(VELLICOR_SOURCE_DIR) + "/data";
  TTableSet set = LoadTableSet(dir);
  TTableSet file_only = set;
  file_only.CombinationsLoad = 0;
  for (const TCombination& c : set.Combinations) {
    EXPECT_EQ(CombinationLine(set, c.Classes), c.Line) << c.Name.view();
    EXPECT_EQ(CombinationLine(file_only, c.Classes), c.Line) << c.Name.view();
  }
  const TClassLevels none = MakeClasses(kPaladin, 0, kDruid, 0);
  EXPECT_THROW_MSG(CombinationLine(set, none), TableDataError,
                   "MULTICLS.TBL:52: table 503: no line has the classes 2, 4, 0");

  // Line 1 made a second paladin line, ahead of line 2.
  std::string bytes = ReadFile(dir + "/MULTICLS.TBL");
  const auto at = bytes.find("\n1\t0\t0\tFighter\t");
  ASSERT_NE(at, std::string::npos);
  bytes[at + 1] = '2';
  set.MultiClsFile.LoadFromBytes("MULTICLS.TBL", bytes);
  EXPECT_EQ(CombinationLine(set, MakeClasses(kPaladin, 0)), 1);
  EXPECT_THROW(CombinationLine(set, MakeClasses(kFighter, 0)), TableDataError);
}

TEST_F(Levels, LevelTexts) {
  EXPECT_EQ(LevelsText(Classes(1, 7)), "7");
  EXPECT_EQ(LevelsText(Classes(1, 5, 14, 6)), "5/6");
  EXPECT_EQ(LevelsText(Classes(1, 4, 8, 4, 14, 3)), "4/4/3");
  EXPECT_EQ(ClassLevelText(tables, Classes(1, 5, 14, 6)), "Ft5/Th6");
  EXPECT_EQ(ClassLevelText(tables, Classes(8, 12)), "MU12");
  EXPECT_EQ(ClassLevelText(tables, Classes(1, 4, 8, 4, 14, 3)), "Ft4/MU4/Th3");
  EXPECT_EQ(LevelTitlesText(tables, Classes(1, 5)), "Hero");
  EXPECT_EQ(LevelTitlesText(tables, Classes(1, 12, 8, 1, 14, 30)),
            "Lord/Prestidigitator/Master Thief");
}

}  // namespace
}  // namespace vellicor::test
