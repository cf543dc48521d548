#include "items/magic.h"

#include "engine/dice.h"
#include "engine/errors.h"
#include "engine/numbers.h"
#include "rules/levels.h"
#include "spells/spells.h"

namespace vellicor {

namespace {

// A chain of more rows than this for one item is taken to loop.
constexpr int kMaxChainRows = 64;
// Caster-type choices before a scroll is given up.
constexpr int kMaxScrollTypeChoices = 100;

// A class permits an item when its column is empty or holds a number above 0.
bool ClassPermits(const TTableSet& set, std::uint8_t class_no, const TRow& row) {
  const std::string_view column = row.Field(ClassInfoOf(set.ClassInfos, class_no).MagicColumn);
  return column.empty() || TextToInt(column) > 0;
}

bool CharacterPermits(const TTableSet& set, const TClassLevels& classes, const TRow& row) {
  if (classes[2].ClassNo == kLastThief) return ClassPermits(set, kLastThief, row);
  for (int i = 0; i < ClassCount(classes); ++i) {
    if (ClassPermits(set, classes[i].ClassNo, row)) return true;
  }
  return false;
}

bool HasCasterType(const TTableSet& set, const TClassLevels& classes, std::uint8_t type) {
  for (int i = 0; i < ClassCount(classes); ++i) {
    const TRow row = LookupRow(set.AbilityFile, 115, classes[i].ClassNo);
    if (LowByte(row.Int(6)) == type || LowByte(row.Int(7)) == type) {
      return true;
    }
  }
  return false;
}

}  // namespace

void LoadMagicTable(TTableSet& set, const std::string& dir) { LoadSetFile(set, kMagicTbl, dir); }

void ClearMagicItem(TMagicItem& item) { item = TMagicItem{}; }

void CopyMagicItem(const TMagicItem& source, TMagicItem& target) { target = source; }

void MarkMagicItem(TMagicItem& item) { item.Name += " *"; }

bool MakeSpellScroll(const TTableSet& set, const TClassLevels& classes, TMagicItem& item,
                     std::uint8_t spells, std::string_view row) {
  if (spells == 0) return false;
  std::uint8_t type = 0;
  for (int choice = 0; choice < kMaxScrollTypeChoices && type == 0; ++choice) {
    const std::uint16_t a = Random(100);
    const std::uint16_t b = Random(100);
    const std::uint8_t candidate = a >= 70 ? (b < 25 ? kDruidical : kClerical)
                                           : (b < 10 ? kIllusionist : kMagical);
    if (HasCasterType(set, classes, candidate)) type = candidate;
  }
  if (type == 0) return false;

  const std::string_view dice = TFields(row)[type == kMagical ? 18 : 17];
  std::uint8_t counters[10] = {};
  for (int i = 0; i < spells; ++i) {
    int level = EvalDice(dice);
    if (type != kMagical && level > 7) level = 7;
    if (level < 1) level = 1;
    if (level > 9) level = 9;
    ++counters[level];
  }

  static constexpr const char* kPrefixes[] = {"", "Clerical scroll of ", "Druidical scroll of ",
                                              "Magical scroll of ", "Illusionist scroll of "};
  Text name = kPrefixes[type];
  std::int16_t xp = 0;
  for (std::uint8_t level = 1; level <= 9; ++level) {
    if (counters[level] == 0) continue;
    name += PickSpells(set, type, level, counters[level], 3);
    name += ", ";
    xp = Wrap16(xp + counters[level] * level);
  }
  name.drop_back(2);
  item.Name = name;
  item.XpValue = xp;
  item.GpValue = Wrap16(3 * xp);
  return true;
}

void RollMagicItem(const TTableSet& set, std::int16_t table, const TClassLevels& classes,
                   TMagicItem& item) {
  std::int16_t charges = 0;
  const std::int32_t cap = EffectiveLevel(classes) * ValueCapPerLevel;
  std::int16_t current = table;
  for (int rows = 1; current != 0; ++rows) {
    if (rows > kMaxChainRows) {
      throw TableDataError(set.MagicFile.Name(), 0, table,
                           "an item rolled from this table follows more than " +
                               std::to_string(kMaxChainRows) +
                               " rows (a chain of field-12 tables loops), last on table " +
                               std::to_string(current));
    }
    const TRow f = RollRow(set.MagicFile, current);
    const std::string_view r = f.Result();

    const std::string_view never = f.Field(2);
    if (!never.empty() && TextToInt(never) > 0) return ClearMagicItem(item);
    if (!CharacterPermits(set, classes, f)) return ClearMagicItem(item);

    if (const std::string_view name = f.Field(1); !name.empty()) item.Name = name;
    if (const std::string_view dice = f.Field(15); !dice.empty()) charges = EvalDice(dice);
    if (const std::string_view xp = f.Field(13); !xp.empty()) {
      item.XpValue = xp[0] == '*' ? Wrap16(TextToInt(xp.substr(1)) * charges) : TextToInt(xp);
    }
    if (const std::string_view gp = f.Field(14); !gp.empty()) {
      item.GpValue = gp[0] == '*'
                         ? static_cast<std::int32_t>(
                               static_cast<std::uint32_t>(TextToInt32(gp.substr(1))) *
                               static_cast<std::uint32_t>(static_cast<std::int32_t>(charges)))
                         : TextToInt32(gp);
    }
    if (item.GpValue > cap) return ClearMagicItem(item);
    if (const std::string_view ac = f.Field(16); !ac.empty()) item.AcBonus = LowSignedByte(TextToInt(ac));
    if (const std::string_view type = f.Field(17); !type.empty()) {
      item.ArmourType = LowSignedByte(TextToInt(type));
    }

    const LineText code = f.Field(12);
    if (code.empty()) {
      current = 0;
    } else if (code == "**") {
      if (!MakeSpellScroll(set, classes, item, LowByte(charges), r)) return ClearMagicItem(item);
      charges = 0;
      current = 0;
    } else if (code == "***") {
      MarkMagicItem(item);
      current = 0;
    } else if (code[0] == '*') {
      current = 0;
    } else if (code[code.size() - 1] == '*') {
      const std::int16_t prefix_table = TextToInt(code.view().substr(0, code.size() - 1));
      const Text prefix = RollRow(set.MagicFile, prefix_table).Field(1);
      item.Name = prefix + " " + item.Name;
      current = 0;
    } else {
      current = TextToInt(code.view());
    }
  }
  if (charges > 0) item.Name += " (" + IntToText(charges) + ")";
}

}  // namespace vellicor
