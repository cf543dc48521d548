/*
 * Decides from race, abilities and a percentile roll whether a character has psionic powers, and
 * rolls them into a record that is written to the sheet separately. Race, abilities and score must
 * all pass before a table is read. Past them come strength, modes and the counts of devotions and
 * sciences, which are held to the character's level before numbers are drawn and turned into
 * names. The record carries finished text, so writing it needs no tables.
 */
#include "spells/psionics.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/dice.h"
#include "engine/numbers.h"
#include "rules/levels.h"
#include "tableset/fields.h"

namespace vellicor {

namespace {

int Over(int score, int floor) { return std::max(score - floor, 0); }

// Draws `count` different numbers 1..n in the order drawn.
std::vector<std::int16_t> DrawDistinct(int count, std::uint16_t n) {
  std::vector<std::int16_t> drawn;
  // A number already drawn is thrown away, so this ends only while count is no more than n.
  // RollPsionics caps its counts at 6, below both list sizes.
  while (static_cast<int>(drawn.size()) < count) {
    const auto v = static_cast<std::int16_t>(Random(n) + 1);
    if (std::find(drawn.begin(), drawn.end(), v) == drawn.end()) drawn.push_back(v);
  }
  return drawn;
}

TNameList Names(const TTableSet& set, std::int16_t table,
                const std::vector<std::int16_t>& numbers) {
  TNameList names;
  for (const std::int16_t n : numbers) {
    names.push_back(LookupRow(set.AbilityFile, table, n).Field(fields::psionics::kName));
  }
  return names;
}

void AddNames(TSheet& sheet, std::string_view label, const TNameList& names) {
  sheet.AddLine(TRunStyle::kPlain, false, true, label);
  sheet.Append(names.Joined());
}

}  // namespace

std::optional<TPsionicsRecord> RollPsionics(const TTableSet& set, std::uint8_t race,
                                            const TClassLevels& classes, const TAbilities& a) {
  switch (race) {
    case 1:
    case 2:
    case 3:
    case 13:
    case 14:
    case 15:
    case 17:
      break;
    default:
      return std::nullopt;
  }
  if (a.Int < 16 && a.Wis < 16 && a.Chr < 16) return std::nullopt;

  const int d = Random(100) + 1;
  const int oi = Over(a.Int, 16), ow = Over(a.Wis, 16), oc = Over(a.Chr, 16);
  // The other races' score in halves: 2.5, 1.5 and 0.5 per point, the fraction dropped.
  const int score = race == 1 ? d + 5 * oi + 3 * ow + oc : (2 * d + 5 * oi + 3 * ow + oc) / 2;
  // With intelligence 18, the other two at 16 or less and a d of 95, race 1 scores 95 + 10 = 105
  // and another race (190 + 10) / 2 = 100, which just passes.
  if (score < 100) return std::nullopt;

  // Counts the abilities above 16. When the best is exactly 16 the count is 0, which would wipe
  // out the ability points below, so it becomes 1. Intelligence 18, wisdom 17 and charisma 10 give
  // (6 + 5 + 0) * 2 = 22 on top of the roll.
  int k = (oi > 0) + (ow > 0) + (oc > 0);
  if (k == 0) k = 1;
  const std::int16_t strength =
      Wrap16(Random(100) + 1 + (Over(a.Int, 12) + Over(a.Wis, 12) + Over(a.Chr, 12)) * k);

  const std::string_view attack = RollRow(set.AbilityFile, 151).Field(fields::psionics::kModes);
  const std::string_view defense = RollRow(set.AbilityFile, 152).Field(fields::psionics::kModes);
  const TRow counts = RollRow(set.AbilityFile, 153);
  int devotions = LowByte(counts.Int(fields::psionics::kDevotions));
  int sciences = LowByte(counts.Int(fields::psionics::kSciences));

  // Half the level, rounded up, limits both kinds together, and devotions are served first. At
  // level 5 the limit is 3, so 2 devotions and 4 sciences become 2 and 1.
  const int limit = (EffectiveLevel(classes) + 1) / 2;
  if (devotions > limit) {
    devotions = limit;
    sciences = 0;
  } else if (sciences > limit - devotions) {
    sciences = limit - devotions;
  }
  devotions = std::min(devotions, kMaxDisciplines);
  sciences = std::min(sciences, kMaxDisciplines);

  const auto devotion_numbers = DrawDistinct(devotions, kDevotionCount);
  const auto science_numbers = DrawDistinct(sciences, kScienceCount);

  return TPsionicsRecord{strength, std::string(attack), std::string(defense),
                         Names(set, 154, devotion_numbers), Names(set, 155, science_numbers)};
}

void WritePsionics(const TPsionicsRecord& p, TSheet& sheet) {
  sheet.AddLine(TRunStyle::kPlain, false, false, "Psionic Strength (attack/defense points): ");
  sheet.Append(IntToText(p.Strength));
  sheet.AddLine(TRunStyle::kPlain, false, true, "Attack modes: ");
  sheet.Append(p.AttackModes);
  sheet.AddLine(TRunStyle::kPlain, false, true, "Defense modes: ");
  sheet.Append(p.DefenseModes);
  if (!p.Devotions.empty()) AddNames(sheet, "Devotions: ", p.Devotions);
  if (!p.Sciences.empty()) AddNames(sheet, "Sciences: ", p.Sciences);
  sheet.AddLine();
}

}  // namespace vellicor
