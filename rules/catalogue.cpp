#include "rules/catalogue.h"

#include <stdexcept>
#include <utility>

#include "engine/errors.h"
#include "engine/numbers.h"

namespace vellicor {

void ReadCombinations(TTableSet& set) {
  const TTableFile& file = set.MultiClsFile;
  std::vector<TCombination> lines;
  for (int j = 1; j <= kCombinationLines; ++j) {
    const TFields line(TableLineView(file, 503, static_cast<std::int16_t>(j)));
    TCombination c;
    c.Line = j;
    for (int i = 0; i < 3; ++i) {
      c.Classes[i].ClassNo = LowByte(line.Int(i + 1));
      if (c.Classes[i].ClassNo > kClassCount || (i == 0 && c.Classes[i].ClassNo == 0)) {
        throw TableDataError(file.Name(), file.FindHeader(503) + j + 1, 503,
                             "class " + std::to_string(c.Classes[i].ClassNo) + " of line " +
                                 std::to_string(j) + " is not a class number (1 to " +
                                 std::to_string(kClassCount) + ")");
      }
    }
    c.Name = line[4];
    for (int r = 1; r <= kRaceCount; ++r) c.Races[r] = line[4 + r] == "1";
    lines.push_back(c);
  }
  set.Combinations = std::move(lines);
}

TClassInfo ReadClassInfo(const TRow& t) {
  TClassInfo info;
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
  return info;
}

void LoadCharacterRules(TTableSet& set, const std::string& dir) {
  LoadSetFile(set, kAbilityTbl, dir);
  LoadSetFile(set, kClassesTbl, dir);
  LoadSetFile(set, kMultiClsTbl, dir);

  for (int r = 1; r <= kRaceCount; ++r) {
    set.RaceNames[r] = LookupRow(set.AbilityFile, 111, static_cast<std::int16_t>(r)).Field(1);
  }
  for (int c = 1; c <= kClassCount; ++c) {
    set.ClassInfos[c] = ReadClassInfo(LookupRow(set.AbilityFile, 115, static_cast<std::int16_t>(c)));
  }
}

std::uint8_t ClassCount(const TClassLevels& classes) {
  if (classes[1].ClassNo == 0) return 1;
  if (classes[2].ClassNo == 0) return 2;
  return 3;
}

const TClassInfo& ClassInfoOf(const TClassInfos& infos, std::uint8_t class_no) {
  if (class_no < 1 || class_no > kClassCount) {
    throw std::invalid_argument("class " + std::to_string(class_no) +
                                " is not a class number (1 to " + std::to_string(kClassCount) +
                                ")");
  }
  return infos[class_no];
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
