/*
 * Checks DescribeAppearance by building the expected sentence from the same seed. The draws come
 * in the order build, look, manner, perhaps manner again, habit; the Cms word is looked up without
 * a draw. Where a test needs a certain path, SeedFor finds a seed for it, and some tests put their
 * own tables in front of those in GEAR.TBL. The fixture loads the sheet tables anew before each
 * test.
 */
#include "sheet/appearance.h"

#include <string>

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

TEST_F(Appearance, SentenceIsCutAt255) {
  const std::string long_word(100, 'w');
  LoadGearWith("<701> build\n1\nr\t1\t" + long_word + "\n<702> look\n1\nr\t1\t" + long_word +
               "\n<704> habit\n1\nr\t1\t" + long_word + "\n");
  // The text before the last long word takes 100 + 10 + 100 + 19 = 229 characters, so the cut
  // leaves 26 of its 100 letters.
  const std::string full =
      long_word + ", comely, " + long_word + " appearance; calm, " + long_word + ".";
  // The three replaced tables have a constant 1 for their roll and draw nothing, so the manner's
  // draw comes first.
  const std::uint32_t seed = SeedFor({Is(4, 2)});
  SetRandomSeed(seed);
  EXPECT_EQ(DescribeAppearance(tables, 12), full.substr(0, 255));
}

}  // namespace
}  // namespace vellicor::test
