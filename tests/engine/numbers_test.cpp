/*
 * Pins down how texts become numbers and numbers become texts: malformed or too large input reads
 * as 0, and narrower results keep the low bits instead of being clamped.
 */
#include <gtest/gtest.h>

#include "engine/numbers.h"

namespace vellicor {
namespace {

// Holds only the 32-bit result; the 16-bit one is derived from it in the loop.
struct NumberCase {
  const char* text;
  std::int32_t value32;
};

// Leading blanks are skipped, but a trailing blank or a leading TAB spoils the number. Decimal
// digits must stay within 2147483647 even after a minus, while hex digits may fill all 32 bits, so
// "$FFFFFFFF" is -1.
TEST(TextToInt, ReadsOnlyCleanNumbers) {
  const NumberCase cases[] = {
      {"12", 12},        {"  12", 12},       {"-3", -3},
      {"+7", 7},         {"12 ", 0},         {"", 0},
      {"   ", 0},        {"$1F", 31},        {"$1f", 31},
      {"-$10", -16},     {"3d6", 0},         {"+", 0},
      {"-", 0},          {"$", 0},           {"-$", 0},
      {"+-1", 0},        {"1+", 0},          {"$1G", 0},
      {"\t1", 0},        {" - 1", 0},        {"-0", 0},
      {"0012", 12},      {"70000", 70000},   {"2147483647", 2147483647},
      {"2147483648", 0}, {"-2147483648", 0}, {"$FFFFFFFF", -1},
      {"$100000000", 0}, {"99999999999", 0}, {"$0000000000FF", 255},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TextToInt32(c.text), c.value32) << '"' << c.text << '"';
    // For "70000" the expected 16-bit value is 70000 - 65536 = 4464.
    EXPECT_EQ(TextToInt(c.text), static_cast<std::int16_t>(static_cast<std::uint16_t>(c.value32)))
        << '"' << c.text << '"';
  }
}

TEST(TextToInt, KeepsTheLowSixteenBits) {
  EXPECT_EQ(TextToInt("32767"), 32767);
  EXPECT_EQ(TextToInt("32768"), -32768);
  EXPECT_EQ(TextToInt("65536"), 0);
  EXPECT_EQ(TextToInt("65537"), 1);
  EXPECT_EQ(TextToInt("2147483647"), -1);
  EXPECT_EQ(TextToInt("-32769"), 32767);
  // 8-bit fields keep the low 8 bits of the 16-bit value.
  EXPECT_EQ(LowByte(TextToInt("300")), 44);
  EXPECT_EQ(LowSignedByte(TextToInt("255")), -1);
  // -129 is FF7F in 16 bits, and its low byte 7F is 127.
  EXPECT_EQ(LowSignedByte(TextToInt("-129")), 127);
}

TEST(NumberTexts, ShortestDecimalForms) {
  // Only a positive number gets a sign added; zero stays bare.
  EXPECT_EQ(SignedToText(3), "+3");
  EXPECT_EQ(SignedToText(0), "0");
  EXPECT_EQ(SignedToText(-2), "-2");
  EXPECT_EQ(SignedToText(-32768), "-32768");
  EXPECT_EQ(ByteToText(255), "255");
  EXPECT_EQ(ByteToText(0), "0");
  EXPECT_EQ(ShortToText(static_cast<std::int8_t>(255)), "-1");
  EXPECT_EQ(ShortToText(127), "127");
  EXPECT_EQ(IntToText(-32768), "-32768");
  EXPECT_EQ(IntToText(12), "12");
  EXPECT_EQ(LongToText(4000000000LL), "4000000000");
}

}  // namespace
}  // namespace vellicor
