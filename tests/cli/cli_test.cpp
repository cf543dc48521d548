/*
 * Runs the vellicor-cli commands in process and compares exit status, standard output, standard
 * error and written files with exact texts or with what the library makes itself. For documents, a
 * test passes choices and a seed to the command line, then loads the same tables, calls
 * SetRandomSeed with the same number and generates the same characters, so that the two results
 * can be compared byte for byte. That works only if the tables are loaded first, the seed is set
 * once, and nothing else draws before the characters. Tests of damaged data copy the fixture
 * tables into the test's own folder and edit the copy there. The last tests cover the choice
 * between classic and book rules, which need tables that the fixture set does not have.
 */
#include "cli/cli.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "choices/choices.h"
#include "document/plaintext.h"
#include "document/rtf.h"
#include "engine/dice.h"
#include "front/session.h"
#include "record/export.h"
#include "rules/levels.h"
#include "sheet/generator.h"
#include "sheet/loadtables.h"
#include "tests/cli/runcli.h"
#include "tests/support/testsupport.h"

namespace vellicor::test {
namespace {

// The checker's copy of the shipped tables, whose races and classes have their real names.
std::string Named() { return FixtureDir("checker"); }

// The refusal tests for generate expect this text word for word behind the message, so an option
// added to or reordered in the program's usage has to be changed here as well.
const std::string kGenerateUsage =
    "Usage: vellicor-cli generate [--tables DIR] [--race R] [--classes C] [--level P] "
    "[--mix M] [--alignment A] [--sex female|male|random] [--count N] [--seed S] "
    "[--show-seeds] [--quiet] [-o FILE] "
    "[--format rtf|text|json|jsonl|markdown|csv] [--rules classic|book]\n";

// `generate` on the fixture tables with further arguments.
Result Generate(std::vector<std::string> args) {
  // The command and the table folder go in front of the caller's arguments, so callers give
  // options alone. Tests that need another folder or a run context call RunCli directly with the
  // whole list.
  args.insert(args.begin(), {"generate", "--tables", Fixture()});
  return RunCli(std::move(args));
}

// With n = 0 the result is the empty string, which is also the right expectation for a run that
// gave no notices.
std::string Repeat(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

// What the library writes for the same choices and seed: the blocks, and the notices.
struct Written {
  // The bare character blocks, without the RTF header in front or the closing brace behind. Tests
  // put kRtfHeader and "}" around them for a whole document, or pass them through RtfToPlainText
  // for the text format.
  std::string blocks;
  int notices = 0;
};

Written Blocks(std::uint8_t race, int line, std::uint8_t position, int count, std::uint32_t seed,
               const std::string& tables = Fixture()) {
  const TTableSet set = LoadTableSet(tables);
  // The seed is set once, before the loop, so that later characters go on in the same sequence of
  // draws. Setting it inside the loop would give the same character count times.
  SetRandomSeed(seed);
  Written w;
  TMemorySink out;
  for (int i = 0; i < count; ++i) {
    GenerateCharacter(set, race, LevelsFor(set, race, line, position), out);
  }
  w.blocks = out.Bytes();
  w.notices = static_cast<int>(out.Notices().size());
  return w;
}

// The document as the desktop program makes it: New, the same choices and seed, count times
// OK, Close.
std::string Document(const std::string& path, std::uint8_t race, int line, std::uint8_t position,
                     int count, std::uint32_t seed) {
  // The same order as in Blocks: load, seed, then roll. The session is opened after the seed is
  // set, so the comparison with Blocks in the RTF file test also shows that opening a document
  // takes no draw.
  const TTableSet set = LoadTableSet(Fixture());
  SetRandomSeed(seed);
  TDocumentSession document({.Writing = TFileWriting::kInPlace, .FlushEachCharacter = true});
  document.Open(path);
  for (int i = 0; i < count; ++i) {
    document.Add(RollCharacter(set, race, LevelsFor(set, race, line, position)));
  }
  // The file is read back only after Close, so that what is compared is the ended document and not
  // a part of it.
  document.Close();
  return ReadFile(path);
}

// GoogleTest builds a new fixture object for each test, so each one has a TempDir of its own.
// Tests that expect a file not to exist, or that count the entries of the folder, rely on this.
class Cli : public ::testing::Test {
 protected:
  TempDir dir_;
};

// Every number that stands right after `key` in the text, in order (the JSON Lines of a run).
std::vector<int> NumbersAfter(const std::string& text, std::string_view key) {
  std::vector<int> numbers;
  for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
    numbers.push_back(std::atoi(text.c_str() + at + key.size()));
  }
  return numbers;
}

TEST_F(Cli, PlainTextOnStandardOutputWithoutAFile) {
  const Result r = Generate({"--race", "16", "--classes", "10", "--seed", "10"});
  EXPECT_EQ(r.status, 0);
  // Nothing is expected here because --seed is given; a run that picks its own seed says so on
  // standard error.
  EXPECT_EQ(r.err, "");
  // The thief of the golden block, one line per paragraph, without control words.
  std::string golden = ReadFile(std::string(VELLICOR_SOURCE_DIR) + "/tests/sheet/golden/thief.rtf");
  // Takes the header off the front and one byte, the closing brace, off the end, which leaves the
  // block alone for the conversion to text.
  golden = golden.substr(kRtfHeader.size(), golden.size() - kRtfHeader.size() - 1);
  EXPECT_EQ(r.out, RtfToPlainText(golden));
  // The text is written out as well, because the comparison above puts its expected side through
  // RtfToPlainText. A change in that conversion could alter both sides alike, and only this
  // literal would show it.
  EXPECT_EQ(r.out,
            "\n"
            "\tTobin Vail (Th1; AC5(5) type 8, MV 12\", THACO 21, hp 4\n"
            "Str 14, Int 10, Wis 15 (+1), Dex 16 (+1/+2), Con 12, Chr 13 (+5%/+5%), Cms 4\n"
            "Poison 13, Petrification 12, Wands 14, Breath 16, Spells 15)\n"
            "Chaotic neutral Wildfolk Rogue.\n"
            "Of middling height, plain, weathered appearance; calm, speaks softly.\n"
            "Equipment: dagger, dagger, light crossbow, quiver of 40 bolts.\n"
            "\tRing of Protection +1\n"
            "\tPotion of Healing\n"
            "\n"
            "Thief Skills: PP 40%, OL 30%, F/RT 20%, MS 25%, HN 15%, CW 75%.\n");
}

TEST_F(Cli, AnRtfFileHoldsWhatTheDesktopProgramWrites) {
  const std::string file = dir_.File("OUT.RTF");
  // The older content has to be gone entirely: any byte of it left in the file would break the
  // equality with the expected document below.
  WriteFile(file, "an older file of that name, longer than nothing");
  const Result r = Generate({"--race", "17", "--classes", "5", "--level", "5", "--count", "3",
                             "--seed", "14", "-o", file});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string expected = Document(dir_.File("DESKTOP.RTF"), 17, 5, 5, 3, 14);
  EXPECT_EQ(ReadFile(file), expected);
  const Written w = Blocks(17, 5, 5, 3, 14);
  // Ties the two helpers together: the document made through the session is the header, the blocks
  // of the memory sink and the closing brace. Other tests can then build whole documents from
  // Blocks alone.
  EXPECT_EQ(expected, std::string(kRtfHeader) + w.blocks + "}");
  // The document is a file, so the notices go to standard output.
  ASSERT_GE(w.notices, 1);
  // The number of lines comes from the sink's own count of notices, and the assertion before it
  // makes sure that the seed gives at least one, so the check cannot pass on two empty texts.
  EXPECT_EQ(r.out, Repeat("Special Purpose!\n", w.notices));
  EXPECT_EQ(r.err, "");
}

TEST_F(Cli, DashPutsTheDocumentOnStandardOutputAndTheNoticesOnStandardError) {
  const Result r = Generate({"--race", "17", "--classes", "5", "--level", "5", "--count", "3",
                             "--seed", "14", "-o", "-"});
  EXPECT_EQ(r.status, 0) << r.err;
  const Written w = Blocks(17, 5, 5, 3, 14);
  // The dash chooses RTF although the output is the same stream that gets plain text when -o is
  // left out. The notices must leave this stream, since a line of them among the RTF would break
  // the equality.
  EXPECT_EQ(r.out, std::string(kRtfHeader) + w.blocks + "}");
  EXPECT_EQ(r.err, Repeat("Special Purpose!\n", w.notices));
  // Plain text on standard output sends the notices to standard error too.
  const Result text =
      Generate({"--race", "17", "--classes", "5", "--level", "5", "--count", "3", "--seed", "14"});
  EXPECT_EQ(text.out, RtfToPlainText(w.blocks));
  EXPECT_EQ(text.err, r.err);
}

// An edited table with accented names (Windows-1252 bytes): the text comes out as UTF-8, and the
// RTF holds no byte above 127 but its \'hh escape, reading as the same text.
TEST_F(Cli, AccentedTableTextsAreUtf8InTextAndEscapedInRtf) {
  const std::string tables = dir_.File("accented");
  // A copy is edited, since the fixture folder is shared with the other tests.
  std::filesystem::copy(Fixture(), tables);
  std::string names = ReadFile(tables + "/NAMES.TBL");
  // Each replacement puts one byte for one byte, so positions and the end marker stay where they
  // are. The stretch ends at the first [END] of the file, which works because table 501 comes
  // before it. If the table were not found, at would be npos, the loop would not run, and the
  // search for the escape below would fail the test.
  for (std::size_t at = names.find("<501>"); at < names.find("[END]"); ++at) {
    if (names[at] == 'o' || names[at] == 'i') names[at] = '\xe9';
  }
  WriteFile(tables + "/NAMES.TBL", names);
  // Both formats are run with the same count and seed, so the two outputs describe the same six
  // characters and can be compared in the end.
  auto run = [&](const std::string& format) {
    const Result r =
        RunCli({"generate", "--tables", tables, "--count", "6", "--seed", "3", "--format", format});
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
  };
  const std::string rtf = run("rtf");
  const std::string text = run("text");
  ASSERT_NE(rtf.find("\\'e9"), std::string::npos) << rtf;
  // Testing the top bit finds bytes above 127 whether char is signed or not; a comparison with 127
  // would miss them where char is signed.
  EXPECT_TRUE(std::none_of(rtf.begin(), rtf.end(), [](char c) { return c & 0x80; }));
  std::string ascii = text;
  // Takes out each two-byte UTF-8 form of the accented letter (C3 A9). The size must then have
  // changed, which proves that there was at least one, and no high byte may be left, which proves
  // that none came through as a bare E9.
  for (std::size_t at; (at = ascii.find("\xc3\xa9")) != std::string::npos;) ascii.erase(at, 2);
  EXPECT_NE(ascii.size(), text.size());
  EXPECT_TRUE(std::none_of(ascii.begin(), ascii.end(), [](char c) { return c & 0x80; })) << text;
  const std::string body = rtf.substr(kRtfHeader.size(), rtf.size() - kRtfHeader.size() - 1);
  // The escape \'e9 reads back as the single Windows-1252 byte E9, so the text from the RTF is
  // converted to UTF-8 before it is compared with the text run.
  EXPECT_EQ(Windows1252ToUtf8(RtfToPlainText(body)), text);
}

TEST_F(Cli, FormatOverridesEitherDefault) {
  // One expected result serves both runs, since they differ only in format and destination.
  const Written w = Blocks(16, 3, 4, 2, 8);
  const Result rtf = Generate({"--race", "16", "--classes", "3", "--level", "4", "--count", "2",
                               "--seed", "8", "--format", "rtf"});
  EXPECT_EQ(rtf.status, 0);
  // Standard output without -o would be plain text; --format turns it into a whole RTF document
  // with header and closing brace.
  EXPECT_EQ(rtf.out, std::string(kRtfHeader) + w.blocks + "}");
  const std::string file = dir_.File("OUT.TXT");
  const Result text = Generate({"--race", "16", "--classes", "3", "--level", "4", "--count", "2",
                                "--seed", "8", "--format", "text", "-o", file});
  EXPECT_EQ(text.status, 0);
  EXPECT_EQ(text.out, "");
  // The reverse case: a file would hold RTF by default, and with --format text it holds the
  // converted blocks alone.
  EXPECT_EQ(ReadFile(file), RtfToPlainText(w.blocks));
}

TEST_F(Cli, ChoicesByNumberOrByNameWithCaseIgnored) {
  const Result by_number =
      Generate({"--race", "1", "--classes", "17", "--level", "12", "--seed", "5"});
  EXPECT_EQ(by_number.status, 0);
  EXPECT_EQ(by_number.out, RtfToPlainText(Blocks(1, 17, 12, 1, 5).blocks));
  for (const auto& [race, classes] :
       {std::pair{"Stonefolk", "Cleric/Fighter"}, std::pair{"STONEFOLK", "cleric/fighter"}}) {
    const Result by_name =
        Generate({"--race", race, "--classes", classes, "--level", "12", "--seed", "5"});
    EXPECT_EQ(by_name.status, 0) << by_name.err;
    EXPECT_EQ(by_name.out, by_number.out) << race << " " << classes;
  }
}

// Random picks of race and classes come from a generator of their own: a seed gives the
// character that the same seed gives for the race and classes picked, named.
TEST_F(Cli, ASeedGivesTheSameCharacterWhetherTheChoicesAreNamedOrPicked) {
  struct Pick {
    int race, line;
  };
  const TTableSet set = LoadTableSet(Fixture());
  std::vector<Pick> all;
  // Collects the race and line of the choices at level position 9, the same position as the
  // --level 9 of the runs below. With another position the expected texts would be of other levels
  // and none would match.
  ForEachChoice(set, {9}, [&](const TChoice& c) { all.push_back({c.Race, c.Line}); });
  // Makes the text of one character for each pick, starting again from the same seed each time. If
  // the random pick of race or classes took its draws from the character's sequence, the program's
  // character would start further on in that sequence and would not be expected to match any of
  // these texts.
  auto named = [&](std::uint32_t seed, const std::vector<Pick>& picks) {
    std::vector<std::string> texts;
    for (const auto& p : picks) {
      texts.push_back(
          RtfToPlainText(Blocks(static_cast<std::uint8_t>(p.race), p.line, 9, 1, seed).blocks));
    }
    return texts;
  };
  auto contains = [](const std::vector<std::string>& texts, const std::string& t) {
    return std::find(texts.begin(), texts.end(), t) != texts.end();
  };
  for (std::uint32_t seed = 1; seed <= 5; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const std::string s = std::to_string(seed);
    const auto every = named(seed, all);
    // The test cannot say which pair the program picked, only that the result must be among the
    // texts of the allowed pairs. Leaving both options out must also equal giving "random" for
    // both, which the next run checks.
    const Result both = Generate({"--level", "9", "--seed", s});
    EXPECT_EQ(both.status, 0);
    EXPECT_TRUE(contains(every, both.out)) << both.out;
    EXPECT_EQ(
        Generate({"--race", "random", "--classes", "random", "--level", "9", "--seed", s}).out,
        both.out);

    const Result race_picked = Generate({"--classes", "10", "--level", "9", "--seed", s});
    // In the fixture tables combination 10 is open to races 1, 16 and 17. These picks are written
    // by hand, so a change of the fixture's permissions has to be followed here.
    EXPECT_TRUE(contains(named(seed, {{1, 10}, {16, 10}, {17, 10}}), race_picked.out));
    const Result classes_picked = Generate({"--race", "1", "--level", "9", "--seed", s});
    // These are the five combinations of race 1, the same ones that the refusal for the Stonefolk
    // lists in the test of bad arguments.
    EXPECT_TRUE(
        contains(named(seed, {{1, 1}, {1, 3}, {1, 10}, {1, 14}, {1, 17}}), classes_picked.out));
  }
}

TEST_F(Cli, TheSeedIsA32BitNumber) {
  const std::vector<std::string> args = {"--race", "17", "--classes", "18", "--level", "9"};
  // Works on a copy of args, so each call adds one --seed to the same starting list.
  auto with_seed = [&](const std::string& seed) {
    auto a = args;
    a.insert(a.end(), {"--seed", seed});
    return Generate(a);
  };
  EXPECT_EQ(with_seed("16").out, with_seed("16").out);
  // 0x10 is 16 in hexadecimal, so both spellings must give the same character, while 17 must give
  // another one.
  EXPECT_EQ(with_seed("0x10").out, with_seed("16").out);
  EXPECT_NE(with_seed("17").out, with_seed("16").out);
  // The two ends of the range, the upper one in decimal and in hexadecimal. The next number up,
  // 4294967296, is refused in the test of bad arguments.
  for (const char* seed : {"0", "4294967295", "0xFFFFFFFF"}) {
    const Result r = with_seed(seed);
    EXPECT_EQ(r.status, 0) << seed;
    // Base 0 lets stoull read the 0x prefix as hexadecimal and the rest as decimal here. It reads
    // into at least 64 bits, so 4294967295 fits before it is narrowed to the 32-bit seed.
    EXPECT_EQ(
        r.out,
        RtfToPlainText(
            Blocks(17, 18, 9, 1, static_cast<std::uint32_t>(std::stoull(seed, nullptr, 0))).blocks))
        << seed;
  }
}

TEST_F(Cli, LeadingZerosOfALevelOrACountAreDecimal) {
  auto run = [&](const std::string& level, const std::string& count) {
    return Generate(
        {"--race", "17", "--classes", "18", "--seed", "5", "--level", level, "--count", count});
  };
  const Result plain = run("10", "2");
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_EQ(run("010", "02").out, plain.out);          // not level 8
  EXPECT_EQ(run("09", "002").out, run("9", "2").out);  // not refused as a bad base-8 number
  // Only zeros are still the number 0, which lies below the first level position and is refused as
  // a usage error.
  EXPECT_EQ(run("00", "1").status, cli::kExitUsage);
}

TEST_F(Cli, BadArgumentsExit64WithAClearMessage) {
  const std::string file = dir_.File("NEVER.RTF");
  // The message is everything that comes on standard error before the usage, with the program's
  // name and the newline. Each case needs at least two arguments, because the failure text below
  // prints the first two.
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--race", "Elf"},
       "vellicor-cli: there is no race \"Elf\": give a race number 1 to 18, a name that "
       "vellicor-cli list shows, or random\n"},
      {{"--race", "19"},
       "vellicor-cli: there is no race 19: races are numbered 1 to 18 (vellicor-cli list shows "
       "them)\n"},
      {{"--race", "0"},
       "vellicor-cli: there is no race 0: races are numbered 1 to 18 (vellicor-cli list shows "
       "them)\n"},
      {{"--race", "1", "--classes", "8"},
       "vellicor-cli: the Stonefolk (race 1) may not take the combination 8 Magic-user; it may "
       "take: 1 Fighter, 3 Cleric, 10 Thief, 14 Fighter/Thief, 17 Cleric/Fighter\n"},
      {{"--race", "stonefolk", "--classes", "magic-user"},
       "vellicor-cli: the Stonefolk (race 1) may not take the combination 8 Magic-user; it may "
       "take: 1 Fighter, 3 Cleric, 10 Thief, 14 Fighter/Thief, 17 Cleric/Fighter\n"},
      {{"--classes", "Illusionist"},
       "vellicor-cli: no race may take the combination 9 Illusionist\n"},
      {{"--classes", "28"},
       "vellicor-cli: there is no class combination 28: combinations are numbered 1 to 27 "
       "(vellicor-cli list --race R shows them)\n"},
      {{"--classes", "Bard"},
       "vellicor-cli: there is no class combination \"Bard\": give a line number 1 to 27, a name "
       "that vellicor-cli list --race R shows, or random\n"},
      {{"--level", "0"}, "vellicor-cli: the level position must be 1 to 30, not 0\n"},
      {{"--level", "31"}, "vellicor-cli: the level position must be 1 to 30, not 31\n"},
      {{"--count", "0"}, "vellicor-cli: the count must be at least 1, not 0\n"},
      {{"--seed", "4294967296"},
       "vellicor-cli: the seed \"4294967296\" is not a 32-bit number (0 to 4294967295)\n"},
      {{"--seed", "-1"},
       "vellicor-cli: the seed \"-1\" is not a 32-bit number (0 to 4294967295)\n"},
      {{"--seed", "abc"},
       "vellicor-cli: the seed \"abc\" is not a 32-bit number (0 to 4294967295)\n"},
      {{"--seed", "0x100000000"},
       "vellicor-cli: the seed \"0x100000000\" is not a 32-bit number (0 to 4294967295)\n"},
      {{"--seed", "12x"},
       "vellicor-cli: the seed \"12x\" is not a 32-bit number (0 to 4294967295)\n"},
  };
  for (const auto& c : cases) {
    auto args = c.args;
    // Each case names an output file, and the same name is used throughout. A single case that
    // created it would be noticed at once, and the following ones would fail too.
    args.insert(args.end(), {"-o", file});
    const Result r = Generate(args);
    EXPECT_EQ(r.status, cli::kExitUsage) << c.args[0] << " " << c.args[1];
    // The whole of standard error is compared, so a bad argument must not bring a seed line or a
    // second message with it.
    EXPECT_EQ(r.err, c.message + kGenerateUsage);
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(std::filesystem::exists(file)) << "no document for bad arguments";
  }
  // What the argument parser refuses comes with the usage.
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"generate", "--level", "x"},
           {"generate", "--format", "pdf"},
           {"generate", "--bogus"},
           {"frobnicate"},
           {},
       }) {
    // Here the wording after the program's name is left open; only the prefix, the word Usage and
    // the exit status are fixed. The last list is empty, which is why the failure text asks for
    // empty() before it uses back().
    const Result r = RunCli(args);
    EXPECT_EQ(r.status, cli::kExitUsage) << (args.empty() ? "" : args.back());
    // rfind with position 0 can match only at the very start, so a result of 0 means that the text
    // begins with the prefix. The same form is used in later tests.
    EXPECT_EQ(r.err.rfind("vellicor-cli: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("Usage"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
  // Asking for help is not an error, so it ends with 0 although it shows the usage too.
  EXPECT_EQ(RunCli({"generate", "--help"}).status, 0);
}

// --version in the form of the desktop program's ("vellicor 0.1.0"), with the project's version.
TEST_F(Cli, VersionSaysTheProgramAndItsVersion) {
  for (const char* flag : {"--version", "-v"}) {
    const Result r = RunCli({flag});
    EXPECT_EQ(r.status, 0) << flag;
    // The expected version comes from ProgramVersion, so a new version number needs no change in
    // this test.
    EXPECT_EQ(r.out, "vellicor-cli " + std::string(ProgramVersion()) + "\n") << flag;
    EXPECT_EQ(r.err, "");
  }
  EXPECT_NE(RunCli({"--help"}).out.find("--version"), std::string::npos);
  // Where it cannot be written, it is a write error like any other.
  cli::TRunContext closed;
  // Tells the run that its standard output is closed. Even a command that generates nothing must
  // then report that it could not write, rather than end with 0.
  closed.OutClosed = true;
  EXPECT_EQ(RunCli({"--version"}, closed).status, kFileNotOpenForOutput);
}

// The numbers differ by what went wrong: 2 for a table file that is not there, 3 for a folder that
// is missing or is no folder and for a document that cannot be created, 101 for a write that
// fails. Scripts can tell these from the usage and table data errors, which have exit codes of
// their own.
TEST_F(Cli, RunTimeErrorsExitWithTheirErrorNumber) {
  // A folder without the table files is said plainly; the error number is the exit status.
  const std::string dir = dir_.Path().string();
  // The test's own folder is still empty at this point, so the message names ABILITY.TBL as the
  // file not found.
  Result r = RunCli({"generate", "--tables", dir});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "vellicor-cli: no table files in " + dir + ": ABILITY.TBL not found\n");
  r = RunCli({"generate", "--tables", dir_.File("no-such-folder")});
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.err, "vellicor-cli: no table files in " + dir_.File("no-such-folder") +
                       ": the folder does not exist\n");
  WriteFile(dir_.File("a-file"), "not a folder");
  r = RunCli({"list", "--tables", dir_.File("a-file")});
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.err,
            "vellicor-cli: no table files in " + dir_.File("a-file") + ": it is not a folder\n");
  // Named by the environment, the message says so; found by no one, it says how to name it.
  ASSERT_EQ(setenv("VELLICOR_TABLES", dir.c_str(), 1), 0);
  // The same empty folder as in the first run, now named by the variable: status and reason stay
  // the same, and only the part in parentheses is added.
  r = RunCli({"generate"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "vellicor-cli: no table files in " + dir +
                       " (named by VELLICOR_TABLES): ABILITY.TBL not found\n");
  // The environment belongs to the whole process. If the variable stayed set, the run without a
  // folder below would take it, and so could later tests.
  unsetenv("VELLICOR_TABLES");
  const auto cwd = std::filesystem::current_path();
  // The run is made from the empty folder, so that what lies in the directory the tests were
  // started from cannot affect it. The working directory is shared by the whole process and is put
  // back directly after the run, before any check.
  std::filesystem::current_path(dir);
  r = RunCli({"list"});
  std::filesystem::current_path(cwd);
  if (r.status != 0) {  // unless the tables are installed on this machine
    EXPECT_NE(r.err.find(": ABILITY.TBL not found; give --tables DIR or set VELLICOR_TABLES\n"),
              std::string::npos)
        << r.err;
    // A missing set of tables is explained in words alone, unlike the failed write at the end of
    // this test, whose message does carry the runtime error.
    EXPECT_EQ(r.err.find("Runtime error"), std::string::npos) << r.err;
  }
  // A later file missing.
  const std::string partial = dir_.File("partial");
  std::filesystem::create_directory(partial);
  // With ABILITY.TBL present the search gets past the first file, so the message must name
  // CLASSES.TBL, the next one missing.
  std::filesystem::copy_file(Fixture() + "/ABILITY.TBL", partial + "/ABILITY.TBL");
  r = RunCli({"generate", "--tables", partial});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("CLASSES.TBL"), std::string::npos) << r.err;
  // A document that cannot be created, and a full disk.
  r = Generate({"-o", dir_.File("no-such-folder/OUT.RTF")});
  EXPECT_EQ(r.status, 3) << r.err;
  EXPECT_NE(r.err.find("OUT.RTF"), std::string::npos) << r.err;
  // On Linux /dev/full can be opened but refuses every write for want of space. The failure
  // therefore comes while writing and gives 101, where the folder that does not exist gave 3 on
  // creating the file.
  r = Generate({"-o", "/dev/full"});
  EXPECT_EQ(r.status, 101) << r.err;
  EXPECT_NE(r.err.find("(Runtime error 101 at 0000:0000.)"), std::string::npos) << r.err;
}

