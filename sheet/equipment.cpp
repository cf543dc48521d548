#include "sheet/equipment.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstring>
#include <string>

#include "engine/dice.h"
#include "engine/errors.h"
#include "engine/numbers.h"
#include "rules/bookrules.h"
#include "rules/levels.h"
#include "tableset/fields.h"

namespace vellicor {

namespace {

// Draws of table 603 or 604 refused in a row before the tables are taken to hold nothing the
// character may use.
constexpr int kMaxRefusedDraws = 10000;

// Works only for the newest item: the count falls by one, and the slot is cleared when it is next
// used.
void Drop(TEquipment& e, std::uint8_t n) { e.ItemCount = static_cast<std::uint8_t>(n - 1); }

// Puts item n in the place of item x and drops n.
void Replace(TEquipment& e, std::uint8_t x, std::uint8_t n) {
  // Slot x keeps its number, so ShieldItem or ArmourItem still points to the item that won.
  CopyMagicItem(e.Items[n], e.Items[x]);
  Drop(e, n);
}

// Categories arrive from 8 down to 1, so armour of category 6 is settled before the items of 5 and
// 3 are compared with it. n must equal ItemCount, since a refused item is removed by lowering the
// count.
void HandleItem(int category, TEquipment& e, std::uint8_t n) {
  TMagicItem& item = e.Items[n];
  TGearValues& g = e.Gear;
  switch (category) {
    case 7:
      // The item stands in for one mundane weapon; the value may fall below 0 here and is brought
      // back to 0 in ChooseEquipment.
      g.Weapons = Wrap8(g.Weapons - 1);
      if (e.FirstSword == 0) e.FirstSword = n;
      e.LastSword = n;
      break;
    case 8:
      // Bullets are tested before slings because "Sling Bullet" also starts with "Sling"; the
      // other way round, bullets would count as a sling.
      if (item.Name.starts_with("Arrow")) {
        e.HasArrows = true;
      } else if (item.Name.starts_with("Bolt")) {
        e.HasBolts = true;
      } else if (item.Name.starts_with("Sling Bullet")) {
        e.HasSlingBullets = true;
      } else if (item.Name.starts_with("Bow")) {
        e.HasBow = true;
      } else if (item.Name.starts_with("Crossbow")) {
        e.HasCrossbow = true;
      } else if (item.Name.starts_with("Sling")) {
        e.HasSling = true;
      } else {
        g.Weapons = Wrap8(g.Weapons - 1);
      }
      break;
    case 6:
      if (item.Name.starts_with("Shield") || item.Name.starts_with("Buckler")) {
        g.Shields = 0;  // the magic shield takes the place of a mundane one
        if (e.ShieldItem == 0) {
          e.ShieldItem = n;
        } else if (e.Items[e.ShieldItem].AcBonus > item.AcBonus) {
          Drop(e, n);
        } else {
          Replace(e, e.ShieldItem, n);
        }
      } else if (e.ArmourItem == 0) {
        // Mundane armour 5 beats a bonus of 4, but a bonus of 5 wins and sets the mundane value to
        // 0, so that the two do not add up.
        if (g.Armour > item.AcBonus) {
          Drop(e, n);  // the mundane armour is better
        } else {
          g.Armour = 0;
          e.ArmourItem = n;
        }
      } else if (e.Items[e.ArmourItem].AcBonus > item.AcBonus) {
        Drop(e, n);
      } else {
        Replace(e, e.ArmourItem, n);  // an equal bonus replaces
      }
      break;
    case 3:
      // With ArmourItem at 0 the ring is simply kept, and its bonus adds to any mundane armour.
      // When it wins, it takes over the armour's slot, and later items are compared with the ring.
      if (item.Name.starts_with("Ring of Protection") && e.ArmourItem > 0) {
        if (e.Items[e.ArmourItem].AcBonus >= item.AcBonus) {
          Drop(e, n);  // an equal bonus keeps the armour
        } else {
          Replace(e, e.ArmourItem, n);
        }
      }
      break;
    case 5:
      if (item.Name.starts_with("Robe") || item.Name.starts_with("Cloak") ||
          item.Name.starts_with("Bracers")) {
        if (e.ArmourItem > 0) {
          if (e.Items[e.ArmourItem].AcBonus >= item.AcBonus) {
            Drop(e, n);
          } else {
            Replace(e, e.ArmourItem, n);
          }
        } else if (g.Armour > 2) {
          if (g.Armour > item.AcBonus) {
            Drop(e, n);
          } else {
            g.Armour = 0;  // the item stays as an ordinary item; the armour is given up
          }
        }
      }
      break;
    default:
      break;
  }
}

// A row of table 603 or 604 is permitted when one of the character's classes may use it.
bool Permitted(const TClassLevels& classes, const TRow& row) {
  for (int i = 0; i < ClassCount(classes); ++i) {
    if (WeaponPermits(row, classes[i].ClassNo)) return true;
  }
  return false;
}

// The weapon tables whose keys' permissions are read at load, and their keys.
constexpr std::int16_t kWeaponTables[] = {603, 604};
constexpr std::int16_t kWeaponTableKeys[] = {kWeaponKeys, kMissileKeys};

// Where the classes of the set's GEAR.TBL that each key of the table permits, and the keys'
// weapon names, are kept (TTableSet::WeaponKeyClasses); -1 when they were not read at load for
// the file as loaded now.
int WeaponKeysOf(const TTableSet& set, std::int16_t table) {
  if (set.WeaponKeyClassesLoad == 0 || set.WeaponKeyClassesLoad != set.GearFile.LoadSerial())
    return -1;
  for (std::size_t t = 0; t < std::size(kWeaponTables); ++t) {
    if (kWeaponTables[t] == table && !set.WeaponKeyClasses[t].empty() &&
        set.WeaponKeyNames[t].size() == set.WeaponKeyClasses[t].size())
      return static_cast<int>(t);
  }
  return -1;
}

// The classes as bits of TTableSet::WeaponKeyClasses; 0 when one is no class number.
std::uint16_t ClassBits(const TClassLevels& classes) {
  std::uint16_t bits = 0;
  for (int i = 0; i < ClassCount(classes); ++i) {
    const std::uint8_t c = classes[i].ClassNo;
    if (c < 1 || c > kClassCount) return 0;
    bits = static_cast<std::uint16_t>(bits | 1u << c);
  }
  return bits;
}

// What a character's size bars (book rules): GEAR.TBL table 606's fields for its race.
struct TSizeBars {
  bool UnderFiveFeet = false;
  bool Under100Pounds = false;
};

TSizeBars SizeBarsOf(const TTableSet& set, std::uint8_t race, const TBookRules& book) {
  if (!book.SmallFolkKeepToSmallWeapons) return {};
  const TRow row = LookupRow(set.AbilityFile, kRacesByTheBook, race);
  return {row.Int(fields::race_book::kUnderFiveFeet) == 1,
          row.Int(fields::race_book::kUnder100Pounds) == 1};
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view start) {
  if (text.size() < start.size()) return false;
  for (std::size_t i = 0; i < start.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) !=
        std::tolower(static_cast<unsigned char>(start[i])))
      return false;
  }
  return true;
}

