#include "sheet/names.h"

#include <algorithm>
#include <limits>

#include "engine/dice.h"
#include "engine/errors.h"
#include "engine/tables.h"
#include "tableset/fields.h"

namespace vellicor {

namespace {

namespace lists = fields::name_lists;

// The peoples a row of table 510 names: those with a list number in both sex fields.
int PeoplesOf(const TRow& row) {
  int peoples = 0;
  while (peoples < lists::kPeoples && row.Int(lists::Female(peoples)) != 0 &&
         row.Int(lists::Male(peoples)) != 0) {
    ++peoples;
  }
  return peoples;
}

std::int16_t ListOf(const TRow& row, int people, TSex sex) {
  return row.Int(sex == TSex::kFemale ? lists::Female(people) : lists::Male(people));
}

// The row of table 510 for the race; a race without a people is said for what it is.
TRow PeoplesRow(const TTableSet& set, std::uint8_t race, int& peoples) {
  const TRow row = LookupRow(set.NamesFile, kNameListsTable, race);
  peoples = PeoplesOf(row);
  if (peoples == 0) {
    throw TableDataError(set.NamesFile.Name(), row.LineIndex() + 1, kNameListsTable,
                         "the row of race " + std::to_string(race) +
                             " names no people: fields 2 and 3 must give its lists of female "
                             "and male names");
  }
  return row;
}

// One of `count` lines of a list, every line alike. The count is a signed 16-bit number: in a
// list of more than 32767 names a draw past the 32767th asks for a line below the table's
// header, which is said for what it is.
// Line `drawn` of a list in the file. The count is a signed 16-bit number: in a list of more
// than 32767 names a draw past the 32767th asks for a line below the table's header, which is
// said for what it is.
std::string_view NameFromFile(const TTableFile& file, std::int16_t table, int drawn) {
  constexpr int kMostNames = std::numeric_limits<std::int16_t>::max();
  if (drawn > kMostNames) {
    const int header = file.FindHeader(table);
    int names = 0;
    while (header + 1 + names < file.LineCount() && !file.Row(header + 1 + names).IsEnd) ++names;
    throw TableDataError(file.Name(), header + 1, table,
                         "the list holds " + std::to_string(names) + " names, but at most " +
                             std::to_string(kMostNames) + " can be drawn: name " +
                             std::to_string(drawn) + " was drawn; keep at most " +
                             std::to_string(kMostNames) + " names");
  }
  return TableLineView(file, table, static_cast<std::int16_t>(drawn));
}

// One of `count` lines of a list, every line alike.
std::string_view DrawFromList(const TTableFile& file, std::int16_t table, std::int16_t count) {
  return NameFromFile(file, table, Random(static_cast<std::uint16_t>(count)) + 1);
}

std::string Missing(const TTableSet& set, int table, const std::string& what) {
  const std::string& name = set.NamesFile.Name();
  return (name.empty() ? std::string(kTableFileNames[kNamesTbl]) : name) + " has no table " +
         std::to_string(table) + " (" + what + ")";
}

}  // namespace

std::string NameListsMissingText(const TTableSet& set) {
  const TTableFile& file = set.NamesFile;
  if (file.FindHeader(kNameListsTable) < 0) {
    return Missing(set, kNameListsTable, "the name lists of each race and sex");
  }
  for (int race = 1; race <= kRaceCount; ++race) {
    int peoples = 0;
    TRow row;
    try {
      row = PeoplesRow(set, static_cast<std::uint8_t>(race), peoples);
    } catch (const TableDataError& e) {
      return e.what();
    }
    for (int k = 0; k < peoples; ++k) {
      for (const TSex sex : {TSex::kFemale, TSex::kMale}) {
        const std::int16_t list = ListOf(row, k, sex);
        if (file.FindHeader(list) < 0) {
          return Missing(set, list,
                         "the " + std::string(SexText(sex)) + " names that table 510 gives race " +
                             std::to_string(race));
        }
      }
    }
  }
  return {};
}

std::string_view DrawName(const TTableSet& set) {
  const TNameLines& names = set.Names;
  if (set.NamesLoad == 0 || set.NamesLoad != set.NamesFile.LoadSerial())
    return DrawFromList(set.NamesFile, kNamesTable, set.NameCount);
  // The draw as DrawFromList draws it; a name the list holds is taken from it.
  const int drawn = Random(static_cast<std::uint16_t>(set.NameCount)) + 1;
  if (static_cast<std::size_t>(drawn) > names.Ends.size())
    return NameFromFile(set.NamesFile, kNamesTable, drawn);
  const auto k = static_cast<std::size_t>(drawn - 1);
  const std::uint32_t begin = k == 0 ? 0 : names.Ends[k - 1];
  return std::string_view(names.Text).substr(begin, names.Ends[k] - begin);
}

void ReadNames(TTableSet& set) {
  TNameLines& names = set.Names;
  names.Text.clear();
  names.Ends.clear();
  const TTableFile& file = set.NamesFile;
  const int header = file.FindHeader(kNamesTable);
  const int count = std::min<int>(set.NameCount, std::numeric_limits<std::int16_t>::max());
  for (int k = 1; header >= 0 && k <= count && header + k < file.LineCount(); ++k) {
    names.Text += file.Line(header + k).view();
    names.Ends.push_back(static_cast<std::uint32_t>(names.Text.size()));
  }
  set.NamesLoad = file.LoadSerial();
}

std::int16_t NameListFor(const TTableSet& set, std::uint8_t race, TSex sex, int roll) {
  int peoples = 0;
  const TRow row = PeoplesRow(set, race, peoples);
  int k = 0;
  while (k + 1 < peoples && roll > row.Int(lists::UpTo(k))) ++k;
  return ListOf(row, k, sex);
}

std::string_view DrawName(const TTableSet& set, std::uint8_t race, TSex sex) {
  int peoples = 0;
  PeoplesRow(set, race, peoples);
  const int roll = peoples > 1 ? Random(100) + 1 : 100;
  const std::int16_t list = NameListFor(set, race, sex, roll);
  return DrawFromList(set.NamesFile, list, CountTableRows(set.NamesFile, list));
}

}  // namespace vellicor
