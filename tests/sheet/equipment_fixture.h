// The equipment tests' table set (tests/sheet/fixtures/equipment) and their helpers: tables
// put in front of the fixture's own, and seeds whose draws take a wanted path.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/dice.h"
#include "items/magic.h"
#include "rules/catalogue.h"
#include "sheet/sheettables.h"
#include "tableset/tableset.h"
#include "tests/support/draws.h"
#include "tests/support/testsupport.h"

namespace vellicor::test {

inline std::string EquipmentDir() { return FixtureDir("sheet") + "/equipment"; }

// One draw a test wants: Random(n) gives a value from lo to hi.
struct WantedDraw {
  std::uint16_t n;
  std::uint16_t lo = 0;
  std::uint16_t hi = 65535;
};
inline WantedDraw Any(std::uint16_t n) { return {n, 0, 65535}; }
inline WantedDraw Is(std::uint16_t n, std::uint16_t v) { return {n, v, v}; }
inline WantedDraw Below(std::uint16_t n, std::uint16_t v) {
  return {n, 0, static_cast<std::uint16_t>(v - 1)};
}
inline WantedDraw AtLeast(std::uint16_t n, std::uint16_t v) { return {n, v, 65535}; }

// The first seed whose draws are the wanted ones, in order.
inline std::uint32_t SeedFor(const std::vector<WantedDraw>& draws) {
  for (std::uint32_t seed = 1; seed < 50'000'000u; ++seed) {
    SetRandomSeed(seed);
    bool ok = true;
    for (const auto& d : draws) {
      const std::uint16_t v = Random(d.n);
      if (v < d.lo || v > d.hi) {
        ok = false;
        break;
      }
    }
    if (ok) return seed;
  }
  ADD_FAILURE() << "no seed gives the wanted draws";
  return 0;
}

class SheetTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { LoadCharacterRules(tables, EquipmentDir()); }
  static void TearDownTestSuite() { tables = TTableSet(); }
  void SetUp() override { LoadSheetTables(tables, EquipmentDir()); }

  static TClassLevels Classes(std::uint8_t c1, std::uint8_t l1, std::uint8_t c2 = 0,
                              std::uint8_t l2 = 0, std::uint8_t c3 = 0, std::uint8_t l3 = 0) {
    return MakeClasses(c1, l1, c2, l2, c3, l3);
  }

  // The fixture's GEAR.TBL with the given tables in front of its own: the first header of a
  // number is the table, so these replace the fixture's tables of the same numbers.
  static void LoadGearWith(std::string_view text) {
    const std::string gear = ReadFile(EquipmentDir() + "/GEAR.TBL");
    const std::size_t first_table = gear.find("\r\n") + 2;
    tables.GearFile.LoadFromBytes(
        "GEAR.TBL", gear.substr(0, first_table) + Crlf(text) + gear.substr(first_table));
  }

  // A MAGIC.TBL of the given tables.
  static void LoadMagicText(std::string_view text) {
    LoadFixture(tables.MagicFile, "MAGIC.TBL",
                "Magic-item fixture made by the test\n" + std::string(text));
  }

 public:
  static inline TTableSet tables;
};

}  // namespace vellicor::test