// A weapon that GEAR.TBL table 606 bars to a character of the size: a mundane weapon by its
// whole name, a magic item by its name's start ("Two-Handed Sword +1").
bool BarredBySize(const TTableSet& set, const TSizeBars& size, std::string_view weapon,
                  bool magic) {
  const TTableFile& file = set.GearFile;
  const int header = file.FindHeader(kSmallFolkWeapons);
  for (int i = header + 1; header >= 0 && i < file.LineCount(); ++i) {
    const TTableFile::RowInfo info = file.Row(i);
    if (info.IsEnd || HeaderNumber(file.Line(i).view()) > 0) break;
    if (!info.IsRow) continue;
    const TRow row(file, i);
    const std::string_view barred = row.Field(fields::gear::kBarredWeapon);
    if (magic) {
      // The name, then a blank, a comma or the end: "long bow" bars "Long Bow +1" alone.
      if (barred.empty() || !StartsWithIgnoringCase(weapon, barred)) continue;
      if (weapon.size() > barred.size() && weapon[barred.size()] != ' ' &&
          weapon[barred.size()] != ',')
        continue;
    } else if (barred != weapon) {
      continue;
    }
    if ((size.UnderFiveFeet && row.Int(fields::gear::kBarredUnderFiveFeet) == 1) ||
        (size.Under100Pounds && row.Int(fields::gear::kBarredUnder100Pounds) == 1))
      return true;
    if (!magic) return false;
  }
  return false;
}

