// vellicor-cli check: the report, the summary and the exit status.
#include <gtest/gtest.h>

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

// Callers pass only the options: the program name and the subcommand go in front, so {"--tables",
// dir} runs as vellicor-cli check --tables dir. The run writes to string streams, which lets a
// test compare the report and the errors byte by byte.
Outcome Check(std::vector<std::string> args) {
  args.insert(args.begin(), {"vellicor-cli", "check"});
  std::ostringstream out, err;
  const int status = cli::Run(args, out, err);
  return {status, out.str(), err.str()};
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // getline drops the line feed and adds no empty line after the last one, so the size is the
  // number of printed lines and back() is the summary.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A copy of the checker's sound fixture set.
class CheckCommand : public ::testing::Test {
 protected:
  // The tests delete and rewrite files, so each works on its own copy and leaves the shared
  // fixtures alone.
  void SetUp() override {
    for (const auto& e : std::filesystem::directory_iterator(FixtureDir("checker"))) {
      std::filesystem::copy_file(e.path(), dir_.Path() / e.path().filename());
    }
  }
  // Gives table 603 a last threshold of 3000 (a problem) and a field with a trailing blank to
  // table 601 (a warning).
  void Break(bool problem, bool warning) {
    // Each find must hit the exact fixture text, TABs included: a miss gives npos, and replace
    // then throws std::out_of_range. The lengths 14 and 13 are those of the text searched for, so
    // change both together.
    std::string gear = ReadFile(dir_.File("GEAR.TBL"));
    if (problem) gear.replace(gear.find("2501-3002\t3002"), 14, "2501-3000\t3000");
    if (warning) gear.replace(gear.find("2-10\t10\t5\t1\t2"), 13, "2-10\t10\t5\t1\t2 ");
    WriteFile(dir_.File("GEAR.TBL"), gear);
  }
  TempDir dir_;
};

TEST_F(CheckCommand, SoundFilesGiveOnlyTheSummaryAndStatus0) {
  const Outcome r = Check({"--tables", dir_.Path().string()});
  EXPECT_EQ(r.Status, 0) << r.Out << r.Err;
  EXPECT_EQ(r.Out, "8 files, 99 tables checked: 0 problems, 0 warnings.\n");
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
  EXPECT_NE(lines[1].find(": table 601: warning: field 3 \"2 \""), std::string::npos) << lines[1];
  EXPECT_EQ(lines[2], "8 files, 99 tables checked: 1 problem, 1 warning.");
}

TEST_F(CheckCommand, WarningsFailOnlyWhenStrict) {
  Break(false, true);
  EXPECT_EQ(Check({"--tables", dir_.Path().string()}).Status, 0);
  const Outcome strict = Check({"--tables", dir_.Path().string(), "--strict"});
  EXPECT_EQ(strict.Status, 65);
  EXPECT_EQ(Lines(strict.Out).back(), "8 files, 99 tables checked: 0 problems, 1 warning.");
}

TEST_F(CheckCommand, MissingFilesAreFindings) {
  // The fixture's SWORDS.TBL holds 8 of the 99 tables, which is why the summary falls to 7 files
  // and 91 tables.
  std::filesystem::remove(dir_.File("SWORDS.TBL"));
  const Outcome r = Check({"--tables", dir_.Path().string()});
  EXPECT_EQ(r.Status, 65);
  const auto lines = Lines(r.Out);
  ASSERT_EQ(lines.size(), 2u) << r.Out;
  EXPECT_EQ(lines[0].rfind("SWORDS.TBL: the file is missing from the folder", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1], "7 files, 91 tables checked: 1 problem, 0 warnings.");

  const Outcome none = Check({"--tables", (dir_.Path() / "nowhere").string()});
  // A folder that does not exist is a finding too, not a bad argument, so the status is 65 rather
  // than 64.
  EXPECT_EQ(none.Status, 65);
  // One line for each of the 8 files, and the summary.
  EXPECT_EQ(Lines(none.Out).size(), 9u) << none.Out;
}

TEST_F(CheckCommand, TheShippedTablesAreSound) {
  const Outcome r = Check({"--tables", ShippedTablesDir()});
  EXPECT_EQ(r.Status, 0) << r.Out;
}

TEST_F(CheckCommand, BadArgumentsGiveStatus64) {
  // An option without its value and an unknown option both give 64, which scripts can tell from
  // the 65 of a failed check.
  EXPECT_EQ(Check({"--tables"}).Status, 64);
  EXPECT_EQ(Check({"--no-such-option"}).Status, 64);
}

}  // namespace
}  // namespace vellicor::test
