#include "items/magic.h"

#include <utility>

#include "engine/dice.h"
#include "engine/errors.h"
#include "engine/numbers.h"
#include "rules/levels.h"
#include "spells/spells.h"
#include "tableset/fields.h"

namespace vellicor {

namespace {

// A chain of more rows than this for one item is taken to loop.
constexpr int kMaxChainRows = 64;
// Whether one of the classes has a caster type that `accepted` takes.
template <typename Accepted>
bool AnyCasterType(const TTableSet& set, const TClassLevels& classes, Accepted accepted) {
  for (int i = 0; i < ClassCount(classes); ++i) {
    const TRow row = LookupRow(set.AbilityFile, 115, classes[i].ClassNo);
    if (accepted(LowByte(row.Int(fields::class_info::kPriestList))) ||
        accepted(LowByte(row.Int(fields::class_info::kWizardList)))) {
      return true;
    }
  }
  return false;
}

bool HasCasterType(const TTableSet& set, const TClassLevels& classes, std::uint8_t type) {
  return AnyCasterType(set, classes, [type](std::uint8_t t) { return t == type; });
}

// Every caster type from 1 to 4 comes up in the choice, so the choice ends for a character
// with any of them.
bool CanCastScrolls(const TTableSet& set, const TClassLevels& classes) {
  return AnyCasterType(set, classes,
                       [](std::uint8_t t) { return t >= kClerical && t <= kIllusionist; });
}

}  // namespace

TItemCode ReadItemCode(std::string_view code) {
  if (code.empty()) return {};
  if (code == "**") return {TItemCode::kScroll, {}, 0};
  if (code == "***") return {TItemCode::kMark, {}, 0};
  if (code[0] == '*') return {};
  if (code.back() == '*') {
    const std::string_view number = code.substr(0, code.size() - 1);
    return {TItemCode::kPrefix, number, TextToInt(number)};
  }
  return {TItemCode::kNext, code, TextToInt(code)};
}

bool NeverGiven(const TRow& row) { return row.Int(fields::magic_item::kNeverGiven) > 0; }

bool ClassPermitsItem(const TClassInfo& info, const TRow& row) {
  return row.Field(info.MagicColumn).empty() || row.Int(info.MagicColumn) > 0;
}

bool ClassesPermitItem(const TClassInfos& infos, const TClassLevels& classes, const TRow& row) {
  if (classes[2].ClassNo == kLastThief)
    return ClassPermitsItem(ClassInfoOf(infos, kLastThief), row);
  for (int i = 0; i < ClassCount(classes); ++i) {
    if (ClassPermitsItem(ClassInfoOf(infos, classes[i].ClassNo), row)) return true;
  }
  return false;
}

std::uint8_t ScrollSpellLevel(std::uint8_t type, std::int16_t rolled) {
  int level = rolled;
  if (type != kMagical && level > 7) level = 7;
  if (level < 1) level = 1;
  if (level > 9) level = 9;
  return static_cast<std::uint8_t>(level);
}

void LoadMagicTable(TTableSet& set, const std::string& dir) { LoadSetFile(set, kMagicTbl, dir); }

void ClearMagicItem(TMagicItem& item) {
  static const TMagicItem kNone{};
  item = kNone;
}

void CopyMagicItem(const TMagicItem& source, TMagicItem& target) { target = source; }

void MarkMagicItem(TMagicItem& item) {
  item.Name += " *";
  item.Cursed = true;
}

bool MakeSpellScroll(const TTableSet& set, const TClassLevels& classes, TMagicItem& item,
                     std::uint8_t spells, std::string_view row) {
  if (spells == 0 || !CanCastScrolls(set, classes)) return false;
  std::uint8_t type = 0;
  while (type == 0) {
    const std::uint16_t a = Random(100);
    const std::uint16_t b = Random(100);
    const std::uint8_t candidate =
        a >= 70 ? (b < 25 ? kDruidical : kClerical) : (b < 10 ? kIllusionist : kMagical);
    if (HasCasterType(set, classes, candidate)) type = candidate;
  }

  const std::string_view dice =
      TFields(row)[type == kMagical ? fields::magic_item::kMagicalScrollLevels
                                    : fields::magic_item::kOtherScrollLevels];
  std::uint8_t counters[10] = {};
  for (int i = 0; i < spells; ++i) ++counters[ScrollSpellLevel(type, EvalDice(dice))];

  static constexpr const char* kPrefixes[] = {"", "Clerical scroll of ", "Druidical scroll of ",
                                              "Magical scroll of ", "Illusionist scroll of "};
  Text name = kPrefixes[type];
  TScrollRecord scroll{type, {}};
  std::int16_t xp = 0;
  for (std::uint8_t level = 1; level <= 9; ++level) {
    if (counters[level] == 0) continue;
    const auto& picked = scroll.Levels
                             .emplace_back(TSpellLevelRecord{
                                 level, RollSpells(set, type, level, counters[level], 3)})
                             .Spells;
    name += SpellsText(picked);
    name += ", ";
    xp = Wrap16(xp + counters[level] * level);
  }
  name.drop_back(2);
  item.Name = name;
  item.Scroll = std::move(scroll);
  item.XpValue = xp;
  item.GpValue = Wrap16(3 * xp);
  return true;
}

void RollMagicItem(const TTableSet& set, std::int16_t table, const TClassLevels& classes,
                   TMagicItem& item) {
  std::int16_t charges = 0;
  const std::int32_t cap = EffectiveLevel(classes) * ValueCapPerLevel;
  namespace f = fields::magic_item;
  std::int16_t current = table;
  TRow last;                    // the row whose field 12 led on to the current table
  std::int16_t last_table = 0;  // and the table of that row
  for (int rows = 1; current != 0; ++rows) {
    if (rows > kMaxChainRows) {
      throw TableDataError(set.MagicFile.Name(), last.LineIndex() + 1, last_table,
                           "field 12 of the row leads on to table " + std::to_string(current) +
                               " after " + std::to_string(kMaxChainRows) +
                               " rows of one item rolled from table " + std::to_string(table) +
                               ": a chain of field-12 tables loops");
    }
    const std::int16_t on = current;
    const TRow row = RollRow(set.MagicFile, on);
    if (NeverGiven(row)) return ClearMagicItem(item);
    if (!ClassesPermitItem(set.ClassInfos, classes, row)) return ClearMagicItem(item);

    if (const std::string_view name = row.Field(f::kName); !name.empty()) item.Name = name;
    if (const std::string_view dice = row.Field(f::kCharges); !dice.empty()) {
      charges = EvalDice(dice);
    }
    if (const std::string_view xp = row.Field(f::kXp); !xp.empty()) {
      item.XpValue = xp[0] == '*' ? Wrap16(TextToInt(xp.substr(1)) * charges) : TextToInt(xp);
    }
    if (const std::string_view gp = row.Field(f::kGp); !gp.empty()) {
      item.GpValue = gp[0] == '*'
                         ? static_cast<std::int32_t>(
                               static_cast<std::uint32_t>(TextToInt32(gp.substr(1))) *
                               static_cast<std::uint32_t>(static_cast<std::int32_t>(charges)))
                         : TextToInt32(gp);
    }
    if (item.GpValue > cap) return ClearMagicItem(item);
    if (const std::string_view ac = row.Field(f::kAcBonus); !ac.empty()) {
      item.AcBonus = LowSignedByte(TextToInt(ac));
    }
    if (const std::string_view type = row.Field(f::kArmourType); !type.empty()) {
      item.ArmourType = LowSignedByte(TextToInt(type));
    }
    if (const std::string_view base = row.Field(f::kBaseArmourClass); !base.empty()) {
      item.BaseArmourClass = TextToInt(base) > 0;
    }

    const TItemCode code = ReadItemCode(row.Field(f::kCode));
    current = 0;
    switch (code.What) {
      case TItemCode::kEnd:
        break;
      case TItemCode::kScroll:
        if (!MakeSpellScroll(set, classes, item, LowByte(charges), row.Result())) {
          return ClearMagicItem(item);
        }
        charges = 0;
        break;
      case TItemCode::kMark:
        MarkMagicItem(item);
        break;
      case TItemCode::kPrefix: {
        const Text prefix = RollRow(set.MagicFile, code.Table).Field(f::kName);
        item.Name = prefix + " " + item.Name;
        break;
      }
      case TItemCode::kNext:
        last = row;
        last_table = on;
        current = code.Table;
        break;
    }
  }
  if (charges > 0) {
    item.Name += " (" + IntToText(charges) + ")";
    item.Charges = charges;
  }
}

}  // namespace vellicor
