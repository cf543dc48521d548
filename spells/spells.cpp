#include "spells/spells.h"

#include <algorithm>
#include <vector>

#include "document/rtf.h"
#include "engine/dice.h"
#include "engine/errors.h"
#include "engine/numbers.h"
#include "rules/catalogue.h"
#include "tableset/fields.h"

namespace vellicor {

namespace {

// The caster type of one side of a class, checked.
std::uint8_t CasterTypeOf(const TTableSet& set, std::uint8_t class_no, int field) {
  const TRow row = LookupRow(set.AbilityFile, 115, class_no);
  const std::uint8_t type = LowByte(row.Int(field));
  if (!IsCasterType(type)) {
    throw TableDataError(set.AbilityFile.Name(), row.LineIndex() + 1, 115,
                         "class " + std::to_string(class_no) + " has spells but field " +
                             std::to_string(field) + " gives caster type " + std::to_string(type) +
                             ", not 1 to 4");
  }
  return type;
}

}  // namespace

std::int16_t SpellTable(std::uint8_t type, std::uint8_t level) {
  return static_cast<std::int16_t>(100 * type + level);
}

bool IsCasterType(int type) { return type >= kClerical && type <= kIllusionist; }

bool HasSpellList(int type, int level) {
  return IsCasterType(type) && level >= 1 && (level <= 7 || (type == kMagical && level <= 9));
}

bool HasClericalSpells(const TRow& level_row) {
  return LowSignedByte(level_row.Int(fields::class_level::ClericalSpells(1))) > 0;
}

bool HasMagicalSpells(const TRow& level_row) {
  return LowSignedByte(level_row.Int(fields::class_level::MagicalSpells(1))) > 0;
}

namespace {

// The spells of a level row, as read.
TLevelSpells LevelSpellsOf(const TRow& level_row) {
  TLevelSpells spells;
  for (int k = 1; k <= 7; ++k) {
    spells.Clerical[k] = LowByte(level_row.Int(fields::class_level::ClericalSpells(k)));
  }
  for (int k = 1; k <= 9; ++k) {
    spells.Magical[k] = LowByte(level_row.Int(fields::class_level::MagicalSpells(k)));
  }
  return spells;
}

std::array<std::uint8_t, 8> ClericalSpellsOf(const TLevelSpells& level_spells,
                                             const TRow& bonus_row, std::int8_t wisdom) {
  std::array<std::uint8_t, 8> spells = level_spells.Clerical;
  for (int k = 1; k <= 7; ++k) {
    if (static_cast<std::int8_t>(spells[k]) > 0) {
      spells[k] = static_cast<std::uint8_t>(spells[k] +
                                            LowByte(bonus_row.Int(fields::wisdom::BonusSpells(k))));
    }
  }
  if (wisdom < 17) {
    spells[6] = spells[7] = 0;
  } else if (wisdom < 18) {
    spells[7] = 0;
  }
  return spells;
}

std::array<std::uint8_t, 10> MagicalSpellsOf(const TLevelSpells& level_spells,
                                             std::int8_t intelligence) {
  std::array<std::uint8_t, 10> spells{};
  const int cut = FirstCutLevel(intelligence);
  for (int k = 1; k < cut && k <= 9; ++k) spells[k] = level_spells.Magical[k];
  return spells;
}

}  // namespace

std::array<std::uint8_t, 8> ClericalSpells(const TRow& level_row, const TRow& bonus_row,
                                           std::int8_t wisdom) {
  return ClericalSpellsOf(LevelSpellsOf(level_row), bonus_row, wisdom);
}

int FirstCutLevel(std::int8_t intelligence) {
  return intelligence < 10   ? 5
         : intelligence < 12 ? 6
         : intelligence < 14 ? 7
         : intelligence < 16 ? 8
         : intelligence < 18 ? 9
                             : 10;
}

std::array<std::uint8_t, 10> MagicalSpells(const TRow& level_row, std::int8_t intelligence) {
  return MagicalSpellsOf(LevelSpellsOf(level_row), intelligence);
}

namespace {

// Keeps what each class casts by (TTableSet::ClassSpells), when CLASSES.TBL and ABILITY.TBL are
// loaded: its caster types and the spells of the levels it reaches (table 115's highest level).
void KeepClassSpells(TTableSet& set) {
  set.ClassSpellsClassesLoad = set.ClassSpellsAbilityLoad = 0;
  for (TClassSpells& c : set.ClassSpells) c = TClassSpells();
  if (set.ClassesFile.LoadSerial() == 0 || set.AbilityFile.LoadSerial() == 0) return;
  for (std::uint8_t class_no = 1; class_no <= kClassCount; ++class_no) {
    TClassSpells& c = set.ClassSpells[class_no];
    c.Levels.resize(1);
    // A row that cannot be read ends what is kept: a roll past it reads it, and reports it.
    try {
      const TRow info = LookupRow(set.AbilityFile, 115, class_no);
      c.PriestList = LowByte(info.Int(fields::class_info::kPriestList));
      c.WizardList = LowByte(info.Int(fields::class_info::kWizardList));
      const int most = LowByte(info.Int(fields::class_info::kMaxLevel));
      const auto table = static_cast<std::int16_t>(300 + class_no);
      for (int level = 1; level <= most; ++level) {
        c.Levels.push_back(
            LevelSpellsOf(LookupRow(set.ClassesFile, table, static_cast<std::int16_t>(level))));
      }
    } catch (const std::exception&) {
    }
  }
  set.ClassSpellsClassesLoad = set.ClassesFile.LoadSerial();
  set.ClassSpellsAbilityLoad = set.AbilityFile.LoadSerial();
}

}  // namespace

void LoadSpells(TTableSet& set, const std::string& dir) {
  set.SpellFormsLoad = 0;
  LoadSetFile(set, kSpellsTbl, dir);
  const TTableFile& file = set.SpellsFile;
  for (std::uint8_t type = 1; type <= 4; ++type) {
    for (std::uint8_t level = 1; level <= 9; ++level) {
      set.SpellCounts[type][level] =
          HasSpellList(type, level)
              ? LowByte(CountTableRows(set.SpellsFile, SpellTable(type, level)))
              : 0;
    }
  }
  // Each name kept with the ", " that lists it after another.
  set.SpellForms.clear();
  set.SpellNames.clear();
  auto keep = [&](std::string_view name) {
    const auto at = static_cast<std::uint32_t>(set.SpellNames.size());
    set.SpellNames.append(TNameList::kBetween).append(name);
    return at;
  };
  for (std::uint8_t type = 1; type <= 4; ++type) {
    for (std::uint8_t level = 1; level <= 9; ++level) {
      set.SpellFirst[type][level] = static_cast<std::uint32_t>(set.SpellForms.size());
      if (set.SpellCounts[type][level] == 0) continue;
      const std::int16_t table = SpellTable(type, level);
      for (std::int16_t k = 1; k <= set.SpellCounts[type][level]; ++k) {
        const TFields line(TableLineView(file, table, k));
        const std::string_view name = line[fields::spell::kName];
        const std::string_view reversed = line[fields::spell::kReversed];
        TSpellForms& f = set.SpellForms.emplace_back();
        f.Name = keep(name);
        f.NameSize = static_cast<std::uint32_t>(TNameList::kBetween.size() + name.size());
        f.Reversed = keep(reversed);
        f.ReversedSize = static_cast<std::uint32_t>(TNameList::kBetween.size() + reversed.size());
        f.ReversalHarms = line[fields::spell::kReversalHarms] == "1";
      }
    }
  }
  // Room to read past the last name, for the picks' copies of fixed size.
  set.SpellNames.append(TNameList::kPadding, ' ');
  set.SpellFormsLoad = file.LoadSerial();
  KeepClassSpells(set);
}

namespace {

// Whether a picked spell takes its reversed form: the roll reverses it, it has one, and its
// reversal is not a harm the caster spares. Worked out without a branch: the roll is even
// odds, which no predictor guesses.
bool TakesReversed(bool reverse, bool has_reversed, bool harms, bool spare_harm) {
  return reverse & has_reversed & !(spare_harm & harms);
}

// A list without spells to pick from; apart, so that the draws carry no frame for the error.
[[noreturn, gnu::noinline, gnu::cold]] void FailEmptyList(const TTableSet& set, std::uint8_t type,
                                                          std::uint8_t level, std::uint8_t number) {
  const std::int16_t table = SpellTable(type, level);
  throw TableDataError(set.SpellsFile.Name(), set.SpellsFile.FindHeader(table) + 1, table,
                       "the list holds no spells to pick " + std::to_string(number) + " from");
}

// Draws `number` spells of a list, 1 to its count, puts them in table order and then rolls
// for each in turn whether it is reversed (chance/6): take(k, reverse) for each.
template <typename Take>
void DrawSpells(const TTableSet& set, std::uint8_t type, std::uint8_t level, std::uint8_t number,
                std::uint8_t chance, Take take) {
  if (number == 0) return;
  const std::uint8_t count = HasSpellList(type, level) ? set.SpellCounts[type][level] : 0;
  if (count == 0) FailEmptyList(set, type, level, number);
  // At most 255 picks, on the stack; each goes into its place as it is drawn.
  std::array<std::int16_t, 255> picks;
  for (int n = 0; n < number; ++n) {
    const auto pick = static_cast<std::int16_t>(Random(count) + 1);
    int at = n;
    for (; at > 0 && picks[at - 1] > pick; --at) picks[at] = picks[at - 1];
    picks[at] = pick;
  }
  for (int n = 0; n < number; ++n) take(picks[n], chance > Random(6));
}

// The spells picked into names, each in the form it takes.
void PickSpellNames(const TTableSet& set, std::uint8_t type, std::uint8_t level,
                    std::uint8_t number, std::uint8_t chance, TNameList& names,
                    bool spare_harm = false) {
  names.clear();
  if (set.SpellFormsLoad != 0 && set.SpellFormsLoad == set.SpellsFile.LoadSerial()) {
    // The offsets were found in these names at load.
    const char* kept = set.SpellNames.data();
    const TSpellForms* forms = set.SpellForms.data() + set.SpellFirst[type][level];
    DrawSpells(set, type, level, number, chance, [&](std::int16_t k, bool reverse) {
      const TSpellForms& f = forms[k - 1];
      const bool reversed = TakesReversed(reverse, f.ReversedSize > TNameList::kBetween.size(),
                                          f.ReversalHarms, spare_harm);
      // The form picked by arithmetic: GCC makes a select of the two into a branch on the roll.
      const std::uint32_t r = reversed;
      const std::uint32_t at = f.Name + r * (f.Reversed - f.Name);
      const std::uint32_t size = f.NameSize + r * (f.ReversedSize - f.NameSize);
      names.AddListedPadded(std::string_view(kept + at, size));
    });
    return;
  }
  const std::int16_t table = SpellTable(type, level);
  DrawSpells(set, type, level, number, chance, [&](std::int16_t k, bool reverse) {
    const TFields line(TableLineView(set.SpellsFile, table, k));
    const std::string_view reversed = line[fields::spell::kReversed];
    names.push_back(TakesReversed(reverse, !reversed.empty(),
                                  line[fields::spell::kReversalHarms] == "1", spare_harm)
                        ? reversed
                        : line[fields::spell::kName]);
  });
}

}  // namespace

void RollSpells(const TTableSet& set, std::uint8_t type, std::uint8_t level, std::uint8_t number,
                std::uint8_t chance, TNameList& names) {
  PickSpellNames(set, type, level, number, chance, names);
}

namespace {

// RollSpells of a priest who does not memorise the harmful reversed forms.
void RollSparingSpells(const TTableSet& set, std::uint8_t type, std::uint8_t level,
                       std::uint8_t number, std::uint8_t chance, TNameList& names) {
  PickSpellNames(set, type, level, number, chance, names, true);
}

// Paladins and rangers cast by their own spell tables, without the wisdom bonus.
bool GetsNoWisdomBonus(std::uint8_t class_no) {
  return class_no == kPaladin || class_no == kRanger;
}

}  // namespace

TNameList RollSpells(const TTableSet& set, std::uint8_t type, std::uint8_t level,
                     std::uint8_t number, std::uint8_t chance) {
  TNameList names;
  RollSpells(set, type, level, number, chance, names);
  return names;
}

namespace {

// The names joined by ", " into a Text or straight into a sheet (TSheetText), cut alike: the
// joined names cut at the end are the names cut one by one.
template <typename Out>
void AppendSpells(const TNameList& names, Out& t) {
  t += names.Joined();
}

}  // namespace

Text SpellsText(const TNameList& names) {
  Text t;
  AppendSpells(names, t);
  return t;
}

Text PickSpells(const TTableSet& set, std::uint8_t type, std::uint8_t level, std::uint8_t number,
                std::uint8_t chance) {
  return SpellsText(RollSpells(set, type, level, number, chance));
}

void RollSpellLists(const TTableSet& set, const TClassLevels& classes, std::int8_t intelligence,
                    std::int8_t wisdom, std::uint8_t alignment,
                    TList<TSpellSectionRecord>& sections, bool as_the_book) {
  sections.clear();
  auto next_section = [&](std::uint8_t class_no, bool clerical, std::uint8_t type) -> auto& {
    TSpellSectionRecord& section = sections.Next();
    section.ClassNo = class_no;
    section.Clerical = clerical;
    section.CasterType = type;
    section.FailureChance = 0;
    return section;
  };
  const bool kept = set.ClassSpellsClassesLoad != 0 &&
                    set.ClassSpellsClassesLoad == set.ClassesFile.LoadSerial() &&
                    set.ClassSpellsAbilityLoad == set.AbilityFile.LoadSerial();
  for (int i = 0; i < ClassCount(classes); ++i) {
    const auto& pair = classes[i];
    const TClassSpells* cast = kept && pair.ClassNo >= 1 && pair.ClassNo <= kClassCount &&
                                       pair.Level < set.ClassSpells[pair.ClassNo].Levels.size()
                                   ? &set.ClassSpells[pair.ClassNo]
                                   : nullptr;
    TLevelSpells read;
    if (cast == nullptr) {
      read = LevelSpellsOf(
          LookupRow(set.ClassesFile, static_cast<std::int16_t>(300 + pair.ClassNo), pair.Level));
    }
    const TLevelSpells& f = cast != nullptr ? cast->Levels[pair.Level] : read;
    // A kept caster type that is none of 1 to 4 is read again, to be reported.
    auto caster_type = [&](std::uint8_t kept_type, int field) {
      return cast != nullptr && IsCasterType(kept_type) ? kept_type
                                                        : CasterTypeOf(set, pair.ClassNo, field);
    };
    if (static_cast<std::int8_t>(f.Clerical[1]) > 0 && wisdom >= kLeastClericalWisdom) {
      const bool no_bonus = as_the_book && GetsNoWisdomBonus(pair.ClassNo);
      // An empty row is a bonus of none.
      const auto cleric =
          ClericalSpellsOf(f, no_bonus ? TRow() : LookupRow(set.AbilityFile, 103, wisdom), wisdom);
      const std::uint8_t type =
          caster_type(cast != nullptr ? cast->PriestList : 0, fields::class_info::kPriestList);
      const bool spare_harm =
          as_the_book && (alignment <= 3 || type == kDruidical || pair.ClassNo == kPaladin);
      TSpellSectionRecord& section = next_section(pair.ClassNo, true, type);
      auto& levels = section.Levels;
      levels.clear();
      const std::uint8_t chance = type != kClerical ? 2
                                  : alignment <= 3  ? 1
                                  : alignment <= 6  ? 3
                                                    : 5;
      if (wisdom < 13) section.FailureChance = LowByte(5 * (13 - wisdom));
      for (std::uint8_t k = 1; k <= 7; ++k) {
        if (static_cast<std::int8_t>(cleric[k]) <= 0) continue;
        TSpellLevelRecord& level = levels.Next();
        level.Level = k;
        if (spare_harm) {
          RollSparingSpells(set, type, k, cleric[k], chance, level.Spells);
        } else {
          RollSpells(set, type, k, cleric[k], chance, level.Spells);
        }
      }
    }

    if (static_cast<std::int8_t>(f.Magical[1]) > 0) {
      const auto magic = MagicalSpellsOf(f, intelligence);
      const std::uint8_t type =
          caster_type(cast != nullptr ? cast->WizardList : 0, fields::class_info::kWizardList);
      TSpellSectionRecord& section = next_section(pair.ClassNo, false, type);
      auto& levels = section.Levels;
      levels.clear();
      for (std::uint8_t k = 1; k <= 9; ++k) {
        if (static_cast<std::int8_t>(magic[k]) <= 0) continue;
        TSpellLevelRecord& level = levels.Next();
        level.Level = k;
        RollSpells(set, type, k, magic[k], 3, level.Spells);
      }
    }
  }
}

TList<TSpellSectionRecord> RollSpellLists(const TTableSet& set, const TClassLevels& classes,
                                          std::int8_t intelligence, std::int8_t wisdom,
                                          std::uint8_t alignment) {
  TList<TSpellSectionRecord> sections;
  RollSpellLists(set, classes, intelligence, wisdom, alignment, sections);
  return sections;
}

namespace {

// What a spell line shows before its spells, in one piece: SpellLevelNames and " level: ".
constexpr std::array<std::string_view, 10> kLevelLabels = {"",
                                                           "1st level: ",
                                                           "2nd level: ",
                                                           "3rd level: ",
                                                           "4th level: ",
                                                           "5th level: ",
                                                           "6th level: ",
                                                           "7th level: ",
                                                           "8th level: ",
                                                           "9th level: "};

}  // namespace

void WriteSpellLists(const TList<TSpellSectionRecord>& sections, TSheet& sheet) {
  for (const auto& section : sections) {
    if (section.Clerical) {
      sheet.AddLine(TRunStyle::kPlain, false, false,
                    section.CasterType == kClerical ? "Clerical Spells" : "Druidical Spells");
      if (section.FailureChance != 0) {
        sheet.Append(" (");
        sheet.Append(ByteToText(section.FailureChance));
        sheet.Append("% chance of failure)");
      }
      sheet.Append("...");
      for (const auto& level : section.Levels) {
        sheet.AddLine(TRunStyle::kPlain, false, true, kLevelLabels[level.Level]);
        TSheetText list(sheet);
        AppendSpells(level.Spells, list);
      }
    } else {
      sheet.AddLine(TRunStyle::kPlain, false, false,
                    section.CasterType == kMagical ? "Magical Spells..." : "Illusionist Spells...");
      for (const auto& level : section.Levels) {
        // The magical-side line is cut at 255 characters as a whole, its tab counted.
        const std::string_view label = kLevelLabels[level.Level];
        sheet.AddLine(TRunStyle::kPlain, false, true, label);
        TSheetText list(sheet, Text::Capacity - RtfTab.size() - label.size());
        AppendSpells(level.Spells, list);
      }
    }
    sheet.AddLine();
  }
}

}  // namespace vellicor