// The fixture tables without the turning table, which only a cleric's block reads, in `broken`.
std::string WithoutTurning(const TempDir& dir) {
  // Makes the folder "broken" inside dir and returns its path. The copy expects that no such
  // tables are there yet, so a test calls this once, and removes the folder first if it wants a
  // new copy.
  std::string broken = dir.File("broken");
  std::filesystem::copy(Fixture(), broken);
  std::string ability = ReadFile(broken + "/ABILITY.TBL");
  // Changes the number in the table's header and leaves its lines in place. Both marks are five
  // characters long, so nothing else in the file moves, and the table is simply not found under
  // 116.
  ability.replace(ability.find("<116>"), 5, "<916>");
  WriteFile(broken + "/ABILITY.TBL", ability);
  return broken;
}

TEST_F(Cli, TablesWithProblemsAreRefusedBeforeTheFirstCharacter) {
  const std::string broken = WithoutTurning(dir_);
  const std::string file = dir_.File("OUT.RTF");
  // The complete text of standard error. The run below gives neither --seed nor --quiet, so the
  // equality also shows that the check of the tables comes before the line that says the seed.
  const std::string refused =
      "vellicor-cli: the table files in " + broken +
      " have data that would stop a character half-way or spoil the document:\n\nABILITY.TBL: "
      "table 116: the table is missing (turning undead)\n\nRun vellicor-cli check --tables " +
      broken + " to see every problem, and mend the files.\n";
  // Even a run that would read no turning table: nothing on standard output, no file made, no
  // older file touched, no seed said.
  for (const auto& output : {"-", "", "file", "older"}) {
    SCOPED_TRACE(output);
    std::vector<std::string> args = {"generate", "--tables",  broken, "--race",
                                     "17",       "--classes", "1"};
    // The elements are C strings, so they are turned into std::string to compare their text and
    // not their addresses. "older" must stay the last case: it creates the file that the case
    // "file" expects not to exist.
    if (std::string(output) == "older") WriteFile(file, "an older document");
    if (std::string(output) == "-") args.insert(args.end(), {"-o", "-"});
    if (std::string(output) == "file" || std::string(output) == "older") {
      args.insert(args.end(), {"-o", file});
    }
    const Result r = RunCli(args);
    EXPECT_EQ(r.status, cli::kExitDataError);
    EXPECT_EQ(r.err, refused);
    EXPECT_EQ(r.out, "");
    // True only for "older", where the file was there before the run; in the other three cases a
    // refused run must not have created it.
    EXPECT_EQ(std::filesystem::exists(file), std::string(output) == "older");
    if (std::string(output) == "older") {
      EXPECT_EQ(ReadFile(file), "an older document");
    }
  }
  // Later checks in this test use the same name and ask whether the file exists, so the one left
  // by the last case has to go.
  std::filesystem::remove(file);

  // The first five problems, and the count of the others.
  std::string gear = ReadFile(broken + "/GEAR.TBL");
  for (const char* t : {"601", "602", "603", "604", "611", "701", "702"}) {
    // Replaces the newline, the bracket and the three digits, so "<601>" becomes "<9601>".
    // Searching with the newline in front finds the header at the start of a line and not the same
    // mark elsewhere.
    gear.replace(gear.find(std::string("\n<") + t + ">"), 5, std::string("\n<9") + t);
  }
  WriteFile(broken + "/GEAR.TBL", gear);
  Result r = RunCli({"generate", "--tables", broken});
  EXPECT_EQ(r.status, cli::kExitDataError);
  EXPECT_NE(r.err.find("(turning undead)\nGEAR.TBL: table 601: "), std::string::npos) << r.err;
  // The seven renumbered tables and the turning table make eight problems. Five are shown, the
  // turning table and 601 to 604, so the message must say "3 more".
  EXPECT_NE(r.err.find("(missile weapons)\n... and 3 more.\n\nRun vellicor-cli check"),
            std::string::npos)
      << r.err;

  // RTF that carries data into the document, in a name: refused too.
  std::filesystem::remove_all(broken);
  std::filesystem::copy(Fixture(), broken);
  std::string names = ReadFile(broken + "/NAMES.TBL");
  // The start of the line after the header of table 501: the end of the header's line, plus 2 for
  // its \r\n.
  const std::size_t first = names.find("\r\n", names.find("<501>")) + 2;
  // In RTF, \bin3000 tells a reader to take the next 3000 bytes as raw data. In a name it would
  // swallow the text that follows it in the document, which is why it is a reason to refuse the
  // tables and not just a warning.
  names.insert(first, "Al\\bin3000 ");
  WriteFile(broken + "/NAMES.TBL", names);
  r = RunCli({"generate", "--tables", broken, "--seed", "1", "-o", file});
  EXPECT_EQ(r.status, cli::kExitDataError);
  EXPECT_NE(r.err.find("NAMES.TBL:3: table 501: the name \"Al\\bin3000 "), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("holds the RTF control word \"\\bin\""), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(file));

  // Warnings stay silent: a formatting word in the name instead.
  names.replace(first, 6, "\\b ");
  // Six characters, "Al\bin", were replaced at the start of that name, so it now begins with "\b
  // 3000 ". The control word is only a switch to bold and takes no bytes after it.
  WriteFile(broken + "/NAMES.TBL", names);
  r = RunCli({"generate", "--tables", broken, "--seed", "1", "--count", "40", "-o", file});
  EXPECT_EQ(r.status, 0) << r.err;
  // With the seed given, standard error would hold nothing but a warning, so an empty text shows
  // that the warning is not passed on.
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(std::filesystem::exists(file));
}

