// A table set: the eight table files and what is worked out from them once at load.
//
// Every rule that reads tables takes the set it reads. A set is loaded whole (LoadTableSet in
// sheet/loadtables.h) or file by file by the subsystems' own load steps, which also work out
// their part of the records below; tests build sets from fixtures the same way.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/tables.h"
#include "engine/text.h"
#include "tableset/keyed.h"
#include "tableset/records.h"
#include "tableset/rolllines.h"

namespace vellicor {

// The eight files, in the order of start-up.
enum TableFileId : int {
  kAbilityTbl,
  kClassesTbl,
  kMultiClsTbl,
  kSwordsTbl,
  kSpellsTbl,
  kMagicTbl,
  kGearTbl,
  kNamesTbl,
  kTableFileCount
};
inline constexpr std::array<const char*, kTableFileCount> kTableFileNames = {
    "ABILITY.TBL", "CLASSES.TBL", "MULTICLS.TBL", "SWORDS.TBL",
    "SPELLS.TBL",  "MAGIC.TBL",   "GEAR.TBL",     "NAMES.TBL"};

struct TTableSet {
  TTableFile AbilityFile;   // ABILITY.TBL: abilities, races, classes, turning, psionics
  TTableFile ClassesFile;   // CLASSES.TBL: the levels of each class
  TTableFile MultiClsFile;  // MULTICLS.TBL: combinations, their levels, race limits
  TTableFile SwordsFile;    // SWORDS.TBL: intelligent swords
  TTableFile SpellsFile;    // SPELLS.TBL: spell lists
  TTableFile MagicFile;     // MAGIC.TBL: magic items
  TTableFile GearFile;      // GEAR.TBL: mundane equipment, item chances, appearance
  TTableFile NamesFile;     // NAMES.TBL: names

