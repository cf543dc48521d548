// The appearance sentence of the character block.
#pragma once

#include <bitset>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/text.h"
#include "record/record.h"
#include "tableset/tableset.h"

namespace vellicor {

// "<build>, <looks for the Cms score>, <look> appearance; <manner>, <habit>." from GEAR.TBL
// tables 701 to 704 and ABILITY.TBL table 107; the manner is rolled once more when it is
// exactly "insane" or "maniacal".
Text DescribeAppearance(const TTableSet& set, std::int8_t cms);
// The same for a character with a sex: a word barred for its race or its sex (field 2 of the
// row, ReadBarred) is rolled again until one comes that is not; each roll is a draw.
Text DescribeAppearance(const TTableSet& set, std::int8_t cms, std::uint8_t race, TSex sex);
// The same straight into the last run of the sheet, with the draws of the one or the other
// (sex kNone: every row alike).
void WriteAppearance(const TTableSet& set, std::int8_t cms, std::uint8_t race, TSex sex,
                     TSheet& sheet);

// Whom an appearance word is not drawn for: races (bit r for race r) and sexes.
struct TBarred {
  std::bitset<kRaceCount + 1> Races;
  bool Female = false;
  bool Male = false;

  [[nodiscard]] bool Bars(std::uint8_t race, TSex sex) const {
    return (race <= kRaceCount && Races[race]) || (sex == TSex::kFemale && Female) ||
           (sex == TSex::kMale && Male);
  }
};

// Field 2 of a row of tables 701 to 704: entries parted by commas, each a race number 1 to 18,
// a range of them ("13-15"), "female" or "male"; empty bars nobody. None when the text is not
// of that form (the checker reports it; the roll takes such a word for everyone).
std::optional<TBarred> ReadBarred(std::string_view text);

// Reads GEAR.TBL tables 701 to 704 into the set's appearance tables, tied to the file's load
// (LoadSheetTables); a set without them rolls on the file, to the same words.
void ReadAppearanceTables(TTableSet& set);

// The most rolls of one table for one word before a set in which every word is barred for the
// character is said for what it is.
inline constexpr int kMostAppearanceRolls = 1000;

}  // namespace vellicor
