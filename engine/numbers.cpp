/*
 * Reads numbers by one strict rule and writes them as decimal text. ReadNumber reports a bad text
 * as nothing, which TextToInt32 turns into 0; the narrower writers go through LongToText.
 */
#include "engine/numbers.h"

#include <charconv>

namespace vellicor {

std::optional<std::int32_t> ReadNumber(std::string_view s) {
  std::size_t i = 0;
  const std::size_t n = s.size();
  while (i < n && s[i] == ' ') ++i;
  bool negative = false;
  if (i < n && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }
  if (i == n) return std::nullopt;
  std::uint64_t v = 0;
  if (s[i] == '$') {
    ++i;
    if (i == n) return std::nullopt;
    for (; i < n; ++i) {
      const char c = s[i];
      unsigned d;
      if (c >= '0' && c <= '9') {
        d = static_cast<unsigned>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        d = static_cast<unsigned>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        d = static_cast<unsigned>(c - 'A' + 10);
      } else {
        return std::nullopt;
      }
      v = v * 16 + d;
      // Checked after each digit, so v stays within 36 bits however long the text is.
      if (v > 0xFFFFFFFFu) return std::nullopt;
    }
  } else {
    for (; i < n; ++i) {
      const char c = s[i];
      if (c < '0' || c > '9') return std::nullopt;
      v = v * 10 + static_cast<unsigned>(c - '0');
      if (v > 2147483647u) return std::nullopt;
    }
  }
  auto bits = static_cast<std::uint32_t>(v);
  // Unsigned negation wraps: "-$FFFFFFFF" gives 1 and "$FFFFFFFF" gives -1. "-2147483648" never
  // gets here, as its digits exceed the decimal limit.
  if (negative) bits = 0u - bits;
  return static_cast<std::int32_t>(bits);
}

std::int32_t TextToInt32(std::string_view s) { return ReadNumber(s).value_or(0); }

Text LongToText(std::int64_t value) {
  // The longest 64-bit value takes 20 characters with its sign, so the conversion cannot fail.
  char buf[24];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  (void)ec;
  return Text(std::string_view(buf, static_cast<std::size_t>(end - buf)));
}

Text ByteToText(std::uint8_t value) { return LongToText(value); }
Text IntToText(std::int16_t value) { return LongToText(value); }
Text ShortToText(std::int8_t value) { return LongToText(value); }

Text SignedToText(std::int16_t value) {
  Text t;
  if (value > 0) t += '+';
  t += LongToText(value);
  return t;
}

}  // namespace vellicor
