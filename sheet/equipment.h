// Equipment: the mundane gear values, the carried magic items, the armour class and the list
// of mundane equipment with the movement rate.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text.h"
#include "items/magic.h"
#include "record/record.h"
#include "rules/armour.h"
#include "rules/bookrules.h"
#include "rules/catalogue.h"
#include "rules/choicecache.h"
#include "tableset/tableset.h"

namespace vellicor {

// The mundane gear of a character, as numbers.
struct TGearValues {
  std::int8_t Armour = 0;   // points by which the armour improves armour class 10; 0 none
  std::int8_t Shields = 0;  // mundane shields, 0 or 1
  std::int8_t Weapons = 0;  // mundane weapons still to be drawn
  std::int8_t Missile = 0;  // above 0 a missile weapon may come; 3 or more: silver ammunition
};

constexpr int kMaxItems = 20;

// The keys of the weapon draws: GEAR.TBL table 603 is keyed 1 to 3002, table 604 1 to 571,
// where the keys up to 266 are bows, up to 506 crossbows and up to 546 slings.
constexpr std::int16_t kWeaponKeys = 3002;
constexpr std::int16_t kMissileKeys = 571;
constexpr std::int16_t kLastBowKey = 266;
constexpr std::int16_t kLastCrossbowKey = 506;
constexpr std::int16_t kLastSlingKey = 546;
// The key of the sling that sling bullets come with.
constexpr std::int16_t kSlingKey = 540;

// A class may use a weapon row of table 603 or 604: its field holds exactly "1".
bool WeaponPermits(const TRow& row, std::uint8_t class_no);
// Reads which classes each key of tables 603 and 604 permits from the set's GEAR.TBL as
// loaded (TTableSet::WeaponKeyClasses; LoadSheetTables does).
void WorkOutWeaponPermits(TTableSet& set);

// The item slots of a character, numbered 1..kMaxItems (slot 0 unused). A character carries
// a few items, so a slot is set up only when it is first asked for and torn down only if it
// was: setting up all of them cost more than rolling some of the items.
class TItemSlots {
 public:
  TItemSlots() noexcept {}
  TItemSlots(const TItemSlots& other) { CopyFrom(other); }
  TItemSlots& operator=(const TItemSlots& other) {
    if (this != &other) {
      Reset();
      CopyFrom(other);
    }
    return *this;
  }
  ~TItemSlots() { Reset(); }

  TMagicItem& operator[](std::size_t k) {
    if (k >= built_) [[unlikely]]
      BuildTo(k);
    return slots_[k];
  }
  // A slot never asked for reads as no item.
  const TMagicItem& operator[](std::size_t k) const { return k < built_ ? slots_[k] : Blank(); }

 private:
  static const TMagicItem& Blank() {
    static const TMagicItem blank{};
    return blank;
  }
  // Out of line, so that the check of a slot stays small where the slots are read.
  [[gnu::noinline]] void BuildTo(std::size_t k) {
    for (; built_ <= k; ++built_)
      new (&slots_[built_]) TMagicItem;  // default-initialised: the name's bytes stay unset
  }
  void Reset() noexcept {
    for (std::size_t k = 0; k < built_; ++k) slots_[k].~TMagicItem();
    built_ = 0;
  }
  void CopyFrom(const TItemSlots& other) {
    for (; built_ < other.built_; ++built_) new (&slots_[built_]) TMagicItem(other.slots_[built_]);
  }

