// What the checker works out from the data before it judges them: the catalogue as the rules
// read it, and everything the rules can ask of the tables for the characters that can be
// generated.
//
// The catalogue is read with the rules' own readers, row by row, so that a row that is missing
// or broken leaves only its own entry unknown; everything else follows the rules' functions.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "check/context.h"
#include "tableset/records.h"

namespace vellicor::check {

// One class of ABILITY.TBL table 115.
struct TClassEntry {
  bool Known = false;     // the table has a row for it
  int Line = 0;           // 0-based line of its row
  int AlignmentMask = 0;  // bit k: alignment k allowed
  std::string Name;       // field 1 whole, for messages (the class record keeps 15 characters)
};

// One line of MULTICLS.TBL table 503.
struct TComboLine {
  TCombination Combination;  // as the rules read it (Line is 1..27)
  int FileLine = 0;          // 0-based line of the file
  int Count = 1;             // the used pairs
  std::string Text;          // field 4, or "line N" when it is empty
  bool Offered = false;      // some race may take it
  int SameAs = 0;            // the first line with the same three classes: the one the levels use
  bool Usable = false;       // classes and layout fit, so levels can be worked out

  [[nodiscard]] int Number() const { return Combination.Line; }
  [[nodiscard]] int ClassNo(int pair) const { return Combination.Classes[pair].ClassNo; }
};

struct TCatalogue {
  TClassInfos Infos{};  // as ReadClassInfo gives them; default records for unknown classes
  std::array<TClassEntry, kClassCount + 1> Classes{};
  std::array<std::string, kRaceCount + 1> RaceNames{};
  std::vector<TComboLine> Combos;  // the lines of table 503 in order, up to 27

  // "Fighter", or "class 3" when the class is unknown or has no name.
  [[nodiscard]] std::string ClassName(int c) const;
  // "class 3 (Cleric)", or "class 3".
  [[nodiscard]] std::string ClassLabel(int c) const;
  [[nodiscard]] std::string RaceName(int r) const;
  // "a half-elf Fighter/Thief".
  [[nodiscard]] std::string WhoRaceCombo(int race, int combo) const;
};

// One choice of the walk over every race, allowed line and level position.
struct TSelection {
  int Race = 0;
  int Combo = 0;  // index into TCatalogue::Combos
  int Position = 0;
  TClassLevels Classes;  // at the levels ChooseLevels gives
  int Effective = 0;
};

// The range of every score a race and class combination can end with.
struct TRanges {
  std::array<int, 8> Lo{};  // 1 Str .. 6 Chr, 7 Cms
  std::array<int, 8> Hi{};
};

// Where the need for a spell list comes from.
struct TSpellNeed {
  TableFileId File;
  int Line;  // 0-based
  int Table;
  std::string Who;
};

// A distinct set of classes that some race may take, for magic items and swords.
struct TParty {
  TClassLevels Classes;  // levels 0
  int Count = 1;
  std::string Text;
  int CasterTypes = 0;             // bit t: caster type t
  int AlignmentMask = 0;           // alignments all its classes allow
  std::array<bool, 9> Category{};  // category m is rolled for it
};

// Everything the rules can ask for.
struct TDemands {
  std::vector<TSelection> Selections;
  std::map<std::pair<int, int>, int> BestEffective;  // (race, combo) -> highest effective level
  std::map<std::pair<int, int>, TRanges> Ranges;     // (race, combo)
  std::array<TKeySet, kClassCount + 1> LevelKeys;    // the levels of each class
  TKeySet EffectiveKeys;
  TKeySet TurningKeys;
  std::map<std::pair<int, int>, TSpellNeed> SpellNeeds;  // (caster type, spell level)
  std::set<std::pair<int, int>> TooMany;  // (row, spell level) reported for too many spells
  std::vector<TParty> Parties;

  void NeedSpells(int type, int level, const TSpellNeed& origin) {
    SpellNeeds.try_emplace({type, level}, origin);
  }
};

constexpr std::array<const char*, 5> kCasterNames = {"", "clerical", "druidical", "magical",
                                                     "illusionist"};

}  // namespace vellicor::check
