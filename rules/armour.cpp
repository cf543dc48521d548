/*
 * Works out the armour values and shields that a character's classes allow, and the race's armour
 * points. GearLimitsOf puts both into one result. ReadArmourFigures fills the two stores in the
 * set that the lookups are handed, using the same tables and field lists.
 */
#include "rules/armour.h"

#include <algorithm>
#include <array>

#include "engine/numbers.h"
#include "tableset/fields.h"
#include "tableset/keyed.h"

namespace vellicor {

namespace {

constexpr std::array<int, 1> kRaceArmourFields = {fields::race::kArmour};
constexpr std::array<int, 3> kArmourLimitFields = {fields::class_limits::kLowestArmour,
                                                   fields::class_limits::kHighestArmour,
                                                   fields::class_limits::kMostShields};

}  // namespace

TArmourLimits ArmourLimits(const TTableSet& set, const TClassLevels& classes,
                           const TBookRules& book) {
  TArmourLimits limits;
  const int n = ClassCount(classes);
  for (int i = 0; i < n; ++i) {
    const std::array<std::int16_t, 3> own = KeyedNumbers(
        set.ArmourLimitsByClass, set.AbilityFile, 112, classes[i].ClassNo, kArmourLimitFields);
    // The starting 10, 0 and 0 yield to the classes' figures: rows of 2, 8, 1 and 4, 9, 0 leave 2,
    // 9 and 1.
    limits.Lowest = std::min(limits.Lowest, LowByte(own[0]));
    limits.Highest = std::max(limits.Highest, LowByte(own[1]));
    limits.Shields = std::max(limits.Shields, LowByte(own[2]));
  }
  // Needs at least one class, since the last entry is read. The folded limits are replaced
  // outright: 2, 9, 1 becomes 2, 3, 0.
  if (classes[n - 1].ClassNo == kLastThief && !book.ThievesKeepToTheirArmour) {
    limits.Highest = 3;
    limits.Shields = 0;
  }
  return limits;
}

TGearLimits GearLimitsOf(const TTableSet& set, std::uint8_t race, const TClassLevels& classes,
                         const TBookRules& book) {
  TGearLimits g;
  g.RaceArmour = KeyedNumbers(set.RaceArmour, set.AbilityFile, 111, race, kRaceArmourFields)[0];
  g.Armour = ArmourLimits(set, classes, book);
  return g;
}

void ReadArmourFigures(TTableSet& set) {
  ReadKeyedNumbers(set.AbilityFile, 111, 0, kRaceArmourFields, set.RaceArmour);
  ReadKeyedNumbers(set.AbilityFile, 112, 0, kArmourLimitFields, set.ArmourLimitsByClass);
}

}  // namespace vellicor
