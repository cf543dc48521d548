// What a user who edits the table files runs: vellicor-cli check (the report, the summary and the
// exit status) and vellicor-cli list (the races and the combinations to choose from).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "tests/support/testsupport.h"

namespace vellicor::test {
namespace {

struct Outcome {
  int Status;
  std::string Out;
  std::string Err;
};

Outcome Command(const char* command, std::vector<std::string> args) {
  args.insert(args.begin(), {"vellicor-cli", command});
  std::ostringstream out, err;
  const int status = cli::Run(args, out, err);
  return {status, out.str(), err.str()};
}
Outcome Check(std::vector<std::string> args) { return Command("check", std::move(args)); }
Outcome List(std::vector<std::string> args) { return Command("list", std::move(args)); }

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> Split(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t p; (p = text.find(separator, start)) != std::string::npos;
       start = p + separator.size()) {
    parts.push_back(text.substr(start, p - start));
  }
  parts.push_back(text.substr(start));
  return parts;
}
std::string Join(const std::vector<std::string>& parts, const std::string& separator) {
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i) text += (i > 0 ? separator : "") + parts[i];
  return text;
}

// A copy of the checker's sound fixture set.
class CheckCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const auto& e : std::filesystem::directory_iterator(FixtureDir("checker"))) {
      std::filesystem::copy_file(e.path(), dir_.Path() / e.path().filename());
    }
  }
  // Gives table 603 a last threshold of 3000 (a problem) and a field that is no number to table
  // 601 (a warning).
  void Break(bool problem, bool warning) {
    std::string gear = ReadFile(dir_.File("GEAR.TBL"));
    if (problem) gear.replace(gear.find("2501-3002\t3002"), 14, "2501-3000\t3000");
    if (warning) gear.replace(gear.find("2-10\t10\t5\t1\t2"), 13, "2-10\t10\t5\t1\t-");
    WriteFile(dir_.File("GEAR.TBL"), gear);
  }
  TempDir dir_;
};

TEST_F(CheckCommand, SoundFilesGiveOnlyTheSummaryAndStatus0) {
  const Outcome r = Check({"--tables", dir_.Path().string()});
  EXPECT_EQ(r.Status, 0) << r.Out << r.Err;
  EXPECT_EQ(r.Out, "8 files, 105 tables checked: 0 problems, 0 warnings.\n");
  EXPECT_EQ(r.Err, "");
}

