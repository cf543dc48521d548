// What the fuzz targets share: a check that stops the run with a message, and small plain
// readers of the number rule and of TAB-separated fields to compare the engine against.
//
// The readers are written afresh from the rules, not from the engine's code, so that a fault
// in the engine's reading shows as a difference.
#pragma once

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace vellicor::fuzz {

[[noreturn]] inline void Fail(const char* what, const char* file, int line,
                              const std::string& detail) {
  std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, what);
  if (!detail.empty()) std::fprintf(stderr, "  %s\n", detail.c_str());
  std::abort();
}

// Stops the run (a crash to the fuzzer, a failure to the replay) when cond is false; the detail
// is only put together then.
#define FUZZ_CHECK(cond, detail)                                            \
  do {                                                                      \
    if (!(cond)) ::vellicor::fuzz::Fail(#cond, __FILE__, __LINE__, detail); \
  } while (0)

// A text shown in a message with its control characters escaped.
inline std::string Shown(std::string_view s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '\t') {
      out += "\\t";
    } else if (c < 32 || c >= 127 || c == '"' || c == '\\') {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// A seed for the random source taken from the input, so that a replay draws the same numbers.
inline std::uint32_t SeedOf(std::string_view bytes) {
  std::uint32_t h = 2166136261u;  // FNV-1a
  for (const char c : bytes) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return h;
}

// The number rule: blanks (32 only), an optional sign, then decimal digits up to 2147483647 or
// "$" and hexadecimal digits up to FFFFFFFF, to the very end of the text; the value in 32 bits.
inline std::optional<std::int32_t> RefNumber(std::string_view s) {
  const std::size_t first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::nullopt;
  s.remove_prefix(first);
  const bool negative = s.front() == '-';
  if (s.front() == '+' || s.front() == '-') s.remove_prefix(1);
  int base = 10;
  std::uint64_t limit = 2147483647u;
  if (!s.empty() && s.front() == '$') {
    base = 16;
    limit = 0xFFFFFFFFu;
    s.remove_prefix(1);
  }
  if (s.empty()) return std::nullopt;
  std::uint64_t v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, base);
  if (ec == std::errc::result_out_of_range) return std::nullopt;
  if (ec != std::errc() || end != s.data() + s.size() || v > limit) return std::nullopt;
  std::uint32_t bits = static_cast<std::uint32_t>(v);
  if (negative) bits = ~bits + 1u;
  return static_cast<std::int32_t>(bits);
}

// The number rule's 16-bit reading: the low 16 bits, signed; 0 for a text that is not clean.
inline std::int16_t RefInt16(std::string_view s) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(RefNumber(s).value_or(0)));
}

// Field n of a text: the text before the first TAB is field 1, the text between the (n-1)-th and
// the n-th TAB field n; a field past the last is empty. Field 0 is field 1 when the text has a
// TAB, and empty otherwise.
inline std::string_view RefField(std::string_view text, unsigned n) {
  if (n == 0)
    return text.find('\t') == std::string_view::npos ? std::string_view() : RefField(text, 1);
  for (unsigned k = 1; k < n; ++k) {
    const std::size_t tab = text.find('\t');
    if (tab == std::string_view::npos) return {};
    text.remove_prefix(tab + 1);
  }
  return text.substr(0, text.find('\t'));
}

// All fields of a text at once: Fields(text)[n - 1] is field n, for n from 1 to the number of
// TABs plus one.
inline std::vector<std::string_view> RefFields(std::string_view text) {
  std::vector<std::string_view> fields;
  for (std::size_t tab; (tab = text.find('\t')) != std::string_view::npos;
       text.remove_prefix(tab + 1)) {
    fields.push_back(text.substr(0, tab));
  }
  fields.push_back(text);
  return fields;
}

// Field n (any int) from all the fields of a text, as RefField gives it.
inline std::string_view FieldOf(const std::vector<std::string_view>& fields, int n) {
  if (n == 0) return fields.size() > 1 ? fields[0] : std::string_view();
  return n >= 1 && n <= static_cast<int>(fields.size()) ? fields[static_cast<std::size_t>(n - 1)]
                                                        : std::string_view();
}

}  // namespace vellicor::fuzz
