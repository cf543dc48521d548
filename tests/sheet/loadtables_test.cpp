#include "sheet/loadtables.h"

#include <filesystem>
#include <string>

#include "engine/errors.h"
#include "tests/support/testsupport.h"

namespace vellicor::test {
namespace {

std::string FullFixtureDir() { return FixtureDir("sheet") + "-full"; }

// A copy of the block tests' eight files in a folder of its own.
std::string CopyOfFullFixture(const TempDir& dir) {
  std::string copy = dir.File("tables");
  std::filesystem::copy(FullFixtureDir(), copy);
  return copy;
}

TEST(LoadTableSet, AWholeSetWithWhatIsWorkedOutFromIt) {
  const TTableSet set = LoadTableSet(FullFixtureDir());
  for (int id = 0; id < kTableFileCount; ++id) {
    EXPECT_EQ(set.File(static_cast<TableFileId>(id)).Name(), kTableFileNames[id]);
  }
  EXPECT_EQ(set.RaceNames[16], "Wildfolk");
  EXPECT_EQ(set.ClassInfos[10].Name, "Thief");
  ASSERT_EQ(set.Combinations.size(), 27u);
  EXPECT_EQ(set.Combinations[13].Line, 14);
  EXPECT_EQ(set.Combinations[13].Name, "Fighter/Thief");
  EXPECT_GT(set.SpellCounts[1][1], 0);
  EXPECT_GT(set.NameCount, 0);
}

// A load that fails raises its first failure, the first file missing in the order of start-up
// or the first data error; the set a front holds is its own and stays as it was.
TEST(LoadTableSet, AFailedLoadRaisesItsFirstFailure) {
  TempDir dir;
  const std::string tables = CopyOfFullFixture(dir);
  const TTableSet held = LoadTableSet(tables);
  ASSERT_EQ(held.RaceNames[16], "Wildfolk");

  std::filesystem::create_directory(dir.File("empty"));
  EXPECT_TRUE(FailsWithFileNotFound([&] { LoadTableSet(dir.File("empty")); }, "ABILITY.TBL"));
  std::filesystem::remove(tables + "/NAMES.TBL");
  EXPECT_TRUE(FailsWithFileNotFound([&] { LoadTableSet(tables); }, "NAMES.TBL"));
  WriteFile(tables + "/NAMES.TBL", Crlf("names\n<501> no end\nAldo\n"));
  EXPECT_THROW(LoadTableSet(tables), TableDataError);

  EXPECT_EQ(held.RaceNames[16], "Wildfolk");
  EXPECT_FALSE(held.NamesFile.Empty());
  EXPECT_EQ(held.Combinations.size(), 27u);
}

// A class number of table 503 that is no class is an error of its line when the set loads,
// never later as an error of a file that never named it.
TEST(LoadTableSet, AClassNumberOfTable503ThatIsNoClassIsAnErrorOfItsLine) {
  TempDir dir;
  const std::string tables = CopyOfFullFixture(dir);
  const std::string original = ReadFile(tables + "/MULTICLS.TBL");
  const struct {
    const char* line;
    const char* message;
  } cases[] = {
      {"3\t0\t15\tCleric", "MULTICLS.TBL:15: table 503: field 3 of line 3 gives class 15"},
      {"0\t0\t0\tCleric", "MULTICLS.TBL:15: table 503: field 1 of line 3 gives class 0"},
      {"3\t299\t0\tCleric", "MULTICLS.TBL:15: table 503: field 2 of line 3 gives class 43"},
  };
  for (const auto& c : cases) {
    std::string bytes = original;
    bytes.replace(bytes.find("3\t0\t0\tCleric"), 14, c.line);
    WriteFile(tables + "/MULTICLS.TBL", bytes);
    EXPECT_THROW_MSG(LoadTableSet(tables), TableDataError,
                     std::string(c.message) + ", which is not a class number (1 to 14)");
  }
}

}  // namespace
}  // namespace vellicor::test
