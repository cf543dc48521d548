/*
 * Loads the gear and name tables into a set and checks the name count, the order the files are
 * read in, and the errors for absent or unended tables.
 */
#include "sheet/sheettables.h"

#include <string>

#include "engine/errors.h"
#include "tests/sheet/equipment_fixture.h"

namespace vellicor::test {
namespace {

using SheetTables = SheetTest;

TEST_F(SheetTables, LoadsGearAndNamesAndCountsTheNames) {
  // Three names: a line beginning "[END]" ends the list, whatever follows it.
  EXPECT_EQ(tables.NameCount, 3);
  EXPECT_EQ(TableLine(tables.NamesFile, 501, 2), "Bera\tthe Bold") << "a name line is taken whole";
  EXPECT_EQ(GetField(LookupTable(tables.GearFile, 602, 7).view(), 1), "plate mail");
}

TEST(SheetTableLoading, NameCountsAndMissingFiles) {
  TempDir dir;
  TTableSet set;
  // Every call fills the same set, so each later count must replace the earlier one.
  auto load = [&] { LoadSheetTables(set, dir.Path().string()); };
  // GEAR.TBL is read first.
  EXPECT_TRUE(FailsWithFileNotFound(load, "GEAR.TBL"));
  WriteFile(dir.File("GEAR.TBL"), ReadFile(EquipmentDir() + "/GEAR.TBL"));
  EXPECT_TRUE(FailsWithFileNotFound(load, "NAMES.TBL"));

  std::string names = "names\n<501> names\n";
  // 300 is past the range of eight bits; a count cut to a byte would give 44.
  for (int i = 1; i <= 300; ++i) names += "Name " + std::to_string(i) + "\n";
  WriteFile(dir.File("NAMES.TBL"), Crlf(names + "[END]\n"));
  load();
  EXPECT_EQ(set.NameCount, 300);

  // The first [END] stops the count at 0, so "Lost" is no name.
  WriteFile(dir.File("NAMES.TBL"), Crlf("names\n<501> none\n[END]\nLost\n[END]\n"));
  load();
  EXPECT_EQ(set.NameCount, 0);

  WriteFile(dir.File("NAMES.TBL"), Crlf("names\n<501> no end\nAldo\nBera\n"));
  EXPECT_THROW_MSG(load(), TableDataError, "NAMES.TBL:2: table 501: no [END] line ends the table");
}

}  // namespace
}  // namespace vellicor::test
