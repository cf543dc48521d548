#include "sheet/appearance.h"

#include <string>

#include "engine/errors.h"

#include "tests/sheet/equipment_fixture.h"

namespace vellicor::test {
namespace {

using Appearance = SheetTest;

const char* CmsWord(int cms) {  // ABILITY.TBL 107 of the fixture
  return cms <= 3 ? "" : cms <= 9 ? "plain" : cms <= 14 ? "comely" : "striking";
}

TEST_F(Appearance, SentenceShapeAndDrawOrder) {
  const char* builds[] = {"tall", "stocky"};
  const char* looks[] = {"rugged", "pale"};
  const char* manners[] = {"insane", "maniacal", "calm", "cheerful"};
  const char* habits[] = {"whistles often", "hums tunelessly"};
  // 3 and 9 are the last values of their words and 10 the first of the next; -2 covers a negative
  // score.
  for (int cms : {-2, 3, 9, 10, 18}) {
    for (std::uint32_t seed = 0; seed < 60; ++seed) {
      SetRandomSeed(seed);
      std::string s = builds[Random(2)];
      s += std::string(", ") + CmsWord(cms) + ", ";
      s += std::string(looks[Random(2)]) + " appearance; ";
      int manner = Random(4);
      if (manner <= 1) manner = Random(4);  // once only: a second "insane" stays
      s += std::string(manners[manner]) + ", " + habits[Random(2)] + ".";
      const std::uint32_t after = RandSeed;
      SetRandomSeed(seed);
      EXPECT_EQ(DescribeAppearance(tables, static_cast<std::int8_t>(cms)), s) << "seed " << seed;
      EXPECT_EQ(RandSeed, after) << "seed " << seed;
    }
  }
  // An empty Cms word leaves the separators next to each other.
  const std::uint32_t seed = SeedFor({Is(2, 1), Is(2, 0), Is(4, 2), Is(2, 1)});
  // The draws 1, 0, 2, 1 pick stocky, rugged, calm and hums tunelessly.
  SetRandomSeed(seed);
  EXPECT_EQ(DescribeAppearance(tables, 0), "stocky, , rugged appearance; calm, hums tunelessly.");
}

TEST_F(Appearance, OnlyExactlyInsaneOrManiacalIsRolledAgain) {
  const struct {
    const char* manner;
    bool again;
  } cases[] = {{"insane", true},   {"maniacal", true},         {"insane\tcomment", true},
               {"Insane", false},  {"insane and wild", false}, {"maniacal ", false},
               {" insane", false}, {"Maniacal", false}};
  for (const auto& c : cases) {
    // Row 1 holds the case, row 2 a plain manner; the first roll takes row 1.
    LoadGearWith(std::string("<703> manner\n1d2\nr\t1\t") + c.manner + "\nr\t2\tcalm\n");
    // The fourth draw is the second manner roll when there is one and the habit otherwise, so the
    // same wanted draws serve both kinds of case.
    const std::uint32_t seed = SeedFor({Any(2), Any(2), Is(2, 0), Is(2, 1), Any(2)});
    SetRandomSeed(seed);
    const Text sentence = DescribeAppearance(tables, 12);
    SCOPED_TRACE(c.manner);
    // Only the field before the TAB is the manner; without a TAB, find gives npos and substr keeps
    // the whole text.
    const std::string first = std::string(c.manner).substr(0, std::string(c.manner).find('\t'));
    EXPECT_NE(sentence.view().find(std::string("appearance; ") + (c.again ? "calm" : first) + ", "),
              std::string_view::npos)
        << sentence;
    EXPECT_EQ(RandSeed, SeedAfter(seed, c.again ? 5 : 4));
  }
  // A second "insane" stays.
  LoadGearWith("<703> manner\n1d2\nr\t1\tinsane\nr\t2\tcalm\n");
  const std::uint32_t seed = SeedFor({Any(2), Any(2), Is(2, 0), Is(2, 0), Any(2)});
  SetRandomSeed(seed);
  const Text twice = DescribeAppearance(tables, 12);
  EXPECT_NE(twice.view().find("appearance; insane, "), std::string_view::npos) << twice;
  EXPECT_EQ(RandSeed, SeedAfter(seed, 5));
}

// Written into a sheet, a sentence that fits is written in one piece and a longer one is cut:
// both give the Text's bytes, on either side of 255.
TEST_F(Appearance, SentenceIsCutAt255) {
  struct TCase {
    std::size_t build, look, habit;  // the full sentence is their sum and 30 long
  };
  for (const TCase c : {TCase{75, 75, 74}, TCase{75, 75, 75}, TCase{75, 75, 76}, {100, 100, 100}}) {
    const std::string build(c.build, 'b'), look(c.look, 'l'), habit(c.habit, 'h');
    LoadGearWith("<701> build\n1\nr\t1\t" + build + "\n<702> look\n1\nr\t1\t" + look +
                 "\n<704> habit\n1\nr\t1\t" + habit + "\n");
    const std::string full = build + ", comely, " + look + " appearance; calm, " + habit + ".";
    const std::string expected = full.substr(0, 255);
    const std::uint32_t seed = SeedFor({Is(4, 2)});
    SetRandomSeed(seed);
    EXPECT_EQ(DescribeAppearance(tables, 12), expected) << full.size();
    TSheet sheet;
    sheet.AddLine(TRunStyle::kPlain, false, false, "before ");
    SetRandomSeed(seed);
    WriteAppearance(tables, 12, 0, TSex::kNone, sheet);
    sheet.Append(" after");
    EXPECT_EQ(sheet.TextOf(sheet.Runs().back()), "before " + expected + " after") << full.size();
    EXPECT_EQ(sheet.Bytes(), std::string(TSheet::kLineEnd) + "before " + expected + " after");
  }
}

// The appearance tables read at load (ReadAppearanceTables) give the words, the errors and the
// draws that rolling on the file gives, for every race and sex, in tables made to be awkward.
TEST_F(Appearance, TablesReadAtLoadDrawAsTheFile) {
  // Each case is one table text, its lines literals joined without commas.
  // NOLINTBEGIN(bugprone-suspicious-missing-comma)
  const std::string cases[] = {
      "",  // the fixture's own tables
      "<701> build\nd4\nr\t1\ttall\t1-3,female\nr\t2\tshort\nr\t4\tstout\tmale\n"
      "<702> look\n1d3\nr\t1\tpale\t2\nr\t3\trugged\t13,\n"
      "<704> habit\n2d2\nr\t2\thums\t13-15,male\nr\t3\twhistles\nr\t4\tsings\tfemale\n",
      // Rolls that reach no row, thresholds out of order.
      "<701> build\n1d6\nr\t1\ttall\nr\t3\tshort\n"
      "<704> habit\n1d10\nr\t5\tfive\nr\t3\tthree\nr\t10\tten\n",
      // Dice with more steps than are kept, and a roll of 0.
      "<702> look\n1d4+1+1+1+1+1-5\nr\t4\tpale\nr\t9\trugged\n"
      "<703> manner\n1d2*0\nr\t0\tcalm\nr\t2\tcheerful\n",
      // Every word barred for a female.
      "<701> build\n1d2\nr\t1\ta\tfemale\nr\t2\tb\t1-18,female\n",
  };
  // NOLINTEND(bugprone-suspicious-missing-comma)
  auto outcome = [](const TTableSet& set, std::uint8_t race, TSex sex, std::uint32_t seed) {
    SetRandomSeed(seed);
    std::string what;
    try {
      what = DescribeAppearance(set, 12, race, sex).str();
    } catch (const TableDataError& e) {
      what = std::string("error: ") + e.what();
    }
    return what + " / " + std::to_string(RandSeed);
  };
  for (const std::string& gear : cases) {
    SCOPED_TRACE(gear);
    if (!gear.empty()) LoadGearWith(gear);
    TTableSet read = tables;
    ReadAppearanceTables(read);
    EXPECT_TRUE(read.AppearanceTables[0].Found);
    TTableSet file_only = tables;
    file_only.AppearanceTablesLoad = 0;
    for (int race = 1; race <= kRaceCount; race += 4) {
      for (const TSex sex : {TSex::kNone, TSex::kFemale, TSex::kMale}) {
        for (std::uint32_t seed = 0; seed < 40; ++seed) {
          const auto r = static_cast<std::uint8_t>(race);
          ASSERT_EQ(outcome(read, r, sex, seed), outcome(file_only, r, sex, seed))
              << "race " << race << " " << SexText(sex) << " seed " << seed;
        }
      }
    }
  }
}

}  // namespace
}  // namespace vellicor::test
