// How the checker reads a number field's text: which texts start as a number and go on with
// something else (so that the number rule reads them as 0), and which are plainly no number.
#include "check/texts.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vellicor::check {
namespace {

TEST(NumberThatGoesOn, TellsANumberWithATailFromNoNumberAtAll) {
  const struct {
    std::string text;
    std::optional<std::string> said;
  } cases[] = {
      {"14", std::nullopt},
      {" -3", std::nullopt},  // leading blanks and a sign are part of the number rule
      {"$1F", std::nullopt},
      {"-", std::nullopt},  // plainly no number: a warning, as before
      {"x", std::nullopt},
      {"+", std::nullopt},
      {"$", std::nullopt},
      {"", std::nullopt},
      {"14 ", "starts as the number 14 but goes on with a blank"},
      {"14   ", "starts as the number 14 but goes on with 3 blanks"},
      {"1O", "starts as the number 1 but goes on with \"O\" (a letter O for the digit 0?)"},
      {"3d6", "starts as the number 3 but goes on with \"d6\""},
      {" +12-", "starts as the number +12 but goes on with \"-\""},
      {"$1G", "starts as the number $1 but goes on with \"G\""},
      {"5\x01", "starts as the number 5 but goes on with \"<01>\""},
      {"99999999999", "is larger than a number of the tables may be (2147483647, or $FFFFFFFF)"},
  };
  for (const auto& c : cases) EXPECT_EQ(NumberThatGoesOn(c.text), c.said) << '"' << c.text << '"';
}

TEST(Shown, ControlBytesAsHexadecimal) {
  EXPECT_EQ(Shown(std::string("a\0b\x1b\n\x7f", 6)), "a<00>b<1B><0A><7F>");
  EXPECT_EQ(Shown("Jos\xc3\xa9\t"), "Jos\xc3\xa9\t") << "TABs and bytes above 127 stay";
}

}  // namespace
}  // namespace vellicor::check
