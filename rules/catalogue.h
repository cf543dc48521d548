// The race and class catalogue: loading the three rules files with the records of races,
// classes and combinations, the fixed label tables, and the class selection of a character.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/tables.h"
#include "tableset/records.h"
#include "tableset/tableset.h"

namespace vellicor {

// Class numbers that carry rules of their own.
enum ClassNo : std::uint8_t {
  kFighter = 1,
  kPaladin = 2,
  kCleric = 3,
  kDruid = 4,
  kRanger = 5,
  kBarbarian = 6,
  kCavalier = 7,
  kThief = 10,
  kAssassin = 11,
  kMonk = 12,
  kLastThief = 14,  // the thief as the last class of a multi-class combination
};

// The fixed label tables: index 1..9 (entry 0 empty), 0..12 and 0..7.
inline constexpr std::array<std::string_view, kAlignmentCount + 1> AlignmentNames = {
    "",        "Lawful good",     "Neutral good", "Chaotic good", "Lawful neutral",
    "Neutral", "Chaotic neutral", "Lawful evil",  "Neutral evil", "Chaotic evil"};
inline constexpr std::array<std::string_view, 13> UndeadLabels = {
    "Skl", "Zom", "Ghl", "Sha", "Wgt", "Gha", "Wra", "Mum", "Spc", "Vam", "Gho", "Lch", "SPE"};
inline constexpr std::array<std::string_view, 8> ThiefSkillLabels = {"PP", "OL", "F/RT", "MS",
                                                                     "HS", "HN", "CW",   "RL"};

// Loads ABILITY.TBL, CLASSES.TBL and MULTICLS.TBL from a folder ("." the working directory)
// into the set, and works out the race names and the class records.
void LoadCharacterRules(TTableSet& set, const std::string& dir = ".");
// Works out the 27 combinations of MULTICLS.TBL table 503, the last step of loading a whole
// set. A class number outside 1..14 (0 in the first field) is a table-data error of its line.
void ReadCombinations(TTableSet& set);
// The combination of line j of table 503 as its fields give it, class numbers unchecked (the
// low 8 bits of fields 1 to 3).
TCombination ReadCombination(const TFields& line, int j);

// The class record of a row of ABILITY.TBL table 115.
TClassInfo ReadClassInfo(const TRow& row);

// The number of used pairs, 1 to 3. Inline, so that the compiler sees the bound where the count
// indexes an array of three. Counted without a branch: single- and multi-class characters come
// in no order a predictor learns, and the count is taken all through a roll.
inline std::uint8_t ClassCount(const TClassLevels& classes) {
  const unsigned second = classes[1].ClassNo != 0;
  const unsigned third = second & static_cast<unsigned>(classes[2].ClassNo != 0);
  return static_cast<std::uint8_t>(1 + second + third);
}

// The class record of a class number. The classes of a character come from table 503, whose
// class numbers are checked at load, so a number outside 1..14 is the caller's mistake:
// std::invalid_argument.
const TClassInfo& ClassInfoOf(const TClassInfos& infos, std::uint8_t class_no);

// True when one of the first `pairs` classes is a warrior (class 1, 2, 5, 6 or 7). Exceptional
// strength looks at the used pairs, the constitution column at all three.
bool HasWarriorClass(const TClassLevels& classes, int pairs);

}  // namespace vellicor