// Most characters have no size bars: they are ruled out before the table is searched.
bool TooBig(const TTableSet& set, const TSizeBars& size, std::string_view weapon,
            bool magic = false) {
  return (size.UnderFiveFeet || size.Under100Pounds) && BarredBySize(set, size, weapon, magic);
}

// No row of the weapon table came up permitted for the classes in kMaxRefusedDraws draws.
[[noreturn, gnu::cold, gnu::noinline]] void NoPermittedRow(const TTableSet& set,
                                                           const TClassLevels& classes,
                                                           std::int16_t table) {
  std::string names;
  for (int i = 0; i < ClassCount(classes); ++i) {
    names += (i > 0 ? ", " : "") + std::to_string(classes[i].ClassNo);
  }
  throw TableDataError(set.GearFile.Name(), set.GearFile.FindHeader(table) + 1, table,
                       "no row permits the classes " + names + " (fields " +
                           std::to_string(fields::gear::Permits(1)) + " to " +
                           std::to_string(fields::gear::Permits(kClassCount)) + ") in " +
                           std::to_string(kMaxRefusedDraws) + " draws");
}

// A weapon drawn from table 603 or 604: its name, in place in the file's text, and its key.
struct TDrawnWeapon {
  std::string_view Name;
  std::int16_t Key = 0;
};

// Draws rows of a weapon table until one is permitted.
TDrawnWeapon DrawPermitted(const TTableSet& set, const TClassLevels& classes, std::int16_t table,
                           std::int16_t keys, const TSizeBars& size) {
  // A key whose classes were read at load is refused, or named, without reading its row.
  const std::uint16_t bits = ClassBits(classes);
  const int at_load = bits != 0 ? WeaponKeysOf(set, table) : -1;
  const auto t = static_cast<std::size_t>(at_load);
  const std::size_t known_keys = at_load >= 0 ? set.WeaponKeyClasses[t].size() : 0;
  const std::uint16_t* classes_of_key = at_load >= 0 ? set.WeaponKeyClasses[t].data() : nullptr;
  const std::string_view* name_of_key = at_load >= 0 ? set.WeaponKeyNames[t].data() : nullptr;
  for (int draw = 0; draw < kMaxRefusedDraws; ++draw) {
    const auto key = static_cast<std::int16_t>(Random(static_cast<std::uint16_t>(keys)) + 1);
    std::string_view name;
    if (static_cast<std::size_t>(key) < known_keys) {
      if ((classes_of_key[key] & bits) == 0) continue;
      name = name_of_key[key];
    } else {
      const TRow row = LookupRow(set.GearFile, table, key);
      if (!Permitted(classes, row)) continue;
      name = row.Field(fields::gear::kWeaponName);
    }
    if (!TooBig(set, size, name)) return {name, key};
  }
  NoPermittedRow(set, classes, table);
}

// The entry goes into a string kept from the character before, so that it keeps its room.
void Append(std::string_view entry, TList<std::string>& entries) { SetText(entries.Next(), entry); }

// The entries into a Text or straight into a sheet (TSheetText), cut alike.
template <typename TOut>
void AppendEquipment(const TList<std::string>& entries, TOut& out) {
  for (const std::string& entry : entries) {
    out += entry;
    out += ", ";
  }
}

// What the gear values, the armour limits and the armour class read of keyed tables.
constexpr std::array<int, fields::gear::kValues> kGearValueFields = {
    fields::gear::Value(0), fields::gear::Value(1), fields::gear::Value(2), fields::gear::Value(3)};