  union {
    TMagicItem slots_[kMaxItems + 1];
  };
  std::size_t built_ = 0;
};

// The equipment of one character during one generation.
struct TEquipment {
  TGearValues Gear;
  TItemSlots Items;
  std::uint8_t ItemCount = 0;
  std::uint8_t ArmourItem = 0;  // the item worn as armour, 0 none
  std::uint8_t ShieldItem = 0;  // the magic shield, 0 none
  std::uint8_t FirstSword = 0;  // the first and last item of the sword category, 0 none
  std::uint8_t LastSword = 0;
  bool HasArrows = false;
  bool HasBolts = false;
  bool HasSlingBullets = false;
  bool HasBow = false;
  bool HasCrossbow = false;
  bool HasSling = false;
  std::uint8_t ArmourName = 0;  // the name of the mundane armour drawn: 0 field 1, 1 field 2
  std::int8_t DexAdjust = 0;
  std::int8_t ArmourClass = 0;
  std::int8_t ArmourClassNoShield = 0;
  std::int8_t ArmourType = 0;
  std::uint8_t Movement = 0;
};

// Reads what the gear values, the armour limits and the armour class look up for every
// character (GEAR.TBL table 601, ABILITY.TBL tables 104, 111 and 112) into the set, tied to the
// files' loads.
void ReadGearFigures(TTableSet& set);

// Rolls the mundane gear values for the character's level, held within its classes' limits.
void RollGearValues(const TTableSet& set, std::uint8_t race, const TClassLevels& classes,
                    TGearValues& gear, const TBookRules& book = {});
// The same with the limits of the choice (GearLimitsOf): the same draws and values.
void RollGearValues(const TTableSet& set, const TClassLevels& classes, const TGearLimits& limits,
                    TGearValues& gear);
// The item loop: categories 8 down to 1, each with its chance, keeping the best armour, shield
// and protective items.
// Under book rules a single-class thief drops magic armour a thief may not wear (GEAR.TBL table
// 605), and a magic shield unless it is an assassin; and a race under 5 ft or under 100 lb
// (ABILITY.TBL table 113) is refused a magic weapon that GEAR.TBL table 606 bars to it, which
// then counts as an item its classes may not use.
// With the figures of the choice (CarriedItemFigures) those of the classes are not worked out
// again.
void RollCarriedItems(const TTableSet& set, const TClassLevels& classes, TEquipment& equip,
                      const TBookRules& book = {}, std::uint8_t race = 0,
                      const TCarriedItemFigures* figures = nullptr);
// What the item loop takes from the classes alone: their item limits and the chances of the
// categories. Reads GEAR.TBL table 611: a table-data error goes to the caller.
TCarriedItemFigures CarriedItemFiguresOf(const TTableSet& set, const TClassLevels& classes);
// The same kept with the figures of the choice, worked out the first time (and again for a
// GEAR.TBL loaded since).
const TCarriedItemFigures& CarriedItemFigures(const TTableSet& set, const TClassLevels& classes,
                                              TChoiceFigures& figures);
// Both armour classes and the armour type.
void ComputeArmourClass(const TTableSet& set, const TClassLevels& classes, std::int8_t dex,
                        TEquipment& equip);
// The mundane armour, shield, weapons, missile weapon, launchers and ammunition, and the
// movement rate; returns each piece of equipment in the order added.
TList<std::string> ChooseEquipment(const TTableSet& set, const TClassLevels& classes,
                                   TEquipment& equip);
// The same into a list kept from before, whose strings keep their room (TList). Under book
// rules a race under 5 ft or under 100 lb (ABILITY.TBL table 113) draws again a weapon that
// GEAR.TBL table 606 bars to it.
void ChooseEquipment(const TTableSet& set, const TClassLevels& classes, TEquipment& equip,
                     TList<std::string>& entries, std::uint8_t race = 0,
                     const TBookRules& book = {});

// The equipment as the sheet lists it: each entry followed by ", ", cut at 255 characters.
Text EquipmentText(const TList<std::string>& entries);
// The same without its last ", ", straight into the last run of the sheet: the text of the
// equipment line after "Equipment: ".
void WriteEquipment(const TList<std::string>& entries, TSheet& sheet);

// Book rules: the name of the armour worn (the magic armour's, else the mundane armour's as
// drawn; a value that draws no name by its first name), and its row of GEAR.TBL table 605, found
// by the start of the name with case ignored; no row when the table names no such armour.
struct TWornArmour {
  std::string_view Name;
  std::optional<TRow> Kind;
};
TWornArmour WornArmour(const TTableSet& set, const TEquipment& equip);

// Book rules: the name of the armour a multi-class thief wears that a thief may not, which its
// thief skills work only out of; empty for any other character.
std::string_view ThiefSkillsOnlyOutOf(const TTableSet& set, const TClassLevels& classes,
                                      const TEquipment& equip);

// Book rules: the movement rate is the lower of the race's base rate (ABILITY.TBL table 113)
// and the worn armour's (table 605; armour it does not name keeps the rate of table 602).
void MoveByRaceAndArmour(const TTableSet& set, std::uint8_t race, TEquipment& equip);

// Book rules: a monk's armour class and movement from the monk table (ABILITY.TBL table 117,
// by the monk's level): no armour and no dexterity adjustment. An item that gives a base armour
// class (MAGIC.TBL field 24: bracers) counts instead where it is better; other magic protection
// (rings, cloaks) adds.
void MonkByTheMonkTable(const TTableSet& set, const TClassLevels& classes, TEquipment& equip);
// Book rules: "Open Hand: 5/4 attacks, 2-7 damage." for a monk; empty text for any other.
Text OpenHandText(const TTableSet& set, const TClassLevels& classes);

}  // namespace vellicor
