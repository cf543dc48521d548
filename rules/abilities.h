// Ability scores: the roll of a character's seven scores and exceptional strength, and the
// ability line of the character block.
#pragma once

#include <array>
#include <cstdint>

#include "engine/text.h"
#include "record/record.h"
#include "rules/catalogue.h"

namespace vellicor {

// Eight signed 8-bit scores; the index of a score is also the offset from ABILITY.TBL table 100
// of its ability table.
struct TAbilities {
  std::int8_t StrPercent = 0;  // exceptional strength: 0 none, 1 to 100 (100 prints as "00")
  std::int8_t Str = 0;
  std::int8_t Int = 0;
  std::int8_t Wis = 0;
  std::int8_t Dex = 0;
  std::int8_t Con = 0;
  std::int8_t Chr = 0;
  std::int8_t Cms = 0;

  // Score by index: 0 StrPercent, 1 Str, ... 7 Cms.
  std::int8_t& operator[](int index);
  std::int8_t operator[](int index) const;
};

// Rolls the scores: 3d6 each, a point per level above the first on Str to Chr, racial and class
// adjustments and limits, exceptional strength for warriors, and Cms.
void RollAbilities(const TTableSet& set, std::uint8_t race, const TClassLevels& classes,
                   TAbilities& abilities);

// What the roll of the scores takes from the choice alone (the race, the classes and their
// levels), worked out once a choice (TChoiceFigures): the adjustments and limits of each score
// as a table from the rolled score to the one they leave, and the figures around them.
struct TScoreRules {
  // [1 Str .. 6 Chr][the rolled score as 8 bits unsigned]; set for the scores a roll reaches
  std::array<std::array<std::int8_t, 256>, 7> Held{};
  bool Warrior = false;  // exceptional strength at 18
  int Bonus = 0;         // bonus points: the effective level less one
  std::int16_t StrengthPercentCap = 0;
  std::int16_t Comeliness = 0;  // the race's adjustment of Cms
};
// Works the rules out from the race's and the classes' rows as read at load; false when one of
// them was not (the roll then reads it, and fails as it should).
bool WorkOutScoreRules(const TTableSet& set, std::uint8_t race, const TClassLevels& classes,
                       TScoreRules& rules);
// RollAbilities of the choice whose rules these are: the same draws and scores.
void RollAbilities(const TTableSet& set, const TScoreRules& rules, TAbilities& abilities);

// Reads the figures of every score of every ability from ABILITY.TBL into the set, tied to its
// load (TTableSet::AbilityFigures), for DescribeAbilities.
void ReadAbilityFigures(TTableSet& set);

// The scores and the adjustment figures that the ability line shows beside them.
TAbilitiesRecord DescribeAbilities(const TTableSet& set, const TAbilities& abilities);
// The same into a record, keeping the room of its texts.
void DescribeAbilities(const TTableSet& set, const TAbilities& abilities, TAbilitiesRecord& into);

// The ability line, e.g. "Str 18/07 (+1/+3), Int 12, Wis 15 (+1), Dex 16 (+1/+2), Con 15, ...".
Text AbilityLineText(const TAbilitiesRecord& abilities);
Text AbilityLineText(const TTableSet& set, const TAbilities& abilities);
// Appends the ability line, as AbilityLineText gives it, to the text of the sheet's last run.
void WriteAbilityLine(const TAbilitiesRecord& abilities, TSheet& sheet);

// The two-character form of an exceptional strength: "07", "42", "00" for 100.
Text StrengthPercentText(std::int8_t percent);

}  // namespace vellicor
