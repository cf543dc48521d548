#include "items/magic.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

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
// The caster types (kClerical..kIllusionist) that the classes have, as bits 1 << type; read
// once a scroll, as the choice of its type asks again until one of them comes up.
std::uint8_t CasterTypesOf(const TTableSet& set, const TClassLevels& classes) {
  std::uint8_t types = 0;
  auto add = [&types](std::uint8_t t) {
    if (t >= kClerical && t <= kIllusionist) types = static_cast<std::uint8_t>(types | 1U << t);
  };
  for (int i = 0; i < ClassCount(classes); ++i) {
    const TRow row = LookupRow(set.AbilityFile, 115, classes[i].ClassNo);
    add(LowByte(row.Int(fields::class_info::kPriestList)));
    add(LowByte(row.Int(fields::class_info::kWizardList)));
  }
  return types;
}

}  // namespace

TItemCode ReadItemCode(std::string_view code) {
  if (code.empty()) return {};
  // The exact texts come first, since the tests for a leading and a trailing star below would also
  // match them.
  if (code == "**") return {TItemCode::kScroll, {}, 0};
  if (code == "***") return {TItemCode::kMark, {}, 0};
  if (code[0] == '*') return {};
  if (code.back() == '*') {
    const std::string_view number = code.substr(0, code.size() - 1);
    // "12*" gives kPrefix with table 12, plain "12" kNext with table 12. Number is a view into the
    // caller's text and lasts only as long as that does.
    return {TItemCode::kPrefix, number, TextToInt(number)};
  }
  return {TItemCode::kNext, code, TextToInt(code)};
}

bool NeverGiven(const TRow& row) { return row.Int(fields::magic_item::kNeverGiven) > 0; }

namespace {

bool FieldPermitsItem(const TRow& row, int field) {
  return row.Field(field).empty() || row.Int(field) > 0;
}

}  // namespace

bool ClassPermitsItem(const TClassInfo& info, const TRow& row) {
  return FieldPermitsItem(row, info.MagicColumn);
}

namespace {

// Whether the classes whose permission counts permit: a thief as the third class alone, else
// any one of the classes.
template <typename Permits>
bool AnyCountingClassPermits(const TClassInfos& infos, const TClassLevels& classes,
                             Permits permits) {
  if (classes[2].ClassNo == kLastThief) return permits(ClassInfoOf(infos, kLastThief));
  for (int i = 0; i < ClassCount(classes); ++i) {
    if (permits(ClassInfoOf(infos, classes[i].ClassNo))) return true;
  }
  return false;
}

// The magic-item columns of the classes that count, as bits of
// TMagicRowFigures::PermittingFields; 0 when one of them lies past those bits.
std::uint64_t PermitColumns(const TClassInfos& infos, const TClassLevels& classes) {
  std::uint64_t columns = 0;
  bool beyond = false;
  AnyCountingClassPermits(infos, classes, [&](const TClassInfo& info) {
    if (info.MagicColumn >= TMagicRowFigures::kPermitFields) beyond = true;
    columns |= std::uint64_t{1} << (info.MagicColumn % TMagicRowFigures::kPermitFields);
    return false;  // every class that counts
  });
  return beyond ? 0 : columns;
}

}  // namespace

bool ClassesPermitItem(const TClassInfos& infos, const TClassLevels& classes, const TRow& row) {
  return AnyCountingClassPermits(
      infos, classes, [&row](const TClassInfo& info) { return ClassPermitsItem(info, row); });
}

// A roll of 9 gives 7 for a clerical scroll and stays 9 for a magical one; a roll of -2 gives 1.
// MakeSpellScroll relies on the 1 to 9 range to index its counters.
std::uint8_t ScrollSpellLevel(std::uint8_t type, std::int16_t rolled) {
  int level = rolled;
  if (type != kMagical && level > 7) level = 7;
  if (level < 1) level = 1;
  if (level > 9) level = 9;
  return static_cast<std::uint8_t>(level);
}

