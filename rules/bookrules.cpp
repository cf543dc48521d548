/*
 * Turns the chosen rules into switches, holds class levels to the limits a race's abilities set,
 * and checks that a table set has what book rules read. CheckBookTables throws on the first gap
 * that BookTablesMissing collects, so it has to run before work that relies on those tables.
 * HoldLevelsToAbilities reads its table without consulting the switches, so its caller decides
 * whether it applies.
 */
#include "rules/bookrules.h"

#include <algorithm>

#include "engine/errors.h"
#include "tableset/fields.h"

namespace vellicor {

TBookRules BookRulesOf(TRules rules) {
  const bool book = rules == TRules::kBook;
  TBookRules b;
  b.MoveByRaceAndArmour = book;
  b.MonksByTheMonkTable = book;
  b.ThievesKeepToTheirArmour = book;
  b.ThiefSkillsHeldToTheBook = book;
  b.RacialSavesByFullSteps = book;
  b.SwordsSpeakEachTongueOnce = book;
  b.SpellsAsTheBookGives = book;
  b.SmallFolkKeepToSmallWeapons = book;
  b.LevelLimitsByAbility = book;
  return b;
}

void HoldLevelsToAbilities(const TTableSet& set, std::uint8_t race, const TAbilities& a,
                           TClassLevels& classes) {
  namespace f = fields::ability_limits;
  const TRow row = LookupRow(set.AbilityFile, kLevelLimitsByAbility, race);
  for (int i = 0; i < ClassCount(classes); ++i) {
    int field = 0;
    switch (classes[i].ClassNo) {
      case kFighter:
        field = f::AtScore(f::kFighter, a.Str);
        break;
      case 8:  // magic-user
        field = f::AtScore(f::kMagicUser, a.Int);
        break;
      case 9:  // illusionist
        // Both scores must allow the level, so the lower picks the field: intelligence 17 with
        // dexterity 15 reads the field for 15.
        field = f::AtScore(f::kIllusionist, std::min(a.Int, a.Dex));
        break;
      default:
        // Goes on to the next class, so one without a limit here keeps its level and field 0 is
        // not read for it.
        continue;
    }
    // An empty field sets no limit.
    if (row.Field(field).empty()) continue;
    // A figure of 0 or less counts as 1. Level 9 becomes 7 under a limit of 7 and 1 under a limit
    // of 0; level 5 under 7 stays 5.
    const auto highest = static_cast<std::uint8_t>(std::max<std::int16_t>(row.Int(field), 1));
    classes[i].Level = std::min(classes[i].Level, highest);
  }
}

std::vector<TBookTableGap> BookTablesMissing(const TTableSet& set) {
  std::vector<TBookTableGap> missing;
  const auto table = [&](const TTableFile& file, std::int16_t number, const char* what) {
    if (file.FindHeader(number) < 0)
      missing.push_back(
          {file.Name(), number, "table " + std::to_string(number) + " (" + what + ")"});
  };
  table(set.AbilityFile, kRacesByTheBook, "races by the book");
  table(set.AbilityFile, kLevelLimitsByAbility, "level limits by ability");
  table(set.AbilityFile, kMonkTable, "monks by level");
  table(set.AbilityFile, kThiefSkillsBook, "thief skills by the book");
  table(set.GearFile, kArmourByName, "armour by name");
  table(set.GearFile, kSmallFolkWeapons, "weapons too long or too heavy for small folk");
  // Which reversed forms do harm: a set that marks none of its priests' reversible spells lacks
  // the field.
  bool marked = false;
  const TTableFile& spells = set.SpellsFile;
  // A list number without a header is skipped, and one marked spell anywhere ends the whole
  // search.
  for (std::int16_t list = 101; list <= 207 && !marked; ++list) {
    const int header = spells.FindHeader(list);
    if (header < 0) continue;
    for (int i = header + 1; i < spells.LineCount() && !marked; ++i) {
      const TFields line(spells.Line(i).view());
      // The next header or an end row closes the list; without this stop the scan would run on
      // into the tables that follow.
      if (HeaderNumber(spells.Line(i).view()) > 0 || spells.Row(i).IsEnd) break;
      marked = !line[fields::spell::kReversalHarms].empty();
    }
  }
  if (!marked) {
    missing.push_back(
        {spells.Name(), 101, "field 3 of the clerical and druidical lists (the reversal harms)"});
  }
  // Which protection is a base armour class: a set that marks no item lacks the field.
  bool based = false;
  const TTableFile& magic = set.MagicFile;
  // Rows of every table in the file count here, not just those of the table named in the gap.
  for (int i = 0; i < magic.LineCount() && !based; ++i) {
    if (magic.Row(i).IsRow)
      based = !TRow(magic, i).Field(fields::magic_item::kBaseArmourClass).empty();
  }
  if (!based) {
    missing.push_back(
        {magic.Name(), 305, "field 24 of the items (1: a base armour class, as bracers give)"});
  }
  return missing;
}

void CheckBookTables(const TTableSet& set) {
  const std::vector<TBookTableGap> missing = BookTablesMissing(set);
  if (missing.empty()) return;
  std::string more;
  // Three gaps name the first and add "(and 2 more)".
  if (missing.size() > 1) more = " (and " + std::to_string(missing.size() - 1) + " more)";
  const TBookTableGap& first = missing.front();
  throw TableDataError(first.File, 0, first.Table,
                       "book rules need " + first.What + ", which this table set lacks" + more +
                           "; the classic rules run without it");
}

}  // namespace vellicor
