// Psionic powers: whether a character is psionic, and its strength, modes and disciplines.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "record/record.h"
#include "rules/abilities.h"
#include "rules/catalogue.h"

namespace vellicor {

// The most devotions and the most sciences a character holds.
constexpr int kMaxDisciplines = 6;
// The devotions of ABILITY.TBL table 154 and the sciences of table 155 are numbered 1 to these.
constexpr int kDevotionCount = 22;
constexpr int kScienceCount = 18;

// Rolls the psionic powers of a psionic character (races 1 to 3, 13 to 15 and 17 with an
// intelligence, wisdom or charisma of 16 or more, whose psionic score reaches 100); none for
// any other character.
std::optional<TPsionicsRecord> RollPsionics(const TTableSet& set, std::uint8_t race,
                                            const TClassLevels& classes,
                                            const TAbilities& abilities);

// Appends the psionics lines of the sheet: strength, modes, disciplines and an empty line.
void WritePsionics(const TPsionicsRecord& psionics, TSheet& sheet);

}  // namespace vellicor
