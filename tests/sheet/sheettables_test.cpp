#include "sheet/sheettables.h"

#include <string>

#include "engine/errors.h"
#include "sheet/names.h"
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

// The names read at load (ReadNames) are the lines a draw takes from the file, with the same
// draws; a count above the lines read, or a file loaded since, draws from the file.
TEST_F(SheetTables, NamesReadAtLoadDrawAsTheFile) {
  TTableSet file_only = tables;
  file_only.NamesLoad = 0;
  TTableSet counted_past = tables;
  counted_past.NameCount = 5;  // lines 4 and 5 lie past the [END] of the list
  TTableSet counted_past_file = counted_past;
  counted_past_file.NamesLoad = 0;
  auto drawn = [](const TTableSet& set, std::uint32_t seed) {
    SetRandomSeed(seed);
    const std::string name(DrawName(set));
    return name + " / " + std::to_string(RandSeed);
  };
  ASSERT_EQ(tables.Names.Ends.size(), 3u);
  for (std::uint32_t seed = 0; seed < 60; ++seed) {
    EXPECT_EQ(drawn(tables, seed), drawn(file_only, seed)) << "seed " << seed;
    EXPECT_EQ(drawn(counted_past, seed), drawn(counted_past_file, seed)) << "seed " << seed;
  }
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
