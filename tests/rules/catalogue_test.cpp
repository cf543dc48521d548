/*
 * Checks what loading the character rules leaves in memory: names cut to a fixed length, class
 * records, alignment flags and fixed label arrays, plus how class pairs are counted. The fixture
 * fills one static table set before the suite runs, and the tests built on it only read it, so
 * their order does not matter. Failed loads are provoked on a separate set and a temporary
 * directory, which keeps the shared tables intact.
 */
#include "engine/errors.h"
#include "tests/rules/rules_fixture.h"

namespace vellicor::test {
namespace {

using Catalogue = RulesTest;

TEST_F(Catalogue, RaceNamesAndClassRecords) {
  EXPECT_EQ(tables.RaceNames[1], "Stonefolk");
  EXPECT_EQ(tables.RaceNames[2], "Plainfolk of the very lo") << "cut to 24 characters";
  EXPECT_EQ(tables.RaceNames[2].size(), 24u);
  EXPECT_EQ(tables.RaceNames[17], "Folk") << "one row can serve several races";

  const TClassInfo& mu = tables.ClassInfos[8];
  EXPECT_EQ(mu.Name, "Magic-user");
  EXPECT_EQ(mu.Abbrev, "MU");
  EXPECT_EQ(mu.SaveGroup, 3);
  EXPECT_EQ(mu.MinLevel, 1);
  EXPECT_EQ(mu.MaxLevel, 20);
  EXPECT_EQ(mu.PriestList, 0);
  EXPECT_EQ(mu.WizardList, 3);
  EXPECT_EQ(mu.MagicColumn, 10);
  EXPECT_EQ(tables.ClassInfos[5].PriestList, 2);

  EXPECT_EQ(tables.ClassInfos[13].Abbrev, "Ac") << "a three-letter abbreviation keeps two";
  EXPECT_EQ(tables.ClassInfos[13].Name, "Thief-acrobat o") << "cut to 15 characters";
  EXPECT_EQ(tables.ClassInfos[13].MinLevel, 3);
}

TEST_F(Catalogue, AlignmentFlagsAreExactlyOne) {
  const auto& paladin = tables.ClassInfos[2].Alignments;
  EXPECT_TRUE(paladin[1]);
  for (int k = 2; k <= 9; ++k) EXPECT_FALSE(paladin[k]) << k;
  // " 1" and "1 " are not "1".
  EXPECT_FALSE(tables.ClassInfos[9].Alignments[1]);
  EXPECT_FALSE(tables.ClassInfos[9].Alignments[2]);
  EXPECT_TRUE(tables.ClassInfos[9].Alignments[3]);
}

TEST_F(Catalogue, LabelTables) {
  EXPECT_EQ(UndeadLabels[0], "Skl");
  EXPECT_EQ(UndeadLabels[12], "SPE");
  EXPECT_EQ(ThiefSkillLabels[2], "F/RT");
  EXPECT_EQ(ThiefSkillLabels[7], "RL");
  // Alignment names are indexed from 1, like the flags in Alignments, while the two label arrays
  // above start at 0.
  EXPECT_EQ(AlignmentNames[1], "Lawful good");
  EXPECT_EQ(AlignmentNames[5], "Neutral");
  EXPECT_EQ(AlignmentNames[9], "Chaotic evil");
}

TEST_F(Catalogue, ClassCountLooksOnlyAtUsedPairs) {
  // Pair 2 has class 0, so the count stops at 1 although pair 3 holds class 7.
  EXPECT_EQ(ClassCount(Classes(3, 5, 0, 0, 7, 2)), 1) << "pair 3 is not looked at";
  EXPECT_EQ(ClassCount(Classes(3, 5, 1, 4)), 2);
  EXPECT_EQ(ClassCount(Classes(3, 5, 1, 4, 8, 2)), 3);
  EXPECT_EQ(ClassCount(Classes(0, 0, 1, 1)), 2) << "pair 1 is not looked at";
}

TEST(CatalogueLoading, MissingFilesAndKeysAreReported) {
  TempDir dir;
  TTableSet set;
  EXPECT_TRUE(
      FailsWithFileNotFound([&] { LoadCharacterRules(set, dir.Path().string()); }, "ABILITY.TBL"));
  // A race table that stops short of race 18.
  std::string ability = ReadFile(FixtureDir("rules") + "/ABILITY.TBL");
  const std::string last_race = "18\t18\tFolk";
  // Both strings have the same length and line count, so the line number in the expected message
  // still holds. The last row now ends at 17, and looking up 18 runs on into the heading of table
  // 112.
  ability.replace(ability.find(last_race), last_race.size(), "17\t17\tFolk");
  WriteFile(dir.File("ABILITY.TBL"), ability);
  for (const char* name : {"CLASSES.TBL", "MULTICLS.TBL"}) {
    WriteFile(dir.File(name), ReadFile(FixtureDir("rules") + "/" + name));
  }
  EXPECT_THROW_MSG(LoadCharacterRules(set, dir.Path().string()), TableDataError,
                   "ABILITY.TBL:44: table 111: the key 18 reaches a line that is not a row "
                   "(fewer than two TABs): \"<112> class ability limits\"");
}

}  // namespace
}  // namespace vellicor::test