// A character that fails half-way, as tables the checker passes never make it (with the check
// turned off): the document is ended as the session's policy says, and the run says so.
TEST_F(Cli, ACharacterThatFailsHalfWayExits65AndTheDocumentStaysReadable) {
  const std::string broken = WithoutTurning(dir_);
  cli::TRunContext unchecked;
  unchecked.CheckTables = false;
  // This local name hides the helper for the rest of the test, so each RunCli call below runs with
  // the check of the tables off. A call that needs the check would have to name test::RunCli.
  auto RunCli = [&unchecked](const std::vector<std::string>& args) {
    return test::RunCli(args, unchecked);
  };

  // A new document that fails at its first character is not written.
  const std::string file = dir_.File("OUT.RTF");
  // Combination 3 is a cleric, so the very first character needs the missing table. --quiet keeps
  // the seed line away, without which the error could not stand at the very start of standard
  // error as the next checks ask.
  Result r = RunCli({"generate", "--tables", broken, "--race", "17", "--classes", "3", "--level",
                     "9", "--count", "2", "--quiet", "-o", file});
  EXPECT_EQ(r.status, cli::kExitDataError);
  EXPECT_EQ(r.err.rfind("vellicor-cli: ABILITY.TBL: table 116: ", 0), 0u) << r.err;
  EXPECT_NE(r.err.find("vellicor-cli check"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("\nvellicor-cli: " + file + " was not written\n"), std::string::npos)
      << r.err;
  EXPECT_FALSE(std::filesystem::exists(file));
  // Counts the entries of the test's folder. The one allowed is the folder "broken" with the
  // tables.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.Path()),
                          std::filesystem::directory_iterator()),
            1)
      << "no temporary file is left beside the tables' folder";
  // An older document of that name stays as it was.
  WriteFile(file, "an older document");
  // With weights 5 to 1 fighters are picked more often than clerics, and seed 4 gives at least one
  // before the first cleric. The run thus fails after it has made characters, and the older
  // document must still be untouched.
  r = RunCli({"generate", "--tables", broken, "--race", "17", "--classes", "fighter:5,cleric",
              "--level", "9", "--count", "20", "--seed", "4", "-o", file});
  EXPECT_EQ(r.status, cli::kExitDataError);
  EXPECT_NE(r.err.find("\nvellicor-cli: " + file + " was left as it was\n"), std::string::npos)
      << r.err;
  EXPECT_EQ(ReadFile(file), "an older document");
  // A new one keeps the characters made before the failure, as a readable document.
  std::filesystem::remove(file);
  // The same arguments and seed as in the run before, so it fails at the same character. Only the
  // file's absence differs, and that decides between leaving it as it was and keeping what was
  // made.
  r = RunCli({"generate", "--tables", broken, "--race", "17", "--classes", "fighter:5,cleric",
              "--level", "9", "--count", "20", "--seed", "4", "-o", file});
  EXPECT_EQ(r.status, cli::kExitDataError);
  {
    // The expected blocks are made from the whole fixture tables. That is allowed because the
    // characters compared are fighters, which do not read the turning table and so come out the
    // same from both sets.
    const TTableSet set = LoadTableSet(Fixture());
    TRandomChoices picks(set, {{17, 1}}, {{1, 5}, {3, 1}}, 9, 4);
    SetRandomSeed(4);
    TMemorySink before;
    int made = 0;
    // Stops at the first pick that is not a fighter, which is the character that fails in the run.
    // Made counts the fighters before it, and the message below must give that number, in the
    // singular for one.
    for (TChoice c = picks.Next(); c.Line == 1; c = picks.Next(), ++made) {
      GenerateCharacter(set, c.Race, c.Classes, before);
    }
    ASSERT_GE(made, 1) << "the seed is to give fighters before a cleric";
    EXPECT_EQ(ReadFile(file), std::string(kRtfHeader) + before.Bytes() + "}");
    EXPECT_NE(r.err.find("\nvellicor-cli: " + file + " holds the first " + std::to_string(made) +
                         (made == 1 ? " character" : " characters") + " as a readable document\n"),
              std::string::npos)
        << r.err;
  }
  // On standard output too, the document is ended with its trailer.
  r = RunCli({"generate", "--tables", broken, "--race", "17", "--classes", "3", "--level", "9",
              "--quiet", "-o", "-"});
  EXPECT_EQ(r.status, cli::kExitDataError);
  // The same failure in a new file left no file at all. Here the header and the closing brace are
  // expected, an empty but complete document.
  EXPECT_EQ(r.out, std::string(kRtfHeader) + "}");
  // A fighter does not read the table.
  r = RunCli({"generate", "--tables", broken, "--race", "17", "--classes", "1", "-o", file});
  EXPECT_EQ(r.status, 0) << r.err;

  // Data that break what loading relies on.
  WriteFile(broken + "/NAMES.TBL", Crlf("names\n<502> not the names\nAldo\n[END]\n"));
  // NAMES.TBL now holds table 502 and no 501. No --quiet is given, yet the error must stand first
  // on standard error, so the tables have to fail on loading, before a seed is said.
  r = RunCli({"generate", "--tables", broken, "--race", "17", "--classes", "1"});
  EXPECT_EQ(r.status, cli::kExitDataError);
  EXPECT_EQ(r.err.rfind("vellicor-cli: NAMES.TBL", 0), 0u) << r.err;
  EXPECT_NE(r.err.find("table 501"), std::string::npos) << r.err;
}

