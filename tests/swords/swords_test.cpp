#include "swords/swords.h"

#include <optional>
#include <string>
#include <vector>

#include "engine/dice.h"
#include "engine/errors.h"
#include "record/render.h"
#include "rules/catalogue.h"
#include "tests/support/draws.h"
#include "tests/support/testsupport.h"

namespace vellicor::test {
namespace {

// The set of these tests: each test's SWORDS.TBL.
TTableSet tables;

// The tables of SWORDS.TBL, each replaceable by a test. Roll lines that are plain numbers
// pick a row without drawing, so a test's draws are only those it means.
struct SwordTables {
  // Rows begin at 76 because lower rolls never reach the table. The second column is the highest
  // roll of the row, so 83 still gives intelligence 12 and 84 gives 13. With no primaries and no
  // powers here, a test sees an ability only if it replaces this table.
  std::string t901 =
      "<901> intelligence by roll: int, primaries, powers, -, -, base ego\n"
      "76-83\t83\t12\t0\t0\t\t\t0\n"
      "84-89\t89\t13\t0\t0\t\t\t1\n"
      "90-97\t97\t14\t0\t0\t\t\t2\n"
      "98-99\t99\t16\t0\t0\t\t\t3\n"
      "100\t100\t17\t0\t0\t\t\t4\n";
  std::string t902 = "<902> alignment\n1\n1\t100\tneutral\t5\t1\t1\t1\t1\t1\t1\t1\t1\t1\n";
  std::string t903 = "<903> primary abilities\n1\n1\t100\t1\tdetect gems\t1\n";
  std::string t904 = "<904> extraordinary powers\n1\n1\t100\t1\theal\t1\n";
  std::string t905 = "<905> purpose\n1\n1\t100\tslay trolls\n";
  // Unlike the plain 1 of the neighbouring tables, 1d1 does take a draw though its result is
  // fixed. That makes the language count visible in RandSeed while still giving no languages.
  std::string t906 = "<906> languages\n1d1\n1\t100\t0\n";
  std::string t907 = "<907> purpose power\n1\n1\t100\tfear\n";
  std::string t908 = "<908> language names\n1\n1\t100\tcommon\n";

  // With figures_at_load the rows of table 902 are read at load, as LoadSwords reads them;
  // else they are read at each roll, as for a set filled otherwise.
  void Load(bool figures_at_load = false) const {
    LoadFixture(tables.SwordsFile, "SWORDS.TBL",
                "Sword tests\n" + t901 + t902 + t903 + t904 + t905 + t906 + t907 + t908);
    if (figures_at_load) WorkOutSwordFigures(tables);
  }
};

// Rows 1 to n with the texts prefix1 to prefixn.
std::string NumberedRows(int n, const std::string& prefix) {
  std::string rows;
  for (int i = 1; i <= n; ++i) {
    const std::string k = std::to_string(i);
    rows += k + "\t" + k + "\t" + prefix + k + "\n";
  }
  return rows;
}

class Swords : public ::testing::Test {
 protected:
  static void TearDownTestSuite() { tables = TTableSet(); }
  void SetUp() override { SwordTables{}.Load(); }

  // The item line of the sword rolled from a seed; the notice it gives goes to notices_.
  std::string Line(std::uint32_t seed, std::string_view text, std::uint8_t owner = 1) {
    SetRandomSeed(seed);
    const std::optional<TSwordRecord> sword = RollSword(tables, text, owner);
    notices_.clear();
    if (sword && sword->HasPurpose) notices_.emplace_back(kSpecialPurposeNotice);
    TSheet sheet;
    sheet.AddLine(TRunStyle::kPlain, false, true, {});
    WriteSword(text, sword, sheet);
    return SheetBytes(sheet);
  }

