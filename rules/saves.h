// Saving throws, turning undead and thief skills: the three lines of the character block that
// combine the figures of the character's classes with its race and scores.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/text.h"
#include "record/record.h"
#include "rules/catalogue.h"

namespace vellicor {

// The five saves: the best save of the classes, with the bonuses of the first class and of the
// race, never below 2. By full steps (book rules) the racial bonus against spells is one point
// per full 3.5 points of constitution, as against wands, not con / 3.5 rounded.
TSavesRecord SavingThrows(const TTableSet& set, std::uint8_t race, const TClassLevels& classes,
                          std::int8_t con, bool by_full_steps = false);
// Its two steps: the classes' part, which the classes and levels alone decide, and the race's
// bonuses on it, by constitution.
TSavesRecord ClassSavingThrows(const TTableSet& set, const TClassLevels& classes);
TSavesRecord AddRacialSaves(TSavesRecord saves, std::uint8_t race, std::int8_t con,
                            bool by_full_steps = false);
// "Poison 13, Petrification 12, Wands 14, Breath 16, Spells 15".
Text SavingThrowsText(const TSavesRecord& saves);
Text SavingThrowsText(const TTableSet& set, std::uint8_t race, const TClassLevels& classes,
                      std::int8_t con);
// Appends the saves, as SavingThrowsText gives them, to the text of the sheet's last run.
void WriteSavingThrows(const TSavesRecord& saves, TSheet& sheet);

// The turning level: a cleric's level, or a paladin's level less 2 from its third level; 0 for
// a character that does not turn.
int TurningLevel(const TClassLevels& classes);

// The kinds of undead that the turning row lists, for a cleric, or a paladin from its third
// level; none for a character that does not turn.
TList<TTurningRecord> TurningUndead(const TTableSet& set, const TClassLevels& classes);
// The same into a list kept from before.
void TurningUndead(const TTableSet& set, const TClassLevels& classes,
                   TList<TTurningRecord>& listed);
// "Turning Undead: Skl 10, Zom 7, Ghl T."; empty text when no kind is listed.
Text TurningUndeadText(const TList<TTurningRecord>& turning);
Text TurningUndeadText(const TTableSet& set, const TClassLevels& classes);
// The turning line of TurningUndeadText as a plain line of the sheet; none when it is empty.
void WriteTurningUndead(const TList<TTurningRecord>& turning, TSheet& sheet);

// The thief skills above 0.
TList<TThiefSkillRecord> ThiefSkills(const TTableSet& set, std::uint8_t race,
                                     const TClassLevels& classes, std::int8_t dex);
// The same into a list kept from before. Held to the book (book rules), the class tables are
// read at most at the last level of ABILITY.TBL table 118 and each skill is held to its
// ceiling there.
void ThiefSkills(const TTableSet& set, std::uint8_t race, const TClassLevels& classes,
                 std::int8_t dex, TList<TThiefSkillRecord>& listed, bool held_to_the_book = false);
// ThiefSkills step by step, so that the part of the classes and the race can be kept: each
// skill's best class figure (below any real one, -1000, for a skill no class has) with the
// adjustments added so far, and when held to the book the ceilings that hold it at the end.
struct TThiefSkillSums {
  std::array<std::int16_t, 8> Skills{};
  bool Held = false;
  std::array<std::int16_t, 8> Ceilings{};
};
TThiefSkillSums ClassThiefSkills(const TTableSet& set, const TClassLevels& classes,
                                 bool held_to_the_book = false);
// The adjustments of ABILITY.TBL table 104 and table 111; the sums wrap at 16 bits, so the
// order they are added in does not matter.
void AddDexterityToThiefSkills(const TTableSet& set, std::int8_t dex, TThiefSkillSums& sums);
void AddRaceToThiefSkills(const TTableSet& set, std::uint8_t race, TThiefSkillSums& sums);
// The skills above 0, held to their ceilings.
void ListThiefSkills(const TThiefSkillSums& sums, TList<TThiefSkillRecord>& listed);
// "Thief Skills: PP 35%, OL 29%."; empty text when there is none. With the armour they work
// only out of (book rules): "Thief Skills (only out of chain mail): PP 35%, OL 29%.".
Text ThiefSkillsText(const TList<TThiefSkillRecord>& skills, std::string_view only_out_of = {});
Text ThiefSkillsText(const TTableSet& set, std::uint8_t race, const TClassLevels& classes,
                     std::int8_t dex);
// The thief-skills line of ThiefSkillsText as a plain line of the sheet; none when it is empty.
void WriteThiefSkills(const TList<TThiefSkillRecord>& skills, std::string_view only_out_of,
                      TSheet& sheet);

}  // namespace vellicor