TEST_F(Cli, AStandardOutputThatCannotBeWrittenIsError101) {
  // A stream whose buffer refuses everything, like standard output on a full disk; the failure
  // shows only when the buffered text is flushed at the end.
  struct Refusing : std::streambuf {
    // A stream hands text to its buffer either one character at a time or in blocks. Both ways
    // have to refuse: overflow by returning end of file, xsputn by taking none of the characters.
    int overflow(int) override { return traits_type::eof(); }
    std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
  } refusing;
  std::ostream out(&refusing);
  std::ostringstream err;
  // Calls cli::Run itself in order to pass in the refusing stream. The argument list then needs
  // the program's name in front, which the lists given to RunCli do not have.
  const int status =
      cli::Run({"vellicor-cli", "generate", "--tables", Fixture(), "--seed", "5"}, out, err);
  EXPECT_EQ(status, 101) << err.str();
  EXPECT_NE(err.str().find("standard output"), std::string::npos) << err.str();
}

TEST_F(Cli, AClassNumberOfTable503OutsideTheCatalogueIsATableDataError) {
  const std::string broken = dir_.File("broken");
  std::filesystem::copy(Fixture(), broken);
  std::string multi = ReadFile(broken + "/MULTICLS.TBL");
  const std::size_t header = multi.find("<503>");
  const std::size_t line1 = multi.find("\r\n", header) + 2;
  multi.replace(line1, 1, "15");  // line 1 reads class 15
  WriteFile(broken + "/MULTICLS.TBL", multi);
  const Result r = RunCli({"generate", "--tables", broken, "--race", "1", "--classes", "1"});
  EXPECT_EQ(r.status, cli::kExitDataError);
  EXPECT_NE(r.err.find("MULTICLS.TBL:13: table 503: field 1 of line 1 gives class 15, which is not "
                       "a class number (1 to 14)"),
            std::string::npos)
      << r.err;
}

TEST_F(Cli, TablesFromTheEnvironmentWhenNoFolderIsGiven) {
  // The reference run names the folder with --tables; the run through the variable must give the
  // same text.
  const Result given = Generate({"--race", "16", "--classes", "10", "--seed", "3"});
  ASSERT_EQ(setenv("VELLICOR_TABLES", Fixture().c_str(), 1), 0);
  const Result from_env = RunCli({"generate", "--race", "16", "--classes", "10", "--seed", "3"});
  // Unset directly after the run and before the checks, so that the variable cannot reach another
  // test.
  unsetenv("VELLICOR_TABLES");
  EXPECT_EQ(from_env.status, 0) << from_env.err;
  EXPECT_EQ(from_env.out, given.out);
}

// The shipped tables may still change: only the shape of what they give is checked.
TEST_F(Cli, TheShippedTablesGiveWholeDocuments) {
  const std::string data = ShippedTablesDir();
  const std::string file = dir_.File("SHIPPED.RTF");
  const Result r = RunCli(
      {"generate", "--tables", data, "--level", "10", "--count", "5", "--seed", "1", "-o", file});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string doc = ReadFile(file);
  EXPECT_EQ(doc.rfind(std::string(kRtfHeader), 0), 0u);
  EXPECT_EQ(doc.back(), '}');
  int blocks = 0;
  // Counts the opening that each character's block has in RTF: a paragraph end, a tab and the bold
  // name in font 8. A change of that formatting makes the count 0, even if the document is
  // otherwise whole.
  for (auto p = doc.find("\\par \r\n\\tab \\plain\\b\\f8 "); p != std::string::npos;
       p = doc.find("\\par \r\n\\tab \\plain\\b\\f8 ", p + 1)) {
    ++blocks;
  }
  EXPECT_EQ(blocks, 5);
  const Result text =
      RunCli({"generate", "--tables", data, "--level", "10", "--count", "5", "--seed", "1"});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_EQ(text.out,
            RtfToPlainText(doc.substr(kRtfHeader.size(), doc.size() - kRtfHeader.size() - 1)));
  // A backslash or brace in the plain text would be RTF that the conversion had left standing.
  EXPECT_EQ(text.out.find_first_of("\\{}"), std::string::npos);
}

