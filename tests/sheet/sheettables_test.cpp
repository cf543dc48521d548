#include "sheet/sheettables.h"

#include <string>

#include "engine/errors.h"
#include "tests/sheet/equipment_fixture.h"

namespace vellicor::test {
namespace {

using SheetTables = SheetTest;

TEST_F(SheetTables, LoadsGearAndNamesAndCountsTheNames) {
  // Three names: a line beginning "[END]" ends the list, whatever follows it.
  EXPECT_EQ(NameCount, 3);
  EXPECT_EQ(TableLine(NamesFile, 501, 2), "Bera\tthe Bold") << "a name line is taken whole";
  EXPECT_EQ(GetField(LookupTable(GearFile, 602, 7).view(), 1), "plate mail");
}

TEST(SheetTableLoading, NameCountsAndMissingFiles) {
  TempDir dir;
  // GEAR.TBL is read first.
  try {
    LoadSheetTables(dir.Path().string());
    ADD_FAILURE() << "loading from an empty folder succeeded";
  } catch (const RunError& e) {
    EXPECT_EQ(e.Code(), 2);
    EXPECT_NE(e.Detail().find("GEAR.TBL"), std::string::npos) << e.Detail();
  }
  WriteFile(dir.File("GEAR.TBL"), ReadFile(EquipmentDir() + "/GEAR.TBL"));
  try {
    LoadSheetTables(dir.Path().string());
    ADD_FAILURE() << "loading without NAMES.TBL succeeded";
  } catch (const RunError& e) {
    EXPECT_EQ(e.Code(), 2);
    EXPECT_NE(e.Detail().find("NAMES.TBL"), std::string::npos) << e.Detail();
  }

  std::string names = "names\n<501> names\n";
  for (int i = 1; i <= 300; ++i) names += "Name " + std::to_string(i) + "\n";
  WriteFile(dir.File("NAMES.TBL"), Crlf(names + "[END]\n"));
  LoadSheetTables(dir.Path().string());
  EXPECT_EQ(NameCount, 300);

  WriteFile(dir.File("NAMES.TBL"), Crlf("names\n<501> none\n[END]\nLost\n[END]\n"));
  LoadSheetTables(dir.Path().string());
  EXPECT_EQ(NameCount, 0);

  WriteFile(dir.File("NAMES.TBL"), Crlf("names\n<501> no end\nAldo\nBera\n"));
  EXPECT_THROW_MSG(LoadSheetTables(dir.Path().string()), TableDataError,
                   "NAMES.TBL:2: table 501: no [END] line ends the table");
  FreeSheetTables();
}

}  // namespace
}  // namespace vellicor::test
