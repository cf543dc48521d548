/*
 * Checks the rules that turn a front's input and failures into values and messages: seeds read
 * from text, long text shortened for display, failures of standard output, the range of level
 * positions, and the tables folder found from the program's own path. The tests share no state, so
 * their order does not matter. Messages are compared whole, so a change of wording has to be made
 * here too.
 */
#include "front/frontrules.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/testsupport.h"

namespace vellicor::test {
namespace {

TEST(ReadSeed, DecimalOrHexadecimalUpTo32Bits) {
  struct Case {
    const char* text;
    // Zero is a valid seed, so a refused text has to give no value at all; a test for non-zero
    // would reject "0".
    std::optional<std::uint32_t> seed;
  } cases[] = {
      {"0", 0u},
      {"42", 42u},
      {"007", 7u},  // leading zeros are no base-8 prefix
      {"4294967295", 4294967295u},
      {"4294967296", std::nullopt},
      {"99999999999999999999999", std::nullopt},  // too long even for 64 bits
      {"0x2A", 42u},
      {"0X2a", 42u},
      {"0xFFFFFFFF", 4294967295u},
      {"0x100000000", std::nullopt},
      {"0x", std::nullopt},
      {"0x0x1", std::nullopt},
      {"0xg", std::nullopt},
      {"", std::nullopt},
      {"12a", std::nullopt},
      {"-1", std::nullopt},
      {"+1", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
      {"1.0", std::nullopt},
  };
  // 4294967295 is the last value that fits in 32 bits. One more must be refused and not wrap round
  // to seed 0.
  for (const auto& c : cases) EXPECT_EQ(ReadSeed(c.text), c.seed) << '"' << c.text << '"';
}

TEST(ReadSeed, TheReasonQuotesTheSeedAsTyped) {
  EXPECT_EQ(BadSeedText("12a"), "the seed \"12a\" is not a 32-bit number (0 to 4294967295)");
  EXPECT_EQ(BadSeedText(""), "the seed \"\" is not a 32-bit number (0 to 4294967295)");
  // The message stays short however long the argument is: of the 100000 digits, 57 and three dots
  // remain between the quotes.
  const std::string huge(100000, '9');
  EXPECT_EQ(BadSeedText(huge),
            "the seed \"" + huge.substr(0, 57) + "...\" is not a 32-bit number (0 to 4294967295)");
}

// Up to 60 characters pass unchanged; from 61 on, 57 are kept and three dots bring the result back
// to 60. The count is in characters, not bytes: 56 letters and five two-byte characters make 61,
// so the cut falls after the first two-byte one, at 58 bytes.
TEST(Shown, ALongTextByItsStartNeverSplittingACharacter) {
  const std::string e_acute = "\xC3\xA9";
  auto times = [](const std::string& s, int n) {
    std::string r;
    for (int i = 0; i < n; ++i) r += s;
    return r;
  };
  struct Case {
    std::string text;
    std::string shown;
  } cases[] = {
      {"", ""},
      {"human", "human"},
      {std::string(60, 'a'), std::string(60, 'a')},
      {std::string(61, 'a'), std::string(57, 'a') + "..."},
      {std::string(100000, 'a'), std::string(57, 'a') + "..."},
      // 120 bytes, but 60 characters.
      {times(e_acute, 60), times(e_acute, 60)},
      {times(e_acute, 61), times(e_acute, 57) + "..."},
      {std::string(56, 'a') + times(e_acute, 5), std::string(56, 'a') + e_acute + "..."},
      {std::string(56, 'a') + times("\xE2\x82\xAC", 5), std::string(56, 'a') + "\xE2\x82\xAC..."},
      // Bytes that are no UTF-8 sequence count one each: a stray continuation byte, a lead
      // byte without its continuation.
      {std::string(61, '\xA9'), std::string(57, '\xA9') + "..."},
      {"\xC3" + std::string(60, 'a'), "\xC3" + std::string(56, 'a') + "..."},
  };
  // A failure prints the size and not the text, which may be 100000 bytes long or no valid UTF-8.
  for (const auto& c : cases) EXPECT_EQ(Shown(c.text), c.shown) << c.text.size() << " bytes";
  EXPECT_EQ(Quoted("hill dwarf"), "\"hill dwarf\"");
  // The quotes go round the text after it is shortened and do not count towards the 60.
  EXPECT_EQ(Quoted(std::string(61, 'a')), "\"" + std::string(57, 'a') + "...\"");
  EXPECT_EQ(EmptyValueText("--tables"), "the value of --tables may not be empty");
}

// A closed output and a broken pipe have wording of their own, and other errors take the system's
// text. Error number 0 names no cause, so it gets a fixed sentence.
TEST(StandardOutputError, EachFailureItsErrorNumberAndCause) {
  struct Case {
    int error_number;
    int code;
    std::string detail;
  } cases[] = {
      {EBADF, kFileNotOpenForOutput, "standard output is closed"},
      {EPIPE, kDiskFull, "standard output: the reader went away, the pipe is broken"},
      {ENOSPC, kDiskFull, std::string("standard output: ") + std::strerror(ENOSPC)},
      {EDQUOT, kDiskFull, std::string("standard output: ") + std::strerror(EDQUOT)},
      {EACCES, kAccessDenied, std::string("standard output: ") + std::strerror(EACCES)},
      {EIO, kDiskFull, std::string("standard output: ") + std::strerror(EIO)},
      {0, kDiskFull, "standard output: the text could not be written"},
  };
  for (const auto& c : cases) {
    const RunError e = StandardOutputError(c.error_number);
    EXPECT_EQ(e.Code(), c.code) << c.detail;
    EXPECT_EQ(e.Detail(), c.detail);
    // The cause appears only in Detail(); what() depends on the code alone, so EIO and ENOSPC read
    // the same there.
    EXPECT_EQ(e.what(), RunErrorText(c.code));
  }
}

TEST(LevelPositions, OneToThirty) {
  for (const int p : {1, 2, 29, 30}) EXPECT_TRUE(IsLevelPosition(p)) << p;
  for (const int p : {-1, 0, 31, 255, 256}) EXPECT_FALSE(IsLevelPosition(p)) << p;
}

// The relative path starts from the folder that holds the program: /usr/bin/vellicor drops its
// last part, and ../share/vellicor then leads from /usr/bin to /usr/share/vellicor.
TEST(InstalledTables, TheFolderAsItLiesFromTheProgram) {
  struct Case {
    const char* program;
    const char* relative;
    const char* folder;
  } cases[] = {
      {"/usr/bin/vellicor", "../share/vellicor", "/usr/share/vellicor"},
      {"/opt/v/bin/vellicor-cli", "../share/vellicor", "/opt/v/share/vellicor"},
      {"/home/a/tree/bin/vellicor", "../../other/share/vellicor", "/home/a/other/share/vellicor"},
      {"/opt/v/vellicor", "data", "/opt/v/data"},
      {"/opt/v/./bin/vellicor", "./../share/./vellicor", "/opt/v/share/vellicor"},
  };
  for (const auto& c : cases) EXPECT_EQ(BesideProgram(c.program, c.relative), c.folder);

  // The configured folder is relative, so that a moved tree still finds its tables.
  EXPECT_FALSE(TablesFromProgram().empty());
  EXPECT_TRUE(std::filesystem::path(TablesFromProgram()).is_relative());
  // The running program is this test, in tests/front of the build folder.
  const std::filesystem::path here =
      std::filesystem::canonical(std::filesystem::path(VELLICOR_TEST_OUTPUT_DIR) / "front");
  // The expected path relies on the joining checked above, so what is new here is how the running
  // program finds itself. The name front_tests is dropped in the joining; only its folder counts.
  EXPECT_EQ(InstalledTablesBesideProgram(),
            BesideProgram((here / "front_tests").string(), TablesFromProgram()));
}

}  // namespace
}  // namespace vellicor::test