constexpr std::array<int, 1> kDexterityFields = {fields::dexterity::kArmourClass};
// The chances of the item categories 1 to 8.
constexpr std::array<int, 8> kItemChanceFields = {
    fields::gear::ItemChance(1), fields::gear::ItemChance(2), fields::gear::ItemChance(3),
    fields::gear::ItemChance(4), fields::gear::ItemChance(5), fields::gear::ItemChance(6),
    fields::gear::ItemChance(7), fields::gear::ItemChance(8)};

bool IsThiefClass(std::uint8_t class_no) {
  return class_no == kThief || class_no == kAssassin || class_no == 13 || class_no == kLastThief;
}

bool IsSingleClassThief(const TClassLevels& classes) {
  return ClassCount(classes) == 1 && IsThiefClass(classes[0].ClassNo);
}

bool IsMultiClassThief(const TClassLevels& classes) {
  if (ClassCount(classes) == 1) return false;
  for (int i = 0; i < ClassCount(classes); ++i) {
    if (IsThiefClass(classes[i].ClassNo)) return true;
  }
  return false;
}

// The row of GEAR.TBL table 605 whose name the armour's name starts with.
std::optional<TRow> ArmourKind(const TTableSet& set, std::string_view name) {
  const TTableFile& file = set.GearFile;
  const int header = file.FindHeader(kArmourByName);
  if (header < 0) return std::nullopt;
  for (int i = header + 1; i < file.LineCount(); ++i) {
    const TTableFile::RowInfo info = file.Row(i);
    if (info.IsEnd || HeaderNumber(file.Line(i).view()) > 0) break;
    if (!info.IsRow) continue;
    const TRow row(file, i);
    const std::string_view kind = row.Field(fields::gear::kArmourKind);
    if (!kind.empty() && StartsWithIgnoringCase(name, kind)) return row;
  }
  return std::nullopt;
}

bool ThiefMayWear(const std::optional<TRow>& kind) {
  return kind && kind->Int(fields::gear::kThiefMayWear) == 1;
}

// A magic item of the armour category that a single-class thief may keep: armour a thief may
// wear, and a shield for an assassin alone.
bool ThiefMayCarry(const TTableSet& set, const TClassLevels& classes, const TMagicItem& item) {
  if (item.Name.starts_with("Shield") || item.Name.starts_with("Buckler"))
    return classes[0].ClassNo == kAssassin;
  return ThiefMayWear(ArmourKind(set, item.Name.view()));
}

}  // namespace

bool WeaponPermits(const TRow& row, std::uint8_t class_no) {
  return row.Field(fields::gear::Permits(class_no)) == "1";
}

void ReadGearFigures(TTableSet& set) {
  ReadKeyedNumbers(set.GearFile, 601, 0, kGearValueFields, set.GearValuesByLevel);
  ReadKeyedNumbers(set.GearFile, 611, 0, kItemChanceFields, set.ItemChancesByClass);
  ReadArmourFigures(set);
  ReadKeyedNumbers(set.AbilityFile, 104, 0, kDexterityFields, set.DexterityArmourClass);
}

void WorkOutWeaponPermits(TTableSet& set) {
  set.WeaponKeyClassesLoad = set.GearFile.LoadSerial();
  for (std::size_t t = 0; t < std::size(kWeaponTables); ++t) {
    std::vector<std::uint16_t>& by_key = set.WeaponKeyClasses[t];
    std::vector<std::string_view>& names = set.WeaponKeyNames[t];
    by_key.assign(static_cast<std::size_t>(kWeaponTableKeys[t]) + 1, 0);
    names.assign(by_key.size(), {});
    try {
      // Runs of keys reach one row: its classes are read once for the run.
      int row_line = -1;
      std::uint16_t row_bits = 0;
      for (std::int16_t key = 1; key <= kWeaponTableKeys[t]; ++key) {
        const TRow row = LookupRow(set.GearFile, kWeaponTables[t], key);
        if (row.LineIndex() != row_line) {
          row_line = row.LineIndex();
          row_bits = 0;
          for (std::uint8_t c = 1; c <= kClassCount; ++c) {
            if (WeaponPermits(row, c)) row_bits = static_cast<std::uint16_t>(row_bits | 1u << c);
          }
        }
        by_key[static_cast<std::size_t>(key)] = row_bits;
        names[static_cast<std::size_t>(key)] = row.Field(fields::gear::kWeaponName);
      }
    } catch (const TableDataError&) {
      // A table that cannot be read whole is read at each draw, which reports it.
      by_key.clear();
      names.clear();
    }
  }
}