TEST_F(CheckCommand, ProblemsComeFirstThenWarningsThenTheSummary) {
  Break(true, true);
  const Outcome r = Check({"--tables", dir_.Path().string()});
  EXPECT_EQ(r.Status, 65);
  const auto lines = Lines(r.Out);
  ASSERT_EQ(lines.size(), 3u) << r.Out;
  EXPECT_EQ(lines[0].rfind("GEAR.TBL:", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find(": table 603: keys 3001 to 3002 are not covered"), std::string::npos);
  EXPECT_NE(lines[1].find(": table 601: warning: field 3 \"-\""), std::string::npos) << lines[1];
  EXPECT_EQ(lines[2], "8 files, 105 tables checked: 1 problem, 1 warning.");
}

TEST_F(CheckCommand, WarningsFailOnlyWhenStrict) {
  Break(false, true);
  EXPECT_EQ(Check({"--tables", dir_.Path().string()}).Status, 0);
  const Outcome strict = Check({"--tables", dir_.Path().string(), "--strict"});
  EXPECT_EQ(strict.Status, 65);
  EXPECT_EQ(Lines(strict.Out).back(), "8 files, 105 tables checked: 0 problems, 1 warning.");
}

TEST_F(CheckCommand, MissingFilesAreFindings) {
  std::filesystem::remove(dir_.File("SWORDS.TBL"));
  const Outcome r = Check({"--tables", dir_.Path().string()});
  EXPECT_EQ(r.Status, 65);
  const auto lines = Lines(r.Out);
  ASSERT_EQ(lines.size(), 2u) << r.Out;
  EXPECT_EQ(lines[0].rfind("SWORDS.TBL: the file is missing from the folder", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1], "7 files, 97 tables checked: 1 problem, 0 warnings.");
}

// A folder that cannot hold the files is said once, as generate and list say it, with the
// run-time error's number: the files in it are not what is wrong.
TEST_F(CheckCommand, ANameThatIsNoFolderIsSaidOnce) {
  const std::string nowhere = (dir_.Path() / "nowhere").string();
  const std::string file = dir_.File("ABILITY.TBL");
  const struct {
    std::string Tables;
    int Status;
    std::string Err;
  } cases[] = {
      {nowhere, 3, "vellicor-cli: no table files in " + nowhere + ": the folder does not exist\n"},
      {file, 3, "vellicor-cli: no table files in " + file + ": it is not a folder\n"},
  };
  for (const auto& c : cases) {
    const Outcome r = Check({"--tables", c.Tables});
    EXPECT_EQ(r.Status, c.Status) << c.Tables;
    EXPECT_EQ(r.Out, "") << c.Tables;
    EXPECT_EQ(r.Err, c.Err);
  }
}

// A file whose lines end in LF alone is read, but none of its tables can be found: the summary
// counts it as read and says so, rather than "0 files".
TEST_F(CheckCommand, FilesWithLfLineEndsAreReadButTheirTablesNotFound) {
  auto lf_only = [this](const std::string& name) {
    std::string bytes = ReadFile(dir_.File(name));
    bytes.erase(std::remove(bytes.begin(), bytes.end(), '\r'), bytes.end());
    WriteFile(dir_.File(name), bytes);
  };
  lf_only("SWORDS.TBL");
  const Outcome one = Check({"--tables", dir_.Path().string()});
  EXPECT_EQ(one.Status, 65);
  EXPECT_EQ(Lines(one.Out).back(),
            "8 files, 97 tables checked (the tables of 1 file cannot be found): 1 problem, "
            "1 warning.")
      << one.Out;

  for (const auto& e : std::filesystem::directory_iterator(dir_.Path())) {
    lf_only(e.path().filename().string());
  }
  const Outcome all = Check({"--tables", dir_.Path().string()});
  EXPECT_EQ(all.Status, 65);
  const auto lines = Lines(all.Out);
  // A problem for each file, then a warning for each whose one line is too long (NAMES.TBL's is
  // short), then the summary.
  ASSERT_EQ(lines.size(), 16u) << all.Out;
  EXPECT_EQ(lines[0].rfind("ABILITY.TBL: the lines end in LF alone", 0), 0u) << lines[0];
  EXPECT_EQ(lines[15],
            "8 files, 0 tables checked (the tables of 8 files cannot be found): 8 problems, "
            "7 warnings.");
}

TEST_F(CheckCommand, TheShippedTablesAreSound) {
  const Outcome r = Check({"--tables", ShippedTablesDir()});
  EXPECT_EQ(r.Status, 0) << r.Out;
}

// Rows of the shipped tables that leave out trailing fields that read as empty: the level rows of
// the Fighter without the thief-skill fields, the bonus-spell rows of wisdom without the levels
// they give none of, the turning rows after their last undead. The set is sound, and its
// documents are those of the full rows.
TEST(ShortRows, CheckCleanAndGiveTheDocumentsOfFullRows) {
  TempDir dir;
  for (const auto& e : std::filesystem::directory_iterator(ShippedTablesDir())) {
    std::filesystem::copy_file(e.path(), dir.Path() / e.path().filename());
  }
  // Cuts the rows of a table after their last field that is not one of `empty`, keeping `keep`.
  auto cut = [&dir](const char* file, const std::string& header, std::size_t keep,
                    const std::vector<std::string>& empty) {
    std::vector<std::string> lines = Split(ReadFile(dir.File(file)), "\r\n");
    auto line = std::find_if(lines.begin(), lines.end(),
                             [&](const std::string& l) { return l.rfind(header, 0) == 0; });
    ASSERT_NE(line, lines.end()) << header;
    int rows = 0;
    for (++line; line != lines.end() && std::count(line->begin(), line->end(), '\t') >= 2;
         ++line, ++rows) {
      std::vector<std::string> parts = Split(*line, "\t");
      while (parts.size() > keep + 2 &&
             std::find(empty.begin(), empty.end(), parts.back()) != empty.end()) {
        parts.pop_back();
      }
      *line = Join(parts, "\t");
    }
    EXPECT_GT(rows, 8) << header;
    WriteFile(dir.File(file), Join(lines, "\r\n"));
  };
  cut("CLASSES.TBL", "<301>", 22, {""});
  cut("ABILITY.TBL", "<103>", 1, {"0", ""});
  cut("ABILITY.TBL", "<116>", 0, {""});
  ASSERT_NE(ReadFile(dir.File("CLASSES.TBL")), ReadFile(ShippedTablesDir() + "/CLASSES.TBL"));
  ASSERT_NE(ReadFile(dir.File("ABILITY.TBL")), ReadFile(ShippedTablesDir() + "/ABILITY.TBL"));

  const Outcome check = Check({"--tables", dir.Path().string(), "--strict"});
  EXPECT_EQ(check.Status, 0) << check.Out;
  for (const char* format : {"rtf", "json"}) {
    for (const char* level : {"1", "15", "30"}) {
      auto generate = [&](const std::string& tables) {
        return Command("generate", {"--tables", tables, "--level", level, "--count", "400",
                                    "--seed", "21", "--format", format, "-o", "-"});
      };
      const Outcome shipped = generate(ShippedTablesDir());
      const Outcome cut_rows = generate(dir.Path().string());
      ASSERT_EQ(shipped.Status, 0) << shipped.Err;
      EXPECT_GT(shipped.Out.size(), 10000u);
      EXPECT_TRUE(cut_rows.Out == shipped.Out) << format << " at level position " << level;
      EXPECT_EQ(cut_rows.Status, 0) << cut_rows.Err;
    }
  }
}

TEST_F(CheckCommand, BadArgumentsGiveStatus64) {
  EXPECT_EQ(Check({"--tables"}).Status, 64);
  EXPECT_EQ(Check({"--no-such-option"}).Status, 64);
}

TEST(ListCommand, ShowsTheRacesOfTable111) {
  const Outcome r = List({"--tables", FixtureDir("checker")});
  EXPECT_EQ(r.Status, 0) << r.Err;
  const auto lines = Lines(r.Out);
  ASSERT_EQ(lines.size(), 19u) << r.Out;
  EXPECT_EQ(lines[1], "   1  grey dwarf");
  EXPECT_EQ(lines[12], "  12  half-elf");
  EXPECT_EQ(lines[18], "  18  aquatic elf");
}

TEST(ListCommand, ShowsTheCombinationsOfARaceWithTheirLevels) {
  // By name, case ignored: the half-elf's lines of table 503, levels at positions 1 and 30 (a
  // class alone up to its race limit plus 2; a combination as table 501 gives, cut to the limits).
  const Outcome r = List({"--tables", FixtureDir("checker"), "--race", "Half-Elf"});
  EXPECT_EQ(r.Status, 0) << r.Err;
  const auto lines = Lines(r.Out);
  ASSERT_EQ(lines.size(), 22u) << r.Out;
  EXPECT_EQ(lines[0],
            "Class combinations of the half-elf (race 12), with the levels at level positions 1 "
            "and 30:");
  EXPECT_EQ(lines[1], "   1  Fighter                     1 to 12");
  EXPECT_EQ(lines[3], "   4  Druid                       1 to 8");
  EXPECT_EQ(lines[8], "  14  Cleric/Assassin             1/1 to 8/12");
  EXPECT_EQ(lines[21], "  27  Fighter/Illusionist/Thief   1/1/1 to 10/9/12");

  const auto human = Lines(List({"--tables", FixtureDir("checker"), "--race", "17"}).Out);
  ASSERT_EQ(human.size(), 14u);
  EXPECT_EQ(human[4], "   4  Druid                       1 to 14");
  EXPECT_EQ(human[13], "  13  Thief-acrobat               1 to 30");
}

TEST(ListCommand, RefusesARaceItCannotShow) {
  for (const char* race : {"random", "0", "19", "elf"}) {
    const Outcome r = List({"--tables", FixtureDir("checker"), "--race", race});
    EXPECT_EQ(r.Status, 64) << race;
    EXPECT_NE(r.Err.find("vellicor-cli: "), std::string::npos) << race;
  }
}

}  // namespace
}  // namespace vellicor::test