TEST_F(Cli, NamesAsPeopleWriteThem) {
  struct Case {
    std::string race, classes, same_race, same_line;
  } cases[] = {
      {"stout", "Fi/Th", "15", "21"},        {"Aquatic", "thief/fighter", "18", "21"},
      {"half elf", "mu/th/fi", "12", "25"},  {"orc", "cl/as", "16", "14"},
      {"hill dwarf:3", "Fighter", "2", "1"},  // a weight alone changes nothing
  };
  for (const auto& c : cases) {
    const Result by_name = RunCli({"generate", "--tables", Named(), "--race", c.race, "--classes",
                                   c.classes, "--level", "7", "--seed", "3"});
    const Result by_number = RunCli({"generate", "--tables", Named(), "--race", c.same_race,
                                     "--classes", c.same_line, "--level", "7", "--seed", "3"});
    EXPECT_EQ(by_name.status, 0) << c.race << " " << c.classes << ": " << by_name.err;
    EXPECT_EQ(by_name.out, by_number.out) << c.race << " " << c.classes;
  }
}

TEST_F(Cli, NamesThatFitNoneOrSeveralAreRefusedWithTheNearest) {
  // The cases follow the kinds of answer: a name that fits several races or classes lists them, a
  // near miss gets a suggestion, and a name that is near nothing gets the general advice. The
  // messages stand without the program's name and the newline, which the loop below adds.
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--race", "elf"},
       "the race \"elf\" could be any of dark elf, grey elf, high elf, valley elf, wild elf, wood "
       "elf, half-elf or aquatic elf: give one of them"},
      {{"--race", "hil dwarf"}, "there is no race \"hil dwarf\": did you mean hill dwarf?"},
      {{"--race", "troll"},
       "there is no race \"troll\": give a race number 1 to 18, a name that vellicor-cli list "
       "shows, or random"},
      {{"--classes", "c"}, "the class \"c\" could be Cleric or Cavalier: give more of its name"},
      {{"--classes", "Figher/Thief"},
       "there is no class \"Figher\" in \"Figher/Thief\": did you mean Fighter?"},
      {{"--classes", "Fightr"}, "there is no class combination \"Fightr\": did you mean Fighter?"},
      {{"--classes", "Bard/Thief"},
       "there is no class \"Bard\" in \"Bard/Thief\": give each class by its name or its "
       "abbreviation on the sheet"},
      {{"--classes", "fi//th"},
       "the class combination \"fi//th\" has an empty class: give the classes joined with /, e.g. "
       "Fighter/Thief"},
      {{"--classes", "fighter/paladin"},
       "no class combination has the classes \"fighter/paladin\": did you mean Fighter or "
       "Paladin?"},
      {{"--race", "human", "--classes", "Fi/Th"},
       "the human (race 17) may not take the combination 21 Fighter/Thief; it may take: 1 "
       "Fighter, 2 Paladin, 3 Cleric, 4 Druid, 5 Ranger, 6 Barbarian, 7 Cavalier, 8 Magic-user, "
       "9 Illusionist, 10 Thief, 11 Assassin, 12 Monk, 13 Thief-acrobat"},
      // Lists.
      {{"--race", "human,,grey elf"},
       "the list \"human,,grey elf\" has an empty entry: give races separated by commas, each "
       "with an optional :WEIGHT"},
      {{"--race", "human,random"},
       "random stands alone, not in a list: give the races to pick from, or random"},
      {{"--race", "human:0,grey elf"},
       "the weight \"0\" of \"human:0\" is not a whole number 1 to 1000000"},
      {{"--classes", "fighter:1000001,thief"},
       "the weight \"1000001\" of \"fighter:1000001\" is not a whole number 1 to 1000000"},
      {{"--race", "human:lots"},
       "the weight \"lots\" of \"human:lots\" is not a whole number 1 to 1000000"},
      {{"--race", "human,elf"},
       "the race \"elf\" could be any of dark elf, grey elf, high elf, valley elf, wild elf, wood "
       "elf, half-elf or aquatic elf: give one of them"},
      {{"--race", "grey dwarf,hill dwarf", "--classes", "paladin,monk"},
       "none of the races given may take any of the combinations given"},
      {{"--race", "grey dwarf,hill dwarf", "--classes", "paladin"},
       "none of the races given may take the combination 2 Paladin"},
      {{"--race", "human", "--classes", "fighter,fi/th"},
       "the human (race 17) may not take the combination 21 Fighter/Thief; it may take: 1 "
       "Fighter, 2 Paladin, 3 Cleric, 4 Druid, 5 Ranger, 6 Barbarian, 7 Cavalier, 8 Magic-user, "
       "9 Illusionist, 10 Thief, 11 Assassin, 12 Monk, 13 Thief-acrobat"},
  };
  for (const auto& c : cases) {
    auto args = c.args;
    args.insert(args.begin(), {"generate", "--tables", Named()});
    const Result r = RunCli(args);
    // The cases are told apart in a failure by their second argument, the value of the first
    // option, so each case needs at least two.
    EXPECT_EQ(r.status, cli::kExitUsage) << c.args[1];
    EXPECT_EQ(r.err, "vellicor-cli: " + c.message + "\n" + kGenerateUsage) << c.args[1];
    EXPECT_EQ(r.out, "");
  }
}

TEST_F(Cli, AMisspeltCommandGetsTheNearestAndTheOverview) {
  // The expected overview is taken from --help itself, so a change to the help text needs no
  // change here, while the two must stay the same.
  const Result overview = RunCli({"--help"});
  for (const auto& [typed, hint] :
       {std::pair{"gen", "did you mean generate?"}, std::pair{"chekc", "did you mean check?"},
        std::pair{"frobnicate", "the commands are generate, list and check"}}) {
    // The options behind the unknown command must not matter: the answer is about the command and
    // nothing else.
    const Result r = RunCli({typed, "--race", "1"});
    EXPECT_EQ(r.status, cli::kExitUsage);
    EXPECT_EQ(r.err, std::string("vellicor-cli: there is no command \"") + typed + "\": " + hint +
                         "\n\n" + overview.out);
    EXPECT_EQ(r.out, "");
  }
}

// A list picks among its entries by their weights (the picks themselves are the choices'
// tests): the run gives exactly the characters of those picks from the one seed.
TEST_F(Cli, AListPicksEachCharacterAnew) {
  // An entry without a weight counts as 1 and the blank after the comma is ignored, so the list
  // comes to weights 6, 1 and 1: a human is to be expected in six of eight picks.
  const Result r = RunCli({"generate", "--tables", Named(), "--race",
                           "human:6, half-elf,hill dwarf", "--classes", "fighter:2,thief",
                           "--level", "4", "--count", "30", "--seed", "77", "-o", "-"});
  ASSERT_EQ(r.status, 0) << r.err;
  const TTableSet set = LoadTableSet(Named());
  // The same entries in the same order as on the command line, now as numbers: human 17, half-elf
  // 12, hill dwarf 2; fighter 1, thief 10.
  TRandomChoices picks(set, {{17, 6}, {12, 1}, {2, 1}}, {{1, 2}, {10, 1}}, 4, 77);
  SetRandomSeed(77);
  TMemorySink blocks;
  std::set<int> races;
  for (int i = 0; i < 30; ++i) {
    const TChoice c = picks.Next();
    races.insert(c.Race);
    GenerateCharacter(set, c.Race, c.Classes, blocks);
  }
  // Makes sure that the comparison below covers all three races and not just the heaviest entry.
  EXPECT_EQ(races, (std::set<int>{2, 12, 17}));
  EXPECT_EQ(r.out, std::string(kRtfHeader) + blocks.Bytes() + "}");
}

// With a list of races and a list of combinations, a race that may take none of the
// combinations is left out of the picks: the run is the one without it, byte for byte, and no
// character has a combination its race may not take.
TEST_F(Cli, ARaceListSkipsTheRacesThatMayNotTakeTheCombinations) {
  const std::string data = ShippedTablesDir();
  // The field fitting is the list races without the entry that may take none of the combinations:
  // the hill dwarf in the first case, the human in the second. The weights of the others stay as
  // they are.
  struct Case {
    std::string races, fitting, classes;
  } cases[] = {
      {"human:4,half-elf,hill dwarf,high elf", "human:4,half-elf,high elf", "magic-user"},
      {"hill dwarf:3,human,stout:2,half-orc", "hill dwarf:3,stout:2,half-orc",
       "fighter/thief,fi/mu:2"},
  };
  const TTableSet set = LoadTableSet(data);
  for (const auto& c : cases) {
    auto run = [&](const std::string& races) {
      return RunCli({"generate", "--tables", data, "--race", races, "--classes", c.classes,
                     "--level", "6", "--count", "200", "--seed", "31", "--format", "jsonl"});
    };
    const Result all = run(c.races);
    ASSERT_EQ(all.status, 0) << c.races << ": " << all.err;
    // EXPECT_TRUE on the comparison keeps a failure short: it prints the two lists, not two runs
    // of 200 records each.
    EXPECT_TRUE(all.out == run(c.fitting).out) << c.races << " differs from " << c.fitting;
    std::set<int> races;
    const std::vector<int> picked = NumbersAfter(all.out, "\"choices\":{\"race\":");
    const std::vector<int> lines = NumbersAfter(all.out, ",\"combination_line\":");
    ASSERT_EQ(picked.size(), lines.size()) << c.races;
    for (std::size_t k = 0; k < picked.size(); ++k) {
      EXPECT_TRUE(MayTake(set, picked[k], lines[k])) << c.races << ": race " << picked[k];
      races.insert(picked[k]);
    }
    // Each list has three fitting races, so more than two means that all of them were picked at
    // some time in the run.
    EXPECT_GT(races.size(), 2u) << c.races;
  }
}