TMagicRowFigures ReadMagicRowFigures(const TRow& row) {
  namespace f = fields::magic_item;
  TMagicRowFigures m;
  m.NeverGiven = NeverGiven(row);
  for (int k = 0; k < TMagicRowFigures::kPermitFields; ++k) {
    if (FieldPermitsItem(row, k)) m.PermittingFields |= std::uint64_t{1} << k;
  }
  if (const std::string_view dice = row.Field(f::kCharges); !dice.empty()) {
    m.HasCharges = true;
    m.Charges = CompileDice(dice);
  }
  if (const std::string_view xp = row.Field(f::kXp); !xp.empty()) {
    m.Xp = xp[0] == '*' ? TMagicRowFigures::kCharge : TMagicRowFigures::kPlain;
    m.XpValue = TextToInt(xp[0] == '*' ? xp.substr(1) : xp);
  }
  if (const std::string_view gp = row.Field(f::kGp); !gp.empty()) {
    m.Gp = gp[0] == '*' ? TMagicRowFigures::kCharge : TMagicRowFigures::kPlain;
    m.GpValue = TextToInt32(gp[0] == '*' ? gp.substr(1) : gp);
  }
  if (const std::string_view ac = row.Field(f::kAcBonus); !ac.empty()) {
    m.HasAcBonus = true;
    m.AcBonus = LowSignedByte(TextToInt(ac));
  }
  if (const std::string_view type = row.Field(f::kArmourType); !type.empty()) {
    m.HasArmourType = true;
    m.ArmourType = LowSignedByte(TextToInt(type));
  }
  if (const std::string_view base = row.Field(f::kBaseArmourClass); !base.empty()) {
    m.HasBaseArmourClass = true;
    m.BaseArmourClass = TextToInt(base) > 0;
  }
  const TItemCode code = ReadItemCode(row.Field(f::kCode));
  m.Code = static_cast<std::uint8_t>(code.What);
  m.CodeTable = code.Table;
  m.MagicalScrollLevels = CompileDice(row.Field(f::kMagicalScrollLevels));
  m.OtherScrollLevels = CompileDice(row.Field(f::kOtherScrollLevels));
  m.Name = row.Field(f::kName);
  return m;
}

void LoadMagicTable(TTableSet& set, const std::string& dir) {
  LoadSetFile(set, kMagicTbl, dir);
  WorkOutMagicFigures(set);
}

namespace {

// The tables numbered this far from the lowest of the file have slots in TTableSet::MagicRolls.
constexpr std::size_t kMagicRollSlots = 1024;

// The lines that each roll of the file's tables reaches.
void WorkOutMagicRolls(TTableSet& set) {
  const TTableFile& file = set.MagicFile;
  set.MagicRolls.clear();
  const std::vector<std::int16_t> tables = file.TableNumbers();
  if (tables.empty()) return;
  const auto [low, high] = std::minmax_element(tables.begin(), tables.end());
  set.MagicRollLow = *low;
  set.MagicRolls.resize(std::min(static_cast<std::size_t>(*high - *low) + 1, kMagicRollSlots));
  for (const std::int16_t table : tables) {
    const auto slot = static_cast<std::size_t>(table - set.MagicRollLow);
    if (slot < set.MagicRolls.size()) set.MagicRolls[slot] = ReadRollLines(file, table);
  }
}

}  // namespace

void WorkOutMagicFigures(TTableSet& set) {
  const TTableFile& file = set.MagicFile;
  set.MagicFigures.clear();
  set.MagicFiguresLoad = file.LoadSerial();
  set.MagicFigures.reserve(static_cast<std::size_t>(file.LineCount()));
  for (int i = 0; i < file.LineCount(); ++i) {
    set.MagicFigures.push_back(ReadMagicRowFigures(TRow(file, i)));
  }
  WorkOutMagicRolls(set);
}

