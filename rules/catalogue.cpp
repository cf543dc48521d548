#include "rules/catalogue.h"

#include "engine/errors.h"
#include "engine/numbers.h"

namespace vellicor {

TTableFile AbilityFile;
TTableFile ClassesFile;
TTableFile MultiClsFile;

std::array<ShortString<24>, kRaceCount + 1> RaceNames;
std::array<TClassInfo, kClassCount + 1> ClassInfos;
std::array<ShortString<15>, kAlignmentCount + 1> AlignmentNames;
std::array<ShortString<3>, 13> UndeadLabels;
std::array<ShortString<4>, 8> ThiefSkillLabels;

void LoadCharacterRules(const std::string& dir) {
  LoadTableFile(TablePath(dir, "ABILITY.TBL"), AbilityFile);
  LoadTableFile(TablePath(dir, "CLASSES.TBL"), ClassesFile);
  LoadTableFile(TablePath(dir, "MULTICLS.TBL"), MultiClsFile);

  for (int r = 1; r <= kRaceCount; ++r) {
    RaceNames[r] = LookupRow(AbilityFile, 111, static_cast<std::int16_t>(r)).Field(1);
  }
  for (int c = 1; c <= kClassCount; ++c) {
    const TRow t = LookupRow(AbilityFile, 115, static_cast<std::int16_t>(c));
    TClassInfo& info = ClassInfos[c];
    info.Name = t.Field(1);
    info.Abbrev = t.Field(2);
    info.SaveGroup = LowByte(t.Int(3));
    info.MinLevel = LowByte(t.Int(4));
    info.MaxLevel = LowByte(t.Int(5));
    info.PriestList = LowByte(t.Int(6));
    info.WizardList = LowByte(t.Int(7));
    info.MagicColumn = LowByte(t.Int(17));
    info.Alignments[0] = false;
    for (int k = 1; k <= kAlignmentCount; ++k) info.Alignments[k] = t.Field(7 + k) == "1";
  }

  UndeadLabels = {"Skl", "Zom", "Ghl", "Sha", "Wgt", "Gha", "Wra",
                  "Mum", "Spc", "Vam", "Gho", "Lch", "SPE"};
  ThiefSkillLabels = {"PP", "OL", "F/RT", "MS", "HS", "HN", "CW", "RL"};
  AlignmentNames = {"",
                    "Lawful good",
                    "Neutral good",
                    "Chaotic good",
                    "Lawful neutral",
                    "Neutral",
                    "Chaotic neutral",
                    "Lawful evil",
                    "Neutral evil",
                    "Chaotic evil"};
}

void FreeCharacterRules() {
  FreeTableFile(AbilityFile);
  FreeTableFile(ClassesFile);
  FreeTableFile(MultiClsFile);
}

std::uint8_t ClassCount(const TClassLevels& classes) {
  if (classes[1].ClassNo == 0) return 1;
  if (classes[2].ClassNo == 0) return 2;
  return 3;
}

const TClassInfo& ClassInfoOf(std::uint8_t class_no, const TTableFile& named_by, int table) {
  if (class_no < 1 || class_no > kClassCount) {
    throw TableDataError(named_by.Name(), 0, table,
                         "class " + std::to_string(class_no) + " is not a class number (1 to " +
                             std::to_string(kClassCount) + ")");
  }
  return ClassInfos[class_no];
}

std::vector<TCombination> Combinations() {
  std::vector<TCombination> lines;
  for (int j = 1; j <= kCombinationLines; ++j) {
    const TFields line(TableLineView(MultiClsFile, 503, static_cast<std::int16_t>(j)));
    TCombination c;
    c.Line = j;
    for (int i = 0; i < 3; ++i) {
      c.Classes[i].ClassNo = LowByte(line.Int(i + 1));
      if (c.Classes[i].ClassNo > kClassCount || (i == 0 && c.Classes[i].ClassNo == 0)) {
        throw TableDataError(MultiClsFile.Name(), MultiClsFile.FindHeader(503) + j + 1, 503,
                             "class " + std::to_string(c.Classes[i].ClassNo) + " of line " +
                                 std::to_string(j) + " is not a class number (1 to " +
                                 std::to_string(kClassCount) + ")");
      }
    }
    c.Name = line[4];
    for (int r = 1; r <= kRaceCount; ++r) c.Races[r] = line[4 + r] == "1";
    lines.push_back(c);
  }
  return lines;
}

std::vector<TCombination> CombinationsFor(std::uint8_t race) {
  std::vector<TCombination> allowed;
  for (const auto& c : Combinations()) {
    if (race >= 1 && race <= kRaceCount && c.Races[race]) allowed.push_back(c);
  }
  return allowed;
}

bool HasWarriorClass(const TClassLevels& classes, int pairs) {
  for (int i = 0; i < pairs; ++i) {
    switch (classes[i].ClassNo) {
      case kFighter:
      case kPaladin:
      case kRanger:
      case kBarbarian:
      case kCavalier:
        return true;
      default:
        break;
    }
  }
  return false;
}

}  // namespace vellicor
