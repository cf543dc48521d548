// The armour that a character's race and classes allow: what the gear values are held to.
#pragma once

#include <cstdint>

#include "rules/bookrules.h"
#include "rules/catalogue.h"

namespace vellicor {

// The armour values that the classes of a character allow, and the most shields (ABILITY.TBL
// table 112): the lowest of the lowest values, the highest of the highest; a thief as the last
// class of a combination allows armour value 3 at most and no shield.
struct TArmourLimits {
  std::uint8_t Lowest = 10;
  std::uint8_t Highest = 0;
  std::uint8_t Shields = 0;
};
// Under book rules a multi-class thief may wear its other classes' armour (its thief skills
// then work only out of it): the thief's limit is left out.
TArmourLimits ArmourLimits(const TTableSet& set, const TClassLevels& classes,
                           const TBookRules& book = {});

// What the gear values take from the choice alone, worked out once a choice (TChoiceFigures):
// the race's armour points (ABILITY.TBL table 111) and the classes' armour limits.
struct TGearLimits {
  std::int16_t RaceArmour = 0;
  TArmourLimits Armour;
};
// Looks the race up, then the classes; a table-data error goes to the caller.
TGearLimits GearLimitsOf(const TTableSet& set, std::uint8_t race, const TClassLevels& classes,
                         const TBookRules& book = {});

// Reads what the armour limits and the race's armour look up for every character (ABILITY.TBL
// tables 111 and 112) into the set, tied to the file's load.
void ReadArmourFigures(TTableSet& set);

}  // namespace vellicor