TEST_F(Cli, WithoutASeedTheRunSaysWhichItTook) {
  cli::TRunContext fixed;
  // Puts a fixed number in the place of the system's source of seeds, so the line on standard
  // error can be compared exactly.
  fixed.NewSeed = [] { return 1234567890u; };
  const std::vector<std::string> args = {"generate", "--tables", Fixture(), "--count", "2"};
  const Result unseeded = RunCli(args, fixed);
  EXPECT_EQ(unseeded.status, 0);
  EXPECT_EQ(unseeded.err, "seed 1234567890\n");
  auto seeded = args;
  seeded.insert(seeded.end(), {"--seed", "1234567890"});
  // This is what the line is for: a run given the seed that was said must repeat the document of
  // the unseeded one.
  EXPECT_EQ(RunCli(seeded).out, unseeded.out) << "the seed said makes the run again";
  auto quiet = args;
  quiet.push_back("--quiet");
  EXPECT_EQ(RunCli(quiet, fixed).err, "");
  // --quiet takes away the line and nothing else; the same seed is used and the document stays the
  // same.
  EXPECT_EQ(RunCli(quiet, fixed).out, unseeded.out);
  // The system's source: ten quick runs, ten seeds.
  std::set<std::string> seeds;
  // These runs use the default context and so the real source. If its 32-bit numbers are evenly
  // spread, ten of them make 45 pairs and a chance repeat is about one in a hundred million, so an
  // equal pair points to a source that does not change between quick runs.
  for (int i = 0; i < 10; ++i) {
    const Result r = RunCli(args);
    ASSERT_EQ(r.err.rfind("seed ", 0), 0u) << r.err;
    seeds.insert(r.err);
  }
  EXPECT_EQ(seeds.size(), 10u);
  // An empty seed is a bad seed, not none.
  auto empty = args;
  // The option is present with an empty value. Taking that for a missing option would start a run
  // with a seed of its own instead of refusing it.
  empty.insert(empty.end(), {"--seed", ""});
  const Result r = RunCli(empty);
  EXPECT_EQ(r.status, cli::kExitUsage);
  EXPECT_EQ(r.err, "vellicor-cli: the seed \"\" is not a 32-bit number (0 to 4294967295)\n" +
                       kGenerateUsage);
}

TEST_F(Cli, OnATerminalANoticeNamesTheCharacterAndTheSword) {
  const std::vector<std::string> args = {"--race", "17",      "--classes", "5",      "--level",
                                         "5",      "--count", "3",         "--seed", "14"};
  const std::string labelled = "Special Purpose! (Hesk Dunmore: Short Sword +1, +3 vs. Trolls)\n";
  cli::TRunContext terminal;
  // Both streams are marked as terminals, which turns on the longer form of the notice with the
  // character and the sword.
  terminal.OutIsTerminal = terminal.ErrIsTerminal = true;
  // A document in a file: the notices on standard output, the document as without a terminal.
  auto to_file = args;
  to_file.insert(to_file.end(), {"-o", dir_.File("A.RTF")});
  const Result plain = Generate(to_file);
  const std::string document = ReadFile(dir_.File("A.RTF"));
  // The file name was added last, so back() replaces just that, and the two runs differ only in
  // the file and the context.
  to_file.back() = dir_.File("B.RTF");
  std::vector<std::string> full = {"generate", "--tables", Fixture()};
  full.insert(full.end(), to_file.begin(), to_file.end());
  const Result shown = RunCli(full, terminal);
  EXPECT_EQ(shown.status, 0) << shown.err;
  EXPECT_EQ(plain.out, "Special Purpose!\n");
  EXPECT_EQ(shown.out, labelled);
  // The longer notice is for the screen; the document in the file must not change with it.
  EXPECT_EQ(ReadFile(dir_.File("B.RTF")), document);
  // Text on a terminal: the notice stands after its character.
  std::ostringstream screen;
  std::vector<std::string> text = {"vellicor-cli", "generate", "--tables", Fixture()};
  text.insert(text.end(), args.begin(), args.end());
  // The same stream is given as standard output and standard error, so the text shows in what
  // order the two were written. With two streams the place of the notice could not be seen.
  ASSERT_EQ(cli::Run(text, screen, screen, terminal), 0);
  const std::string blocks = Generate(args).out;
  // A block starts with an empty line and a tab, and the line before it ends with a newline, hence
  // the three characters searched for. Adding 1 steps over that newline, which belongs to the
  // first character. The search starts at 1, past the newline that opens the first block.
  const std::size_t second = blocks.find("\n\n\t", 1) + 1;  // where the second character starts
  EXPECT_EQ(screen.str(), blocks.substr(0, second) + labelled + blocks.substr(second));
}

