#include "sheet/generator.h"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "choices/choices.h"
#include "document/plaintext.h"
#include "document/rtf.h"
#include "engine/dice.h"
#include "engine/errors.h"
#include "record/render.h"
#include "rules/levels.h"
#include "sheet/loadtables.h"
#include "tests/support/testsupport.h"

namespace vellicor::test {
namespace {

// A table set of all eight files made for the block tests: every score of a race is held at
// one value, so the blocks can be read against the tables.
std::string FullFixtureDir() {
  return std::string(VELLICOR_SOURCE_DIR) + "/tests/sheet/fixtures-full";
}
std::string GoldenDir() { return std::string(VELLICOR_SOURCE_DIR) + "/tests/sheet/golden"; }

std::vector<std::string> Lines(const std::string& block) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = block.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(block.substr(start, end - start));
  }
  EXPECT_EQ(start, block.size()) << "the block ends with a line end";
  return lines;
}

bool StartsWith(const std::string& s, std::string_view p) { return s.rfind(p, 0) == 0; }
bool EndsWith(const std::string& s, std::string_view p) {
  return s.size() >= p.size() && s.compare(s.size() - p.size(), p.size(), p) == 0;
}

class Generator : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { tables = LoadTableSet(FullFixtureDir()); }
  static void TearDownTestSuite() { tables = TTableSet(); }

  // The classes of a line of MULTICLS.TBL table 503 at a level position, as the dialog sets
  // them.
  static TClassLevels ClassesOf(std::uint8_t race, int line, std::uint8_t position) {
    return LevelsFor(tables, race, line, position);
  }

  static std::string Block(std::uint8_t race, int line, std::uint8_t position, std::uint32_t seed,
                           std::vector<std::string>* notices = nullptr) {
    const TClassLevels classes = ClassesOf(race, line, position);
    SetRandomSeed(seed);
    TMemorySink out;
    GenerateCharacter(tables, race, classes, out);
    if (notices != nullptr) *notices = out.Notices();
    return out.Bytes();
  }

  static inline TTableSet tables;
};

