/*
 * Reads the class combinations, race names and class details from the table files into the set,
 * and answers questions about classes from them. LoadCharacterRules loads the files first, because
 * the rows it then copies come out of them. ReadCombinations works on the combinations file
 * already in the set, and LoadCharacterRules does not call it.
 */
#include "rules/catalogue.h"

#include <stdexcept>
#include <utility>

#include "engine/errors.h"
#include "engine/numbers.h"
#include "rules/abilities.h"
#include "tableset/fields.h"

namespace vellicor {

TCombination ReadCombination(const TFields& line, int j) {
  TCombination c;
  c.Line = j;
  for (int i = 0; i < 3; ++i) {
    c.Classes[i].ClassNo = LowByte(line.Int(fields::combination::Class(i)));
  }
  c.Name = line[fields::combination::kName];
  // Races are numbered from 1, so element 0 is not set here; only a field of exactly "1" admits a
  // race.
  for (int r = 1; r <= kRaceCount; ++r) c.Races[r] = line[fields::combination::Race(r)] == "1";
  return c;
}

// The lines gather in a local vector and reach the set only after the last one passes, so an
// exception leaves the earlier combinations and their load serial as they were.
void ReadCombinations(TTableSet& set) {
  const TTableFile& file = set.MultiClsFile;
  std::vector<TCombination> lines;
  for (int j = 1; j <= kCombinationLines; ++j) {
    const TCombination c =
        ReadCombination(TFields(TableLineView(file, 503, static_cast<std::int16_t>(j))), j);
    for (int i = 0; i < 3; ++i) {
      const int class_no = c.Classes[i].ClassNo;
      // Class 0 marks an unused place, which the second and third may be but the first may not.
      if (class_no > kClassCount || (i == 0 && class_no == 0)) {
        throw TableDataError(file.Name(), file.FindHeader(503) + j + 1, 503,
                             "field " + std::to_string(fields::combination::Class(i)) +
                                 " of line " + std::to_string(j) + " gives class " +
                                 std::to_string(class_no) + ", which is not a class number (1 to " +
                                 std::to_string(kClassCount) + ")");
      }
    }
    lines.push_back(c);
  }
  set.Combinations = std::move(lines);
  set.CombinationsLoad = file.LoadSerial();
}

TClassInfo ReadClassInfo(const TRow& t) {
  namespace f = fields::class_info;
  TClassInfo info;
  info.Name = t.Field(f::kName);
  info.Abbrev = t.Field(f::kAbbrev);
  info.SaveGroup = LowByte(t.Int(f::kSaveGroup));
  info.MinLevel = LowByte(t.Int(f::kMinLevel));
  info.MaxLevel = LowByte(t.Int(f::kMaxLevel));
  info.PriestList = LowByte(t.Int(f::kPriestList));
  info.WizardList = LowByte(t.Int(f::kWizardList));
  info.MagicColumn = LowByte(t.Int(f::kMagicColumn));
  // Alignments are numbered from 1; element 0 is set so that looking it up gives false.
  info.Alignments[0] = false;
  for (int k = 1; k <= kAlignmentCount; ++k) info.Alignments[k] = t.Field(f::Alignment(k)) == "1";
  return info;
}

void LoadCharacterRules(TTableSet& set, const std::string& dir) {
  LoadSetFile(set, kAbilityTbl, dir);
  LoadSetFile(set, kClassesTbl, dir);
  LoadSetFile(set, kMultiClsTbl, dir);
  ReadAbilityFigures(set);

  for (int r = 1; r <= kRaceCount; ++r) {
    set.RaceNames[r] =
        LookupRow(set.AbilityFile, 111, static_cast<std::int16_t>(r)).Field(fields::race::kName);
  }
  for (int c = 1; c <= kClassCount; ++c) {
    set.ClassInfos[c] =
        ReadClassInfo(LookupRow(set.AbilityFile, 115, static_cast<std::int16_t>(c)));
  }
}

// The result refers into infos and lasts only as long as it does. Class 0, the mark of an unused
// place, throws like any other number out of range.
const TClassInfo& ClassInfoOf(const TClassInfos& infos, std::uint8_t class_no) {
  if (class_no < 1 || class_no > kClassCount) {
    throw std::invalid_argument("class " + std::to_string(class_no) +
                                " is not a class number (1 to " + std::to_string(kClassCount) +
                                ")");
  }
  return infos[class_no];
}

// Only the first pairs entries are looked at, so pairs must not exceed the entries there are; 0
// gives false.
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
