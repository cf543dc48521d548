// Book rules over many characters of the shipped tables: each rule is kept by every character,
// and the classic procedure is what it always was.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "choices/choices.h"
#include "engine/dice.h"
#include "engine/errors.h"
#include "items/magic.h"
#include "rules/bookrules.h"
#include "rules/saves.h"
#include "sheet/equipment.h"
#include "sheet/generator.h"
#include "sheet/loadtables.h"
#include "tests/support/testsupport.h"

namespace vellicor::test {
namespace {

// The set is a function-local static, loaded on the first call and shared by the tests after it.
// It is handed out as const, so a test that needs other tables changes a copy, as the one with the
// unmarked bracers does.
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
  // One seed serves the whole sweep, so the characters are a single stream of draws: a draw added
  // to any roll shifts each character after it. ClassicRollsAreUntouched sets this same seed and
  // walks the same loops, so seed, order and positions must stay alike in both places.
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

// Rolled once, on the first call, and kept for the tests that follow. That first call also reseeds
// the generator and leaves it where the sweep ended, so a test that sets a seed of its own must
// not call this for the first time between seeding and rolling.
const std::vector<TCharacterRecord>& BookSweep() {
  static const std::vector<TCharacterRecord> records = Sweep(TRules::kBook);
  return records;
}

bool Has(const TCharacterRecord& r, std::uint8_t class_no) {
  for (const auto& c : r.Classes)
    if (c.ClassNo == class_no) return true;
  return false;
}

// Plain equipment has to match the whole name, while magic armour matches by its beginning, so
// that whatever follows the armour's name does not matter. Both comparisons mind the case, which
// is why callers list "scale mail" as well as "Scale Mail".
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
    // A monk's movement comes from the monk table and may pass 12, so the next test checks it
    // instead.
    if (Has(r, kMonk)) continue;
    const std::string_view race = r.Race.Name;
    // The bound starts at 12 and can only fall, so the lowest limit wins whatever the order. A
    // halfling has 9, and 6 once in plate mail; a dwarf in chain mail stays at 6, since min(6, 9)
    // is 6.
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
    // The level is read from the first class, which holds only while a monk's class stands first
    // in the record.
    const int level = r.Classes[0].Level;
    const TRow row = LookupRow(Shipped().AbilityFile, kMonkTable, static_cast<std::int16_t>(level));
    EXPECT_EQ(r.Movement, row.Int(2)) << r.Name << " Mo" << level;
    // Movement must equal the table's figure, but armour class is only bounded by it: a lower
    // number is better, and bracers or a ring may bring it below the row.
    EXPECT_LE(r.ArmourClass, row.Int(1)) << r.Name << " Mo" << level;
    EXPECT_EQ(r.ArmourType, 10) << r.Name;
    bool open_hand = false;
    for (const auto& run : r.Sheet.Runs())
      open_hand = open_hand || r.Sheet.TextOf(run).starts_with("Open Hand: ");
    EXPECT_TRUE(open_hand) << r.Name;
  }
  // Without this count the test would pass just as well if the sweep held no monk at all.
  EXPECT_GT(monks, 0);
}