namespace {

// The gear values' draws, limits() giving the race's and the classes' limits once they are
// reached: without the cache they are looked up then, after the draws before them.
template <typename Limits>
void RollGear(const TTableSet& set, const TClassLevels& classes, TGearValues& gear, Limits limits) {
  int down = 0, up = 0;
  switch (Random(10) + 1) {
    case 1:
      down = 2;
      break;
    case 2:
    case 3:
      down = 1;
      break;
    case 8:
      up = 1;
      break;
    case 9:
      up = 2;
      break;
    case 10:
      up = 3;
      break;
    default:
      break;
  }
  const int x = Random(4);
  up += x;
  down += x;

  const std::array<std::int16_t, fields::gear::kValues> start = KeyedNumbers(
      set.GearValuesByLevel, set.GearFile, 601, EffectiveLevel(classes), kGearValueFields);
  std::int8_t* values[4] = {&gear.Armour, &gear.Shields, &gear.Weapons, &gear.Missile};
  for (int k = 0; k < fields::gear::kValues; ++k) {
    *values[k] = LowSignedByte(start[static_cast<std::size_t>(k)]);
  }
  for (int i = 0; i < up; ++i) {
    std::int8_t& v = *values[Random(4)];
    v = Wrap8(v + 1);
  }
  for (int i = 0; i < down; ++i) {
    std::int8_t& v = *values[Random(4)];
    v = Wrap8(v - 1);
  }
  for (auto* v : values) *v = std::max<std::int8_t>(*v, 0);

  const TGearLimits& held = limits();
  gear.Armour = Wrap8(gear.Armour + held.RaceArmour);
  const TArmourLimits& armour = held.Armour;
  // Signed and unsigned values compare as values: an armour of -1 is below a lowest of 0.
  if (gear.Armour < armour.Lowest) gear.Armour = Wrap8(armour.Lowest);
  if (gear.Armour > armour.Highest) gear.Armour = Wrap8(armour.Highest);
  if (gear.Shields > armour.Shields) gear.Shields = Wrap8(armour.Shields);
  gear.Weapons = std::clamp<std::int8_t>(gear.Weapons, 1, 3);
  if (gear.Armour == 1) gear.Armour = 0;  // there is no armour of value 1
}

}  // namespace

void RollGearValues(const TTableSet& set, std::uint8_t race, const TClassLevels& classes,
                    TGearValues& gear, const TBookRules& book) {
  TGearLimits read;
  RollGear(set, classes, gear, [&]() -> const TGearLimits& {
    read = GearLimitsOf(set, race, classes, book);
    return read;
  });
}

void RollGearValues(const TTableSet& set, const TClassLevels& classes, const TGearLimits& limits,
                    TGearValues& gear) {
  RollGear(set, classes, gear, [&]() -> const TGearLimits& { return limits; });
}

TCarriedItemFigures CarriedItemFiguresOf(const TTableSet& set, const TClassLevels& classes) {
  TCarriedItemFigures figures;
  figures.GearLoad = set.GearFile.LoadSerial();
  figures.Limits = ItemLimitsOf(set, classes);
  // The best chance of each category among the classes.
  std::array<std::int16_t, 8> best{};
  for (int i = 0; i < ClassCount(classes); ++i) {
    const std::array<std::int16_t, 8> own = KeyedNumbers(set.ItemChancesByClass, set.GearFile, 611,
                                                         classes[i].ClassNo, kItemChanceFields);
    for (std::size_t k = 0; k < best.size(); ++k)
      best[k] = std::max<std::int16_t>(best[k], LowByte(own[k]));
  }
  const std::uint8_t level = EffectiveLevel(classes);
  for (std::size_t k = 0; k < best.size(); ++k) figures.Chances[k] = Wrap16(best[k] * level);
  return figures;
}