TEST_F(Cli, ListShowsTheLevelsOfACombinationAtEveryLevelPosition) {
  const Result r = RunCli({"list", "--tables", Named(), "--race", "hill", "--classes", "th/fi"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream in(r.out);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // The heading and one line for each of the 30 level positions, so the line of position p has
  // index p.
  ASSERT_EQ(lines.size(), 31u) << r.out;
  EXPECT_EQ(lines[0],
            "Levels of the hill dwarf (race 2) as Fighter/Thief (combination 21) at each level "
            "position:");
  const TTableSet set = LoadTableSet(Named());
  for (int p = 1; p <= 30; ++p) {
    // The number is set to a width of four: three blanks before 1 to 9, two before 10 to 30. The
    // levels themselves come from the library.
    EXPECT_EQ(lines[static_cast<std::size_t>(p)],
              (p < 10 ? "   " : "  ") + std::to_string(p) + "  " +
                  ClassLevelText(set, LevelsFor(set, 2, 21, static_cast<std::uint8_t>(p))).str());
  }
  EXPECT_EQ(lines[1], "   1  Fi1/Th1");
  // Each list is put behind "list --tables DIR". A combination needs one race to go with it and
  // must itself be a single one, so both a missing race and "random" are refused.
  for (const auto& [args, message] : std::vector<std::pair<std::vector<std::string>, std::string>>{
           {{"--classes", "1"}, "list --classes C needs --race R"},
           {{"--race", "1", "--classes", "random"},
            "list --classes takes one class combination, not random"},
           {{"--race", "17", "--classes", "fi/th"},
            "the human (race 17) may not take the combination 21 Fighter/Thief; it may take: 1 "
            "Fighter, 2 Paladin, 3 Cleric, 4 Druid, 5 Ranger, 6 Barbarian, 7 Cavalier, 8 "
            "Magic-user, 9 Illusionist, 10 Thief, 11 Assassin, 12 Monk, 13 Thief-acrobat"},
       }) {
    auto full = args;
    full.insert(full.begin(), {"list", "--tables", Named()});
    const Result bad = RunCli(full);
    EXPECT_EQ(bad.status, cli::kExitUsage);
    // After a mistake the list command shows its own usage, not that of generate.
    EXPECT_EQ(bad.err, "vellicor-cli: " + message +
                           "\nUsage: vellicor-cli list [--tables DIR] [--race R [--classes C]]\n");
  }
  // The help says what a level position is.
  EXPECT_NE(RunCli({"generate", "--help"}).out.find("A level position (1-30) is"),
            std::string::npos);
}

// Every character of a run with --alignment has one of the alignments asked for, and over many
// draws each of them comes; "random" is the run without the option, byte for byte.
TEST_F(Cli, AnAlignmentChoiceLetsNoOtherThrough) {
  const std::string data = ShippedTablesDir();
  // The sets show the numbering: 1 to 3 are good, 4 to 6 neutral and 7 to 9 evil, each in the
  // order lawful, neutral, chaotic. "neutral" alone therefore covers the middle of both, 2, 4, 5,
  // 6 and 8, while "N" and "true neutral" mean just 5.
  struct Case {
    std::string alignment;
    std::set<int> alignments;
  } cases[] = {
      {"LG", {1}},
      {"chaotic evil", {9}},
      {"Chaotic-Evil", {9}},
      {"good", {1, 2, 3}},
      {"evil", {7, 8, 9}},
      {"lawful", {1, 4, 7}},
      {"chaotic", {3, 6, 9}},
      {"neutral", {2, 4, 5, 6, 8}},
      {"true neutral", {5}},
      {"N", {5}},
      {"ce, lg,neutral good", {1, 2, 9}},
  };
  // The character's alignment follows its race; a sword's has one of its own.
  for (const auto& c : cases) {
    const Result r = RunCli({"generate", "--tables", data, "--alignment", c.alignment, "--level",
                             "9", "--count", "800", "--seed", "12", "--format", "jsonl"});
    ASSERT_EQ(r.status, 0) << c.alignment << ": " << r.err;
    const std::vector<int> numbers = NumbersAfter(r.out, "},\"alignment\":{\"number\":");
    const std::set<int> seen(numbers.begin(), numbers.end());
    // One number for each of the 800 characters. Without this check a key that also matched
    // elsewhere, or missed some characters, could still give the right set.
    EXPECT_EQ(numbers.size(), 800u) << c.alignment;
    // Equality of the sets checks both directions: no alignment that was not asked for, and none
    // of those asked for left out.
    EXPECT_EQ(seen, c.alignments) << c.alignment;
  }
  // If "random" took even one draw of its own, the characters after it would change, so equal
  // documents show that it adds no draw.
  for (const char* format : {"rtf", "text", "jsonl"}) {
    const std::vector<std::string> run = {"generate", "--tables", data, "--count",  "300", "--seed",
                                          "5",        "--level",  "20", "--format", format};
    std::vector<std::string> random = run;
    random.insert(random.end(), {"--alignment", "random"});
    EXPECT_EQ(RunCli(random).out, RunCli(run).out) << format;
  }
}

// Alignments the classes cannot have are refused before any character, with the ones they
// allow; a run that may pick other classes leaves those out.
TEST_F(Cli, AnAlignmentTheClassesCannotHaveIsRefused) {
  const std::string data = ShippedTablesDir();
  // The message is a part of the expected text, looked up with find; the second one starts in the
  // middle of its sentence.
  struct Case {
    std::string classes, alignment, message;
  } cases[] = {
      {"paladin", "chaotic evil",
       "no character of the classes asked for may be Chaotic evil; they allow only Lawful good"},
      {"paladin,druid", "LN", "may be Lawful neutral; they allow only Lawful good or Neutral"},
      {"random", "sideways", "\"sideways\" is no alignment"},
  };
  for (const auto& c : cases) {
    const Result r = RunCli({"generate", "--tables", data, "--classes", c.classes, "--alignment",
                             c.alignment, "--seed", "1", "-o", "-"});
    EXPECT_EQ(r.status, cli::kExitUsage) << c.classes << " " << c.alignment;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
  // The other side of the rule: a thief may be evil, so the run is not refused, and the paladin is
  // left out of the picks.
  const Result evil =
      RunCli({"generate", "--tables", data, "--classes", "paladin,thief", "--alignment", "evil",
              "--count", "50", "--seed", "2", "--format", "csv"});
  ASSERT_EQ(evil.status, 0) << evil.err;
  EXPECT_EQ(evil.out.find("Paladin"), std::string::npos) << "a paladin cannot be evil";
}

// Without --sex every document of the shipped tables is what it was before the option came, in
// every format: the digests (FNV-1a, 64 bits) and sizes of runs made then. A change that alters
// documents on purpose updates them in a commit of its own that says so.
TEST_F(Cli, WithoutASexEveryDocumentIsAsBefore) {
  // Each byte is first combined with xor and then multiplied, in that order, as FNV-1a asks. The
  // product wraps at 64 bits, which is well defined for an unsigned type. Without the cast to
  // unsigned char, a byte above 127 could be extended with its sign and change the upper bits too.
  auto digest = [](std::string_view bytes) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (const char c : bytes) {
      h ^= static_cast<unsigned char>(c);
      h *= 0x100000001b3ull;
    }
    return h;
  };
  // Six formats, each at level positions 1 and 17. The size stands beside the digest because it
  // tells how far a changed document is from the old one, which a digest cannot.
  struct Case {
    const char* format;
    const char* level;
    std::uint64_t digest;
    std::size_t size;
  } cases[] = {
      {"rtf", "1", 0x5205eb3974547cc3ull, 141782},
      {"rtf", "17", 0xbc59e4717fe208ebull, 236073},
      {"text", "1", 0xcb9c8f17f14083full, 111085},
      {"text", "17", 0xfb8015f8420443deull, 186720},
      {"json", "1", 0x99001a3e8ff7ab43ull, 709762},
      {"json", "17", 0xe5ef4ddceb9a8242ull, 1260464},
      {"jsonl", "1", 0x561aae6d8bbcc392ull, 422749},
      {"jsonl", "17", 0x5ee3cecce6141663ull, 720146},
      {"markdown", "1", 0xca5f4772fdb76d1ull, 117186},
      {"markdown", "17", 0x94ff71becc0d3734ull, 194860},
      {"csv", "1", 0x4763eeda00dbbaefull, 28464},
      {"csv", "17", 0x6494e2158294dd0cull, 28806},
  };
  for (const auto& c : cases) {
    const Result r =
        RunCli({"generate", "--tables", ShippedTablesDir(), "--seed", "20261231", "--count", "250",
                "--level", c.level, "--format", c.format, "-o", "-"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.size(), c.size) << c.format << " at level position " << c.level;
    EXPECT_EQ(digest(r.out), c.digest) << c.format << " at level position " << c.level;
  }
}

// --sex: every character has it, on the sheet and right after the name in the data; a run
// without it has no "sex" key; the word is taken in any case.
TEST_F(Cli, ASexReachesTheSheetAndTheData) {
  const std::string data = ShippedTablesDir();
  for (const char* sex : {"female", "MALE", "random"}) {
    const Result r = RunCli({"generate", "--tables", data, "--sex", sex, "--count", "200", "--seed",
                             "3", "--format", "jsonl"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Between the name's text and the choices.
    auto count = [&](std::string_view key) {
      int n = 0;
      // Steps on by one character after each match and counts until no further one is found.
      for (std::size_t at = 0; (at = r.out.find(key, at)) != std::string::npos; ++at) ++n;
      return n;
    };
    // The key begins with the closing quote of the value before it and ends with the opening of
    // the choices, so it fixes the place of the sex in the record and not just its presence.
    const int female = count("\",\"sex\":\"female\",\"choices\":{");
    const int male = count("\",\"sex\":\"male\",\"choices\":{");
    EXPECT_EQ(female + male, 200) << sex;
    if (std::string_view(sex) == "random") {
      // If both are equally likely, 100 of each are to be expected in 200, with a spread of about
      // 7, so 60 is far out. The seed is fixed, so the result does not vary from run to run.
      EXPECT_GT(female, 60);
      EXPECT_GT(male, 60);
    } else {
      // For "MALE" there must be no female character, for "female" there must be some; the sum of
      // 200 is checked before.
      EXPECT_EQ(female == 0, std::string_view(sex) == "MALE");
    }
  }
  const Result text = RunCli({"generate", "--tables", data, "--sex", "female", "--race", "human",
                              "--classes", "fighter", "--seed", "3"});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find(" female human "), std::string::npos) << text.out;
  // No seed is given, so this run differs each time; the key must be missing whatever is drawn.
  const Result none = RunCli({"generate", "--tables", data, "--count", "50", "--format", "jsonl"});
  EXPECT_EQ(none.out.find("\"sex\""), std::string::npos);
}

// Tables without the name lists by race and sex run as before, and --sex with them is refused
// before any character, naming the file and the table.
TEST_F(Cli, ASexWithoutTheNameListsIsRefused) {
  for (const char* format : {"text", "rtf", "json"}) {
    const Result r = Generate({"--sex", "random", "--seed", "1", "--format", format});
    EXPECT_EQ(r.status, cli::kExitUsage);
    // The equality covers all of standard error, so the reason, the file and the missing table
    // stand there together with the usage and nothing else.
    EXPECT_EQ(r.err, "vellicor-cli: --sex: the tables in " + Fixture() +
                         " cannot give names by sex: NAMES.TBL has no table 510 (the name lists "
                         "of each race and sex)\n" +
                         kGenerateUsage);
    EXPECT_EQ(r.out, "");
  }
  // The same tables are accepted as soon as --sex is left out.
  EXPECT_EQ(Generate({"--seed", "1"}).status, 0);
}

// A party rolls its mix in the order written, --count times over, each character drawn as the
// library draws it from the one seed: the document is exactly those characters.
TEST_F(Cli, AMixRollsItsPartyInOrder) {
  const std::string data = ShippedTablesDir();
  // In a mix the number after the colon is a count, in the list of races it is a weight. One party
  // is thus two fighters, a cleric, a magic-user and a thief, while the human is just twice as
  // likely as each other race.
  const Result r = RunCli({"generate", "--tables", data, "--mix", "fighter:2, cleric,Magic-User,th",
                           "--race", "human:2,hill dwarf,high elf", "--level", "8", "--count", "3",
                           "--seed", "77", "-o", "-"});
  ASSERT_EQ(r.status, 0) << r.err;
  const TTableSet set = LoadTableSet(data);
  TMixChoices party(set, {{17, 2}, {2, 1}, {6, 1}},
                    {{1, 2, ""}, {3, 1, ""}, {8, 1, ""}, {10, 1, ""}}, 8, 77);
  SetRandomSeed(77);
  TMemorySink blocks;
  // Five characters in a party, and --count 3 asks for three parties: 15 in all.
  for (int i = 0; i < 15; ++i) {
    const TChoice c = party.Next();
    GenerateCharacter(set, c.Race, c.Classes, blocks);
  }
  EXPECT_EQ(r.out, std::string(kRtfHeader) + blocks.Bytes() + "}");
}

// Over many seeds every character of a mix is what was asked: its combination in the mix's
// order, a race of the list that may take it, an alignment among those chosen.
TEST_F(Cli, EveryCharacterOfAMixIsWhatWasAsked) {
  const std::string data = ShippedTablesDir();
  const TTableSet set = LoadTableSet(data);
  struct Case {
    // In the two sets an empty one means no restriction by hand. MayTake still checks the race
    // against the combination in every case.
    std::string mix, races, alignment;
    std::vector<int> lines;  // one party
    std::set<int> allowed_races, alignments;
  } cases[] = {
      {"fighter:2,cleric,magic-user,thief", "random", "random", {1, 1, 3, 8, 10}, {}, {}},
      {"Fi/Th,paladin,mu:3",
       "human,half-elf:3,hill dwarf",
       "random",
       {21, 2, 8, 8, 8},
       {2, 12, 17},
       {}},
      {"cleric:2,ranger,thief", "random", "good", {3, 3, 5, 10}, {}, {1, 2, 3}},
  };
  for (const auto& c : cases) {
    std::set<int> races_seen;
    // The number serves as the seed and as the level position, so the runs also cover positions 1
    // to 25.
    for (int seed = 1; seed <= 25; ++seed) {
      const Result r =
          RunCli({"generate", "--tables", data, "--mix", c.mix, "--race", c.races, "--alignment",
                  c.alignment, "--level", std::to_string(seed), "--count", "4", "--seed",
                  std::to_string(seed), "--format", "jsonl"});
      ASSERT_EQ(r.status, 0) << c.mix << ": " << r.err;
      const std::vector<int> races = NumbersAfter(r.out, "\"choices\":{\"race\":");
      const std::vector<int> lines = NumbersAfter(r.out, ",\"combination_line\":");
      const std::vector<int> alignments = NumbersAfter(r.out, "},\"alignment\":{\"number\":");
      // --count 4 makes four parties, so a mix of five must give 20 records. The sizes are
      // asserted before the loop uses the lists by index.
      ASSERT_EQ(lines.size(), 4 * c.lines.size()) << c.mix;
      ASSERT_EQ(races.size(), lines.size());
      ASSERT_EQ(alignments.size(), lines.size());
      for (std::size_t k = 0; k < lines.size(); ++k) {
        EXPECT_EQ(lines[k], c.lines[k % c.lines.size()]) << c.mix << " seed " << seed;
        EXPECT_TRUE(MayTake(set, races[k], lines[k])) << c.mix << ": race " << races[k];
        EXPECT_TRUE(c.allowed_races.empty() || c.allowed_races.contains(races[k])) << c.mix;
        EXPECT_TRUE(c.alignments.empty() || c.alignments.contains(alignments[k])) << c.mix;
        races_seen.insert(races[k]);
      }
    }
    EXPECT_GT(races_seen.size(), 2u) << c.mix;
  }
}

// A mix of one combination and one race draws no pick: it is the run of --classes, byte for
// byte, in every format.
TEST_F(Cli, AMixOfOneRaceIsTheRunOfItsClasses) {
  for (const char* format : {"rtf", "text", "json", "markdown", "csv"}) {
    const std::vector<std::string> common = {
        "generate", "--tables", ShippedTablesDir(), "--race", "human", "--level", "11",
        "--seed",   "903",      "--format",         format};
    std::vector<std::string> mix = common;
    // Three thieves twice over are the six of the other run. The counts must agree in this way for
    // the documents to be equal.
    mix.insert(mix.end(), {"--mix", "thief:3", "--count", "2"});
    std::vector<std::string> classes = common;
    classes.insert(classes.end(), {"--classes", "thief", "--count", "6"});
    const Result a = RunCli(mix);
    ASSERT_EQ(a.status, 0) << a.err;
    EXPECT_EQ(a.out, RunCli(classes).out) << format;
  }
}

// --show-seeds adds to each character of text or Markdown the line of its seed and choices,
// and nothing else; those arguments roll that character alone again.
TEST_F(Cli, ShownSeedsRollTheirCharacterAgain) {
  const std::string data = ShippedTablesDir();
  // Takes the list by value, so run stays as it is and can be used again with other options.
  auto with = [&](std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return RunCli(args);
  };
  // A choice of alignments is part of what rolls the character again: the line says it.
  for (const auto& [choice, said] : std::vector<std::pair<std::vector<std::string>, std::string>>{
           {{}, ""}, {{"--alignment", "good"}, " --alignment LG,NG,CG"}}) {
    // A party of five, twice, gives the ten characters whose seeds are asserted below.
    std::vector<std::string> run = {
        "generate", "--tables", data,      "--mix", "fighter:2,cleric,magic-user,thief",
        "--level",  "8",        "--count", "2",     "--seed",
        "4242"};
    run.insert(run.end(), choice.begin(), choice.end());
    // The JSON Lines of the same run serve as the source of each character's own seed, race and
    // line, from which the expected lines of the other formats are built.
    const Result jsonl = with(run, {"--format", "jsonl"});
    ASSERT_EQ(jsonl.status, 0) << jsonl.err;
    const std::vector<int> races = NumbersAfter(jsonl.out, "\"choices\":{\"race\":");
    const std::vector<int> lines = NumbersAfter(jsonl.out, ",\"combination_line\":");
    std::vector<std::string> seeds;
    for (std::size_t at = jsonl.out.find("{\"seed\":"); at != std::string::npos;
         at = jsonl.out.find("{\"seed\":", at + 1)) {
      // The mark {"seed": is eight characters long, so the number starts at at + 8 and ends before
      // the next comma. It is kept as text because it goes into the expected line and the
      // arguments as it stands.
      seeds.push_back(jsonl.out.substr(at + 8, jsonl.out.find(',', at) - at - 8));
    }
    ASSERT_EQ(seeds.size(), 10u);
    for (const char* format : {"text", "markdown"}) {
      const Result plain = with(run, {"--format", format});
      const Result shown = with(run, {"--format", format, "--show-seeds"});
      ASSERT_EQ(shown.status, 0) << shown.err;
      // The shown run is the plain one with a line after each character.
      std::string rebuilt;
      // From is the place in the shown output behind the last line found. What lies between the
      // lines is gathered in rebuilt, so the lines are cut out one by one.
      std::size_t from = 0;
      for (std::size_t k = 0; k < seeds.size(); ++k) {
        const std::string args = "--race " + std::to_string(races[k]) + " --classes " +
                                 std::to_string(lines[k]) + " --level 8" + said;
        // The line differs by format: plain in text, small print with the arguments as code and an
        // empty line after it in Markdown. It must match exactly, or the remaining text would not
        // equal the plain run.
        const std::string line = std::string(format) == "text"
                                     ? "Seed " + seeds[k] + " (" + args + ")\n"
                                     : "<sub>Seed " + seeds[k] + " (`" + args + "`)</sub>\n\n";
        // Searching from the end of the previous line also checks that the lines come in the order
        // of the characters.
        const std::size_t at = shown.out.find(line, from);
        ASSERT_NE(at, std::string::npos) << format << " " << line;
        rebuilt += shown.out.substr(from, at - from);
        from = at + line.size();
        // Those arguments give that character alone: the stretch before the line.
        std::vector<std::string> alone = {"generate",
                                          "--tables",
                                          data,
                                          "--seed",
                                          seeds[k],
                                          "--race",
                                          std::to_string(races[k]),
                                          "--classes",
                                          std::to_string(lines[k]),
                                          "--level",
                                          "8",
                                          "--format",
                                          format};
        if (!said.empty()) alone.insert(alone.end(), {"--alignment", "LG,NG,CG"});
        // Rebuilt holds all characters up to this one, so only its end is compared with the output
        // of the run for this character alone.
        EXPECT_TRUE(rebuilt.ends_with(RunCli(alone).out)) << format << " character " << k;
      }
      // Adds what follows the last seed line. Only then is the text complete and can be compared
      // with the plain run.
      rebuilt += shown.out.substr(from);
      EXPECT_EQ(rebuilt, plain.out) << format;
    }
    // In these formats the option is refused as a usage error, and the message names the two that
    // take it.
    for (const char* format : {"rtf", "json", "jsonl", "csv"}) {
      const Result refused = with(run, {"--format", format, "--show-seeds"});
      EXPECT_EQ(refused.status, cli::kExitUsage) << format;
      EXPECT_NE(refused.err.find("--show-seeds is for --format text and markdown"),
                std::string::npos)
          << refused.err;
    }
  }
}

// A mix that cannot be rolled as asked is refused before any character, saying why.
TEST_F(Cli, AMixThatCannotBeRolledIsRefusedBeforeAnyCharacter) {
  const std::string data = ShippedTablesDir();
  struct Case {
    // The messages are the start of what follows the program's name, some cut off before their
    // end. In the last case each number is accepted by itself, but 3000 times 1000000 is
    // 3000000000, more than the 2147483647 characters a run may have.
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--mix", "fighter:2,paladin", "--alignment", "chaotic evil"},
       "--mix: \"paladin\" (line 2 Paladin) may not be Chaotic evil: its classes allow only "
       "Lawful good"},
      {{"--mix", "fighter,paladin", "--race", "hill dwarf"},
       "--mix: the hill dwarf (race 2) may not take \"paladin\" (line 2 Paladin)"},
      {{"--mix", "Fi/Mu,monk", "--race", "high elf,hill dwarf"},
       "--mix: none of the races given may take \"monk\" (line 12 Monk)"},
      {{"--mix", "fighter", "--classes", "thief"},
       "--mix names the class combinations of the party: give it without --classes"},
      {{"--mix", "fighter,random"}, "random has no place in a mix"},
      {{"--mix", "fighter:0"}, "the count \"0\" of \"fighter:0\" is not a whole number 1 to"},
      {{"--mix", "fighter:x"}, "the count \"x\" of \"fighter:x\" is not a whole number"},
      {{"--mix", "fighter,,thief"}, "the mix \"fighter,,thief\" has an empty entry"},
      {{"--mix", "fighter,wizard"}, "there is no class combination \"wizard\""},
      {{"--mix", ""}, "the value of --mix may not be empty"},
      {{"--mix", "fighter:1000000", "--count", "3000"},
       "--count 3000 parties of 1000000 are more than 2147483647 characters"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"generate", "--tables", data, "--seed", "1", "-o", "-"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Result r = RunCli(args);
    // The output goes to standard output in each case, so the empty text checked below shows that
    // not even the RTF header was written.
    EXPECT_EQ(r.status, cli::kExitUsage) << c.message;
    EXPECT_NE(r.err.find("vellicor-cli: " + c.message), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(kGenerateUsage), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
}

}  // namespace
}  // namespace vellicor::test

namespace vellicor::test {
namespace {

// `generate` on the shipped tables, which carry what book rules read.
Result GenerateShipped(std::vector<std::string> args) {
  // The folder is data under the source directory. The fixture tables would not do here, since
  // they have no table 113.
  args.insert(args.begin(), {"generate", "--tables", std::string(VELLICOR_SOURCE_DIR) + "/data"});
  return RunCli(std::move(args));
}

TEST(CliRules, ClassicIsTheDefaultAndBookRecordsSayTheirRules) {
  const std::vector<std::string> args = {"--seed", "77", "--count", "3", "--format", "jsonl"};
  std::vector<std::string> classic = args;
  classic.insert(classic.end(), {"--rules", "classic"});
  std::vector<std::string> book = args;
  book.insert(book.end(), {"--rules", "book"});
  const Result plain = GenerateShipped(args);
  const Result named = GenerateShipped(classic);
  const Result booked = GenerateShipped(book);
  ASSERT_EQ(plain.status, 0) << plain.err;
  // Naming the default must change nothing, and the classic records must not carry the key for the
  // rules at all.
  EXPECT_EQ(named.out, plain.out);
  EXPECT_EQ(plain.out.find("\"rules\""), std::string::npos);
  ASSERT_EQ(booked.status, 0) << booked.err;
  // Every record, right after its seed.
  std::istringstream lines(booked.out);
  int records = 0;
  for (std::string line; std::getline(lines, line); ++records) {
    // The first comma of a record ends its seed, so the key for the rules has to be the very next
    // one.
    const auto seed_end = line.find(',');
    ASSERT_NE(seed_end, std::string::npos);
    EXPECT_TRUE(line.substr(seed_end).starts_with(",\"rules\":\"book\",")) << line;
  }
  EXPECT_EQ(records, 3);

  std::vector<std::string> markdown = book;
  markdown.back() = "book";
  // The places follow from the order of args: 5 is the value of --format and 7 the value of
  // --rules, added at the end. Moving or adding an option in args shifts both.
  markdown[5] = "markdown";
  EXPECT_NE(GenerateShipped(markdown).out.find("*Rolled under book rules.*"), std::string::npos);
  markdown[7] = "classic";
  EXPECT_EQ(GenerateShipped(markdown).out.find("book rules"), std::string::npos);
}

TEST(CliRules, OnlyClassicAndBookAreRules) {
  const Result r = GenerateShipped({"--rules", "house"});
  // An unknown name of rules is a mistake in the arguments and so ends as a usage error, before
  // the tables matter.
  EXPECT_EQ(r.status, 64);
  EXPECT_NE(r.err.find("--rules"), std::string::npos) << r.err;
}

TEST(CliRules, ASetWithoutTheBookTablesIsRefusedBeforeAnyDraw) {
  const Result book = RunCli({"generate", "--tables", Fixture(), "--seed", "3", "--rules", "book"});
  // The arguments are right and the tables are what does not suit them, so the exit status is that
  // of a data error, not of a usage error.
  EXPECT_EQ(book.status, 65);
  EXPECT_EQ(book.out, "");
  EXPECT_NE(book.err.find("ABILITY.TBL: table 113: book rules need table 113 (races by the book)"),
            std::string::npos)
      << book.err;
  EXPECT_NE(book.err.find("the classic rules run without it"), std::string::npos) << book.err;
  // The same tables and seed without --rules run through, as the message has promised.
  EXPECT_EQ(RunCli({"generate", "--tables", Fixture(), "--seed", "3"}).status, 0);
}

}  // namespace
}  // namespace vellicor::test