TEST(BookRules, BracersGiveAMonkTheBetterBaseArmourClassWhileRingsAdd) {
  // The tables mark the bracers' protection as a base armour class, the cloaks' not.
  SetRandomSeed(77);
  for (int i = 0; i < 50; ++i) {
    for (const std::int16_t table : {std::int16_t{361}, std::int16_t{362}}) {
      TMagicItem item;
      RollMagicItem(Shipped(), table, MakeClasses(kFighter, 20), item);
      ASSERT_FALSE(item.Name.empty());
      EXPECT_EQ(item.BaseArmourClass, table == 361) << item.Name.view();
    }
  }
  // The monk table gives armour class 10 at 1st level, 1 at 12th and -3 at 17th.
  struct Case {
    int level, bracers, ring, ac;
  };
  // The better of the table's figure and the bracers' is taken first, then the ring is subtracted.
  // At 12th level with bracers of 6 and a ring of 2 that is min(1, 6) - 2 = -1; at 1st with
  // bracers of 2 and a ring of 3 it is min(10, 2) - 3 = -1; at 17th with bracers of 2 and a ring
  // of 1, min(-3, 2) - 1 = -4.
  for (const Case c : {Case{12, 6, 0, 1}, Case{12, 2, 0, 1}, Case{12, 6, 2, -1}, Case{1, 6, 0, 6},
                       Case{1, 2, 3, -1}, Case{17, 2, 1, -4}}) {
    TEquipment e{};
    // Items are counted from 1. The ring's slot is filled below in any case, but with a count of 1
    // it lies past the end and is not carried.
    e.ItemCount = c.ring > 0 ? 2 : 1;
    e.Items[1].Name = "Bracers of Defense";
    // Bracers are stored as the distance from armour class 10, so those of armour class 6 hold 4.
    // The base flag is what keeps this from adding up like a ring's bonus.
    e.Items[1].AcBonus = static_cast<std::int8_t>(10 - c.bracers);
    e.Items[1].BaseArmourClass = true;
    e.Items[2].Name = "Ring of Protection";
    e.Items[2].AcBonus = static_cast<std::int8_t>(c.ring);
    MonkByTheMonkTable(Shipped(), MakeClasses(kMonk, static_cast<std::uint8_t>(c.level)), e);
    EXPECT_EQ(e.ArmourClass, c.ac) << c.level << " AC " << c.bracers << " ring " << c.ring;
    EXPECT_EQ(e.ArmourClassNoShield, c.ac) << c.level;
  }
}

TEST(BookRules, ASetWhoseItemsMarkNoBaseArmourClassRunsOnlyTheClassicRules) {
  EXPECT_TRUE(BookTablesMissing(Shipped()).empty());
  TTableSet older = Shipped();
  std::string magic = ReadFile(ShippedTablesDir() + "/MAGIC.TBL");
  const std::string marked = "\t\t\t\t\t\t\t1\r\n";
  int unmarked = 0;
  // Each replacement leaves only the line end at this position, which cannot match the marked text
  // again, so searching on from the same place moves forward and the loop ends.
  for (auto at = magic.find(marked); at != std::string::npos; at = magic.find(marked, at)) {
    magic.replace(at, marked.size(), "\r\n");
    ++unmarked;
  }
  // The exact number is required so that no marked row is left behind; one that stayed could hide
  // the gap looked for below.
  ASSERT_EQ(unmarked, 7);  // the bracers
  older.MagicFile.LoadFromBytes("MAGIC.TBL", magic);
  const std::vector<TBookTableGap> missing = BookTablesMissing(older);
  ASSERT_EQ(missing.size(), 1U);
  EXPECT_EQ(missing[0].File, "MAGIC.TBL");
  EXPECT_NE(missing[0].What.find("field 24"), std::string::npos) << missing[0].What;
  EXPECT_THROW(CheckBookTables(older), TableDataError);
  // No options are passed, which means the classic procedure: the lacking field bars the book
  // rules alone.
  EXPECT_NO_THROW(RollCharacter(older, 17, MakeClasses(kMonk, 12)));
}

bool IsThief(std::uint8_t class_no) { return class_no == 10 || class_no == 11 || class_no >= 13; }

