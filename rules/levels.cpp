/*
 * Turns a level position into levels for the chosen classes and writes those levels out as text.
 * ChooseLevels finds the selection's line in table 503 through CombinationLine, and that line
 * number decides both the single or multi-class path and the column of levels to read. For the
 * texts, DescribeClasses makes one record a class, AddLevelTitles fills in the titles, and the
 * text functions join the records with slashes.
 */
#include "rules/levels.h"

#include "engine/errors.h"
#include "engine/numbers.h"
#include "tableset/fields.h"

namespace vellicor {

std::uint8_t EffectiveLevel(const TClassLevels& c) {
  switch (ClassCount(c)) {
    case 1:
      return c[0].Level;
    case 2:
      // Multiplying before the whole-number division drops the fraction just once: levels 5 and 6
      // give 55 / 6 = 9. Three classes at 5, 5 and 6 give 80 / 9 = 8.
      return LowByte((c[0].Level + c[1].Level) * 5 / 6);
    default:
      return LowByte((c[0].Level + c[1].Level + c[2].Level) * 5 / 9);
  }
}

int CombinationLine(const TTableSet& set, const TClassLevels& classes) {
  // Compares the three class numbers in order, so the same classes in another order do not match.
  // The combinations kept in the set are used only while their load serial is that of the file.
  const TTableFile& file = set.MultiClsFile;
  // The lines as read at load hold the class numbers the file does; the search below finds a
  // line past them, or says that none has the classes.
  if (set.CombinationsLoad != 0 && set.CombinationsLoad == file.LoadSerial()) {
    for (const TCombination& c : set.Combinations) {
      if (c.Classes[0].ClassNo == classes[0].ClassNo &&
          c.Classes[1].ClassNo == classes[1].ClassNo &&
          c.Classes[2].ClassNo == classes[2].ClassNo) {
        return c.Line;
      }
    }
  }
  const int header = file.FindHeader(503);
  if (header < 0) throw TableDataError(file.Name(), 0, 503, "the table is missing");
  // j counts from the table's header, so the result is a line of the table, not of the file.
  for (int j = 1; header + j < file.LineCount(); ++j) {
    auto class_no = [&](int pair) {
      return LowByte(file.LineInt(header + j, fields::combination::Class(pair)));
    };
    if (class_no(0) == classes[0].ClassNo && class_no(1) == classes[1].ClassNo &&
        class_no(2) == classes[2].ClassNo) {
      return j;
    }
  }
  throw TableDataError(file.Name(), header + 1, 503,
                       "no line has the classes " + std::to_string(classes[0].ClassNo) + ", " +
                           std::to_string(classes[1].ClassNo) + ", " +
                           std::to_string(classes[2].ClassNo));
}

void ChooseLevels(const TTableSet& set, std::uint8_t race, TClassLevels& classes,
                  std::uint8_t position) {
  // Clears all three levels first, so that an unused pair keeps level 0 and nothing stays from an
  // earlier position.
  for (auto& pair : classes.Pairs) pair.Level = 0;
  const int j = CombinationLine(set, classes);
  if (j <= 13) {
    // A class alone; its class number is the line number.
    const TRow limits = LookupRow(set.AbilityFile, 115, static_cast<std::int16_t>(j));
    const std::uint8_t lo = LowByte(limits.Int(fields::class_info::kMinLevel));
    std::uint8_t hi = LowByte(limits.Int(fields::class_info::kMaxLevel));
    // With a race limit of 5 and a class maximum of 20, position 10 gives a fighter level 7, but a
    // druid level 5.
    auto cap = LowByte(LookupRow(set.MultiClsFile, 502, race).Int(fields::race_limits::Class(j)));
    if (j != kDruid) cap = static_cast<std::uint8_t>(cap + kLevelsAboveRaceLimit);
    if (cap < hi) hi = cap;
    std::uint8_t level = position;
    if (level < lo) level = lo;
    // The upper bound is applied last, so it wins when the race's cap lies below the class's
    // lowest level: a lowest level of 3 with a cap of 2 gives 2.
    if (level > hi) level = hi;
    classes[0].Level = level;
    return;
  }
  const TRow row = LookupRow(set.MultiClsFile, 501, position);
  for (int i = 0; i < (j <= 24 ? 2 : 3); ++i) {
    classes[i].Level = LowByte(row.Int(fields::combination_levels::Level(j, i)));
  }
  // Combinations get no levels above the race's limit: with a limit of 7, a 9 from the table
  // becomes 7. Each class is cut on its own, and the others gain nothing for it.
  const TRow limits = LookupRow(set.MultiClsFile, 502, race);
  for (int i = 0; i < ClassCount(classes); ++i) {
    const std::uint8_t limit = LowByte(limits.Int(fields::race_limits::Class(classes[i].ClassNo)));
    if (classes[i].Level > limit) classes[i].Level = limit;
  }
}

Text LevelsText(const TClassLevels& classes) {
  Text t;
  for (int i = 0; i < ClassCount(classes); ++i) {
    if (i > 0) t += '/';
    t += ByteToText(classes[i].Level);
  }
  return t;
}

TList<TClassRecord> DescribeClasses(const TTableSet& set, const TClassLevels& classes) {
  TList<TClassRecord> records;
  DescribeClasses(set, classes, records);
  return records;
}

// The caller's list is emptied and refilled. The title is blanked because an entry may be one kept
// from before, whose old title would otherwise show until AddLevelTitles runs. A class number
// outside 1 to 14 raises std::invalid_argument from ClassInfoOf.
void DescribeClasses(const TTableSet& set, const TClassLevels& classes,
                     TList<TClassRecord>& records) {
  records.clear();
  for (int i = 0; i < ClassCount(classes); ++i) {
    const auto& pair = classes[i];
    const TClassInfo& info = ClassInfoOf(set.ClassInfos, pair.ClassNo);
    auto& r = records.Next();
    r.ClassNo = pair.ClassNo;
    r.Name = info.Name.view();
    r.Abbrev = info.Abbrev.view();
    r.Level = pair.Level;
    r.Title.clear();
  }
}

void AddLevelTitles(const TTableSet& set, TList<TClassRecord>& classes) {
  for (auto& c : classes) {
    // The record's own number and level choose the row: class 5 at level 7 reads the row for 7 in
    // table 305. Both must be set before this call.
    c.Title = LookupRow(set.ClassesFile, static_cast<std::int16_t>(300 + c.ClassNo), c.Level)
                  .Field(fields::class_level::kTitle);
  }
}

namespace {

// The class-and-level text into a Text or straight into a sheet (TSheetText), cut alike.
template <typename Out>
void AppendClassLevel(const TList<TClassRecord>& classes, Out& t) {
  for (std::size_t i = 0; i < classes.size(); ++i) {
    if (i > 0) t += '/';
    t += std::string_view(classes[i].Abbrev);
    AppendNumber(t, classes[i].Level);
  }
}

template <typename Out>
void AppendLevelTitles(const TList<TClassRecord>& classes, Out& t) {
  // The slash depends on position alone, so a class with an empty title still keeps its place
  // between the others.
  for (std::size_t i = 0; i < classes.size(); ++i) {
    if (i > 0) t += '/';
    t += std::string_view(classes[i].Title);
  }
}

}  // namespace

Text ClassLevelText(const TList<TClassRecord>& classes) {
  Text t;
  AppendClassLevel(classes, t);
  return t;
}

void WriteClassLevel(const TList<TClassRecord>& classes, TSheet& sheet) {
  TSheetText t(sheet);
  AppendClassLevel(classes, t);
}

Text ClassLevelText(const TTableSet& set, const TClassLevels& classes) {
  return ClassLevelText(DescribeClasses(set, classes));
}

Text LevelTitlesText(const TList<TClassRecord>& classes) {
  Text t;
  AppendLevelTitles(classes, t);
  return t;
}

void WriteLevelTitles(const TList<TClassRecord>& classes, TSheet& sheet) {
  TSheetText t(sheet);
  AppendLevelTitles(classes, t);
}

Text LevelTitlesText(const TTableSet& set, const TClassLevels& classes) {
  // Describing must come before the titles, since it blanks them.
  TList<TClassRecord> records = DescribeClasses(set, classes);
  AddLevelTitles(set, records);
  return LevelTitlesText(records);
}

}  // namespace vellicor
