// The name of the name line: drawn from NAMES.TBL table 501, or, when a sex is chosen, from the
// list that table 510 gives the race's people for that sex.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/text.h"
#include "record/record.h"
#include "tableset/tableset.h"

namespace vellicor {

// The table of the names drawn without a sex.
inline constexpr std::int16_t kNamesTable = 501;
// The table of the name lists of each race and sex.
inline constexpr std::int16_t kNameListsTable = 510;

// Reads the names of table 501 into the set, tied to the file's load (LoadSheetTables), after
// the set's NameCount is set; a set without them draws the same names from the file.
void ReadNames(TTableSet& set);

// Why the set cannot draw names by sex: "NAMES.TBL has no table 510 (the name lists of each race
// and sex)", or names a list table 510 gives that the file lacks; empty when it can. A front
// asks before any draw, so that a set without the lists is refused whole.
std::string NameListsMissingText(const TTableSet& set);

// A name drawn from table 501, every line alike: one draw. The name is the line in place, valid
// while the set stays loaded.
std::string_view DrawName(const TTableSet& set);
// A name of the race's people for the sex (kFemale or kMale) from the list table 510 gives:
// a d% for the people when the race's row names more than one, then one draw in the list.
std::string_view DrawName(const TTableSet& set, std::uint8_t race, TSex sex);

// The list that table 510 gives for the race and sex with a given d% roll (1 to 100) of the
// people: the first people whose bound reaches the roll, else the last one the row names.
std::int16_t NameListFor(const TTableSet& set, std::uint8_t race, TSex sex, int roll);

}  // namespace vellicor
