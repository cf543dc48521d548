// Book rules over many characters of the shipped tables: each rule is kept by every character,
// and the classic procedure is what it always was.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "choices/choices.h"
#include "engine/dice.h"
#include "rules/bookrules.h"
#include "sheet/generator.h"
#include "sheet/loadtables.h"
#include "tests/support/testsupport.h"

namespace vellicor::test {
namespace {

const TTableSet& Shipped() {
  static const TTableSet set = LoadTableSet(std::string(VELLICOR_SOURCE_DIR) + "/data");
  return set;
}

// Every race with every combination it may take at a spread of level positions, a few
// characters each, under the rules given.
std::vector<TCharacterRecord> Sweep(TRules rules, int each = 2) {
  const TTableSet& set = Shipped();
  std::vector<TCharacterRecord> records;
  TRollOptions options;
  options.Rules = rules;
  SetRandomSeed(20261230);
  for (const auto& race : Races(set)) {
    for (const auto& c : CombinationsFor(set, race.Race)) {
      for (const int position : {1, 8, 16, 23, 30}) {
        const TClassLevels levels =
            LevelsFor(set, race.Race, c.Line, static_cast<std::uint8_t>(position));
        for (int i = 0; i < each; ++i) {
          records.push_back(RollCharacter(set, race.Race, levels, options));
        }
      }
    }
  }
  return records;
}

const std::vector<TCharacterRecord>& BookSweep() {
  static const std::vector<TCharacterRecord> records = Sweep(TRules::kBook);
  return records;
}

bool Has(const TCharacterRecord& r, std::uint8_t class_no) {
  for (const auto& c : r.Classes)
    if (c.ClassNo == class_no) return true;
  return false;
}

bool Wears(const TCharacterRecord& r, std::string_view armour) {
  for (const auto& e : r.Equipment)
    if (e == armour) return true;
  for (const auto& item : r.Items) {
    if (item.Place == TItemPlace::kArmour && item.Name.starts_with(armour)) return true;
  }
  return false;
}

TEST(BookRules, TheRaceAndTheArmourBothLimitTheMovement) {
  for (const auto& r : BookSweep()) {
    if (Has(r, kMonk)) continue;
    const std::string_view race = r.Race.Name;
    int most = 12;
    if (race.find("dwarf") != std::string_view::npos) most = 6;
    if (race.find("gnome") != std::string_view::npos) most = 6;
    if (race.find("halfling") != std::string_view::npos) most = 9;
    for (const char* heavy : {"scale mail", "splint mail", "plate mail", "Scale Mail",
                              "Splint Mail", "Plate Mail", "field plate", "full plate"}) {
      if (Wears(r, heavy)) most = std::min(most, 6);
    }
    for (const char* middling : {"studded leather", "chain mail", "banded mail", "Ring Mail",
                                 "Chain Mail", "Banded Mail", "Studded Leather"}) {
      if (Wears(r, middling)) most = std::min(most, 9);
    }
    EXPECT_LE(r.Movement, most) << r.Name << " (" << race << ")";
    EXPECT_GE(r.Movement, 6) << r.Name;
  }
}

TEST(BookRules, MonksTakeArmourClassAndMovementFromTheMonkTable) {
  int monks = 0;
  for (const auto& r : BookSweep()) {
    if (!Has(r, kMonk)) continue;
    ++monks;
    const int level = r.Classes[0].Level;
    const TRow row = LookupRow(Shipped().AbilityFile, kMonkTable, static_cast<std::int16_t>(level));
    EXPECT_EQ(r.Movement, row.Int(2)) << r.Name << " Mo" << level;
    EXPECT_LE(r.ArmourClass, row.Int(1)) << r.Name << " Mo" << level;
    EXPECT_EQ(r.ArmourType, 10) << r.Name;
    bool open_hand = false;
    for (const auto& run : r.Sheet.Runs())
      open_hand = open_hand || r.Sheet.TextOf(run).starts_with("Open Hand: ");
    EXPECT_TRUE(open_hand) << r.Name;
  }
  EXPECT_GT(monks, 0);
}

TEST(BookRules, ClassicRollsAreUntouched) {
  // The classic sweep draws exactly what the default options draw.
  const std::vector<TCharacterRecord> classic = Sweep(TRules::kClassic, 1);
  const TTableSet& set = Shipped();
  SetRandomSeed(20261230);
  std::size_t k = 0;
  for (const auto& race : Races(set)) {
    for (const auto& c : CombinationsFor(set, race.Race)) {
      for (const int position : {1, 8, 16, 23, 30}) {
        const TCharacterRecord r = RollCharacter(
            set, race.Race, LevelsFor(set, race.Race, c.Line, static_cast<std::uint8_t>(position)));
        ASSERT_LT(k, classic.size());
        EXPECT_EQ(r.Sheet.Block(), classic[k].Sheet.Block());
        EXPECT_EQ(classic[k].Rules, TRules::kClassic);
        ++k;
      }
    }
  }
}

}  // namespace
}  // namespace vellicor::test