TEST(BookRules, ThievesWearOnlyThiefArmourOrSayWhereTheirSkillsWork) {
  const char* thief_armour[] = {"no armour",       "leather armour", "padded armour",
                                "studded leather", "Leather Armour", "Studded Leather"};
  int multi_in_heavy = 0;
  for (const auto& r : BookSweep()) {
    int thieves = 0;
    for (const auto& c : r.Classes) thieves += IsThief(c.ClassNo) ? 1 : 0;
    if (thieves == 0) continue;
    // The default is itself on the list of permitted armour, so a thief for whom no other armour
    // is found passes.
    std::string worn = "no armour";
    for (const auto& e : r.Equipment) {
      for (const char* a : {"studded leather", "scale mail", "chain mail", "banded mail",
                            "plate mail", "field plate", "full plate"}) {
        if (e == a) worn = a;
      }
    }
    bool shield = false;
    for (const auto& item : r.Items) {
      // This runs after the plain equipment, so a magic armour's name replaces the plain one. The
      // full item name is then what the sheet line has to quote.
      if (item.Place == TItemPlace::kArmour && item.Category == 6) worn = item.Name;
      shield = shield || item.Place == TItemPlace::kShield;
    }
    const bool thief_may = std::any_of(std::begin(thief_armour), std::end(thief_armour),
                                       [&](const char* a) { return worn.starts_with(a); });
    // A single-class thief must keep to the permitted armour. One with several classes may wear
    // more, but then the record and the sheet must name it: in plate mail the line begins "Thief
    // Skills (only out of plate mail): ".
    if (r.Classes.size() == 1) {
      EXPECT_TRUE(thief_may) << r.Name << " wears " << worn;
      EXPECT_TRUE(!shield || r.Classes[0].ClassNo == kAssassin) << r.Name;
      EXPECT_EQ(r.ThiefSkillsOnlyOutOf, "") << r.Name;
    } else if (!r.ThiefSkills.empty()) {
      EXPECT_EQ(r.ThiefSkillsOnlyOutOf, thief_may ? "" : worn) << r.Name;
      const std::string line =
          thief_may ? "Thief Skills: " : "Thief Skills (only out of " + worn + "): ";
      bool found = false;
      for (const auto& run : r.Sheet.Runs()) found = found || r.Sheet.TextOf(run).starts_with(line);
      EXPECT_TRUE(found) << r.Name << ": " << line;
      multi_in_heavy += thief_may ? 0 : 1;
    }
  }
  // Shows that the sweep did reach thieves in armour that stops their skills, so the longer form
  // of the line was really met.
  EXPECT_GT(multi_in_heavy, 0);
}

TEST(BookRules, ThiefSkillsStayWithinTheBooksCeilings) {
  for (const auto& r : BookSweep()) {
    for (const auto& skill : r.ThiefSkills)
      EXPECT_LE(skill.Percent, skill.Skill == "PP" ? 125 : 99) << r.Name << " " << skill.Skill;
  }
  // Past the table's last row a thief reads that row: a 25th-level thief is a 17th-level one.
  for (const int dex : {9, 14, 18}) {
    for (const int race : {1, 12, 13, 17}) {
      const auto at = [&](std::uint8_t level) {
        TList<TThiefSkillRecord> skills;
        ThiefSkills(Shipped(), static_cast<std::uint8_t>(race), MakeClasses(10, level),
                    static_cast<std::int8_t>(dex), skills, true);
        std::vector<int> percents;
        for (const auto& s : skills) percents.push_back(s.Percent);
        return percents;
      };
      EXPECT_EQ(at(25), at(17)) << race << " dex " << dex;
      // Levels 16 and 17 must differ, or the equality above could come from figures that had
      // stopped growing before the last row.
      EXPECT_NE(at(16), at(17)) << race << " dex " << dex;
    }
  }
}

TEST(BookRules, RacialSaveBonusesGoByFullStepsOfConstitution) {
  // The base save against spells of a 1st-level fighter is 17 (table 122).
  struct Case {
    std::int8_t con;
    int classic, book;
  };
  // The expected figures fit a bonus of constitution divided by 3.5, rounded to the nearest in the
  // classic rules and down in the book's. Constitution 16 gives 4.57: 17 - 5 = 12 classic, 17 - 4
  // = 13 by the book. At 14 the division is exact, so both give 13.
  for (const Case c : {Case{16, 12, 13}, Case{18, 12, 12}, Case{10, 14, 15}, Case{13, 13, 14},
                       Case{14, 13, 13}, Case{6, 15, 16}}) {
    for (const std::uint8_t race : {std::uint8_t{2}, std::uint8_t{14}}) {
      const TClassLevels fighter = MakeClasses(1, 1);
      EXPECT_EQ(SavingThrows(Shipped(), race, fighter, c.con)[4], c.classic) << int{c.con};
      EXPECT_EQ(SavingThrows(Shipped(), race, fighter, c.con, true)[4], c.book) << int{c.con};
    }
  }
}

