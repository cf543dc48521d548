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

void WriteBlock(const TTableSet& set, const TCharacter& c, TTextSink& out) {
  const TEquipment& e = c.Equip;
  const TAbilities& a = c.Abilities;

  EndLine(out);

  out.Write(RtfTab);
  out.Write(RtfBold);
  out.Write(TableLine(set.NamesFile, 501,
                      static_cast<std::int16_t>(Random(static_cast<std::uint16_t>(set.NameCount)) + 1)));
  out.Write(RtfPlain);
  out.Write(RtfItalic);
  out.Write(" (");
  out.Write(ClassLevelText(set, c.Classes));
  out.Write("; AC");
  out.Write(ShortToText(e.ArmourClass));
  out.Write("(");
  out.Write(ShortToText(e.ArmourClassNoShield));
  out.Write(") type ");
  out.Write(ShortToText(e.ArmourType));
  out.Write(", MV ");
  out.Write(ByteToText(e.Movement));
  out.Write("\", THACO ");
  out.Write(ShortToText(BestThac0(set, c.Classes)));
  out.Write(", hp ");
  out.Write(LongToText(RollHitPoints(set, c.Classes, a.Con)));
  EndLine(out);

  out.Write(AbilityLineText(set, a));
  EndLine(out);

  out.Write(SavingThrowsText(set, c.Race, c.Classes, a.Con));
  out.Write(")");
  out.Write(RtfNormal);
  EndLine(out);

  out.Write(AlignmentNames[c.Alignment]);
  out.Write(" ");
  out.Write(set.RaceNames[c.Race]);
  out.Write(" ");
  out.Write(LevelTitlesText(set, c.Classes));
  out.Write(".");
  EndLine(out);

  out.Write(DescribeAppearance(set, a.Cms));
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
      WriteSword(set, e.Items[k].Name, c.Alignment, out);
    } else {
      plain_item(k);
    }
  }
  out.Write(RtfNormal);
  EndLine(out);

  WritePsionics(set, c.Race, c.Classes, a, out);
  if (const Text t = ThiefSkillsText(set, c.Race, c.Classes, a.Dex); !t.empty()) {
    out.Write(t);
    EndLine(out);
  }
  if (const Text t = TurningUndeadText(set, c.Classes); !t.empty()) {
    out.Write(t);
    EndLine(out);
  }
  WriteSpellLists(set, c.Classes, a.Int, a.Wis, c.Alignment, out);
}

}  // namespace

void GenerateCharacter(const TTableSet& set, std::uint8_t race, TClassLevels classes,
                       TTextSink& out) {
  CheckArguments(race, classes);
  TCharacter c;
  c.Race = race;
  c.Classes = classes;
  RollAbilities(set, c.Race, c.Classes, c.Abilities);
  c.Alignment = RollAlignment(set, c.Classes);
  RollGearValues(set, c.Race, c.Classes, c.Equip.Gear);
  RollCarriedItems(set, c.Classes, c.Equip);
  ComputeArmourClass(set, c.Classes, c.Abilities.Dex, c.Equip);
  ChooseEquipment(set, c.Classes, c.Equip);

  TMemorySink block;  // the block is held until it is whole
  WriteBlock(set, c, block);
  block.CommitTo(out);
}

}  // namespace vellicor
