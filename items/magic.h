// Magic items: one item rolled on the tables of MAGIC.TBL, with class permissions, a value cap
// by level, chained sub-tables, name prefixes, charges and spell scrolls.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/tables.h"
#include "engine/text.h"
#include "record/record.h"
#include "rules/catalogue.h"
#include "rules/choicecache.h"
#include "tableset/tableset.h"

namespace vellicor {

// One carried magic item. An empty Name means that there is no item.
struct TMagicItem {
  Text Name;  // the item as the sheet shows it
  // The figures follow one another without gaps, so that a new item is set up in few stores.
  std::int32_t GpValue = 0;    // gold value, tested against the level cap
  std::int16_t XpValue = 0;    // experience value; for a spell scroll the sum of its spell levels
  std::int16_t Charges = 0;    // for the record: shown after the name when above 0
  std::int8_t AcBonus = 0;     // armour-class bonus of a protective item
  std::int8_t ArmourType = 0;  // the armour type shown for worn armour
  // The protection is a base armour class, as bracers give (MAGIC.TBL field 24).
  bool BaseArmourClass = false;
  // For the character's record: what the name shows of the item, with Charges.
  std::uint8_t Category = 0;  // the category it was rolled for (set by the equipment steps)
  bool Cursed = false;        // marked " *"
  // The spells of a spell scroll; none for any other item. Held apart, so that the items a
  // character has room for cost little to set up and tear down.
  std::optional<TScrollRecord> Scroll;
};

// The gold value an item may have per effective level of the character.
constexpr std::int32_t ValueCapPerLevel = 3000;

// Loads MAGIC.TBL from a folder ("." the working directory) into the set.
void LoadMagicTable(TTableSet& set, const std::string& dir = ".");
// Reads the figures of every line of the set's MAGIC.TBL as loaded (LoadMagicTable does).
void WorkOutMagicFigures(TTableSet& set);

// What field 12 of an item row says comes after the row.
struct TItemCode {
  enum Kind {
    kEnd,     // empty, or "*" and anything but "**" and "***": the item is complete
    kScroll,  // "**": a spell scroll of the row's charges
    kMark,    // "***": the name is marked " *"
    kPrefix,  // "N*": a name prefix rolled on table N
    kNext,    // "N": the item goes on on table N (0 ends it)
  } What = kEnd;
  std::string_view Number;  // kPrefix and kNext: the text of N
  std::int16_t Table = 0;   // kPrefix and kNext: N by the number rule
};
TItemCode ReadItemCode(std::string_view field);
// The figures an item takes from a row (TTableSet::MagicFigures), as RollMagicItem reads them.
TMagicRowFigures ReadMagicRowFigures(const TRow& row);

// A row that is never given: field 2 holds a number above 0.
bool NeverGiven(const TRow& row);
// A class permits an item row when the row's field in the class's magic-item column is empty
// or holds a number above 0.
bool ClassPermitsItem(const TClassInfo& info, const TRow& row);
// The classes of a character permit an item row when one of them does; a thief as the third
// class decides alone.
bool ClassesPermitItem(const TClassInfos& infos, const TClassLevels& classes, const TRow& row);

// The level of a scroll's spell from a roll of its level dice: held to 1..9, and to 7 at most
// for the caster types other than magical.
std::uint8_t ScrollSpellLevel(std::uint8_t type, std::int16_t rolled);

void ClearMagicItem(TMagicItem& item);
void CopyMagicItem(const TMagicItem& source, TMagicItem& target);

// Rolls one item starting on the given table, following the rows' codes from table to table.
// A refused item (a row never given, no class permitted, a value above the cap, a scroll
// without a caster type or spells) leaves the record cleared.
void RollMagicItem(const TTableSet& set, std::int16_t table, const TClassLevels& classes,
                   TMagicItem& item);

// The limits of the classes (TItemLimits).
TItemLimits ItemLimitsOf(const TTableSet& set, const TClassLevels& classes);
// RollMagicItem with the limits of the classes.
void RollMagicItem(const TTableSet& set, std::int16_t table, const TClassLevels& classes,
                   const TItemLimits& limits, TMagicItem& item);

// Makes the item a spell scroll of `spells` spells of one of the character's caster types, with
// the level dice of the row: the type is chosen again until one of the character's comes up.
// Returns false before any draw, leaving the item as it was, when none of the classes has a
// caster type of 1 to 4 or the scroll would hold no spell.
bool MakeSpellScroll(const TTableSet& set, const TClassLevels& classes, TMagicItem& item,
                     std::uint8_t spells, std::string_view row);

// Appends " *" to the item's name.
void MarkMagicItem(TMagicItem& item);

}  // namespace vellicor