TEST(BookRules, DeepGnomesKeepTheirOwnSaveBonusWhateverTheirConstitution) {
  // A 1st-level fighter saves at 14, 15, 16, 17, 17; a deep gnome at 3 better, 2 against
  // poison, under both rules, while a surface gnome's bonus grows with constitution.
  const TSavesRecord own = {12, 12, 13, 14, 14};
  for (const int con : {6, 10, 14, 17, 18}) {
    for (const bool book : {false, true}) {
      EXPECT_EQ(SavingThrows(Shipped(), 10, MakeClasses(1, 1), static_cast<std::int8_t>(con), book),
                own)
          << con;
    }
  }
  // The surface gnome, race 11, goes by constitution: 14 makes four full steps, and 17 - 4 = 13.
  EXPECT_EQ(SavingThrows(Shipped(), 11, MakeClasses(1, 1), 14, true)[4], 13);
}

TEST(BookRules, PaladinsAndRangersGetNoWisdomBonusAndGoodPriestsNoHarmfulReversals) {
  const TTableSet& set = Shipped();
  std::vector<std::string> harmful;
  for (std::int16_t table = 101; table <= 207; ++table) {
    const int header = set.SpellsFile.FindHeader(table);
    // A negative header means that the table number is not in the file; the condition then skips
    // the loop, so gaps between 101 and 207 do no harm.
    for (int i = header + 1; header >= 0 && i < set.SpellsFile.LineCount(); ++i) {
      if (set.SpellsFile.Line(i).starts_with("[END]")) break;
      const TFields line(set.SpellsFile.Line(i).view());
      if (line[3] == "1") harmful.emplace_back(line[2]);
    }
  }
  // With an empty list the counts below would all be 0 and prove nothing.
  ASSERT_GT(harmful.size(), 10U);
  int knights = 0;
  for (const auto& r : BookSweep()) {
    for (const auto& section : r.Spells) {
      if (!section.Clerical) continue;
      // The paladin check looks at the whole character, not only at the section's own class.
      const bool spares = r.Alignment.Number <= 3 || section.CasterType == 2 || Has(r, kPaladin);
      for (const auto& level : section.Levels) {
        for (const auto& spell : level.Spells) {
          if (spares) {
            EXPECT_EQ(std::count(harmful.begin(), harmful.end(), spell), 0)
                << r.Name << " (" << r.Alignment.Name << ") memorises " << spell;
          }
        }
        if (section.ClassNo == kPaladin || section.ClassNo == kRanger) {
          int class_level = 0;
          for (const auto& c : r.Classes)
            if (c.ClassNo == section.ClassNo) class_level = c.Level;
          const TRow row =
              LookupRow(set.ClassesFile, static_cast<std::int16_t>(300 + section.ClassNo),
                        static_cast<std::int16_t>(class_level));
          // Spells of level n stand in field 6 + n of the class's row, so 1st-level ones are in
          // field 7. Equality, not a bound, is what shows that no bonus spells were added.
          EXPECT_EQ(static_cast<int>(level.Spells.size()), row.Int(6 + level.Level))
              << r.Name << " level " << int{level.Level};
          // Counts spell levels checked, not characters.
          ++knights;
        }
      }
    }
  }
  EXPECT_GT(knights, 0);
}

TEST(BookRules, SmallFolkDrawNoWeaponTooLongOrTooHeavyForThem) {
  int small = 0;
  for (const auto& r : BookSweep()) {
    const std::string_view race = r.Race.Name;
    const bool short_folk = race.find("dwarf") != std::string_view::npos ||
                            race.find("gnome") != std::string_view::npos ||
                            race.find("halfling") != std::string_view::npos;
    // Dwarves are short but not light: they are refused the long bows and the awl pike, yet may
    // draw a heavy crossbow or a two-handed sword.
    const bool light_folk = race.find("gnome") != std::string_view::npos ||
                            race.find("halfling") != std::string_view::npos;
    small += short_folk ? 1 : 0;
    for (const auto& e : r.Equipment) {
      if (short_folk) {
        EXPECT_NE(e, "long bow") << r.Name << " (" << race << ")";
        EXPECT_NE(e, "composite long bow") << r.Name << " (" << race << ")";
        EXPECT_NE(e, "awl pike") << r.Name << " (" << race << ")";
      }
      if (light_folk) {
        EXPECT_NE(e, "heavy crossbow") << r.Name << " (" << race << ")";
        EXPECT_NE(e, "two-handed sword") << r.Name << " (" << race << ")";
      }
    }
  }
  EXPECT_GT(small, 100);
}