  // Overwritten by each call of Line, so it holds the notices of the latest sword only.
  std::vector<std::string> notices_;
};

TEST_F(Swords, ARollOf75OrLessWritesTheTextAloneAfterOneDraw) {
  for (const int r : {1, 50, 75}) {
    // A draw pairs the die size with a result counted from 0, so a roll of r is written as r - 1:
    // roll 75 is {100, 74}.
    const std::uint32_t seed = SeedGiving({{100, r - 1}});
    EXPECT_EQ(Line(seed, "Long Sword +1"), "\\tab Long Sword +1\\par \r\n") << "roll " << r;
    EXPECT_EQ(RandSeed, SeedAfter(seed, 1)) << "roll " << r << ": only the intelligence roll";
    EXPECT_TRUE(notices_.empty());
  }
}

TEST_F(Swords, IntelligenceBaseEgoAndCommunicationByRoll) {
  // No powers; rolls of 90 and more draw the language count (none), which adds 1 to the ego.
  struct Case {
    int r;
    const char* line;
  } cases[] = {
      {76, "\\tab Sword (Int 12, Ego 0, Neutral, semi-empathic)\\par \r\n"},
      {83, "\\tab Sword (Int 12, Ego 0, Neutral, semi-empathic)\\par \r\n"},
      {84, "\\tab Sword (Int 13, Ego 1, Neutral, empathic)\\par \r\n"},
      {89, "\\tab Sword (Int 13, Ego 1, Neutral, empathic)\\par \r\n"},
      {90, "\\tab Sword (Int 14, Ego 3, Neutral)\\par \r\n"},
      {97, "\\tab Sword (Int 14, Ego 3, Neutral)\\par \r\n"},
      {98, "\\tab Sword (Int 16, Ego 4, Neutral, reads languages/maps)\\par \r\n"},
      {99, "\\tab Sword (Int 16, Ego 4, Neutral, reads languages/maps)\\par \r\n"},
      {100,
       "\\tab Sword (Int 17, Ego 5, Neutral, telepathic, reads languages/maps/magic)\\par \r\n"},
  };
  for (const auto& c : cases) {
    const std::uint32_t seed = SeedGiving({{100, c.r - 1}});
    EXPECT_EQ(Line(seed, "Sword"), c.line) << "roll " << c.r;
    EXPECT_EQ(RandSeed, SeedAfter(seed, c.r >= 90 ? 2 : 1))
        << "roll " << c.r << ": the language count is drawn only from 90 on";
  }
}

TEST_F(Swords, DigitsOneToFiveInTheTextAddToTheEgoOnceEach) {
  const std::uint32_t seed = SeedGiving({{100, 75}});
  struct Case {
    const char* text;
    int ego;
  } cases[] = {
      {"Long Sword +2", 2},   {"Short Sword +1, +3 vs. Trolls", 4},
      {"Sword 111 of 11", 1}, {"Sword +5, 6789 and 0", 5},
      {"Sword 54321", 15},    {"Plain Sword", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Line(seed, c.text), "\\tab " + std::string(c.text) + " (Int 12, Ego " +
                                      std::to_string(c.ego) +
                                      ", Neutral, semi-empathic)\\par \r\n");
  }
}

TEST_F(Swords, PrimaryAbilitiesShareSlotsAndShowInSlotOrder) {
  SwordTables t;
  t.t901 = "<901>\n76-100\t100\t12\t4\t1\t\t\t0\n";
  t.t903 =
      "<903>\nd4\n"
      "1\t1\t3\tdetect magic\t2\n"
      "2\t2\t1\tdetect gems\t1\n"
      "3\t3\t3\tdetect traps, slopes and shifting walls in any dungeon\t5\n"
      "4\t4\t5\tdetect nothing at all\t0\n";
  t.t904 = "<904>\nd2\n1\t1\t2\tESP\t3\n2\t2\t1\theal\t1\n";
  t.Load();
  // One pass rolls a primary ability and then a power: 903, 904, 903, 903, 903.
  const std::uint32_t seed = SeedGiving({{100, 75}, {4, 0}, {2, 1}, {4, 3}, {4, 2}, {4, 1}});
  // Slot 3 keeps the later text (cut at 42 characters) and adds the ranges 2 and 5; slot 5
  // (range 0) raises the ego but is not shown; slot 1, rolled last, comes first.
  EXPECT_EQ(Line(seed, "Sword"),
            "\\tab Sword (Int 12, Ego 6, Neutral, semi-empathic, detect gems (range 1\"), "
            "detect traps, slopes and shifting walls in (range 7\"), heal (1 use/day))\\par \r\n");
  EXPECT_EQ(RandSeed, SeedAfter(seed, 6));
}

TEST_F(Swords, PowersShareSlotsAndSayUseOrUsesPerDay) {
  SwordTables t;
  t.t901 = "<901>\n76-100\t100\t12\t0\t3\t\t\t0\n";
  // Rows 1 and 3 share number 2 with different texts. The later text, ESP to 6", replaces the
  // first and the uses add up, 1 + 1 = 2; three powers at 2 ego each give 6.
  t.t904 = "<904>\nd3\n1\t1\t2\tESP\t1\n2\t2\t1\theal\t1\n3\t3\t2\tESP to 6\"\t1\n";
  t.Load();
  const std::uint32_t seed = SeedGiving({{100, 75}, {3, 0}, {3, 1}, {3, 2}});
  EXPECT_EQ(Line(seed, "Sword"),
            "\\tab Sword (Int 12, Ego 6, Neutral, semi-empathic, heal (1 use/day), "
            "ESP to 6\" (2 uses/day))\\par \r\n");
}

TEST_F(Swords, Code11RollsTwiceMoreAndCode12RollsAPowerInstead) {
  SwordTables t;
  // One primary is due at the start. Code 11 uses it and adds two; code 12 uses one of those and
  // adds a power; the last roll gives detect gems. Table 904 keeps a plain number as its roll, so
  // the power takes no draw and the total stays at 4.
  t.t901 = "<901>\n76-100\t100\t12\t1\t0\t\t\t0\n";
  t.t903 =
      "<903>\nd3\n"
      "1\t1\t11\troll twice more\t0\n"
      "2\t2\t12\ta power instead\t0\n"
      "3\t3\t1\tdetect gems\t1\n";
  t.t904 = "<904>\n1\n1\t100\t3\tlevitation\t2\n";
  t.Load();
  // 11 (two more to come), 12 (a power, rolled in the same pass), then a primary ability.
  const std::uint32_t seed = SeedGiving({{100, 75}, {3, 0}, {3, 1}, {3, 2}});
  // The codes add nothing to the ego: 1 for the ability, 2 for the power.
  EXPECT_EQ(Line(seed, "Sword"),
            "\\tab Sword (Int 12, Ego 3, Neutral, semi-empathic, detect gems (range 1\"), "
            "levitation (2 uses/day))\\par \r\n");
  EXPECT_EQ(RandSeed, SeedAfter(seed, 4));
}

TEST_F(Swords, Codes15And16RollMoreAndTwoCode17RollsGiveOnePurposeAndTenEgo) {
  SwordTables t;
  t.t901 = "<901>\n76-100\t100\t12\t0\t1\t\t\t0\n";
  t.t904 =
      "<904>\nd4\n"
      "1\t1\t15\troll twice more\t0\n"
      "2\t2\t16\troll again\t0\n"
      "3\t3\t17\tspecial purpose\t0\n"
      "4\t4\t1\theal\t1\n";
  t.t905 = "<905>\nd2\n1\t1\tslay trolls\n2\t2\tdefeat evil\n";
  t.Load();
  // 15 (+2), 17 (+1), 16 (+1), 17 (+1), heal, heal; then the purpose text is drawn.
  const std::uint32_t seed =
      SeedGiving({{100, 75}, {4, 0}, {4, 2}, {4, 1}, {4, 2}, {4, 3}, {4, 3}, {2, 1}});
  // Two heals give 2 ego each and the two rolls of 17 give 5 each, 14 in all. The purpose is still
  // drawn once, after the last power, and its power "fear" takes no draw.
  EXPECT_EQ(Line(seed, "Sword"),
            "\\tab Sword (Int 12, Ego 14, Neutral, semi-empathic, heal (2 uses/day); "
            "special purpose: defeat evil (fear))\\par \r\n");
  // A single notice is expected although code 17 came up twice.
  EXPECT_EQ(notices_, std::vector<std::string>{"Special Purpose!"});
  EXPECT_EQ(RandSeed, SeedAfter(seed, 8));
}

TEST_F(Swords, LanguagesFollowTheAlignmentTongueWithSlashBlank) {
  SwordTables t;
  // The row number is one more than the count it gives, so draw 3 picks row 4 and means three
  // languages. Each language then takes a d3 draw of its own.
  t.t906 = "<906>\nd4\n1\t1\t0\n2\t2\t1\n3\t3\t2\n4\t4\t3\n";
  t.t908 = "<908>\nd3\n1\t1\tcommon\n2\t2\tdwarvish\n3\t3\telvish\n";
  t.t902 = "<902>\n1\n1\t100\tlawful good\t1\t1\t1\t1\t1\t1\t1\t1\t1\t1\n";
  t.Load();
  struct Case {
    std::initializer_list<Draw> draws;
    const char* line;
  } cases[] = {
      {{{100, 89}, {4, 0}}, "\\tab Sword (Int 14, Ego 3, Lawful good)\\par \r\n"},
      {{{100, 89}, {4, 1}, {3, 1}},
       "\\tab Sword (Int 14, Ego 3, Lawful good, speaks Lawful good/ dwarvish)\\par \r\n"},
      // The same language may come twice; (3 + 2) div 2 = 2 more ego.
      {{{100, 96}, {4, 3}, {3, 2}, {3, 0}, {3, 2}},
       "\\tab Sword (Int 14, Ego 4, Lawful good, speaks Lawful good/ elvish/ common/ elvish)"
       "\\par \r\n"},
      {{{100, 99}, {4, 2}, {3, 0}, {3, 1}},
       "\\tab Sword (Int 17, Ego 6, Lawful good, telepathic, reads languages/maps/magic, "
       "speaks Lawful good/ common/ dwarvish)\\par \r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(Line(SeedGiving(c.draws), "Sword"), c.line);
}

TEST_F(Swords, SpeakingEachTongueOnceALanguageDrawnAgainIsDrawnAnew) {
  SwordTables t;
  t.t906 = "<906>\nd4\n1\t1\t0\n2\t2\t1\n3\t3\t2\n4\t4\t3\n";
  t.t908 = "<908>\nd3\n1\t1\tcommon\n2\t2\tdwarvish\n3\t3\telvish\n";
  t.Load();
  // The elvish drawn second time is drawn again: dwarvish.
  SetRandomSeed(SeedGiving({{100, 96}, {4, 3}, {3, 2}, {3, 0}, {3, 2}, {3, 1}}));
  const std::optional<TSwordRecord> sword = RollSword(tables, "Sword", 5, true);
  ASSERT_TRUE(sword);
  EXPECT_EQ(sword->Languages,
            (std::vector<std::string>{"Neutral", "elvish", "common", "dwarvish"}));

  // Three languages from a table that names two can never be drawn.
  t.t908 = "<908>\nd2\n1\t1\tcommon\n2\t2\tdwarvish\n";
  t.Load();
  SetRandomSeed(SeedGiving({{100, 96}, {4, 3}}));
  EXPECT_THROW(RollSword(tables, "Sword", 5, true), TableDataError);
  SetRandomSeed(SeedGiving({{100, 96}, {4, 3}}));
  EXPECT_NO_THROW(RollSword(tables, "Sword", 5));
}

TEST_F(Swords, DrawsComeInTheOrderOfTheRules) {
  // Every table rolled with dice of its own size, so a draw taken out of order shows.
  SwordTables t;
  // Base ego 0, then 1 for the primary ability, 5 for the purpose, 2 for the power P4 and (2 + 2)
  // div 2 = 2 for two languages make the 10 expected below.
  t.t901 = "<901>\n76-100\t100\t16\t1\t1\t\t\t0\n";
  t.t902 =
      "<902>\nd2\n"
      "1\t1\tlawful good\t1\t1\t1\t1\t1\t1\t1\t1\t1\t1\n"
      "2\t2\tneutral\t5\t1\t1\t1\t1\t1\t1\t1\t1\t1\n";
  t.t903 = "<903>\nd3\n1\t1\t1\tA1\t1\n2\t2\t2\tA2\t1\n3\t3\t3\tA3\t1\n";
  t.t904 = "<904>\nd2\n1\t1\t17\tpurpose\t0\n2\t2\t4\tP4\t1\n";
  t.t906 = "<906>\nd3\n1\t1\t1\n2\t2\t2\n3\t3\t3\n";
  t.t908 = "<908>\nd5\n1\t1\tL1\n2\t2\tL2\n3\t3\tL3\n4\t4\tL4\n5\t5\tL5\n";
  t.t905 = "<905>\nd7\n" + NumberedRows(7, "S");
  t.t907 = "<907>\nd11\n" + NumberedRows(11, "Q");
  t.Load();
  // R 98; the alignment; a primary ability; the purpose then a power; two languages.
  const std::uint32_t seed =
      SeedGiving({{100, 97}, {2, kAnyDraw}, {3, kAnyDraw}, {2, 0}, {2, 1}, {3, 1}});
  // Only the draws that decide the course are fixed by the seed; the others are read back here and
  // the expected line is built from them. The die sizes must be listed in the order the writer
  // uses them. Results count from 0, hence the + 1 when naming a row.
  const auto d = DrawsFrom(seed, {100, 2, 3, 2, 2, 3, 5, 5, 7, 11});
  const std::string alignment = d[1] == 0 ? "Lawful good" : "Neutral";
  const std::string expected =
      "\\tab Sword (Int 16, Ego 10, " + alignment + ", reads languages/maps, speaks " + alignment +
      "/ L" + std::to_string(d[6] + 1) + "/ L" + std::to_string(d[7] + 1) + ", A" +
      std::to_string(d[2] + 1) + " (range 1\"), P4 (1 use/day); special purpose: S" +
      std::to_string(d[8] + 1) + " (Q" + std::to_string(d[9] + 1) + "))\\par \r\n";
  EXPECT_EQ(Line(seed, "Sword"), expected);
  EXPECT_EQ(RandSeed, SeedAfter(seed, 10));
}

TEST_F(Swords, AlignmentIsRolledAgainUntilTheRowPermitsTheOwner) {
  SwordTables t;
  // Row 1 permits owner 1 only with "1 " (not exactly "1"); row 2 permits everyone but has no
  // alignment number; row 3 is lawful neutral and permits owner 1.
  t.t902 =
      "<902>\nd3\n"
      "1\t1\tchaotic evil\t9\t1 \t0\t0\t0\t0\t0\t0\t0\t1\n"
      "2\t2\tnone\t0\t1\t1\t1\t1\t1\t1\t1\t1\t1\n"
      "3\t3\tlawful neutral\t4\t1\t0\t0\t0\t0\t0\t0\t0\t0\n";
  for (const bool at_load : {false, true}) {
    SCOPED_TRACE(at_load ? "rows read at load" : "rows read each time");
    t.Load(at_load);
    std::uint32_t seed = SeedGiving({{3, 0}, {3, 1}, {3, 2}});
    SetRandomSeed(seed);
    EXPECT_EQ(RollSwordAlignment(tables, 1), 4);
    EXPECT_EQ(RandSeed, SeedAfter(seed, 3));
    seed = SeedGiving({{3, 0}});
    SetRandomSeed(seed);
    EXPECT_EQ(RollSwordAlignment(tables, 9), 9);
    EXPECT_EQ(RandSeed, SeedAfter(seed, 1));
    // The sword's own alignment is the one written.
    seed = SeedGiving({{100, 80}, {3, 1}, {3, 2}});
    EXPECT_EQ(Line(seed, "Sword", 1),
              "\\tab Sword (Int 12, Ego 0, Lawful neutral, semi-empathic)\\par \r\n");
  }
}

TEST_F(Swords, TablesThatCannotBeUsedAreDataErrors) {
  SwordTables t;
  for (const bool at_load : {false, true}) {
    SCOPED_TRACE(at_load ? "rows read at load" : "rows read each time");
    t.t902 = "<902>\n1\n1\t100\tlawful good\t1\t1\t0\t0\t0\t0\t0\t0\t0\t0\n";
    t.Load(at_load);
    EXPECT_THROW_MSG(
        RollSwordAlignment(tables, 2), TableDataError,
        "SWORDS.TBL:8: table 902: no row permits an owner of alignment 2 in 1000 rolls");
    // A die whose 3 reaches a row that gives alignment 10, and whose 4 reaches no row.
    t.t902 =
        "<902>\nd4\n1\t2\tnone\t0\t1\t1\t1\t1\t1\t1\t1\t1\t1\n"
        "3\t3\tbeyond\t10\t1\t1\t1\t1\t1\t1\t1\t1\t1\n";
    t.Load(at_load);
    SetRandomSeed(SeedGiving({{4, 2}}));
    EXPECT_THROW_MSG(RollSwordAlignment(tables, 5), TableDataError,
                     "SWORDS.TBL:11: table 902: field 2 gives the sword alignment 10, which is not "
                     "1 to 9");
    SetRandomSeed(SeedGiving({{4, 3}}));
    EXPECT_THROW_MSG(RollSwordAlignment(tables, 5), TableDataError,
                     "SWORDS.TBL:12: table 902: the roll 4 reaches a line that is not a row (fewer "
                     "than two TABs): \"<903> primary abilities\"");
  }

  t = SwordTables{};
  t.t901 = "<901>\n76-100\t100\t12\t1\t0\t\t\t0\n";
  t.t903 = "<903>\n1\n1\t100\t13\tdetect nothing\t1\n";
  t.Load();
  const std::uint32_t seed = SeedGiving({{100, 80}});
  SetRandomSeed(seed);
  EXPECT_THROW_MSG(RollSword(tables, "Sword", 1), TableDataError,
                   "SWORDS.TBL:9: table 903: field 1 gives the primary ability number 13, which is "
                   "not 1 to 12");

  t = SwordTables{};
  t.t901 = "<901>\n76-100\t100\t12\t0\t1\t\t\t0\n";
  t.t904 = "<904>\n1\n1\t100\t0\tnothing\t1\n";
  t.Load();
  SetRandomSeed(seed);
  EXPECT_THROW_MSG(
      RollSword(tables, "Sword", 1), TableDataError,
      "SWORDS.TBL:12: table 904: field 1 gives the extraordinary power number 0, which "
      "is not 1 to 17");
}

}  // namespace
}  // namespace vellicor::test
