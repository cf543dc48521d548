// What a character's block takes from its choice alone (the race, the classes and their
// levels) worked out once and kept for every character of that choice: the class records and
// level titles, the header's class text, the scores' rules, the hit dice, the gear's limits, the
// THAC0, the classes' saving throws, turning undead and the thief skills of the classes and the
// race, with the finished texts of their lines; and the item limits and chances of the carried
// items.
//
// The cache belongs to whoever rolls one character after another (the command-line tool's run,
// a front's session) and is handed to RollCharacter through TRollOptions; a roll without one
// works every figure out anew and gives the same record.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/text.h"
#include "record/record.h"
#include "rules/abilities.h"
#include "rules/armour.h"
#include "rules/bookrules.h"
#include "rules/catalogue.h"
#include "rules/hitpoints.h"
#include "rules/saves.h"
#include "tableset/tableset.h"

namespace vellicor {

// The saving throws at one constitution, and their line.
struct TSavesLine {
  TSavesRecord Saves{};
  std::string Line;  // SavingThrowsText
};

// The thief skills at one dexterity, and their line when it names no armour.
struct TThiefSkillsLine {
  TList<TThiefSkillRecord> Skills;
  std::string Line;  // ThiefSkillsText: empty when there is none
};

// What decides whether a character may be given an item, worked out once for all its items:
// the value cap, and the magic-item columns of the classes that count.
struct TItemLimits {
  std::int32_t Cap = 0;
  std::uint64_t Columns = 0;  // as bits of TMagicRowFigures::PermittingFields; 0: ask each row
};

// What the carried items take from the choice: the item limits, and the chance of each item
// category 1 to 8 (the best of the classes' times the effective level), read from the load of
// GEAR.TBL kept with them (0: none yet).
struct TCarriedItemFigures {
  std::uint64_t GearLoad = 0;
  TItemLimits Limits;
  std::array<std::int16_t, 8> Chances{};
};

// The figures of one choice. Those that depend on a score as well are worked out the first time
// the score comes up with the choice.
class TChoiceFigures {
 public:
  // Works the figures out; a table-data error goes to the caller.
  TChoiceFigures(const TTableSet& set, std::uint8_t race, const TClassLevels& classes,
                 const TBookRules& book);

  TList<TClassRecord> Classes;  // DescribeClasses with AddLevelTitles
  Text ClassLevel;              // ClassLevelText
  Text LevelTitles;             // LevelTitlesText
  std::int8_t Thac0 = 0;        // BestThac0
  TList<TTurningRecord> Turning;
  Text TurningLine;  // TurningUndeadText
  THitDice HitDice;  // HitDiceOf
  TGearLimits Gear;  // GearLimitsOf
  // The scores' rules (WorkOutScoreRules), when the set's rows for them were read at load.
  bool HasScoreRules = false;
  TScoreRules ScoreRules;
  // Set by the equipment rules, which stand above this layer, the first time they need it.
  TCarriedItemFigures CarriedItems;

  const TSavesLine& SavesAt(std::int8_t con);
  // Reads ABILITY.TBL table 104 the first time: a table-data error goes to the caller.
  const TThiefSkillsLine& ThiefSkillsAt(const TTableSet& set, std::int8_t dex);

 private:
  // One slot a score value (-128 to 127), 0 for none yet, else the index in the list plus 1.
  using TScoreSlots = std::array<std::uint16_t, 256>;
  static std::size_t SlotOf(std::int8_t score) {
    return static_cast<std::size_t>(static_cast<std::uint8_t>(score));
  }

  std::uint8_t race_ = 0;
  bool by_full_steps_ = false;
  TSavesRecord class_saves_{};    // ClassSavingThrows
  TThiefSkillSums thief_skills_;  // the classes' and the race's part
  TScoreSlots saves_slots_{};     // by constitution
  std::vector<TSavesLine> saves_;
  TScoreSlots thief_slots_{};  // by dexterity
  std::vector<TThiefSkillsLine> thief_;
};

// The figures of the choices met lately, for one table set at a time. A set loaded anew (its
// files' load serial numbers differ) empties it; so does a choice past the most it keeps, a
// bound far above the choices of one level position.
class TChoiceCache {
 public:
  static constexpr std::size_t kMostChoices = 512;

  // The figures of a choice under the book's switches, worked out now if they are not kept;
  // none for a set whose files were never loaded, or when working them out meets a table-data
  // error (the roll then meets it where it always has). Valid until the next call.
  TChoiceFigures* Find(const TTableSet& set, std::uint8_t race, const TClassLevels& classes,
                       const TBookRules& book);
  // The choices kept.
  [[nodiscard]] std::size_t Size() const { return figures_.size(); }
  void Clear();

 private:
  static constexpr std::size_t kSlots = 2 * kMostChoices;  // a power of two
  struct TSlot {
    std::uint64_t Key = 0;
    std::uint32_t Index = 0;  // in figures_, plus 1; 0 for an empty slot
  };

  std::uint64_t ability_load_ = 0;
  std::uint64_t classes_load_ = 0;
  std::vector<TSlot> slots_;
  std::vector<std::unique_ptr<TChoiceFigures>> figures_;
};

}  // namespace vellicor