void ClearMagicItem(TMagicItem& item) {
  // Field by field, which costs less than assigning a blank item.
  item.Name.clear();
  item.XpValue = 0;
  item.GpValue = 0;
  item.AcBonus = 0;
  item.ArmourType = 0;
  item.BaseArmourClass = false;
  item.Category = 0;
  item.Cursed = false;
  item.Charges = 0;
  item.Scroll.reset();
}

void CopyMagicItem(const TMagicItem& source, TMagicItem& target) { target = source; }

void MarkMagicItem(TMagicItem& item) {
  item.Name += " *";
  item.Cursed = true;
}

namespace {

// A scroll with its level dice given by the caster type chosen.
template <typename LevelDice>
bool MakeScroll(const TTableSet& set, const TClassLevels& classes, TMagicItem& item,
                std::uint8_t spells, LevelDice level_dice) {
  if (spells == 0) return false;
  // Every caster type from 1 to 4 comes up in the choice, so it ends for a character with any.
  const std::uint8_t types = CasterTypesOf(set, classes);
  if (types == 0) return false;
  std::uint8_t type = 0;
  while (type == 0) {
    const std::uint16_t a = Random(100);
    const std::uint16_t b = Random(100);
    const std::uint8_t candidate =
        a >= 70 ? (b < 25 ? kDruidical : kClerical) : (b < 10 ? kIllusionist : kMagical);
    if ((types >> candidate & 1U) != 0) type = candidate;
  }

  const auto dice = level_dice(type);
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

// Whether the figures and rolls read at load belong to the file as it is loaded now.
bool FiguresAtLoad(const TTableSet& set) {
  return set.MagicFiguresLoad == set.MagicFile.LoadSerial() && set.MagicFiguresLoad != 0 &&
         set.MagicFigures.size() == static_cast<std::size_t>(set.MagicFile.LineCount());
}

// Rolls on an item table: the line its roll reaches and that line's figures. With the figures
// read at load the line comes from the rolls read with them, drawing as RollRow draws; else the
// row is rolled on the file and its figures are read now, into `read` (on the heap: a spare
// copy on the stack would be cleared for every row).
const TMagicRowFigures& RollItemRow(const TTableSet& set, bool at_load, std::int16_t table,
                                    int& line, std::unique_ptr<const TMagicRowFigures>& read) {
  if (at_load) {
    const auto slot = static_cast<std::size_t>(table - set.MagicRollLow);
    line = slot < set.MagicRolls.size() ? RollLine(set.MagicFile, table, set.MagicRolls[slot])
                                        : RollRow(set.MagicFile, table).LineIndex();
    return set.MagicFigures[static_cast<std::size_t>(line)];
  }
  const TRow row = RollRow(set.MagicFile, table);
  line = row.LineIndex();
  read = std::make_unique<const TMagicRowFigures>(ReadMagicRowFigures(row));
  return *read;
}

// The dice of a row read at load, or its text where they could not be compiled.
TDice DiceOf(const TDice& compiled, const TTableFile& file, int line, int field) {
  return compiled.Compiled ? compiled : CompileDice(TRow(file, line).Field(field));
}

// A chain of rows that goes on past kMaxChainRows, from the row at `line` of `table`.
[[noreturn, gnu::cold, gnu::noinline]] void ChainLoops(const TTableSet& set, int line,
                                                       std::int16_t table, std::int16_t next,
                                                       std::int16_t first) {
  throw TableDataError(set.MagicFile.Name(), line + 1, table,
                       "field 12 of the row leads on to table " + std::to_string(next) + " after " +
                           std::to_string(kMaxChainRows) + " rows of one item rolled from table " +
                           std::to_string(first) + ": a chain of field-12 tables loops");
}

}  // namespace

bool MakeSpellScroll(const TTableSet& set, const TClassLevels& classes, TMagicItem& item,
                     std::uint8_t spells, std::string_view row) {
  return MakeScroll(set, classes, item, spells, [row](std::uint8_t type) {
    return TFields(row)[type == kMagical ? fields::magic_item::kMagicalScrollLevels
                                         : fields::magic_item::kOtherScrollLevels];
  });
}

TItemLimits ItemLimitsOf(const TTableSet& set, const TClassLevels& classes) {
  return {EffectiveLevel(classes) * ValueCapPerLevel, PermitColumns(set.ClassInfos, classes)};
}

void RollMagicItem(const TTableSet& set, std::int16_t table, const TClassLevels& classes,
                   TMagicItem& item) {
  RollMagicItem(set, table, classes, ItemLimitsOf(set, classes), item);
}

void RollMagicItem(const TTableSet& set, std::int16_t table, const TClassLevels& classes,
                   const TItemLimits& limits, TMagicItem& item) {
  std::int16_t charges = 0;
  const std::int32_t cap = limits.Cap;
  const std::uint64_t columns = limits.Columns;
  const bool at_load = FiguresAtLoad(set);
  const TTableFile& file = set.MagicFile;
  namespace f = fields::magic_item;
  std::int16_t current = table;
  int last_line = -1;           // the row whose field 12 led on to the current table
  std::int16_t last_table = 0;  // and the table of that row
  for (int rows = 1; current != 0; ++rows) {
    if (rows > kMaxChainRows) ChainLoops(set, last_line, last_table, current, table);
    const std::int16_t on = current;
    int line = 0;
    std::unique_ptr<const TMagicRowFigures> read;
    const TMagicRowFigures& m = RollItemRow(set, at_load, on, line, read);
    if (m.NeverGiven) return ClearMagicItem(item);
    if (columns != 0 ? (m.PermittingFields & columns) == 0
                     : !ClassesPermitItem(set.ClassInfos, classes, TRow(file, line))) {
      return ClearMagicItem(item);
    }

    if (!m.Name.empty()) item.Name = m.Name;
    if (m.HasCharges) charges = EvalDice(DiceOf(m.Charges, file, line, f::kCharges));
    if (m.Xp != TMagicRowFigures::kAbsent) {
      item.XpValue = m.Xp == TMagicRowFigures::kCharge ? Wrap16(m.XpValue * charges) : m.XpValue;
    }
    if (m.Gp != TMagicRowFigures::kAbsent) {
      item.GpValue = m.Gp == TMagicRowFigures::kCharge
                         ? static_cast<std::int32_t>(
                               static_cast<std::uint32_t>(m.GpValue) *
                               static_cast<std::uint32_t>(static_cast<std::int32_t>(charges)))
                         : m.GpValue;
    }
    if (item.GpValue > cap) return ClearMagicItem(item);
    if (m.HasAcBonus) item.AcBonus = m.AcBonus;
    if (m.HasArmourType) item.ArmourType = m.ArmourType;
    if (m.HasBaseArmourClass) item.BaseArmourClass = m.BaseArmourClass;

    current = 0;
    switch (static_cast<TItemCode::Kind>(m.Code)) {
      case TItemCode::kEnd:
        break;
      case TItemCode::kScroll:
        if (!MakeScroll(set, classes, item, LowByte(charges), [&](std::uint8_t type) {
              return type == kMagical
                         ? DiceOf(m.MagicalScrollLevels, file, line, f::kMagicalScrollLevels)
                         : DiceOf(m.OtherScrollLevels, file, line, f::kOtherScrollLevels);
            })) {
          return ClearMagicItem(item);
        }
        charges = 0;
        break;
      case TItemCode::kMark:
        MarkMagicItem(item);
        break;
      case TItemCode::kPrefix: {
        const Text prefix = RollRow(file, m.CodeTable).Field(f::kName);
        item.Name = prefix + " " + item.Name;
        break;
      }
      case TItemCode::kNext:
        last_line = line;
        last_table = on;
        current = m.CodeTable;
        break;
    }
  }
  if (charges > 0) {
    item.Name += " (";
    item.Name += IntToText(charges);
    item.Name += ')';
    item.Charges = charges;
  }
}

}  // namespace vellicor
