#include "items/magic.h"

#include <map>
#include <string>
#include <vector>

#include "engine/dice.h"
#include "engine/errors.h"
#include "spells/spells.h"
#include "tests/support/draws.h"
#include "tests/support/testsupport.h"

namespace vellicor::test {
namespace {

// Fields of a magic-item row, counted after the threshold.
constexpr int kName = 1;
// A number above 0 in this field refuses the item for everyone, whatever the class columns say.
constexpr int kNever = 2;
// Says what follows the row: nothing, another table, a name prefix, a mark or a spell scroll.
// ReadItemCode splits it up.
constexpr int kCode = 12;
// A leading * in this field or in the gold field makes the value count per charge.
constexpr int kXp = 13;
constexpr int kGp = 14;
// A number or dice. On a scroll row it is the number of spells instead, and the name then gets no
// charges suffix.
constexpr int kCharges = 15;
constexpr int kAc = 16;
constexpr int kType = 17;  // also the level dice of clerical, druidical and illusionist scrolls
constexpr int kMagicalLevels = 18;
// Class columns of the rules fixture's class records.
constexpr int kFighterColumn = 3;
constexpr int kMagicUserColumn = 10;
// Read for kLastThief and not for kThief: a 0 here still leaves the item to a character of class
// kThief.
constexpr int kThief14Column = 23;

constexpr std::uint8_t kMagicUser = 8;
constexpr std::uint8_t kIllusionistClass = 9;
constexpr std::uint8_t kThief = 10;

// One row of a magic-item table: the named fields, every other field empty.
std::string Row(int threshold, const std::map<int, std::string>& fields) {
  std::string s = "r\t" + std::to_string(threshold);
  const int last = fields.empty() ? 0 : fields.rbegin()->first;
  for (int k = 1; k <= last; ++k) {
    s += '\t';
    if (const auto it = fields.find(k); it != fields.end()) s += it->second;
  }
  // The line reader cuts a line at 127 characters, which would silently drop the last fields of a
  // fixture row and make a test pass or fail for the wrong reason.
  EXPECT_LE(s.size(), 127u) << s;
  return s + "\n";
}

// A rolled table: header, roll line, rows.
std::string Table(int number, std::string_view roll, const std::vector<std::string>& rows) {
  std::string s = "<";
  s.append(std::to_string(number)).append(">\n").append(roll).append("\n");
  for (const auto& r : rows) s += r;
  return s;
}

// The set of these tests: the catalogue of the rules tests (its class records carry caster
// types and magic-item columns), a few spells for scrolls, and each test's MAGIC.TBL.
TTableSet tables;

// Whether the rows' figures are worked out at load, as LoadMagicTable does, or read from the
// rows each time, as for a set filled otherwise: every test runs both ways.
bool figures_at_load = false;

void LoadMagic(const std::vector<std::string>& magic) {
  std::string text = "Magic-item fixture made by the test\n";
  for (const auto& t : magic) text += t;
  LoadFixture(tables.MagicFile, "MAGIC.TBL", text);
  if (figures_at_load) WorkOutMagicFigures(tables);
}

TClassLevels Classes(std::uint8_t c1, std::uint8_t l1, std::uint8_t c2 = 0, std::uint8_t l2 = 0,
                     std::uint8_t c3 = 0, std::uint8_t l3 = 0) {
  return MakeClasses(c1, l1, c2, l2, c3, l3);
}

// Clears the item first, so a field the rows leave empty reads as 0 or as an empty text. Tests
// that check the clearing done by RollMagicItem itself call it directly with leftovers.
TMagicItem Roll(std::int16_t table, const TClassLevels& classes) {
  TMagicItem item;
  ClearMagicItem(item);
  RollMagicItem(tables, table, classes, item);
  return item;
}

// A refused item is told by its empty name, and none of its other fields may keep a value from a
// row that was read before the refusal.
void ExpectCleared(const TMagicItem& item) {
  EXPECT_EQ(item.Name, "");
  EXPECT_EQ(item.XpValue, 0);
  EXPECT_EQ(item.GpValue, 0);
  EXPECT_EQ(item.AcBonus, 0);
  EXPECT_EQ(item.ArmourType, 0);
}

class MagicItems : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { figures_at_load = GetParam(); }
  static void SetUpTestSuite() {
    LoadCharacterRules(tables, FixtureDir("rules"));
    LoadSpells(tables, FixtureDir("items"));
  }
  static void TearDownTestSuite() { tables = TTableSet(); }
};

INSTANTIATE_TEST_SUITE_P(FiguresReadEachTimeOrAtLoad, MagicItems, ::testing::Bool());

TEST_P(MagicItems, ARowGivesItsFields) {
  LoadMagic({Table(301, "1",
                   {Row(1, {{kName, "Ring of Warmth"},
                            {kXp, "1000"},
                            {kGp, "100000"},
                            {kAc, "258"},
                            {kType, "255"}})})});
  SetRandomSeed(77);
  const TMagicItem item = Roll(301, Classes(kFighter, 40));
  EXPECT_EQ(RandSeed, 77u) << "a roll line that is a plain number draws nothing";
  EXPECT_EQ(item.Name, "Ring of Warmth");
  EXPECT_EQ(item.XpValue, 1000);
  EXPECT_EQ(item.GpValue, 100000) << "field 14 is read into 32 bits";
  EXPECT_EQ(item.AcBonus, 2) << "low 8 bits";
  EXPECT_EQ(item.ArmourType, -1) << "low 8 bits, signed";

  TMagicItem copy;
  CopyMagicItem(item, copy);
  EXPECT_EQ(copy.Name, "Ring of Warmth");
  EXPECT_EQ(copy.GpValue, 100000);
  EXPECT_EQ(copy.ArmourType, -1);
}

TEST_P(MagicItems, FieldTwoAboveZeroRefuses) {
  const struct {
    const char* never;
    bool refused;
  } cases[] = {{"", false},  {"0", false}, {"-1", false}, {"1", true},
               {" 1", true}, {"2", true},  {"1 ", false}, {"yes", false}};
  for (const auto& c : cases) {
    LoadMagic({Table(301, "1", {Row(1, {{kName, "Amulet"}, {kNever, c.never}})})});
    EXPECT_EQ(Roll(301, Classes(kFighter, 1)).Name, c.refused ? "" : "Amulet")
        << '"' << c.never << '"';
  }
}

TEST_P(MagicItems, ClassColumnsPermit) {
  // A column that is empty or holds a number above 0 permits; anything else forbids.
  const struct {
    const char* column;
    bool permits;
  } values[] = {{"", true},    {"1", true},    {"2", true},  {"0", false},
                {"-1", false}, {"yes", false}, {"1 ", false}};
  for (const auto& v : values) {
    LoadMagic({Table(301, "1", {Row(1, {{kName, "Helm"}, {kFighterColumn, v.column}})})});
    EXPECT_EQ(Roll(301, Classes(kFighter, 1)).Name, v.permits ? "Helm" : "")
        << '"' << v.column << '"';
  }

  // A column far out in the row counts as a near one does.
  const std::uint8_t near = tables.ClassInfos[kFighter].MagicColumn;
  tables.ClassInfos[kFighter].MagicColumn = 70;
  for (const auto& v : values) {
    LoadMagic({Table(301, "1", {Row(1, {{kName, "Helm"}, {70, v.column}})})});
    EXPECT_EQ(Roll(301, Classes(kFighter, 1)).Name, v.permits ? "Helm" : "")
        << "column 70: \"" << v.column << '"';
    EXPECT_EQ(Roll(301, Classes(kFighter, 1, kMagicUser, 1)).Name, "Helm")
        << "column 70 and the magic-user's: \"" << v.column << '"';
  }
  tables.ClassInfos[kFighter].MagicColumn = near;

  // Fighter forbidden, magic-user and class 14 permitted, and the other way round.
  LoadMagic({Table(301, "1", {Row(1, {{kName, "Fighter-free"}, {kFighterColumn, "0"}})}),
             Table(302, "1", {Row(1, {{kName, "Thief-free"}, {kThief14Column, "0"}})}),
             Table(303, "1",
                   {Row(1, {{kName, "Thief-only"},
                            {kFighterColumn, "0"},
                            {kMagicUserColumn, "0"},
                            {19, "0"},
                            {kThief14Column, "1"}})})});
  const struct {
    TClassLevels classes;
    const char* fighter_free;
    const char* thief_free;
    const char* thief_only;
  } characters[] = {
      {Classes(kFighter, 1), "", "Thief-free", ""},
      {Classes(kFighter, 1, kMagicUser, 1), "Fighter-free", "Thief-free", ""},
      // Class 14 in pair 3 decides alone.
      {Classes(kFighter, 1, kMagicUser, 1, kLastThief, 1), "Fighter-free", "", "Thief-only"},
      // Class 14 in pair 1 or 2: one permitting class is enough.
      {Classes(kFighter, 1, kLastThief, 1), "Fighter-free", "Thief-free", "Thief-only"},
      {Classes(kLastThief, 1, kFighter, 1), "Fighter-free", "Thief-free", "Thief-only"},
      {Classes(kThief, 1), "Fighter-free", "Thief-free", ""},
  };
  for (const auto& c : characters) {
    SCOPED_TRACE(testing::Message() << int(c.classes[0].ClassNo) << "/" << int(c.classes[1].ClassNo)
                                    << "/" << int(c.classes[2].ClassNo));
    EXPECT_EQ(Roll(301, c.classes).Name, c.fighter_free);
    EXPECT_EQ(Roll(302, c.classes).Name, c.thief_free);
    EXPECT_EQ(Roll(303, c.classes).Name, c.thief_only);
  }
}

TEST_P(MagicItems, ValueCapIsThreeThousandPerEffectiveLevel) {
  const struct {
    TClassLevels classes;
    const char* gp;
    bool accepted;
  } cases[] = {
      {Classes(kFighter, 1), "3000", true},
      {Classes(kFighter, 1), "3001", false},
      {Classes(kFighter, 1), "-5000", true},
      // (5 + 7) / 1.2 = 10
      {Classes(kFighter, 5, kMagicUser, 7), "30000", true},
      {Classes(kFighter, 5, kMagicUser, 7), "30001", false},
      // (4 + 4 + 4) / 1.8 = 6.67, so 6
      {Classes(kFighter, 4, kMagicUser, 4, kLastThief, 4), "18000", true},
      {Classes(kFighter, 4, kMagicUser, 4, kLastThief, 4), "18001", false},
      {Classes(kFighter, 200), "600000", true},
      {Classes(kFighter, 200), "600001", false},
  };
  for (const auto& c : cases) {
    LoadMagic({Table(301, "1", {Row(1, {{kName, "Gem"}, {kGp, c.gp}})})});
    EXPECT_EQ(Roll(301, c.classes).Name, c.accepted ? "Gem" : "") << c.gp;
  }
}

TEST_P(MagicItems, AChainedRowKeepsWhatItLeavesEmpty) {
  LoadMagic({Table(301, "1",
                   {Row(1, {{kName, "Wand of Frost"},
                            {kCode, "350"},
                            {kXp, "500"},
                            {kGp, "2000"},
                            {kAc, "1"},
                            {kType, "8"}})}),
             // Field 1 empty: the name stays; only the charges and the gold value change.
             Table(350, "1", {Row(1, {{kGp, "2500"}, {kCharges, "7"}})})});
  const TMagicItem item = Roll(301, Classes(kFighter, 1));
  EXPECT_EQ(item.Name, "Wand of Frost (7)");
  EXPECT_EQ(item.XpValue, 500);
  EXPECT_EQ(item.GpValue, 2500);
  EXPECT_EQ(item.AcBonus, 1);
  EXPECT_EQ(item.ArmourType, 8);

  // A second row with a name replaces it; the charges of the first row stay.
  LoadMagic({Table(301, "1", {Row(1, {{kName, "Staff"}, {kCode, "351"}, {kCharges, "4"}})}),
             Table(351, "1", {Row(1, {{kName, "Staff of Striking"}, {kCode, "352"}})}),
             Table(352, "1", {Row(1, {{kAc, "-2"}})})});
  const TMagicItem staff = Roll(301, Classes(kFighter, 1));
  EXPECT_EQ(staff.Name, "Staff of Striking (4)");
  EXPECT_EQ(staff.AcBonus, -2);
}

TEST_P(MagicItems, EachRollOfADieReachesItsRow) {
  // Table 301 is rolled with a die whose 5 and 6 reach no row; its rows lead on to a table
  // numbered far from it and to one rolled with more than a die.
  LoadMagic(
      {Table(301, "d6",
             {Row(2, {{kName, "Low"}, {kCode, "5000"}}), Row(4, {{kName, "Mid"}, {kCode, "302"}})}),
       Table(302, "1d2+1", {Row(2, {{kGp, "10"}}), Row(3, {{kGp, "30"}})}),
       Table(5000, "d3", {Row(1, {{kGp, "1"}}), Row(3, {{kGp, "3"}})})});
  struct Case {
    int roll;  // of table 301's d6
    int next;  // of the die of the table it leads on to
    std::string_view name;
    std::int32_t gp;
  };
  const Case cases[] = {
      {1, 1, "Low", 1}, {2, 2, "Low", 3}, {3, 1, "Mid", 10}, {4, 2, "Mid", 30}, {2, 3, "Low", 3}};
  for (const Case& c : cases) {
    const std::uint16_t sides = c.name == "Low" ? 3 : 2;
    const std::uint32_t seed = SeedGiving({{6, c.roll - 1}, {sides, c.next - 1}});
    SetRandomSeed(seed);
    const TMagicItem item = Roll(301, Classes(kFighter, 1));
    EXPECT_EQ(item.Name, c.name) << c.roll;
    EXPECT_EQ(item.GpValue, c.gp) << c.roll << ", " << c.next;
    EXPECT_EQ(RandSeed, SeedAfter(seed, 2)) << "one draw a table";
  }
  for (const int roll : {5, 6}) {
    SetRandomSeed(SeedGiving({{6, roll - 1}}));
    TMagicItem item;
    EXPECT_THROW_MSG(RollMagicItem(tables, 301, Classes(kFighter, 1), item), TableDataError,
                     "MAGIC.TBL:6: table 301: the roll " + std::to_string(roll) +
                         " reaches a line that is not a row (fewer than two TABs): \"<302>\"");
  }
}

TEST_P(MagicItems, ARefusalOnTheSecondRowLosesTheWholeItem) {
  const std::map<int, std::string> second_rows[] = {
      {{kNever, "1"}},
      {{kFighterColumn, "0"}},
      {{kGp, "3001"}},
  };
  for (const auto& second : second_rows) {
    LoadMagic({Table(301, "1",
                     {Row(1, {{kName, "Rod of Rulership"},
                              {kCode, "380"},
                              {kXp, "900"},
                              {kGp, "100"},
                              {kAc, "3"},
                              {kType, "4"},
                              {kCharges, "9"}})}),
               Table(380, "1", {Row(1, second)})});
    TMagicItem item;
    item.Name = "left over";
    item.XpValue = 5;
    RollMagicItem(tables, 301, Classes(kFighter, 1), item);
    ExpectCleared(item);
  }
  // The gold value of the first row is tested again on the second.
  LoadMagic({Table(301, "1", {Row(1, {{kName, "Orb"}, {kCode, "380"}, {kGp, "3001"}})}),
             Table(380, "1", {Row(1, {{kNever, "0"}})})});
  ExpectCleared(Roll(301, Classes(kFighter, 1)));
}

TEST_P(MagicItems, APrefixTableGivesOnlyItsName) {
  // The prefix row would refuse, forbid the fighter, exceed the cap and set charges: none of
  // that counts, only its name.
  LoadMagic(
      {Table(301, "1", {Row(1, {{kName, "Sword"}, {kCode, "360*"}, {kGp, "200"}, {kAc, "1"}})}),
       Table(360, "1",
             {Row(1, {{kName, "Flaming"},
                      {kNever, "1"},
                      {kFighterColumn, "0"},
                      {kXp, "9999"},
                      {kGp, "999999"},
                      {kCharges, "5"},
                      {kAc, "4"},
                      {kType, "6"}})})});
  const TMagicItem item = Roll(301, Classes(kFighter, 1));
  EXPECT_EQ(item.Name, "Flaming Sword");
  EXPECT_EQ(item.XpValue, 0);
  EXPECT_EQ(item.GpValue, 200);
  EXPECT_EQ(item.AcBonus, 1);
  EXPECT_EQ(item.ArmourType, 0);

  // Draw order: the item's table roll, its charges, then the prefix roll; the charges come
  // after the prefixed name.
  LoadMagic({Table(301, "1d2",
                   {Row(1, {{kName, "Sword"}, {kCode, "361*"}, {kCharges, "1d6"}}),
                    Row(2, {{kName, "Axe"}, {kCode, "361*"}, {kCharges, "1d6"}})}),
             Table(361, "1d4",
                   {Row(1, {{kName, "Keen"}}), Row(2, {{kName, "Frost"}}),
                    Row(3, {{kName, "Venom"}}), Row(4, {{kName, "Storm"}})})});
  const char* weapons[] = {"Sword", "Axe"};
  const char* prefixes[] = {"Keen", "Frost", "Venom", "Storm"};
  for (std::uint32_t seed = 0; seed < 50; ++seed) {
    SetRandomSeed(seed);
    const auto weapon = Random(2);
    const auto charges = Random(6) + 1;
    const auto prefix = Random(4);
    const std::uint32_t after = RandSeed;
    SetRandomSeed(seed);
    EXPECT_EQ(Roll(301, Classes(kFighter, 1)).Name, std::string(prefixes[prefix]) + " " +
                                                        weapons[weapon] + " (" +
                                                        std::to_string(charges) + ")");
    EXPECT_EQ(RandSeed, after);
  }
}

TEST_P(MagicItems, MarkChargesAndTheirSuffix) {
  const struct {
    const char* code;
    const char* charges;
    const char* name;
  } cases[] = {
      {"***", "3", "Potion of Delusion * (3)"},
      {"***", "", "Potion of Delusion *"},
      {"", "0", "Potion of Delusion"},
      {"", "-2", "Potion of Delusion"},
      {"", "1d4-9", "Potion of Delusion (1)"},  // a subtraction stops at the number of dice
      // Field 12 codes that end the roll and do nothing else.
      {"*", "2", "Potion of Delusion (2)"},
      {"****", "2", "Potion of Delusion (2)"},
      {"*5", "", "Potion of Delusion"},
      {"0", "", "Potion of Delusion"},
      {"next", "", "Potion of Delusion"},
  };
  for (const auto& c : cases) {
    LoadMagic(
        {Table(301, "1",
               {Row(1, {{kName, "Potion of Delusion"}, {kCode, c.code}, {kCharges, c.charges}})})});
    EXPECT_EQ(Roll(301, Classes(kFighter, 1)).Name, c.name) << c.code << " " << c.charges;
  }
}

TEST_P(MagicItems, ValuesPerCharge) {
  const struct {
    std::vector<std::string> tables;
    std::int16_t xp;
    std::int32_t gp;
  } cases[] = {
      // No charges: the "*" form gives 0.
      {{Table(301, "1", {Row(1, {{kName, "Staff"}, {kXp, "*50"}, {kGp, "*200"}})})}, 0, 0},
      {{Table(301, "1",
              {Row(1, {{kName, "Staff"}, {kXp, "*50"}, {kGp, "*200"}, {kCharges, "4"}})})},
       200,
       800},
      // Charges from the earlier row of a chain.
      {{Table(301, "1", {Row(1, {{kName, "Staff"}, {kCode, "370"}, {kCharges, "6"}})}),
        Table(370, "1", {Row(1, {{kXp, "*10"}, {kGp, "*1000"}})})},
       60,
       6000},
      // 16 bits for the experience value, 32 for the gold value.
      {{Table(301, "1",
              {Row(1, {{kName, "Staff"}, {kXp, "*10000"}, {kGp, "*100000"}, {kCharges, "7"}})})},
       static_cast<std::int16_t>(70000 - 65536),
       700000},
  };
  for (const auto& c : cases) {
    LoadMagic(c.tables);
    const TMagicItem item = Roll(301, Classes(kFighter, 250));
    EXPECT_EQ(item.XpValue, c.xp) << item.Name;
    EXPECT_EQ(item.GpValue, c.gp) << item.Name;
  }
}

// The codes of field 12, read as the item rows and the checker read them.
TEST(ItemCodes, FieldTwelveSaysWhatComesNext) {
  struct Case {
    const char* field;
    TItemCode::Kind what;
    const char* number;
    std::int16_t table;
  } cases[] = {
      {"", TItemCode::kEnd, "", 0},
      {"*", TItemCode::kEnd, "", 0},
      {"*5", TItemCode::kEnd, "", 0},
      {"****", TItemCode::kEnd, "", 0},
      {"**", TItemCode::kScroll, "", 0},
      {"***", TItemCode::kMark, "", 0},
      {"320*", TItemCode::kPrefix, "320", 320},
      {"x*", TItemCode::kPrefix, "x", 0},
      {"312", TItemCode::kNext, "312", 312},
      {"0", TItemCode::kNext, "0", 0},
      {"31 2", TItemCode::kNext, "31 2", 0},
  };
  for (const auto& c : cases) {
    const TItemCode code = ReadItemCode(c.field);
    EXPECT_EQ(code.What, c.what) << '"' << c.field << '"';
    EXPECT_EQ(code.Number, c.number) << '"' << c.field << '"';
    EXPECT_EQ(code.Table, c.table) << '"' << c.field << '"';
  }
}

TEST_P(MagicItems, AChainOfMoreThan64RowsIsATableDataError) {
  // 64 rows are followed; the 65th is taken for a loop.
  std::vector<std::string> chain;
  for (int t = 1001; t <= 1064; ++t) {
    chain.push_back(Table(t, "1",
                          {Row(1, {{kName, "Link " + std::to_string(t)},
                                   {kCode, t < 1064 ? std::to_string(t + 1) : ""}})}));
  }
  LoadMagic(chain);
  EXPECT_EQ(Roll(1001, Classes(kFighter, 1)).Name, "Link 1064");

  chain.back() = Table(1064, "1", {Row(1, {{kName, "Link 1064"}, {kCode, "1065"}})});
  chain.push_back(Table(1065, "1", {Row(1, {{kName, "Link 1065"}})}));
  LoadMagic(chain);
  TMagicItem item;
  EXPECT_THROW_MSG(RollMagicItem(tables, 1001, Classes(kFighter, 1), item), TableDataError,
                   "MAGIC.TBL:193: table 1064: field 12 of the row leads on to table 1065 after 64 "
                   "rows of one item rolled from table 1001: a chain of field-12 tables loops");

  LoadMagic({Table(390, "1", {Row(1, {{kName, "Mirror"}, {kCode, "391"}})}),
             Table(391, "1", {Row(1, {{kCode, "390"}})})});
  EXPECT_THROW_MSG(RollMagicItem(tables, 390, Classes(kFighter, 1), item), TableDataError,
                   "MAGIC.TBL:7: table 391: field 12 of the row leads on to table 390 after 64 "
                   "rows of one item rolled from table 390: a chain of field-12 tables loops");

  LoadMagic({Table(301, "1", {Row(1, {{kName, "Lost"}, {kCode, "399"}})})});
  EXPECT_THROW_MSG(RollMagicItem(tables, 301, Classes(kFighter, 1), item), TableDataError,
                   "MAGIC.TBL: table 399: the table is missing (asked for a roll)");
}

TEST_P(MagicItems, LoadingReadsMagicTblFromTheFolder) {
  TempDir dir;
  EXPECT_TRUE(
      FailsWithFileNotFound([&] { LoadMagicTable(tables, dir.Path().string()); }, "MAGIC.TBL"));
  WriteFile(dir.File("MAGIC.TBL"),
            Crlf("comment\n" + Table(305, "1", {Row(1, {{kName, "Bag of Holding"}})})));
  LoadMagicTable(tables, dir.Path().string());
  EXPECT_EQ(Roll(305, Classes(kFighter, 1)).Name, "Bag of Holding");
}

// Spell scrolls.

// The type that one caster-type choice gives: A, then B.
std::uint8_t TypeOfChoice(std::uint16_t a, std::uint16_t b) {
  return a >= 70 ? (b < 25 ? 2 : 1) : (b < 10 ? 4 : 3);
}

// The caster-type choice, again until one of the accepted types comes up.
std::uint8_t ChooseType(std::initializer_list<std::uint8_t> accepted) {
  for (;;) {
    const auto a = Random(100);
    const auto b = Random(100);
    const std::uint8_t type = TypeOfChoice(a, b);
    for (auto t : accepted) {
      if (t == type) return type;
    }
  }
}

// The number of choices it takes from a seed until the type comes up.
int ChoicesUntil(std::uint32_t seed, std::uint8_t type) {
  for (int choices = 1;; ++choices) {
    const auto a = NextDraw(seed, 100);
    const auto b = NextDraw(seed, 100);
    if (TypeOfChoice(a, b) == type) return choices;
  }
}

// Indexed by caster type from 1 to 4; the empty entry at 0 only keeps the numbering.
const char* Prefix(std::uint8_t type) {
  static const char* prefixes[] = {"", "Clerical scroll of ", "Druidical scroll of ",
                                   "Magical scroll of ", "Illusionist scroll of "};
  return prefixes[type];
}

// Field 17 gives the level dice for clerical, druidical and illusionist scrolls, field 18 those
// for magical ones. A row can fill both, as the type is known only after the choice.
std::string ScrollRow(const char* spells, const char* levels, const char* magical_levels) {
  return Row(1, {{kName, "Scroll"},
                 {kCode, "**"},
                 {kCharges, spells},
                 {kType, levels},
                 {kMagicalLevels, magical_levels}});
}

TEST_P(MagicItems, ScrollDrawsTypeThenLevelsThenSpells) {
  LoadMagic({Table(302, "1d4",
                   {Row(4, {{kName, "Scroll"},
                            {kCode, "**"},
                            {kCharges, "1d4"},
                            {kType, "1d2"},
                            {kMagicalLevels, "1d3"}})})});
  const struct {
    TClassLevels classes;
    std::initializer_list<std::uint8_t> types;
  } characters[] = {
      {Classes(kMagicUser, 1), {3}},
      {Classes(kCleric, 1), {1}},
      {Classes(kDruid, 1), {2}},
      {Classes(kIllusionistClass, 1), {4}},
      {Classes(kRanger, 1), {2, 3}},
      {Classes(kCleric, 1, kMagicUser, 1), {1, 3}},
      {Classes(kFighter, 1, kMagicUser, 1, kLastThief, 1), {3}},
  };
  for (const auto& c : characters) {
    for (std::uint32_t seed = 0; seed < 40; ++seed) {
      SetRandomSeed(seed);
      Random(4);  // the table roll
      const int spells = Random(4) + 1;
      const std::uint8_t type = ChooseType(c.types);
      int counters[10] = {};
      for (int i = 0; i < spells; ++i) ++counters[type == 3 ? Random(3) + 1 : Random(2) + 1];
      std::string name = Prefix(type);
      int xp = 0;
      for (std::uint8_t level = 1; level <= 9; ++level) {
        if (counters[level] == 0) continue;
        name +=
            PickSpells(tables, type, level, static_cast<std::uint8_t>(counters[level]), 3).str() +
            ", ";
        xp += counters[level] * level;
      }
      name.resize(name.size() - 2);
      const std::uint32_t after = RandSeed;

      SetRandomSeed(seed);
      const TMagicItem item = Roll(302, c.classes);
      EXPECT_EQ(item.Name, name) << "seed " << seed;
      EXPECT_EQ(item.XpValue, xp);
      EXPECT_EQ(item.GpValue, 3 * xp);
      EXPECT_EQ(RandSeed, after) << "seed " << seed;
    }
  }
}

TEST_P(MagicItems, ScrollPrefixesAndLevelLimits) {
  // One spell a level for levels 2 to 9 of the scroll tables, so the names are certain.
  const struct {
    std::uint8_t class_no;
    const char* levels;
    const char* magical_levels;
    const char* name;
    std::int16_t xp;
  } cases[] = {
      {kCleric, "9", "", "Clerical scroll of Gate, Gate", 14},  // above 7 becomes 7
      {kCleric, "3", "9", "Clerical scroll of Prayer, Prayer", 6},
      {kDruid, "12", "", "Druidical scroll of Creeping Doom, Creeping Doom", 14},
      {kIllusionistClass, "8", "", "Illusionist scroll of Alter Reality, Alter Reality", 14},
      {kMagicUser, "7", "9", "Magical scroll of Wish, Wish", 18},
      // Level dice outside 1 to 9 are held to 1..9.
      {kMagicUser, "", "12", "Magical scroll of Wish, Wish", 18},
      {kMagicUser, "", "2", "Magical scroll of Web, Web", 4},
      {kCleric, "0", "", "Clerical scroll of ", 2},
      {kCleric, "-3", "", "Clerical scroll of ", 2},
      {kMagicUser, "", "", "Magical scroll of ", 2},
  };
  for (const auto& c : cases) {
    LoadMagic({Table(302, "1", {ScrollRow("2", c.levels, c.magical_levels)})});
    SetRandomSeed(5);
    const TMagicItem item = Roll(302, Classes(c.class_no, 1));
    SCOPED_TRACE(c.name);
    EXPECT_EQ(item.XpValue, c.xp);
    EXPECT_EQ(item.GpValue, 3 * c.xp);
    if (c.xp == 2) {
      // Two 1st-level spells, picked at random from the table.
      EXPECT_TRUE(item.Name.starts_with(c.name)) << item.Name;
      EXPECT_EQ(item.Name.view().find('('), std::string_view::npos) << "no charges suffix";
    } else {
      EXPECT_EQ(item.Name, c.name);
    }
  }
}

TEST_P(MagicItems, ScrollKeepsTheArmourFieldsOfItsRow) {
  // Field 17 is both the armour type and the level dice of a clerical scroll.
  LoadMagic({Table(
      302, "1",
      {Row(1, {{kName, "Scroll"}, {kCode, "**"}, {kCharges, "1"}, {kAc, "2"}, {kType, "3"}})})});
  const TMagicItem item = Roll(302, Classes(kCleric, 1));
  EXPECT_EQ(item.Name, "Clerical scroll of Prayer");
  EXPECT_EQ(item.AcBonus, 2);
  EXPECT_EQ(item.ArmourType, 3);
  EXPECT_EQ(item.XpValue, 3);
  EXPECT_EQ(item.GpValue, 9);
}

TEST_P(MagicItems, ScrollTypeIsChosenUntilOneOfTheCharactersComesUp) {
  // A druidical scroll comes up in 7.5% of the choices: find a seed that needs more than a
  // hundred of them.
  std::uint32_t seed = 0;
  while (ChoicesUntil(seed, 2) <= 100) ++seed;
  const int choices = ChoicesUntil(seed, 2);
  LoadMagic({Table(302, "1", {ScrollRow("1", "1", "1")})});
  SetRandomSeed(SeedAfter(seed, 2 * choices));
  const Text spell = PickSpells(tables, 2, 1, 1, 3);
  const std::uint32_t after = RandSeed;

  SetRandomSeed(seed);
  const TMagicItem item = Roll(302, Classes(kDruid, 1));
  EXPECT_EQ(item.Name, "Druidical scroll of " + spell) << "seed " << seed;
  EXPECT_EQ(item.XpValue, 1);
  EXPECT_EQ(RandSeed, after) << choices << " choices, the level dice (none) and the pick";
}

TEST_P(MagicItems, ScrollWithoutACasterTypeOrSpellsIsRefused) {
  // A fighter has no caster type: the item is refused before any choice.
  LoadMagic({Table(302, "1", {ScrollRow("3", "1", "1")})});
  SetRandomSeed(9);
  TMagicItem item;
  item.Name = "left over";
  RollMagicItem(tables, 302, Classes(kFighter, 1), item);
  ExpectCleared(item);
  EXPECT_EQ(RandSeed, 9u) << "no draw";
  // Nor has a thief, nor a fighter/thief; a magic-user with class 14 behind it has.
  SetRandomSeed(9);
  EXPECT_EQ(Roll(302, Classes(kThief, 3)).Name, "");
  EXPECT_EQ(Roll(302, Classes(kFighter, 3, kThief, 3)).Name, "");
  EXPECT_EQ(RandSeed, 9u) << "no draw";
  LoadMagic({Table(302, "1", {ScrollRow("1", "1", "2")})});
  EXPECT_EQ(Roll(302, Classes(kMagicUser, 1, kLastThief, 1)).Name, "Magical scroll of Web");

  // No spells: field 15 empty, 0, or 256 (whose low 8 bits are 0).
  for (const char* spells : {"", "0", "256"}) {
    LoadMagic({Table(302, "1", {ScrollRow(spells, "1", "1")})});
    ExpectCleared(Roll(302, Classes(kMagicUser, 1)));
  }
  LoadMagic({Table(302, "1", {ScrollRow("257", "1", "2")})});
  EXPECT_EQ(Roll(302, Classes(kMagicUser, 1)).Name, "Magical scroll of Web");
}

TEST_P(MagicItems, LongScrollNameIsCutAt255ThenLosesTwoCharacters) {
  // Twelve 5th-level magical spells of 23 characters: the list alone is cut at 255.
  LoadMagic({Table(302, "1", {ScrollRow("12", "", "5")})});
  const TMagicItem item = Roll(302, Classes(kMagicUser, 1));
  std::string full = "Magical scroll of ";
  for (int i = 0; i < 12; ++i) full += std::string(i > 0 ? ", " : "") + "Teleport Without Errors";
  EXPECT_EQ(item.Name, full.substr(0, 253));
  EXPECT_EQ(item.XpValue, 60);
}

TEST_P(MagicItems, MakeSpellScrollDirectly) {
  TMagicItem item;
  item.Name = "Scroll";
  item.AcBonus = 4;
  const std::string row = "Scroll\t\t\t\t\t\t\t\t\t\t\t**\t\t\t\t\t2\t4";
  SetRandomSeed(3);
  ASSERT_TRUE(MakeSpellScroll(tables, Classes(kCleric, 1, kMagicUser, 1), item, 1, row));
  EXPECT_TRUE(item.Name == "Clerical scroll of Chant" ||
              item.Name == "Magical scroll of Polymorph Self")
      << item.Name;
  EXPECT_EQ(item.AcBonus, 4);
  TMagicItem untouched;
  untouched.Name = "Scroll";
  EXPECT_FALSE(MakeSpellScroll(tables, Classes(kFighter, 1), untouched, 1, row));
  EXPECT_EQ(untouched.Name, "Scroll");
  EXPECT_FALSE(MakeSpellScroll(tables, Classes(kMagicUser, 1), untouched, 0, row));
  EXPECT_EQ(untouched.Name, "Scroll");
}

}  // namespace
}  // namespace vellicor::test
