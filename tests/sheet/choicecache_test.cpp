#include "rules/choicecache.h"

#include <string>
#include <vector>

#include "choices/choices.h"
#include "engine/dice.h"
#include "engine/errors.h"
#include "record/export.h"
#include "rules/bookrules.h"
#include "rules/levels.h"
#include "sheet/generator.h"
#include "sheet/loadtables.h"
#include "tests/support/testsupport.h"

namespace vellicor::test {
namespace {

std::string ShippedDir() { return std::string(VELLICOR_SOURCE_DIR) + "/data"; }
std::string FullFixtureDir() {
  return std::string(VELLICOR_SOURCE_DIR) + "/tests/sheet/fixtures-full";
}

// Rolls one character of a choice from a seed with the cache and without it, each into a
// record kept from the characters before, and expects the same record, the same block and the
// same draws.
class RollBoth {
 public:
  explicit RollBoth(TChoiceCache& cache) : cache_(cache) {}

  void Expect(const TTableSet& set, std::uint8_t race, const TClassLevels& classes,
              std::uint32_t seed, TRules rules, const std::string& what) {
    TRollOptions options;
    options.Rules = rules;
    SetRandomSeed(seed);
    RollCharacter(set, race, classes, plain_, options);
    const std::uint32_t after = RandSeed;
    options.Cache = &cache_;
    SetRandomSeed(seed);
    RollCharacter(set, race, classes, cached_, options);
    EXPECT_EQ(RandSeed, after) << what;
    EXPECT_EQ(CharacterJson(cached_), CharacterJson(plain_)) << what;
    EXPECT_EQ(cached_.Sheet.Block(), plain_.Sheet.Block()) << what;
    EXPECT_EQ(cached_.Saves, plain_.Saves) << what;
    EXPECT_EQ(cached_.Thac0, plain_.Thac0) << what;
    const auto& a = cached_.Sheet.Runs();
    const auto& b = plain_.Sheet.Runs();
    ASSERT_EQ(a.size(), b.size()) << what;
    for (std::size_t i = 0; i < a.size(); ++i) {
      EXPECT_TRUE(a[i].Style == b[i].Style && a[i].Switched == b[i].Switched &&
                  a[i].Tab == b[i].Tab && a[i].Line == b[i].Line && a[i].Begin == b[i].Begin &&
                  a[i].End == b[i].End)
          << what << ", run " << i;
    }
  }

