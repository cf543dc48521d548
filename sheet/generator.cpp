#include "sheet/generator.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "document/plaintext.h"
#include "document/rtf.h"
#include "engine/dice.h"
#include "engine/errors.h"
#include "engine/numbers.h"
#include "rules/hitpoints.h"
#include "rules/levels.h"
#include "rules/saves.h"
#include "sheet/appearance.h"
#include "spells/psionics.h"
#include "spells/spells.h"
#include "swords/swords.h"

namespace vellicor {

namespace {

void CheckArguments(std::uint8_t race, const TClassLevels& classes) {
  if (race < 1 || race > kRaceCount) {
    throw std::invalid_argument("race " + std::to_string(race) + " is not a race number (1 to " +
                                std::to_string(kRaceCount) + ")");
  }
  for (int i = 0; i < ClassCount(classes); ++i) {
    if (classes[i].ClassNo < 1 || classes[i].ClassNo > kClassCount) {
      throw std::invalid_argument("class " + std::to_string(classes[i].ClassNo) +
                                  " is not a class number (1 to " + std::to_string(kClassCount) +
                                  ")");
    }
  }
}

// The name of the name line, drawn from NAMES.TBL table 501. The names are counted in a signed
// 16-bit number: in a list of more than 32767 names a draw past the 32767th asks for a line
// below the table's header, which is said for what it is.
Text DrawName(const TTableSet& set) {
  const int drawn = Random(static_cast<std::uint16_t>(set.NameCount)) + 1;
  constexpr int kMostNames = std::numeric_limits<std::int16_t>::max();
  if (drawn > kMostNames) {
    const TTableFile& file = set.NamesFile;
    const int header = file.FindHeader(501);
    int names = 0;
    while (header + 1 + names < file.LineCount() && !file.Row(header + 1 + names).IsEnd) ++names;
    throw TableDataError(file.Name(), header + 1, 501,
                         "the list holds " + std::to_string(names) + " names, but at most " +
                             std::to_string(kMostNames) + " can be drawn: name " +
                             std::to_string(drawn) + " was drawn; keep at most " +
                             std::to_string(kMostNames) + " names");
  }
  return TableLine(set.NamesFile, 501, static_cast<std::int16_t>(drawn));
}

// Writes the block; fills the record, when given, beside each value written.
void WriteBlock(const TTableSet& set, const TCharacter& c, TTextSink& out, TCharacterRecord* r) {
  const TEquipment& e = c.Equip;
  const TAbilities& a = c.Abilities;
  // The part of the record a writer fills, or none.
  auto part = [r](auto TCharacterRecord::*field) { return r != nullptr ? &(r->*field) : nullptr; };

  EndLine(out);

  out.Write(RtfTab);
  out.Write(RtfBold);
  const Text name = DrawName(set);
  out.Write(name);
  out.Write(RtfPlain);
  out.Write(RtfItalic);
  out.Write(" (");
  out.Write(ClassLevelText(set, c.Classes, part(&TCharacterRecord::Classes)));
  out.Write("; AC");
  out.Write(ShortToText(e.ArmourClass));
  out.Write("(");
  out.Write(ShortToText(e.ArmourClassNoShield));
  out.Write(") type ");
  out.Write(ShortToText(e.ArmourType));
  out.Write(", MV ");
  out.Write(ByteToText(e.Movement));
  out.Write("\", THACO ");
  const std::int8_t thac0 = BestThac0(set, c.Classes);
  out.Write(ShortToText(thac0));
  out.Write(", hp ");
  const std::uint16_t hit_points = RollHitPoints(set, c.Classes, a.Con);
  out.Write(LongToText(hit_points));
  EndLine(out);
  if (r != nullptr) {
    r->Name = name.str();
    r->ArmourClass = e.ArmourClass;
    r->ArmourClassNoShield = e.ArmourClassNoShield;
    r->ArmourType = e.ArmourType;
    r->Movement = e.Movement;
    r->Thac0 = thac0;
    r->HitPoints = hit_points;
  }

  out.Write(AbilityLineText(set, a, part(&TCharacterRecord::Abilities)));
  EndLine(out);

  out.Write(SavingThrowsText(set, c.Race, c.Classes, a.Con, part(&TCharacterRecord::Saves)));
  out.Write(")");
  out.Write(RtfNormal);
  EndLine(out);

  out.Write(AlignmentNames[c.Alignment]);
  out.Write(" ");
  out.Write(set.RaceNames[c.Race]);
  out.Write(" ");
  out.Write(LevelTitlesText(set, c.Classes, part(&TCharacterRecord::Classes)));
  out.Write(".");
  EndLine(out);
  if (r != nullptr) {
    r->Alignment = {c.Alignment, std::string(AlignmentNames[c.Alignment])};
    r->Race = {c.Race, set.RaceNames[c.Race].str()};
  }

  const Text appearance = DescribeAppearance(set, a.Cms);
  out.Write(appearance);
  EndLine(out);
  if (r != nullptr) r->Appearance = appearance.str();

  if (!e.Equipment.empty()) {
    Text list = e.Equipment;
    list.drop_back(2);
    out.Write("Equipment: ");
    out.Write(list);
    out.Write(".");
    EndLine(out);
  }

  if (e.ItemCount > 0) out.Write(RtfItalic);
  // The item's entry in the record, in the order of the sheet.
  auto item_record = [&](int k, TItemPlace place) -> TItemRecord* {
    if (r == nullptr) return nullptr;
    const TMagicItem& item = e.Items[k];
    return &r->Items.emplace_back(TItemRecord{item.Name.str(), item.Category, place, item.Cursed,
                                              item.Charges, item.Scroll, std::nullopt});
  };
  auto plain_item = [&](int k, TItemPlace place) {
    out.Write(RtfTab);
    out.Write(e.Items[k].Name);
    EndLine(out);
    item_record(k, place);
  };
  if (e.ArmourItem > 0) plain_item(e.ArmourItem, TItemPlace::kArmour);
  if (e.ShieldItem > 0) plain_item(e.ShieldItem, TItemPlace::kShield);
  for (int k = 1; k <= e.ItemCount; ++k) {
    if (k == e.ArmourItem || k == e.ShieldItem) continue;
    if (e.FirstSword <= k && k <= e.LastSword) {
      TItemRecord* sword = item_record(k, TItemPlace::kCarried);
      WriteSword(set, e.Items[k].Name, c.Alignment, out, sword ? &sword->Sword : nullptr);
    } else {
      plain_item(k, TItemPlace::kCarried);
    }
  }
  out.Write(RtfNormal);
  EndLine(out);

  WritePsionics(set, c.Race, c.Classes, a, out, part(&TCharacterRecord::Psionics));
  if (const Text t =
          ThiefSkillsText(set, c.Race, c.Classes, a.Dex, part(&TCharacterRecord::ThiefSkills));
      !t.empty()) {
    out.Write(t);
    EndLine(out);
  }
  if (const Text t = TurningUndeadText(set, c.Classes, part(&TCharacterRecord::Turning));
      !t.empty()) {
    out.Write(t);
    EndLine(out);
  }
  WriteSpellLists(set, c.Classes, a.Int, a.Wis, c.Alignment, out, part(&TCharacterRecord::Spells));
}

}  // namespace

void GenerateCharacter(const TTableSet& set, std::uint8_t race, TClassLevels classes,
                       TTextSink& out, TCharacterRecord* record) {
  CheckArguments(race, classes);
  TCharacter c;
  c.Race = race;
  c.Classes = classes;
  RollAbilities(set, c.Race, c.Classes, c.Abilities);
  c.Alignment = RollAlignment(set, c.Classes);
  RollGearValues(set, c.Race, c.Classes, c.Equip.Gear);
  RollCarriedItems(set, c.Classes, c.Equip);
  ComputeArmourClass(set, c.Classes, c.Abilities.Dex, c.Equip);
  // The record, like the block, is handed over whole; made only when asked for.
  std::optional<TCharacterRecord> filled;
  if (record != nullptr) filled.emplace();
  TCharacterRecord* r = filled ? &*filled : nullptr;
  ChooseEquipment(set, c.Classes, c.Equip, r != nullptr ? &r->Equipment : nullptr);

  TMemorySink block;  // the block is held until it is whole
  WriteBlock(set, c, block, r);
  block.CommitTo(out);
  if (record != nullptr) {
    filled->Lines = RtfToPlainLines(block.Bytes());
    filled->Lines.erase(filled->Lines.begin());  // the empty line between blocks
    filled->Choices = record->Choices;
    *record = std::move(*filled);
  }
}

}  // namespace vellicor