// Whole blocks against documents checked in beside the tests. On a mismatch the new document
// is written below the build folder, so that an update is one reviewed copy.
TEST_F(Generator, GoldenBlocks) {
  struct Case {
    const char* file;
    std::uint8_t race;
    int line;  // of table 503
    std::uint8_t position;
    std::uint32_t seed;
    int notices;
  } cases[] = {
      // A psionic fighter of race 1 without magic items: no lines 8 to 11, line 12 alone.
      {"psionic-fighter.rtf", 1, 1, 5, 1, 0},
      // Four swords, one of them intelligent with languages and a special purpose.
      {"sword-ranger.rtf", 17, 5, 5, 14, 1},
      // A cleric/magic-user: turning, two spell sections; the name holds a TAB.
      {"cleric-magic-user.rtf", 17, 18, 9, 16, 0},
      // A thief with skills (one of them at 0 and left out) and two items.
      {"thief.rtf", 16, 10, 1, 10, 0},
      // A cleric who turns undead, with magic armour, shield and weapons and no mundane
      // equipment: no line 7; the armour and the shield come before the weapons rolled first.
      {"cleric-no-equipment.rtf", 16, 3, 4, 8, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    std::vector<std::string> notices;
    const std::string block = Block(c.race, c.line, c.position, c.seed, &notices);
    const std::string document = std::string(kRtfHeader) + block + std::string(kRtfTrailer);
    EXPECT_EQ(notices,
              std::vector<std::string>(static_cast<std::size_t>(c.notices), "Special Purpose!"));
    const std::string golden = GoldenDir() + "/" + c.file;
    std::string expected;
    if (std::filesystem::exists(golden)) expected = ReadFile(golden);
    // Every view rendered from the record is what reading the checked-in block back gives.
    ASSERT_GT(expected.size(), kRtfHeader.size() + kRtfTrailer.size());
    const std::string golden_block = expected.substr(
        kRtfHeader.size(), expected.size() - kRtfHeader.size() - kRtfTrailer.size());
    SetRandomSeed(c.seed);
    const TCharacterRecord record =
        RollCharacter(tables, c.race, ClassesOf(c.race, c.line, c.position));
    std::vector<std::string> lines = RtfToPlainLines(golden_block);
    lines.erase(lines.begin());
    EXPECT_EQ(PlainLines(record), lines);
    EXPECT_EQ(PlainTextBlock(record), RtfToPlainText(golden_block));
    EXPECT_EQ(StyledBlock(record), StyledTextFromRtf(golden_block));
    const std::vector<std::string> labels = SpecialPurposeLabels(record);
    EXPECT_EQ(labels, SpecialPurposeLabelsFromRtf(golden_block));
    EXPECT_EQ(labels.size(), static_cast<std::size_t>(c.notices));
    if (document != expected) {
      const std::filesystem::path fresh =
          std::filesystem::path(VELLICOR_TEST_OUTPUT_DIR) / "golden" / c.file;
      std::filesystem::create_directories(fresh.parent_path());
      WriteFile(fresh.string(), document);
      ADD_FAILURE() << "the block differs from " << golden << "; the new one is in " << fresh
                    << "\n--- new, as text:\n"
                    << RtfToPlainText(block);
    }
  }
}

// The rows of the block in order, for every combination the races may take, at low and high
// level positions and several seeds: the lines that are always there, the ones that come and
// go, and the italic stretch of the items closed by line 12 in every case.
TEST_F(Generator, EveryBlockHasItsRowsInOrder) {
  int blocks = 0;
  ForEachChoice(tables, {1, 9, 30}, [&](const TChoice& choice) {
    for (std::uint32_t seed = 1; seed <= 4; ++seed) {
      const std::string block = Block(choice.Race, choice.Line, choice.Position, seed);
      SCOPED_TRACE("race " + std::to_string(choice.Race) + " line " + std::to_string(choice.Line) +
                   " position " + std::to_string(choice.Position) + " seed " +
                   std::to_string(seed) + "\n" + block);
      ++blocks;
      const auto lines = Lines(block);
      ASSERT_GE(lines.size(), 8u);
      EXPECT_EQ(lines[0], "\\par ");
      EXPECT_TRUE(StartsWith(lines[1], "\\tab \\plain\\b\\f8 "));
      EXPECT_NE(lines[1].find("\\plain\\f8 \\plain\\i\\f8  ("), std::string::npos);
      EXPECT_NE(lines[1].find(", THACO "), std::string::npos);
      EXPECT_TRUE(StartsWith(lines[2], "Str "));
      EXPECT_TRUE(StartsWith(lines[3], "Poison ") && EndsWith(lines[3], ")\\plain\\f8 \\par "));
      const std::string race_part = " " + tables.RaceNames[choice.Race].str() + " ";
      EXPECT_NE(lines[4].find(race_part), std::string::npos);
      EXPECT_TRUE(EndsWith(lines[4], ".\\par "));
      EXPECT_NE(lines[5].find(" appearance; "), std::string::npos);
      std::size_t i = 6;
      if (StartsWith(lines[i], "Equipment: ")) {
        EXPECT_TRUE(EndsWith(lines[i], ".\\par "));
        ++i;
      }
      if (StartsWith(lines[i], "\\plain\\i\\f8 \\tab ")) {
        for (++i; i < lines.size() && StartsWith(lines[i], "\\tab "); ++i) {
        }
      }
      ASSERT_LT(i, lines.size());
      EXPECT_EQ(lines[i], "\\plain\\f8 \\par ") << "line 12 closes the items";
      ++i;
      if (i < lines.size() && StartsWith(lines[i], "Psionic Strength")) {
        for (++i; i < lines.size() && StartsWith(lines[i], "\\tab "); ++i) {
        }
        ASSERT_LT(i, lines.size());
        EXPECT_EQ(lines[i++], "\\par ");
      }
      if (i < lines.size() && StartsWith(lines[i], "Thief Skills: ")) ++i;
      if (i < lines.size() && StartsWith(lines[i], "Turning Undead: ")) ++i;
      while (i < lines.size()) {
        EXPECT_NE(lines[i].find("Spells"), std::string::npos) << "a spell section";
        for (++i; i < lines.size() && StartsWith(lines[i], "\\tab "); ++i) {
          EXPECT_NE(lines[i].find(" level: "), std::string::npos);
        }
        ASSERT_LT(i, lines.size());
        EXPECT_EQ(lines[i++], "\\par ");
      }
    }
  });
  EXPECT_GT(blocks, 400);
}

// A sink that keeps the order of writes and notices.
class OrderSink final : public TTextSink {
 public:
  void Write(std::string_view bytes) override { events.push_back("W" + std::string(bytes)); }
  void Notice(std::string_view line) override { events.push_back("N" + std::string(line)); }
  std::vector<std::string> events;
};

TEST_F(Generator, NoticesComeAfterTheWholeBlock) {
  const TClassLevels ranger = ClassesOf(17, 5, 5);
  SetRandomSeed(14);
  OrderSink out;
  GenerateCharacter(tables, 17, ranger, out);
  ASSERT_GE(out.events.size(), 2u);
  EXPECT_EQ(out.events.back(), "NSpecial Purpose!");
  std::string written;
  for (std::size_t k = 0; k + 1 < out.events.size(); ++k) {
    ASSERT_EQ(out.events[k][0], 'W') << "no notice before the end of the block";
    written += out.events[k].substr(1);
  }
  EXPECT_EQ(written, Block(17, 5, 5, 14));
}

TEST_F(Generator, ADataErrorLeavesNothingOfTheBlock) {
  // The turning table is the last table a cleric's block reads before its spells.
  const std::string path = FullFixtureDir() + "/ABILITY.TBL";
  std::string bytes = ReadFile(path);
  const auto at = bytes.find("<116>");
  ASSERT_NE(at, std::string::npos);
  std::string broken = bytes;
  broken.replace(at, 5, "<916>");
  struct Restore {
    std::string path;
    ~Restore() { LoadTableFile(path, tables.AbilityFile); }
  } restore{path};

  // A cleric/ranger whose swords give a notice, found with the whole tables.
  std::uint32_t seed = 1;
  std::vector<std::string> notices;
  for (; seed < 500; ++seed) {
    Block(17, 21, 9, seed, &notices);
    if (!notices.empty()) break;
  }
  ASSERT_FALSE(notices.empty());

  tables.AbilityFile.LoadFromBytes("ABILITY.TBL", broken);
  for (const auto& [line, s] : {std::pair{21, seed}, std::pair{3, 1u}}) {
    const TClassLevels classes = ClassesOf(17, line, 9);
    TMemorySink out;
    out.Write("the blocks before");
    SetRandomSeed(s);
    try {
      GenerateCharacter(tables, 17, classes, out);
      ADD_FAILURE() << "line " << line << ": no data error";
    } catch (const TableDataError& e) {
      EXPECT_EQ(e.Table(), 116) << e.what();
    }
    EXPECT_EQ(out.Bytes(), "the blocks before");
    EXPECT_TRUE(out.Notices().empty());
  }
}

TEST_F(Generator, AnEmptyNameListGivesItsEndLineAsTheName) {
  const TTableFile names = tables.NamesFile;
  const std::int16_t count = tables.NameCount;
  LoadFixture(tables.NamesFile, "NAMES.TBL", "no names\n<501> names\n[END] of the names\n");
  tables.NameCount = CountTableRows(tables.NamesFile, 501);
  EXPECT_EQ(tables.NameCount, 0);
  const std::string block = Block(16, 10, 1, 10);
  tables.NamesFile = names;
  tables.NameCount = count;
  const auto lines = Lines(block);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_TRUE(StartsWith(
      lines[1], "\\tab \\plain\\b\\f8 [END] of the names\\plain\\f8 \\plain\\i\\f8  (Th1; "))
      << lines[1];
}

// The names are counted in a signed 16-bit number: of a list of 40000, the first 32767 are drawn
// as ever, and a draw past them is a data error that says so, not a line before the header.
TEST_F(Generator, ANameListOfMoreThan32767NamesFailsOnlyPastThe32767th) {
  const TTableFile names = tables.NamesFile;
  const std::int16_t count = tables.NameCount;
  std::string list = "names\n<501> names\n";
  for (int i = 1; i <= 40000; ++i) list += "Name" + std::to_string(i) + "\n";
  LoadFixture(tables.NamesFile, "NAMES.TBL", list + "[END]\n");
  tables.NameCount = CountTableRows(tables.NamesFile, 501);
  int named = 0, failed = 0;
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    try {
      const auto lines = Lines(Block(16, 10, 1, seed));
      ASSERT_GE(lines.size(), 2u);
      const std::string prefix = "\\tab \\plain\\b\\f8 Name";
      ASSERT_TRUE(StartsWith(lines[1], prefix)) << lines[1];
      EXPECT_LE(std::stoi(lines[1].substr(prefix.size())), 32767) << lines[1];
      ++named;
    } catch (const TableDataError& e) {
      const std::string message = e.what();
      const std::string prefix =
          "NAMES.TBL:2: table 501: the list holds 40000 names, but at most 32767 can be drawn: "
          "name ";
      const std::string suffix = " was drawn; keep at most 32767 names";
      ASSERT_TRUE(StartsWith(message, prefix) && EndsWith(message, suffix)) << message;
      EXPECT_GT(std::stoi(message.substr(prefix.size())), 32767) << message;
      ++failed;
    }
  }
  tables.NamesFile = names;
  tables.NameCount = count;
  EXPECT_GT(named, 0);
  EXPECT_GT(failed, 0);
}

TEST_F(Generator, RaceAndClassNumbersOutsideTheCatalogueAreRefused) {
  TClassLevels classes;
  classes[0] = {1, 1};
  TMemorySink out;
  EXPECT_THROW(GenerateCharacter(tables, 0, classes, out), std::invalid_argument);
  EXPECT_THROW(GenerateCharacter(tables, 19, classes, out), std::invalid_argument);
  classes[0] = {15, 1};
  EXPECT_THROW(GenerateCharacter(tables, 1, classes, out), std::invalid_argument);
  classes[0] = {1, 1};
  classes[1] = {0, 0};
  classes[2] = {8, 1};  // pair 3 is not used while pair 2 is empty
  EXPECT_NO_THROW(GenerateCharacter(tables, 1, classes, out));
  EXPECT_TRUE(StartsWith(out.Bytes(), "\\par \r\n"));
}

}  // namespace
}  // namespace vellicor::test
