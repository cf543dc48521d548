// Class levels: the level bar's position turned into the levels of the chosen classes, the
// effective level of the whole character, and the level texts of the character block.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/text.h"
#include "record/record.h"
#include "rules/catalogue.h"

namespace vellicor {

// The positions of the level bar: 1 to 30.
constexpr int kLevelPositions = 30;
// The levels that a class alone may go above its race's limit (all classes but the druid),
// counted in 8 bits.
constexpr int kLevelsAboveRaceLimit = 2;

// One level standing for all of a character's classes: the level of a single class; the sum of
// two levels divided by 1.2 or of three divided by 1.8, the fraction dropped.
std::uint8_t EffectiveLevel(const TClassLevels& classes);

// Sets the levels of the selection's classes from the level position (1 to 30): a class alone
// takes the position within its own and its race's limits (two levels above the race's limit,
// except for the druid); a combination takes its levels from MULTICLS.TBL table 501, cut to the
// race's limits.
void ChooseLevels(const TTableSet& set, std::uint8_t race, TClassLevels& classes,
                  std::uint8_t position);

// The line of MULTICLS.TBL table 503 (1 to 27) whose three class numbers are the selection's.
int CombinationLine(const TTableSet& set, const TClassLevels& classes);

// The levels joined by "/", e.g. "5/6".
Text LevelsText(const TClassLevels& classes);
// One entry a class, in order: its number, name, abbreviation and level (ABILITY.TBL table
// 115); the titles are AddLevelTitles'.
TList<TClassRecord> DescribeClasses(const TTableSet& set, const TClassLevels& classes);
// The same into entries kept from before.
void DescribeClasses(const TTableSet& set, const TClassLevels& classes,
                     TList<TClassRecord>& records);
// Sets the level title of each class (CLASSES.TBL table 300 + class).
void AddLevelTitles(const TTableSet& set, TList<TClassRecord>& classes);
// Abbreviations and levels for the header line, e.g. "Ft5/Th6".
Text ClassLevelText(const TList<TClassRecord>& classes);
// The same straight onto the last run of a sheet, cut as the text is.
void WriteClassLevel(const TList<TClassRecord>& classes, TSheet& sheet);
Text ClassLevelText(const TTableSet& set, const TClassLevels& classes);
// The level titles joined by "/".
Text LevelTitlesText(const TList<TClassRecord>& classes);
// The same straight onto the last run of a sheet, cut as the text is.
void WriteLevelTitles(const TList<TClassRecord>& classes, TSheet& sheet);
Text LevelTitlesText(const TTableSet& set, const TClassLevels& classes);

}  // namespace vellicor