const TCarriedItemFigures& CarriedItemFigures(const TTableSet& set, const TClassLevels& classes,
                                              TChoiceFigures& figures) {
  TCarriedItemFigures& kept = figures.CarriedItems;
  if (kept.GearLoad == 0 || kept.GearLoad != set.GearFile.LoadSerial())
    kept = CarriedItemFiguresOf(set, classes);
  return kept;
}

void RollCarriedItems(const TTableSet& set, const TClassLevels& classes, TEquipment& e,
                      const TBookRules& book, std::uint8_t race,
                      const TCarriedItemFigures* figures) {
  const bool lone_thief = book.ThievesKeepToTheirArmour && IsSingleClassThief(classes);
  const TSizeBars size = SizeBarsOf(set, race, book);
  // All looked up before the first draw.
  TCarriedItemFigures worked_out;
  if (figures == nullptr) {
    worked_out = CarriedItemFiguresOf(set, classes);
    figures = &worked_out;
  }
  const TItemLimits& limits = figures->Limits;
  for (int m = 8; m >= 1; --m) {
    std::int16_t chance = figures->Chances[static_cast<std::size_t>(m - 1)];
    std::int16_t roll = static_cast<std::int16_t>(Random(100));
    while (roll < chance) {
      // With 20 items held the category's rolls go on, but no further item is attempted.
      if (e.ItemCount < kMaxItems) {
        const auto slot = static_cast<std::uint8_t>(e.ItemCount + 1);
        TMagicItem& item = e.Items[slot];
        ClearMagicItem(item);
        for (int attempt = 0; attempt < 4 && item.Name.empty(); ++attempt) {
          RollMagicItem(set, static_cast<std::int16_t>(300 + m), classes, limits, item);
          // A weapon too big for the character is refused as one its classes may not use.
          if (TooBig(set, size, item.Name.view(), true)) ClearMagicItem(item);
        }
        if (!item.Name.empty()) {
          item.Category = static_cast<std::uint8_t>(m);
          e.ItemCount = slot;
          if (lone_thief && m == 6 && !ThiefMayCarry(set, classes, item)) {
            Drop(e, slot);
          } else {
            HandleItem(m, e, slot);
          }
        }
      }
      chance = static_cast<std::int16_t>(chance / 3);
      roll = static_cast<std::int16_t>(Random(100));
    }
  }
}

void ComputeArmourClass(const TTableSet& set, const TClassLevels& classes, std::int8_t dex,
                        TEquipment& e) {
  e.DexAdjust = LowSignedByte(
      KeyedNumbers(set.DexterityArmourClass, set.AbilityFile, 104, dex, kDexterityFields)[0]);
  if (classes[0].ClassNo == kBarbarian) e.DexAdjust = Wrap8(std::max(dex - 14, 0));
  const TGearValues& g = e.Gear;
  e.ArmourClass = Wrap8(10 - g.Armour - g.Shields - e.DexAdjust);
  e.ArmourClassNoShield = Wrap8(10 - g.Armour - e.DexAdjust);
  for (int k = 1; k <= e.ItemCount; ++k) {
    e.ArmourClass = Wrap8(e.ArmourClass - e.Items[k].AcBonus);
    if (k != e.ShieldItem)
      e.ArmourClassNoShield = Wrap8(e.ArmourClassNoShield - e.Items[k].AcBonus);
  }
  e.ArmourType = e.ArmourItem > 0 ? e.Items[e.ArmourItem].ArmourType : Wrap8(10 - g.Armour);
  if (g.Shields > 0 || e.ShieldItem > 0) e.ArmourType = Wrap8(e.ArmourType - 1);
}

Text EquipmentText(const TList<std::string>& entries) {
  Text t;
  AppendEquipment(entries, t);
  return t;
}

