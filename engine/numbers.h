// The number rule of the table files and the number texts of the character block.
#pragma once

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "engine/text.h"

namespace vellicor {

// The one number rule for every table field and dice operand: leading blanks, an optional sign,
// then decimal digits or "$" and hexadecimal digits, and nothing else to the end of the text.
// Anything else gives 0, as does a decimal value above 2147483647 or a hexadecimal value above
// FFFFFFFF (the limits apply to the digits, before the sign). The value is accumulated in
// 32 bits.
std::int32_t TextToInt32(std::string_view text);

// The number rule's reading of a text: its 32-bit value, or nothing when the text is not a clean
// number (and so reads as 0).
std::optional<std::int32_t> ReadNumber(std::string_view text);

// True when the number rule reads the text as the number it shows.
inline bool IsCleanNumber(std::string_view text) { return ReadNumber(text).has_value(); }

// The number rule, keeping the low 16 bits as a signed number.
inline std::int16_t TextToInt(std::string_view text) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(TextToInt32(text)));
}

// The low 8 bits of a number, as the rules store it in 8-bit fields.
inline std::uint8_t LowByte(std::int32_t v) { return static_cast<std::uint8_t>(v); }
inline std::int8_t LowSignedByte(std::int32_t v) {
  return static_cast<std::int8_t>(static_cast<std::uint8_t>(v));
}

// Wrap-around arithmetic of the rules' widths, made explicit.
inline std::int16_t Wrap16(std::int32_t v) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(v));
}
inline std::int8_t Wrap8(std::int32_t v) {
  return static_cast<std::int8_t>(static_cast<std::uint8_t>(v));
}
// Wrap8's value, held in an int: the low byte, read with its sign.
inline int Wrap8AsInt(std::int32_t v) { return (static_cast<int>(v & 0xFF) ^ 0x80) - 0x80; }

// Appends the decimal text of a value (as LongToText gives it) to any text that takes
// `out += std::string_view`: a Text, a std::string, a sheet, with no Text in between.
// A text that offers room to write in place (a sheet: Room and Extend) gets the digits there.
template <typename Out>
void AppendNumber(Out& out, std::int64_t value) {
  constexpr std::size_t kMost = 20;  // "-9223372036854775808"
  if constexpr (requires {
                  out.Room(kMost);
                  out.Extend(kMost);
                }) {
    char* to = out.Room(kMost);
    const auto [end, ec] = std::to_chars(to, to + kMost, value);
    (void)ec;
    out.Extend(static_cast<std::size_t>(end - to));
  } else {
    char buf[kMost];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    (void)ec;
    out += std::string_view(buf, static_cast<std::size_t>(end - buf));
  }
}
// The same with "+" in front of values above 0, as SignedToText.
template <typename Out>
void AppendSigned(Out& out, std::int16_t value) {
  if (value > 0) out += std::string_view("+");
  AppendNumber(out, value);
}

// The pieces of a line gathered on the stack and handed on in few appends: an append to a text
// or a sheet costs far more than the copy of a few bytes. Both keep the first bytes that fit,
// so two pieces appended together leave what they leave one after the other.
template <typename Out>
class TGathered {
 public:
  explicit TGathered(Out& out) : out_(out) {}
  ~TGathered() { Flush(); }
  TGathered(const TGathered&) = delete;
  TGathered& operator=(const TGathered&) = delete;

  void Put(std::string_view text) {
    if (text.size() > sizeof buf_ - size_) {
      Flush();
      if (text.size() > sizeof buf_) {
        out_ += text;
        return;
      }
    }
    std::memcpy(buf_ + size_, text.data(), text.size());
    size_ += text.size();
  }
  void Put(char c) {
    if (size_ == sizeof buf_) Flush();
    buf_[size_++] = c;
  }
  // A number of 8 bits (a score, a saving throw), -128 to 127, as an int: the room it takes is
  // reserved for at most four characters.
  void PutScore(int value) {
    if (sizeof buf_ - size_ < 4) Flush();
    int v = value;
    if (v < 0) {
      buf_[size_++] = '-';
      v = -v;
    }
    if (v >= 100) buf_[size_++] = static_cast<char>('0' + v / 100);
    if (v >= 10) buf_[size_++] = static_cast<char>('0' + v / 10 % 10);
    buf_[size_++] = static_cast<char>('0' + v % 10);
  }
  void Flush() {
    if (size_ == 0) return;
    out_ += std::string_view(buf_, size_);
    size_ = 0;
  }

 private:
  Out& out_;
  char buf_[256];
  std::size_t size_ = 0;
};

// Decimal texts: shortest form, "-" for negatives.
Text ByteToText(std::uint8_t value);
Text IntToText(std::int16_t value);
Text ShortToText(std::int8_t value);
// As IntToText, with "+" in front of values above 0.
Text SignedToText(std::int16_t value);
// Decimal text of any value, for the 32-bit and unsigned 16-bit figures of the block.
Text LongToText(std::int64_t value);

// The decimal texts of -128 to 255 (every value of 8 bits, signed or not), at value + 128, each
// held in four bytes of which the first Size are its own: a writer copies all four and keeps
// Size, with no branch on the number of digits, which varies from one figure to the next.
struct TByteText {
  char Bytes[4];
  std::uint8_t Size;
};
inline constexpr auto kByteTexts = [] {
  std::array<TByteText, 384> texts{};
  for (std::size_t i = 0; i < texts.size(); ++i) {
    TByteText& t = texts[i];
    std::uint8_t n = 0;
    int rest = static_cast<int>(i) - 128;
    if (rest < 0) {
      t.Bytes[n++] = '-';
      rest = -rest;
    }
    if (rest >= 100) t.Bytes[n++] = static_cast<char>('0' + rest / 100);
    if (rest >= 10) t.Bytes[n++] = static_cast<char>('0' + rest / 10 % 10);
    t.Bytes[n++] = static_cast<char>('0' + rest % 10);
    t.Size = n;
  }
  return texts;
}();
// Writes the text of an 8-bit value at p, which has room for four bytes; returns its end.
inline char* PutByteText(char* p, int value) {
  const auto at = static_cast<unsigned>(value + 128);
  const TByteText& t = kByteTexts[at];
  std::memcpy(p, t.Bytes, 4);
  return p + t.Size;
}

}  // namespace vellicor
