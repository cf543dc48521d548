// The character as data: every figure of a character's block in a field of its own.
//
// The writers of the block fill a record, when they are given one, from the values they write
// at the moment they write them, so the record and the block always agree and nothing is rolled
// twice. A record is plain data: a front keeps the records of its characters and writes them
// out as JSON or Markdown (record/export.h).
//
// Texts hold the bytes the sheet shows: Windows-1252, and a text from the tables may carry RTF
// control words. Lines, the one exception, holds the plain-text rendering of the block. The
// writers of JSON and Markdown turn every text into UTF-8 plain text.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vellicor {

// A number with the name the sheet gives it: a race or an alignment.
struct TNamedRecord {
  int Number = 0;
  std::string Name;
};

// One class of the character.
struct TClassRecord {
  std::uint8_t ClassNo = 0;  // 1..14
  std::string Name;          // from ABILITY.TBL table 115
  std::string Abbrev;        // as the header line shows it before the level
  std::uint8_t Level = 0;
  std::string Title;  // the level title
};

// One ability score and the adjustment figures the ability line shows in parentheses after it.
struct TScoreRecord {
  std::int8_t Score = 0;
  std::string Adjustment;  // e.g. "+1/+3" or "+5%/+10%"; empty when the line shows none
};

// The seven scores in the order of TAbilities: index 1 Str ... 7 Cms (index 0 unused), and
// exceptional strength.
struct TAbilitiesRecord {
  std::array<TScoreRecord, 8> Scores{};
  std::int8_t StrPercent = 0;  // 1..100 (shown "00"), 0 none
};

// The five saving throws in the order of the sheet: poison, petrification, wands, breath,
// spells.
using TSavesRecord = std::array<std::int8_t, 5>;

// The spells of one spell level.
struct TSpellLevelRecord {
  std::uint8_t Level = 0;
  std::vector<std::string> Spells;  // in the order listed, repeats kept
};

// The spells of a spell scroll; caster type 0: the item is no scroll.
struct TScrollRecord {
  std::uint8_t CasterType = 0;  // 1 clerical, 2 druidical, 3 magical, 4 illusionist
  std::vector<TSpellLevelRecord> Levels;
};

// A primary ability (with its range) or an extraordinary power (with its uses per day).
struct TSwordPowerRecord {
  std::string Text;
  std::uint8_t Amount = 0;
};

// What an intelligent sword's line shows after its name.
struct TSwordRecord {
  std::uint8_t Intelligence = 0;
  std::uint8_t Ego = 0;
  TNamedRecord Alignment;
  std::string Communication;                 // e.g. "semi-empathic"; empty when the line shows none
  std::vector<std::string> Languages;        // as listed after "speaks "; empty when it lists none
  std::vector<TSwordPowerRecord> Abilities;  // ranges in inches
  std::vector<TSwordPowerRecord> Powers;     // uses per day
  bool HasPurpose = false;
  std::string Purpose;       // the special purpose
  std::string PurposePower;  // the special-purpose power
};

// Where a carried item is listed.
enum class TItemPlace : std::uint8_t { kCarried, kArmour, kShield };

// One carried magic item, in the order of the sheet.
struct TItemRecord {
  std::string Name;           // as the sheet shows it, with prefix, mark and charges
  std::uint8_t Category = 0;  // 1..8, the table 300 + category of MAGIC.TBL it was rolled on
  TItemPlace Place = TItemPlace::kCarried;
  bool Cursed = false;       // marked " *"
  std::int16_t Charges = 0;  // shown in parentheses when above 0
  TScrollRecord Scroll;
  std::optional<TSwordRecord> Sword;  // set for an intelligent sword
};

struct TPsionicsRecord {
  std::int16_t Strength = 0;  // attack/defense points
  std::string AttackModes;
  std::string DefenseModes;
  std::vector<std::string> Devotions;  // in the order drawn
  std::vector<std::string> Sciences;
};

struct TThiefSkillRecord {
  std::string Skill;  // the sheet's label: PP, OL, F/RT, MS, HS, HN, CW, RL
  std::int16_t Percent = 0;
};

struct TTurningRecord {
  std::string Undead;  // the sheet's label: Skl, Zom, ... SPE
  std::string Result;  // the table's text: a number, "T", "D" ...
};

// The spells memorised on one side of one class.
struct TSpellSectionRecord {
  std::uint8_t ClassNo = 0;
  std::uint8_t CasterType = 0;     // 1 clerical, 2 druidical, 3 magical, 4 illusionist
  std::uint8_t FailureChance = 0;  // per cent, clerical side with a wisdom below 13; else 0
  std::vector<TSpellLevelRecord> Levels;
};

// What a front chose: the line of MULTICLS.TBL table 503 and the level position (0 unknown).
// GenerateCharacter leaves them to the front.
struct TChoiceRecord {
  int Race = 0;
  int Line = 0;
  int Position = 0;
};

// One generated character.
struct TCharacterRecord {
  TChoiceRecord Choices;
  std::string Name;
  TNamedRecord Race;
  TNamedRecord Alignment;
  std::vector<TClassRecord> Classes;
  std::int8_t ArmourClass = 0;
  std::int8_t ArmourClassNoShield = 0;
  std::int8_t ArmourType = 0;
  std::uint8_t Movement = 0;  // inches
  std::int8_t Thac0 = 0;
  std::uint16_t HitPoints = 0;
  TAbilitiesRecord Abilities;
  TSavesRecord Saves{};
  std::string Appearance;
  std::vector<std::string> Equipment;  // the mundane equipment, entry by entry
  std::vector<TItemRecord> Items;
  std::optional<TPsionicsRecord> Psionics;  // set for a psionic character
  std::vector<TThiefSkillRecord> ThiefSkills;
  std::vector<TTurningRecord> Turning;
  std::vector<TSpellSectionRecord> Spells;
  // The block's lines in plain text (still Windows-1252), without the empty line that opens it.
  std::vector<std::string> Lines;
  std::string RtfBlock;  // stand-in: the block as the generator wrote it, for record/render.h
};

}  // namespace vellicor
