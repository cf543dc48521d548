// Equipment: the mundane gear values, the carried magic items, the armour class and the list
// of mundane equipment with the movement rate.
#pragma once

#include <array>
#include <cstdint>

#include "engine/text.h"
#include "items/magic.h"
#include "rules/catalogue.h"

namespace vellicor {

// The mundane gear of a character, as numbers.
struct TGearValues {
  std::int8_t Armour = 0;   // points by which the armour improves armour class 10; 0 none
  std::int8_t Shields = 0;  // mundane shields, 0 or 1
  std::int8_t Weapons = 0;  // mundane weapons still to be drawn
  std::int8_t Missile = 0;  // above 0 a missile weapon may come; 3 or more: silver ammunition
};

constexpr int kMaxItems = 20;

// The equipment of one character during one generation.
struct TEquipment {
  TGearValues Gear;
  std::array<TMagicItem, kMaxItems + 1> Items;  // numbered 1..20; entry 0 unused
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
  Text Equipment;  // each entry followed by ", "
  std::int8_t DexAdjust = 0;
  std::int8_t ArmourClass = 0;
  std::int8_t ArmourClassNoShield = 0;
  std::int8_t ArmourType = 0;
  std::uint8_t Movement = 0;
};

// Rolls the mundane gear values for the character's level, held within its classes' limits.
void RollGearValues(const TTableSet& set, std::uint8_t race, const TClassLevels& classes,
                    TGearValues& gear);
// The item loop: categories 8 down to 1, each with its chance, keeping the best armour, shield
// and protective items.
void RollCarriedItems(const TTableSet& set, const TClassLevels& classes, TEquipment& equip);
// Both armour classes and the armour type.
void ComputeArmourClass(const TTableSet& set, const TClassLevels& classes, std::int8_t dex,
                        TEquipment& equip);
// The mundane armour, shield, weapons, missile weapon, launchers and ammunition, and the
// movement rate.
void ChooseEquipment(const TTableSet& set, const TClassLevels& classes, TEquipment& equip);

}  // namespace vellicor