 private:
  TChoiceCache& cache_;
  TCharacterRecord plain_;
  TCharacterRecord cached_;
};

std::string What(const TChoice& c, std::uint32_t seed, TRules rules) {
  return "race " + std::to_string(c.Race) + " line " + std::to_string(c.Line) + " position " +
         std::to_string(c.Position) + " seed " + std::to_string(seed) +
         (rules == TRules::kBook ? " book" : " classic");
}

// Every choice of the shipped tables, at every level position: more choices than the cache
// keeps, so it also starts over on the way. Each choice rolls a character under the classic
// procedure, one under book rules (other switches, other figures: levels held to abilities,
// thief skills held to the book, racial saves by full steps) and a classic one again, which
// must not take the book's figures.
TEST(ChoiceCache, EveryChoiceRollsAsWithoutIt) {
  const TTableSet set = LoadTableSet(ShippedDir());
  ASSERT_NO_THROW(CheckBookTables(set));
  std::vector<int> positions;
  for (int p = 1; p <= kLevelPositions; ++p) positions.push_back(p);
  TChoiceCache cache;
  RollBoth both(cache);
  std::uint32_t seed = 7;
  std::size_t choices = 0;
  ForEachChoice(set, positions, [&](const TChoice& c) {
    ++choices;
    for (const TRules rules : {TRules::kClassic, TRules::kBook, TRules::kClassic}) {
      seed = seed * 1103515245u + 12345u;
      both.Expect(set, c.Race, c.Classes, seed, rules, What(c, seed, rules));
    }
    ASSERT_LE(cache.Size(), TChoiceCache::kMostChoices);
  });
  EXPECT_GT(choices, 2 * TChoiceCache::kMostChoices);
}

// Many characters of a few choices, so that the figures that also depend on a score are met
// at many scores, and for thieves also in armour they may not wear (book rules name it).
TEST(ChoiceCache, ManyCharactersOfOneChoice) {
  const TTableSet set = LoadTableSet(ShippedDir());
  TChoiceCache cache;
  RollBoth both(cache);
  struct Case {
    std::uint8_t race;
    int line;
    std::uint8_t position;
  } cases[] = {
      // A thief, a cleric and a paladin who turn, a barbarian, multi-class thieves (with a
      // halfling's saves by constitution).
      {17, 10, 7}, {17, 3, 9}, {17, 2, 12}, {17, 6, 8}, {4, 25, 30}, {13, 21, 5},
  };
  for (const auto& c : cases) {
    const TClassLevels classes = LevelsFor(set, c.race, c.line, c.position);
    for (std::uint32_t seed = 1; seed <= 150; ++seed) {
      const TRules rules = seed % 3 == 0 ? TRules::kBook : TRules::kClassic;
      both.Expect(set, c.race, classes, seed, rules,
                  What({c.race, c.line, c.position, classes}, seed, rules));
    }
  }
}

// The same choice from another set, and from the first set loaded again: the figures kept
// for the set before are not served.
TEST(ChoiceCache, ASetLoadedAgainIsWorkedOutAgain) {
  TChoiceCache cache;
  RollBoth both(cache);
  const TTableSet fixture = LoadTableSet(FullFixtureDir());
  // A human cleric, who turns undead: the fixture's titles and turning rows are not the
  // shipped ones.
  const TClassLevels classes = MakeClasses(kCleric, 9);
  for (int round = 0; round < 2; ++round) {
    const TTableSet shipped = LoadTableSet(ShippedDir());
    for (std::uint32_t seed = 1; seed <= 3; ++seed) {
      both.Expect(shipped, 17, classes, seed, TRules::kClassic, "shipped");
      both.Expect(fixture, 17, classes, seed, TRules::kClassic, "fixture");
    }
    EXPECT_EQ(cache.Size(), 1u);
  }
}

// The armour switch alone tells two choices apart: a thief as the last of a fighter/thief
// keeps the fighter's armour under it, and armour 3 at most without it.
TEST(ChoiceCache, TheArmourSwitchIsPartOfTheKey) {
  const TTableSet set = LoadTableSet(ShippedDir());
  TChoiceCache cache;
  const TClassLevels classes = MakeClasses(kFighter, 5, kLastThief, 5);
  TBookRules keep;
  keep.ThievesKeepToTheirArmour = true;
  const std::uint8_t classic = cache.Find(set, 1, classes, {})->Gear.Armour.Highest;
  const std::uint8_t kept = cache.Find(set, 1, classes, keep)->Gear.Armour.Highest;
  EXPECT_EQ(classic, 3);
  EXPECT_GT(kept, 3);
  EXPECT_EQ(cache.Size(), 2u);
}

// GEAR.TBL loaded again with other item chances, the rest of the set as it was: the chances
// kept with the choice are read again.
TEST(ChoiceCache, ItemChancesFollowGearTblLoadedAgain) {
  TTableSet set = LoadTableSet(ShippedDir());
  TChoiceCache cache;
  RollBoth both(cache);
  const TClassLevels fighter = MakeClasses(kFighter, 9);
  for (std::uint32_t seed = 1; seed <= 5; ++seed)
    both.Expect(set, 17, fighter, seed, TRules::kClassic, "shipped");
  std::string bytes = ReadFile(ShippedDir() + "/GEAR.TBL");
  const std::string chances = "Fighter\t5\t2\t3\t1\t3\t5\t5\t4";
  const auto at = bytes.find(chances);
  ASSERT_NE(at, std::string::npos);
  bytes.replace(at, chances.size(), "Fighter\t9\t9\t9\t9\t9\t9\t1\t1");
  set.GearFile.LoadFromBytes("GEAR.TBL", bytes);
  for (std::uint32_t seed = 1; seed <= 5; ++seed)
    both.Expect(set, 17, fighter, seed, TRules::kClassic, "other chances");
  EXPECT_EQ(cache.Size(), 1u);
}

// A table the figures read is broken: nothing is kept, and the roll fails as it fails
// without the cache, after the same draws.
TEST(ChoiceCache, ADataErrorIsMetWhereTheRollMeetsIt) {
  TTableSet set = LoadTableSet(FullFixtureDir());
  std::string bytes = ReadFile(FullFixtureDir() + "/ABILITY.TBL");
  const auto at = bytes.find("<116>");
  ASSERT_NE(at, std::string::npos);
  bytes.replace(at, 5, "<916>");
  set.AbilityFile.LoadFromBytes("ABILITY.TBL", bytes);
  const TClassLevels cleric = LevelsFor(set, 17, 3, 9);
  // The draws made before the failure.
  auto draws_before_failing = [&](TChoiceCache* used) {
    TRollOptions options;
    options.Cache = used;
    SetRandomSeed(5);
    TCharacterRecord record;
    try {
      RollCharacter(set, 17, cleric, record, options);
      ADD_FAILURE() << "no data error";
    } catch (const TableDataError& e) {
      EXPECT_EQ(e.Table(), 116) << e.what();
    }
    return RandSeed;
  };
  TChoiceCache cache;
  const std::uint32_t after = draws_before_failing(nullptr);
  EXPECT_EQ(draws_before_failing(&cache), after);
  EXPECT_EQ(draws_before_failing(&cache), after);
  EXPECT_EQ(cache.Size(), 0u);
}

}  // namespace
}  // namespace vellicor::test
