// Saving throws, turning undead and thief skills: the three lines of the character block that
// combine the figures of the character's classes with its race and scores.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/text.h"
#include "record/record.h"
#include "rules/catalogue.h"

namespace vellicor {

// "Poison 13, Petrification 12, Wands 14, Breath 16, Spells 15": the best save of the classes,
// with the bonuses of the first class and of the race, never below 2; the five figures also go
// into the record when one is given.
Text SavingThrowsText(const TTableSet& set, std::uint8_t race, const TClassLevels& classes,
                      std::int8_t con, TSavesRecord* record = nullptr);

// The turning level: a cleric's level, or a paladin's level less 2 from its third level; 0 for
// a character that does not turn.
int TurningLevel(const TClassLevels& classes);

// "Turning Undead: Skl 10, Zom 7, Ghl T." for a cleric, or a paladin from its third level;
// empty text for a character that does not turn, or whose turning row lists nothing. The record,
// when given, gets the kinds listed.
Text TurningUndeadText(const TTableSet& set, const TClassLevels& classes,
                       std::vector<TTurningRecord>* record = nullptr);

// "Thief Skills: PP 35%, OL 29%." listing the skills above 0; empty text when there is none.
// The record, when given, gets the skills listed.
Text ThiefSkillsText(const TTableSet& set, std::uint8_t race, const TClassLevels& classes,
                     std::int8_t dex, std::vector<TThiefSkillRecord>* record = nullptr);

}  // namespace vellicor
