// The records that a table set works out from its files at load, and the counts they rest on.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/dice.h"
#include "engine/text.h"

namespace vellicor {

constexpr int kRaceCount = 18;
constexpr int kClassCount = 14;
constexpr int kAlignmentCount = 9;
constexpr int kCombinationLines = 27;  // the lines of MULTICLS.TBL table 503

// One class of the catalogue, from ABILITY.TBL table 115.
struct TClassInfo {
  ShortString<15> Name;
  ShortString<2> Abbrev;       // printed before the level in the header line
  std::uint8_t SaveGroup = 0;  // saving throws are in ABILITY.TBL table 120 + SaveGroup
  std::uint8_t MinLevel = 0;   // lowest and highest level of the class chosen alone
  std::uint8_t MaxLevel = 0;
  std::uint8_t PriestList = 0;   // 1 clerical, 2 druidical, 0 none
  std::uint8_t WizardList = 0;   // 3 magical, 4 illusionist, 0 none
  std::uint8_t MagicColumn = 0;  // the field of a magic-item row that permits this class
  std::array<bool, kAlignmentCount + 1> Alignments{};  // [1..9]: the class allows alignment k
};

// The class records by class number 1..14 (entry 0 unused).
using TClassInfos = std::array<TClassInfo, kClassCount + 1>;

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

// The figures of a MAGIC.TBL row that an item takes from it, read once at load: what
// RollMagicItem would read from the row's text each time the row comes up.
struct TMagicRowFigures {
  enum TTimes : std::uint8_t {
    kAbsent,  // the field is empty: the figure stays as it was
    kPlain,   // the number itself
    kCharge,  // "*N": N for each charge
  };
  // Field 2 holds a number above 0: the row is never given.
  bool NeverGiven = false;
  // Bit k: field k of the row permits a class whose magic-item column it is (the field is
  // empty or holds a number above 0), for the fields below kPermitFields. A class whose column
  // lies past them is asked of the row itself.
  static constexpr int kPermitFields = 64;
  std::uint64_t PermittingFields = 0;
  TTimes Xp = kAbsent;
  TTimes Gp = kAbsent;
  std::int16_t XpValue = 0;
  std::int32_t GpValue = 0;
  bool HasCharges = false;
  bool HasAcBonus = false;
  bool HasArmourType = false;
  bool HasBaseArmourClass = false;
  bool BaseArmourClass = false;  // field 24: the protection is a base armour class (bracers)
  std::int8_t AcBonus = 0;
  std::int8_t ArmourType = 0;
  std::uint8_t Code = 0;       // TItemCode::Kind of field 12
  std::int16_t CodeTable = 0;  // and its table
  // The dice of the charges and of a scroll's spell levels (magical, other); one that is not
  // Compiled is read from the row's text again.
  TDice Charges;
  TDice MagicalScrollLevels;
  TDice OtherScrollLevels;
  // Field 1, the name: empty keeps the name as it was. In place in the file's text.
  std::string_view Name;
};

// A row of SWORDS.TBL table 902 as a sword's alignment roll reads it, read once at load: the
// owners it permits (bit k: its field for alignment k, 0 to 15, is "1") and the alignment it
// gives (the low byte of field 2).
struct TSwordAlignmentRow {
  std::uint16_t Owners = 0;
  std::uint8_t Alignment = 0;
};
// The owners TSwordAlignmentRow::Owners holds; an owner past them is asked of the row itself.
constexpr int kSwordOwnerBits = 16;

// The two forms of a spell of SPELLS.TBL, found once at load: each kept in
// TTableSet::SpellNames with the ", " that lists it after another spell before it, so that a
// pick is one copy.
struct TSpellForms {
  std::uint32_t Name = 0;  // where ", " and the name begin in SpellNames
  std::uint32_t NameSize = 0;
  std::uint32_t Reversed = 0;  // and the reversed form; ", " alone when there is none
  std::uint32_t ReversedSize = 0;
  bool ReversalHarms = false;  // field 3 is "1": the reversed form harms (book rules spare it)
};

// What one roll of an appearance table (GEAR.TBL 701 to 704) reaches, read once at load: the
// words of its row and whom they are barred for.
struct TAppearanceRoll {
  static constexpr std::uint32_t kFemale = 1u << 30;  // bits 1 to 18: the races barred
  static constexpr std::uint32_t kMale = 1u << 31;
  bool Found = false;  // false: the roll is looked up in the file (no row, or an error to raise)
  std::uint8_t Size = 0;
  std::uint16_t Begin = 0;  // the words: Size bytes of TAppearanceTable::Words from Begin on
  std::uint32_t Barred = 0;
};

// An appearance table as its rolls reach its rows: Rolls[v - 1] for a roll v of 1 and more.
struct TAppearanceTable {
  bool Found = false;  // false: the table is rolled on the file
  TDice Roll;
  std::vector<TAppearanceRoll> Rolls;
  std::string Words;
};

// The lines of a list of names back to back, read once at load: line k (from 1) ends where
// Ends[k - 1] says, and begins where the line before it ends.
struct TNameLines {
  std::string Text;
  std::vector<std::uint32_t> Ends;
};

// What the ability line shows beside one score, read once at load from the row of ABILITY.TBL
// table 100 + ability that the score reaches: what DescribeAbilities would read each time.
struct TScoreFigures {
  bool Found = false;           // false: the lookup of the score fails; it is made again to fail
  ShortString<15> Adjustment;   // e.g. "+1/+3"; empty when the line shows none
  std::int16_t Comeliness = 0;  // charisma (ability 6): the adjustment of Cms
};

// The adjustments and limits of the scores 1 (strength) to 6 (charisma) that a row of ABILITY.TBL
// table 111 (a race) or 112 (a class) gives, read once at load (ReadAbilityFigures).
struct TScoreLimits {
  bool Found = false;  // false: the lookup of the row fails; it is made again to fail
  std::array<std::int16_t, 7> Adjustment{};  // [1..6]
  std::array<std::int16_t, 7> Minimum{};
  std::array<std::int16_t, 7> Maximum{};
  std::int16_t StrengthPercentCap = 0;  // a race's
  std::int16_t Comeliness = 0;          // a race's adjustment of Cms
};

// The spells of one level row of a class in CLASSES.TBL, as read (fields 7 to 22, each in 8
// bits): clerical side [1..7], magical side [1..9].
struct TLevelSpells {
  std::array<std::uint8_t, 8> Clerical{};
  std::array<std::uint8_t, 10> Magical{};
};

// What a class casts by, read once: its caster types (ABILITY.TBL table 115, fields 5 and 6, as
// read: checked when used) and the spells of its levels (index level, 0 unused) up to the last
// level kept.
struct TClassSpells {
  std::uint8_t PriestList = 0;
  std::uint8_t WizardList = 0;
  std::vector<TLevelSpells> Levels;
};

// One line of MULTICLS.TBL table 503: a class combination and the races that may take it.
struct TCombination {
  int Line = 0;                              // 1 to 27
  TClassLevels Classes;                      // levels 0
  Text Name;                                 // the text the dialog lists, e.g. "Fighter/Thief"
  std::array<bool, kRaceCount + 1> Races{};  // [1..18]
};

}  // namespace vellicor
