#include "sheet/generator.h"

#include <stdexcept>
#include <string>

#include "document/rtf.h"
#include "engine/dice.h"
#include "engine/numbers.h"
#include "rules/hitpoints.h"
#include "rules/levels.h"
#include "rules/saves.h"
#include "sheet/appearance.h"
#include "sheet/sheettables.h"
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
                                  " is not a class number (1 to " +
                                  std::to_string(kClassCount) + ")");
    }
  }
}

void WriteBlock(const TCharacter& c, TTextSink& out) {
  const TEquipment& e = c.Equip;
  const TAbilities& a = c.Abilities;

  EndLine(out);

  out.Write(RtfTab);
  out.Write(RtfBold);
  out.Write(TableLine(NamesFile, 501, static_cast<std::int16_t>(
                                          Random(static_cast<std::uint16_t>(NameCount)) + 1)));
  out.Write(RtfPlain);
  out.Write(RtfItalic);
  out.Write(" (");
  out.Write(ClassLevelText(c.Classes));
  out.Write("; AC");
  out.Write(ShortToText(e.ArmourClass));
  out.Write("(");
  out.Write(ShortToText(e.ArmourClassNoShield));
  out.Write(") type ");
  out.Write(ShortToText(e.ArmourType));
  out.Write(", MV ");
  out.Write(ByteToText(e.Movement));
  out.Write("\", THACO ");
  out.Write(ShortToText(BestThac0(c.Classes)));
  out.Write(", hp ");
  out.Write(LongToText(RollHitPoints(c.Classes, a.Con)));
  EndLine(out);

  out.Write(AbilityLineText(a));
  EndLine(out);

  out.Write(SavingThrowsText(c.Race, c.Classes, a.Con));
  out.Write(")");
  out.Write(RtfNormal);
  EndLine(out);

  out.Write(AlignmentNames[c.Alignment]);
  out.Write(" ");
  out.Write(RaceNames[c.Race]);
  out.Write(" ");
  out.Write(LevelTitlesText(c.Classes));
  out.Write(".");
  EndLine(out);

  out.Write(DescribeAppearance(a.Cms));
  EndLine(out);

  if (!e.Equipment.empty()) {
    Text list = e.Equipment;
    list.drop_back(2);
    out.Write("Equipment: ");
    out.Write(list);
    out.Write(".");
    EndLine(out);
  }

  if (e.ItemCount > 0) out.Write(RtfItalic);
  auto plain_item = [&](int k) {
    out.Write(RtfTab);
    out.Write(e.Items[k].Name);
    EndLine(out);
  };
  if (e.ArmourItem > 0) plain_item(e.ArmourItem);
  if (e.ShieldItem > 0) plain_item(e.ShieldItem);
  for (int k = 1; k <= e.ItemCount; ++k) {
    if (k == e.ArmourItem || k == e.ShieldItem) continue;
    if (e.FirstSword <= k && k <= e.LastSword) {
      WriteSword(e.Items[k].Name, c.Alignment, out);
    } else {
      plain_item(k);
    }
  }
  out.Write(RtfNormal);
  EndLine(out);

  WritePsionics(c.Race, c.Classes, a, out);
  if (const Text t = ThiefSkillsText(c.Race, c.Classes, a.Dex); !t.empty()) {
    out.Write(t);
    EndLine(out);
  }
  if (const Text t = TurningUndeadText(c.Classes); !t.empty()) {
    out.Write(t);
    EndLine(out);
  }
  WriteSpellLists(c.Classes, a.Int, a.Wis, c.Alignment, out);
}

}  // namespace

void GenerateCharacter(std::uint8_t race, TClassLevels classes, TTextSink& out) {
  CheckArguments(race, classes);
  TCharacter c;
  c.Race = race;
  c.Classes = classes;
  RollAbilities(c.Race, c.Classes, c.Abilities);
  c.Alignment = RollAlignment(c.Classes);
  RollGearValues(c.Race, c.Classes, c.Equip.Gear);
  RollCarriedItems(c.Classes, c.Equip);
  ComputeArmourClass(c.Classes, c.Abilities.Dex, c.Equip);
  ChooseEquipment(c.Classes, c.Equip);

  TMemorySink block;  // the block is held until it is whole
  WriteBlock(c, block);
  block.CommitTo(out);
}

}  // namespace vellicor