void WriteEquipment(const TList<std::string>& entries, TSheet& sheet) {
  // Entries that fit a Text whole with the ", " after each, as most do, are written in one
  // piece with no look at the room or the cut for each of them.
  std::size_t size = 0;
  for (const std::string& entry : entries) size += entry.size() + 2;
  if (size > Text::Capacity) {
    TSheetText t(sheet);
    AppendEquipment(entries, t);
    t.drop_back(2);
    return;
  }
  char* const to = sheet.Room(size);
  char* p = to;
  for (const std::string& entry : entries) {
    CopyBytes(p, entry.data(), entry.size());
    p += entry.size();
    CopyBytes(p, ", ", 2);
    p += 2;
  }
  sheet.Extend(size == 0 ? 0 : size - 2);
}

TList<std::string> ChooseEquipment(const TTableSet& set, const TClassLevels& classes,
                                   TEquipment& e) {
  TList<std::string> entries;
  ChooseEquipment(set, classes, e, entries);
  return entries;
}

void ChooseEquipment(const TTableSet& set, const TClassLevels& classes, TEquipment& e,
                     TList<std::string>& entries, std::uint8_t race, const TBookRules& book) {
  entries.clear();
  const TSizeBars size = SizeBarsOf(set, race, book);
  TGearValues& g = e.Gear;
  e.ArmourName = 0;
  const TRow armour = LookupRow(set.GearFile, 602, g.Armour);
  // Two names for one armour value, drawn between; the second may move at a rate of its own.
  int movement = fields::gear::kMovement;
  if (g.Armour > 2) {
    const int name = Random(2);
    e.ArmourName = static_cast<std::uint8_t>(name);
    Append(armour.Field(fields::gear::kArmourName + name), entries);
    if (name == 1 && !armour.Field(fields::gear::kOtherMovement).empty())
      movement = fields::gear::kOtherMovement;
  }
  e.Movement = LowByte(armour.Int(movement));
  if (g.Shields > 0) Append("shield", entries);

  if (g.Weapons < 0) g.Weapons = 0;
  for (int i = 0; i < g.Weapons; ++i) {
    Append(DrawPermitted(set, classes, 603, kWeaponKeys, size).Name, entries);
  }

  const bool any_missile =
      e.HasArrows || e.HasBolts || e.HasSlingBullets || e.HasBow || e.HasCrossbow || e.HasSling;
  if (!any_missile && g.Missile > 0 && classes[0].ClassNo != kCleric && classes[1].ClassNo == 0) {
    const auto [name, key] = DrawPermitted(set, classes, 604, kMissileKeys, size);
    if (key <= kLastBowKey) {
      e.HasBow = true;
    } else if (key <= kLastCrossbowKey) {
      e.HasCrossbow = true;
    } else if (key <= kLastSlingKey) {
      e.HasSling = true;
    }
    Append(name, entries);
  }

  auto launcher = [&](std::int16_t key) {
    Append(LookupRow(set.GearFile, 604, key).Field(fields::gear::kWeaponName), entries);
  };
  // A launcher drawn among the keys first + 1 to first + count, drawn again while it is too
  // big for the character; after many draws the last one stands.
  auto draw_launcher = [&](std::int16_t first, std::int16_t count) {
    auto key = static_cast<std::int16_t>(Random(static_cast<std::uint16_t>(count)) + first + 1);
    for (int draw = 0;
         draw < kMaxRefusedDraws &&
         TooBig(set, size, LookupRow(set.GearFile, 604, key).Field(fields::gear::kWeaponName));
         ++draw) {
      key = static_cast<std::int16_t>(Random(static_cast<std::uint16_t>(count)) + first + 1);
    }
    launcher(key);
  };
  if (e.HasArrows && !e.HasBow) {
    e.HasBow = true;
    draw_launcher(0, kLastBowKey);
  }
  if (e.HasBolts && !e.HasCrossbow) {
    e.HasCrossbow = true;
    draw_launcher(kLastBowKey, kLastCrossbowKey - kLastBowKey);
  }
  if (e.HasSlingBullets && !e.HasSling) {
    e.HasSling = true;
    launcher(kSlingKey);
  }

  const bool silver = g.Missile > 2;
  if (e.HasBow) Append(silver ? "quiver of 20 silver arrows" : "quiver of 20 arrows", entries);
  if (e.HasCrossbow) Append(silver ? "quiver of 40 silver bolts" : "quiver of 40 bolts", entries);
  if (e.HasSling) Append(silver ? "pouch of 25 silver bullets" : "pouch of 25 bullets", entries);
}

