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

namespace {

std::uint8_t FieldByte(std::string_view row, std::uint8_t field) {
  return LowByte(TextToInt(GetField(row, field).view()));
}

}  // namespace

void LoadCharacterRules(const std::string& dir) {
  LoadTableFile(TablePath(dir, "ABILITY.TBL"), AbilityFile);
  LoadTableFile(TablePath(dir, "CLASSES.TBL"), ClassesFile);
  LoadTableFile(TablePath(dir, "MULTICLS.TBL"), MultiClsFile);

  for (int r = 1; r <= kRaceCount; ++r) {
    RaceNames[r] = GetField(LookupTable(AbilityFile, 111, static_cast<std::int16_t>(r)).view(), 1);
  }
  for (int c = 1; c <= kClassCount; ++c) {
    const Text t = LookupTable(AbilityFile, 115, static_cast<std::int16_t>(c));
    TClassInfo& info = ClassInfos[c];
    info.Name = GetField(t.view(), 1);
    info.Abbrev = GetField(t.view(), 2);
    info.SaveGroup = FieldByte(t.view(), 3);
    info.MinLevel = FieldByte(t.view(), 4);
    info.MaxLevel = FieldByte(t.view(), 5);
    info.PriestList = FieldByte(t.view(), 6);
    info.WizardList = FieldByte(t.view(), 7);
    info.MagicColumn = FieldByte(t.view(), 17);
    info.Alignments[0] = false;
    for (int k = 1; k <= kAlignmentCount; ++k) {
      info.Alignments[k] = GetField(t.view(), static_cast<std::uint8_t>(7 + k)) == "1";
    }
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
    const Text line = TableLine(MultiClsFile, 503, static_cast<std::int16_t>(j));
    TCombination c;
    c.Line = j;
    for (int i = 0; i < 3; ++i) {
      c.Classes[i].ClassNo = FieldByte(line.view(), static_cast<std::uint8_t>(i + 1));
      if (c.Classes[i].ClassNo > kClassCount || (i == 0 && c.Classes[i].ClassNo == 0)) {
        throw TableDataError(MultiClsFile.Name(), MultiClsFile.FindHeader(503) + j + 1, 503,
                             "class " + std::to_string(c.Classes[i].ClassNo) + " of line " +
                                 std::to_string(j) + " is not a class number (1 to " +
                                 std::to_string(kClassCount) + ")");
      }
    }
    c.Name = GetField(line.view(), 4);
    for (int r = 1; r <= kRaceCount; ++r) {
      c.Races[r] = GetField(line.view(), static_cast<std::uint8_t>(4 + r)) == "1";
    }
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