// The magic items of many 20th-level fighters of a race, by the item loop alone (so that no
// level limit holds them back): how many are named with one of `starts`.
int MagicWeaponsNamed(std::uint8_t race, const TBookRules& book,
                      std::initializer_list<std::string_view> starts) {
  int found = 0;
  // Every call starts from the same seed, so a count depends on the race, the rules and the names
  // asked for, and not on the calls before it.
  SetRandomSeed(4242);
  for (int i = 0; i < 3000; ++i) {
    TEquipment e{};
    RollCarriedItems(Shipped(), MakeClasses(kFighter, 20), e, book, race);
    for (int k = 1; k <= e.ItemCount; ++k) {
      for (const std::string_view start : starts) found += e.Items[k].Name.starts_with(start);
    }
  }
  return found;
}

TEST(BookRules, SmallFolkAreGivenNoMagicWeaponTooBigForThem) {
  const TBookRules book = BookRulesOf(TRules::kBook);
  // Halflings and gnomes are under 100 lb: no two-handed sword, magic or cursed.
  for (const std::uint8_t race : {std::uint8_t{10}, std::uint8_t{13}}) {
    // The first count, with no book rule switched on, proves that the sword does turn up for this
    // race; only then does the 0 under book rules mean that it was held back.
    EXPECT_GT(MagicWeaponsNamed(race, {}, {"Two-Handed Sword"}), 0) << int{race};
    EXPECT_EQ(MagicWeaponsNamed(race, book, {"Two-Handed Sword"}), 0) << int{race};
  }
  // Dwarves are under 5 ft but not under 100 lb, humans neither.
  for (const std::uint8_t race : {std::uint8_t{2}, std::uint8_t{17}}) {
    EXPECT_GT(MagicWeaponsNamed(race, book, {"Two-Handed Sword"}), 0) << int{race};
  }
}

TEST(BookRules, DemiHumanLevelsKeepToTheirAbilityLimits) {
  struct Limit {
    const char* race;
    std::uint8_t class_no;
    int at18, at17, below;
  };
  const Limit limits[] = {{"dwarf", 1, 9, 8, 7},    {"elf", 1, 7, 6, 5},
                          {"elf", 8, 11, 10, 9},    {"gnome", 1, 6, 5, 5},
                          {"gnome", 9, 7, 6, 5},    {"half-elf", 1, 8, 7, 6},
                          {"half-elf", 8, 8, 7, 6}, {"halfling", 1, 6, 5, 4}};
  int held = 0;
  for (const auto& r : BookSweep()) {
    const std::string_view race = r.Race.Name;
    for (const auto& c : r.Classes) {
      for (const auto& l : limits) {
        if (c.ClassNo != l.class_no || race.find(l.race) == std::string_view::npos) continue;
        // "elf" is also found within "half-elf", which has rows of its own and would otherwise be
        // held to the elf's limits too.
        if (std::string_view(l.race) == "elf" && race == "half-elf") continue;
        // Class 1 is judged by score 1, class 8 by score 2, and class 9 by the lower of scores 2
        // and 4. A gnome of class 9 with 18 and 17 there counts as 17, so level 6 is the most.
        const auto& s = r.Abilities.Scores;
        // NOLINTNEXTLINE(bugprone-signed-char-misuse): the scores are numbers of 8 bits
        const int score = static_cast<int>(l.class_no == 1   ? s[1].Score
                                           : l.class_no == 8 ? s[2].Score
                                                             : std::min(s[2].Score, s[4].Score));
        const int most = score >= 18 ? l.at18 : score == 17 ? l.at17 : l.below;
        EXPECT_LE(c.Level, most) << r.Name << " (" << race << ") class " << int{c.ClassNo};
        held += c.Level == most ? 1 : 0;
      }
    }
  }
  // At least one level must sit exactly on its limit, which shows that the sweep climbs high
  // enough to meet the limits.
  EXPECT_GT(held, 0);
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
        // Stops the test before the index runs past the sweep, should the two loops ever differ.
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