  // The catalogue (LoadCharacterRules): index 1..18 and 1..14 (entry 0 unused), and the 27
  // lines of MULTICLS.TBL table 503 in order (line j at index j - 1).
  std::array<ShortString<24>, kRaceCount + 1> RaceNames;
  TClassInfos ClassInfos;
  std::vector<TCombination> Combinations;
  // The load of MULTICLS.TBL they were read from (ReadCombinations); 0 for a set filled
  // otherwise. CombinationLine reads the file itself for any other.
  std::uint64_t CombinationsLoad = 0;
  // SpellCounts[type][level]: the number of spells in SPELLS.TBL table 100 x type + level
  // (levels 1 to 7, and 8 and 9 for magical spells; the other entries are 0) (LoadSpells).
  std::array<std::array<std::uint8_t, 10>, 5> SpellCounts{};
  // The figures of each line of MAGIC.TBL, by line index, and the load of the file they were
  // read from (LoadMagicTable). For a file loaded otherwise since, the rows are read each time.
  std::vector<TMagicRowFigures> MagicFigures;
  std::uint64_t MagicFiguresLoad = 0;
  // With them, the lines that the rolls of its tables reach, by table number from MagicRollLow
  // on; a table past these slots is rolled on the file.
  std::int32_t MagicRollLow = 0;
  std::vector<TRollLines> MagicRolls;
  // The lines that the rolls of SWORDS.TBL table 902 reach and what each of those lines gives
  // (by line index; the others are left blank), and the load of the file they were read from
  // (LoadSwords). For a file loaded otherwise since, the rows are read each time.
  TRollLines SwordAlignmentRolls;
  std::vector<TSwordAlignmentRow> SwordAlignmentRows;
  std::uint64_t SwordAlignmentLoad = 0;
  // The spells of each list of SPELLS.TBL in table order, as picks reach them: those of table
  // 100 x type + level from SpellForms[SpellFirst[type][level]], SpellCounts[type][level] of
  // them, with their names in SpellNames (followed by TNameList::kPadding bytes that may be
  // read past the last); and the load of the file they were read from
  // (LoadSpells). For a file loaded otherwise since, the lines are read each time.
  std::array<std::array<std::uint32_t, 10>, 5> SpellFirst{};
  std::vector<TSpellForms> SpellForms;
  std::string SpellNames;
  std::uint64_t SpellFormsLoad = 0;
  // The spells of each class by level and its caster types (index 1..14), read by LoadSpells
  // from the CLASSES.TBL and ABILITY.TBL loaded before it, and the loads of those two files. For
  // files loaded otherwise since, or a level past those kept, the rows are read each time.
  std::array<TClassSpells, kClassCount + 1> ClassSpells;
  std::uint64_t ClassSpellsClassesLoad = 0;
  std::uint64_t ClassSpellsAbilityLoad = 0;
  // GEAR.TBL tables 701 to 704 by roll, and the load of the file they were read from
  // (LoadSheetTables). For a file loaded otherwise since, the tables are rolled on the file.
  std::array<TAppearanceTable, 4> AppearanceTables;
  std::uint64_t AppearanceTablesLoad = 0;
  // Keyed tables that every character reads, by key (LoadSheetTables): GEAR.TBL 601 by
  // effective level and 611 (the item chances) by class; ABILITY.TBL 111 by race, 112 by
  // class, 104 by dexterity and 105 by constitution; CLASSES.TBL 300 + class by level (index:
  // the class number).
  TKeyedNumbers GearValuesByLevel;
  TKeyedNumbers ItemChancesByClass;
  TKeyedNumbers RaceArmour;
  TKeyedNumbers ArmourLimitsByClass;
  TKeyedNumbers DexterityArmourClass;
  TKeyedNumbers ConstitutionHitPoints;
  std::array<TKeyedNumbers, kClassCount + 1> ClassLevelFigures;
  // The figures of every score -128 to 127 of the abilities 0 (exceptional strength) to 7, at
  // 256 x ability + 128 + score, and the load of ABILITY.TBL they were read from
  // (ReadAbilityFigures). For a file loaded otherwise since, the rows are read each time.
  std::vector<TScoreFigures> AbilityFigures;
  std::uint64_t AbilityFiguresLoad = 0;
  // Read with them: the rows of table 111 by race (1..18) and of table 112 by class (1..14).
  std::array<TScoreLimits, kRaceCount + 1> RaceLimits{};
  std::array<TScoreLimits, kClassCount + 1> ClassLimits{};
  // The classes (bit k: class k) that the row of each key of GEAR.TBL tables 603 and 604
  // permits, by key (entry 0 unused), and the load of the file they were read from
  // (LoadSheetTables). For a file loaded otherwise since, or a table that could not be read
  // whole, the rows are read each time.
  std::array<std::vector<std::uint16_t>, 2> WeaponKeyClasses;
  std::uint64_t WeaponKeyClassesLoad = 0;
  // Read with them: the weapon's name of each key's row, in place in the file's text.
  std::array<std::vector<std::string_view>, 2> WeaponKeyNames;
  // The number of names in NAMES.TBL table 501 (LoadSheetTables).
  std::int16_t NameCount = 0;
  // Those names, and the load of the file they were read from (LoadSheetTables). For a file
  // loaded otherwise since, a name is read from the file.
  TNameLines Names;
  std::uint64_t NamesLoad = 0;
  // True when no file of the set holds a byte above 127, so that no text of a character needs
  // an RTF escape (LoadTableSet). False, the safe answer, for a set filled otherwise.
  bool Ascii = false;

  [[nodiscard]] TTableFile& File(TableFileId id);
  [[nodiscard]] const TTableFile& File(TableFileId id) const;
};

// Loads one file of a set from a folder ("" or "." the working directory). A missing or
// unreadable file raises RunError, as LoadTableFile does.
void LoadSetFile(TTableSet& set, TableFileId id, const std::string& dir);

}  // namespace vellicor
