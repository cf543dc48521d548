// Book rules: the switches of the rules where the rule books' figures differ from the classic
// procedure, each read where its rule applies, and what book rules need of the tables.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "record/record.h"
#include "rules/abilities.h"
#include "rules/catalogue.h"
#include "tableset/tableset.h"

namespace vellicor {

// The tables book rules read that the classic procedure does not.
constexpr std::int16_t kRacesByTheBook = 113;        // ABILITY.TBL
constexpr std::int16_t kLevelLimitsByAbility = 114;  // ABILITY.TBL
constexpr std::int16_t kMonkTable = 117;             // ABILITY.TBL
constexpr std::int16_t kThiefSkillsBook = 118;       // ABILITY.TBL
constexpr std::int16_t kArmourByName = 605;          // GEAR.TBL
constexpr std::int16_t kSmallFolkWeapons = 606;      // GEAR.TBL

// One switch a rule: all off under the classic procedure, all on under book rules.
struct TBookRules {
  // Movement: the lower of the race's base rate and the armour's.
  bool MoveByRaceAndArmour = false;
  // Monks: armour class and movement from the monk table, no armour, the open-hand attack.
  bool MonksByTheMonkTable = false;
  // A single-class thief wears only armour a thief may; a multi-class thief may wear its other
  // class's armour, and its thief skills then work only out of it.
  bool ThievesKeepToTheirArmour = false;
  // Thief skills held to the table's ceiling, levels past the table read its last row.
  bool ThiefSkillsHeldToTheBook = false;
  // The racial saving-throw bonus: one point per full 3.5 points of constitution.
  bool RacialSavesByFullSteps = false;
  // A sword speaks no language twice.
  bool SwordsSpeakEachTongueOnce = false;
  // Paladins and rangers get no wisdom bonus spells; good priests no harmful reversed forms.
  bool SpellsAsTheBookGives = false;
  // Small folk draw no weapon too long or too heavy for them.
  bool SmallFolkKeepToSmallWeapons = false;
  // Demi-human level limits that depend on an ability score.
  bool LevelLimitsByAbility = false;
};

// The switches of a mode, made once a character.
TBookRules BookRulesOf(TRules rules);

// Book rules: each level held to the demi-human limit that the abilities allow (ABILITY.TBL
// table 114): a fighter's by its strength, a magic-user's by its intelligence, an illusionist's
// by the lower of intelligence and dexterity.
void HoldLevelsToAbilities(const TTableSet& set, std::uint8_t race, const TAbilities& abilities,
                           TClassLevels& classes);

// A table or field that book rules read and a table set lacks (an older set).
struct TBookTableGap {
  std::string File;
  int Table = 0;
  std::string What;  // "table 113 (races by the book)", "field 4 (movement of the other name)"
};
// What book rules read that the set lacks; empty when book rules can run on it.
std::vector<TBookTableGap> BookTablesMissing(const TTableSet& set);
// Refuses a set that lacks what book rules read, before any draw: a TableDataError naming the
// first thing missing (and how many more are).
void CheckBookTables(const TTableSet& set);

}  // namespace vellicor