namespace {

// The row of the monk table for the character's monk class, if it has one.
std::optional<TRow> MonkRow(const TTableSet& set, const TClassLevels& classes) {
  for (int i = 0; i < ClassCount(classes); ++i) {
    if (classes[i].ClassNo == kMonk)
      return LookupRow(set.AbilityFile, kMonkTable, classes[i].Level);
  }
  return std::nullopt;
}

}  // namespace

TWornArmour WornArmour(const TTableSet& set, const TEquipment& e) {
  TWornArmour worn;
  // A ring, cloak, robe or bracers can take the armour's place; then no armour is worn.
  if (e.ArmourItem > 0 && e.Items[e.ArmourItem].Category == 6) {
    worn.Name = e.Items[e.ArmourItem].Name.view();
  } else {
    worn.Name = LookupRow(set.GearFile, 602, e.Gear.Armour)
                    .Field(fields::gear::kArmourName + (e.Gear.Armour > 2 ? e.ArmourName : 0));
  }
  worn.Kind = ArmourKind(set, worn.Name);
  return worn;
}

std::string_view ThiefSkillsOnlyOutOf(const TTableSet& set, const TClassLevels& classes,
                                      const TEquipment& e) {
  if (!IsMultiClassThief(classes)) return {};
  const TWornArmour worn = WornArmour(set, e);
  return ThiefMayWear(worn.Kind) ? std::string_view() : worn.Name;
}

void MoveByRaceAndArmour(const TTableSet& set, std::uint8_t race, TEquipment& e) {
  const TWornArmour worn = WornArmour(set, e);
  if (worn.Kind) e.Movement = LowByte(worn.Kind->Int(fields::gear::kArmourKindMovement));
  const std::uint8_t base =
      LowByte(LookupRow(set.AbilityFile, kRacesByTheBook, race).Int(fields::race_book::kMovement));
  e.Movement = std::min(e.Movement, base);
}

void MonkByTheMonkTable(const TTableSet& set, const TClassLevels& classes, TEquipment& e) {
  const std::optional<TRow> row = MonkRow(set, classes);
  if (!row) return;
  // Bracers give a base armour class, which counts in place of the table's where it is better;
  // rings and cloaks of protection add to whichever counts.
  std::int8_t ac = LowSignedByte(row->Int(fields::monk::kArmourClass));
  for (int k = 1; k <= e.ItemCount; ++k) {
    if (e.Items[k].BaseArmourClass) ac = std::min(ac, Wrap8(10 - e.Items[k].AcBonus));
  }
  e.ArmourClass = ac;
  e.ArmourClassNoShield = ac;
  for (int k = 1; k <= e.ItemCount; ++k) {
    if (e.Items[k].BaseArmourClass) continue;
    e.ArmourClass = Wrap8(e.ArmourClass - e.Items[k].AcBonus);
    if (k != e.ShieldItem)
      e.ArmourClassNoShield = Wrap8(e.ArmourClassNoShield - e.Items[k].AcBonus);
  }
  e.Movement = LowByte(row->Int(fields::monk::kMovement));
}

Text OpenHandText(const TTableSet& set, const TClassLevels& classes) {
  const std::optional<TRow> row = MonkRow(set, classes);
  if (!row) return {};
  Text t = "Open Hand: ";
  t += row->Field(fields::monk::kAttacks);
  t += " attacks, ";
  t += row->Field(fields::monk::kDamage);
  t += " damage.";
  return t;
}

}  // namespace vellicor
