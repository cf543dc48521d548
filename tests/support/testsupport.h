// Shared helpers of the test programs.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "engine/tables.h"
#include "record/record.h"
#include "record/render.h"
#include "rules/catalogue.h"

namespace vellicor::test {

// A fresh folder below the system's temporary folder, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  [[nodiscard]] const std::filesystem::path& Path() const { return path_; }
  [[nodiscard]] std::string File(std::string_view name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// Table-file text written with "\n" line ends, as the bytes of a file with CR LF line ends.
std::string Crlf(std::string_view text);

// Loads a table file from fixture text (see Crlf) under the given file name.
void LoadFixture(TTableFile& file, const std::string& name, std::string_view text);

void WriteFile(const std::string& path, std::string_view bytes);
std::string ReadFile(const std::string& path);

// Lines of the sheet as the RTF block writes them, without the empty line that opens a block.
std::string SheetBytes(const TSheet& lines);

// The views of a character read back from the RTF of its block, as the fronts once read them:
// the plain text cut where the block switches the style, and for each special purpose the
// character's name and the sword's text ("Lurk: Long Sword +2"), empty when the block does not
// have that shape. The renderers of record/render.h must give the same from the record.
TStyledBlock StyledTextFromRtf(std::string_view rtf);
std::vector<std::string> SpecialPurposeLabelsFromRtf(std::string_view block);

// A class selection: up to three (class, level) pairs, empty pairs class 0.
TClassLevels MakeClasses(std::uint8_t c1, std::uint8_t l1, std::uint8_t c2 = 0, std::uint8_t l2 = 0,
                         std::uint8_t c3 = 0, std::uint8_t l3 = 0);

// Whether a load raises run-time error 2 (file not found) for the named file.
::testing::AssertionResult FailsWithFileNotFound(const std::function<void()>& load,
                                                 std::string_view file);

// The repository's folder of fixtures for one subsystem, e.g. FixtureDir("rules").
std::string FixtureDir(std::string_view subsystem);
// The repository's shipped table files.
std::string ShippedTablesDir();

}  // namespace vellicor::test

// Expects the statement to throw an exception of the type whose what() is exactly the message.
#define EXPECT_THROW_MSG(statement, type, message)                                \
  do {                                                                            \
    try {                                                                         \
      statement;                                                                  \
      ADD_FAILURE() << "Expected " #statement " to throw " #type;                 \
    } catch (const type& e) {                                                     \
      EXPECT_EQ(std::string(e.what()), std::string(message));                     \
    } catch (const std::exception& e) {                                           \
      ADD_FAILURE() << "Expected " #type ", got another exception: " << e.what(); \
    }                                                                             \
  } while (false)
