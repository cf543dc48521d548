// The race and class catalogue: the three rules files, the names of races and classes, the
// class records and the fixed label tables, and the class selection of a character.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/tables.h"
#include "engine/text.h"

namespace vellicor {

constexpr int kRaceCount = 18;
constexpr int kClassCount = 14;
constexpr int kAlignmentCount = 9;
constexpr int kCombinationLines = 27;  // the lines of MULTICLS.TBL table 503

// Class numbers that carry rules of their own.
enum ClassNo : std::uint8_t {
  kFighter = 1,
  kPaladin = 2,
  kCleric = 3,
  kDruid = 4,
  kRanger = 5,
  kBarbarian = 6,
  kCavalier = 7,
  kLastThief = 14,  // the thief as the last class of a multi-class combination
};

// One class of the catalogue, from ABILITY.TBL table 115.
struct TClassInfo {
  ShortString<15> Name;
  ShortString<2> Abbrev;      // printed before the level in the header line
  std::uint8_t SaveGroup = 0;  // saving throws are in ABILITY.TBL table 120 + SaveGroup
  std::uint8_t MinLevel = 0;   // lowest and highest level of the class chosen alone
  std::uint8_t MaxLevel = 0;
  std::uint8_t PriestList = 0;   // 1 clerical, 2 druidical, 0 none
  std::uint8_t WizardList = 0;   // 3 magical, 4 illusionist, 0 none
  std::uint8_t MagicColumn = 0;  // the field of a magic-item row that permits this class
  std::array<bool, kAlignmentCount + 1> Alignments{};  // [1..9]: the class allows alignment k
};

// One (class, level) pair; class 0 is an empty pair.
struct TClassLevel {
  std::uint8_t ClassNo = 0;
  std::uint8_t Level = 0;
};

// Up to three (class, level) pairs. Pair 1 is always used; used pairs come first.
struct TClassLevels {
  std::array<TClassLevel, 3> Pairs{};

  TClassLevel& operator[](int i) { return Pairs[static_cast<std::size_t>(i)]; }
  const TClassLevel& operator[](int i) const { return Pairs[static_cast<std::size_t>(i)]; }
};

// The three rules files, loaded once and read by nearly every rule.
extern TTableFile AbilityFile;
extern TTableFile ClassesFile;
extern TTableFile MultiClsFile;

// Index 1..18, 1..14 and 1..9 (entry 0 unused).
extern std::array<ShortString<24>, kRaceCount + 1> RaceNames;
extern std::array<TClassInfo, kClassCount + 1> ClassInfos;
extern std::array<ShortString<15>, kAlignmentCount + 1> AlignmentNames;
// Index 0..12 and 0..7.
extern std::array<ShortString<3>, 13> UndeadLabels;
extern std::array<ShortString<4>, 8> ThiefSkillLabels;

// Loads ABILITY.TBL, CLASSES.TBL and MULTICLS.TBL from a folder ("." the working directory)
// and fills the names, the class records and the label tables.
void LoadCharacterRules(const std::string& dir = ".");
// Releases the three files.
void FreeCharacterRules();

// The number of used pairs, 1 to 3.
std::uint8_t ClassCount(const TClassLevels& classes);

// The class record of a class number; class numbers outside 1..14 are a table-data error of
// whatever named them, reported with that file and table.
const TClassInfo& ClassInfoOf(std::uint8_t class_no, const TTableFile& named_by, int table);

// One line of MULTICLS.TBL table 503: a class combination and the races that may take it.
struct TCombination {
  int Line = 0;  // 1 to 27
  TClassLevels Classes;  // levels 0
  Text Name;             // the text the dialog lists, e.g. "Fighter/Thief"
  std::array<bool, kRaceCount + 1> Races{};  // [1..18]
};

// The 27 lines of table 503, in order.
std::vector<TCombination> Combinations();
// The lines that a race may take, in order.
std::vector<TCombination> CombinationsFor(std::uint8_t race);

// True when one of the first `pairs` classes is a warrior (class 1, 2, 5, 6 or 7). Exceptional
// strength looks at the used pairs, the constitution column at all three.
bool HasWarriorClass(const TClassLevels& classes, int pairs);

}  // namespace vellicor
