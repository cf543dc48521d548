/*
 * Strips RTF down to plain text and widens Windows-1252 bytes to UTF-8, as two separate steps.
 * PutRtfPlainText does the RTF parsing through a raw pointer; the string forms go around it and
 * copy a text without special bytes as it stands. Its output is still in single bytes, those from
 * \'hh included, so the UTF-8 step has to come after it. No state is kept between calls.
 */
#include "document/plaintext.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace vellicor {

namespace {

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Gives -1 for a character that is no hex digit, which is how the parser tells a malformed \'hh.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The bytes that RTF treats apart: a text without them reads as it stands.
constexpr auto kRtfSpecial = [] {
  std::array<bool, 256> special{};
  for (const unsigned char c : std::string_view("{}\\\r\n")) special[c] = true;
  return special;
}();

// The cast keeps bytes from 80 up from becoming negative indexes where char is signed.
bool HasRtfSpecial(std::string_view s) {
  return std::any_of(s.begin(), s.end(),
                     [](char c) { return kRtfSpecial[static_cast<unsigned char>(c)]; });
}

}  // namespace

std::string RtfToPlainText(std::string_view s) {
  if (!HasRtfSpecial(s)) return std::string(s);
  std::string out;
  AppendRtfPlainText(out, s);
  return out;
}

void AppendRtfPlainText(std::string& out, std::string_view s) {
  if (!HasRtfSpecial(s)) {
    out += s;
    return;
  }
  const std::size_t at = out.size();
  // Each escape reads more bytes than it writes, so the input's size is room enough; the second
  // resize cuts off what was not used.
  out.resize(at + s.size());
  out.resize(static_cast<std::size_t>(PutRtfPlainText(out.data() + at, s) - out.data()));
}

char* PutRtfPlainText(char* out, std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    if (c == '{' || c == '}' || c == '\r' || c == '\n') {
      ++i;
      continue;
    }
    if (c != '\\') {
      *out++ = c;
      ++i;
      continue;
    }
    // A lone backslash at the end is dropped, as there is no next byte to read.
    if (i + 1 >= s.size()) break;
    const char next = s[i + 1];
    if (IsLetter(next)) {
      std::size_t j = i + 1;
      while (j < s.size() && IsLetter(s[j])) ++j;
      const std::string_view word = s.substr(i + 1, j - i - 1);
      // Skips a numeric parameter, sign included: "\li-720 x" leaves "x".
      if (j < s.size() && (s[j] == '-' || std::isdigit(static_cast<unsigned char>(s[j])))) {
        ++j;
        while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
      }
      // Just one blank belongs to the control word; a second one is text.
      if (j < s.size() && s[j] == ' ') ++j;
      // The whole word is compared, so "\pard" ends no line.
      if (word == "par" || word == "line")
        *out++ = '\n';
      else if (word == "tab")
        *out++ = '\t';
      i = j;
    } else if (next == '\'' && i + 3 < s.size() && HexValue(s[i + 2]) >= 0 &&
               HexValue(s[i + 3]) >= 0) {
      *out++ = static_cast<char>(HexValue(s[i + 2]) * 16 + HexValue(s[i + 3]));
      // "\'e9" gives 14 * 16 + 9 = 233, the byte E9.
      i += 4;
    } else {
      // Other symbols vanish together with their backslash. A \' without two hex digits lands here
      // too, and what follows it is read as text: "\'4" gives "4".
      if (next == '\\' || next == '{' || next == '}')
        *out++ = next;
      else if (next == '~')
        *out++ = ' ';
      else if (next == '_')
        *out++ = '-';
      i += 2;
    }
  }
  return out;
}

std::vector<std::string> RtfToPlainLines(std::string_view rtf) {
  const std::string text = RtfToPlainText(rtf);
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Empty lines in between are kept: "a\par \par b" gives "a", "" and "b".
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.emplace_back(text, start, end - start);
  }
  if (start < text.size()) lines.emplace_back(text, start);
  return lines;
}

std::string Windows1252ToUtf8(std::string_view bytes) {
  std::string out;
  AppendWindows1252AsUtf8(out, bytes);
  return out;
}

char* PutWindows1252AsUtf8(char* out, char byte) {
  // The code points of 80 to 9F; the rest of the high half is Latin-1.
  static constexpr char16_t kHigh[32] = {
      0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  const auto b = static_cast<unsigned char>(byte);
  if (b < 0x80) {
    *out++ = byte;
    return out;
  }
  const unsigned u = b < 0xA0 ? kHigh[b - 0x80] : b;
  // Two bytes hold code points below 800, three the rest of the table: E9 becomes C3 A9, and 80
  // (20AC) becomes E2 82 AC.
  if (u < 0x800) {
    *out++ = static_cast<char>(0xC0 | (u >> 6));
  } else {
    *out++ = static_cast<char>(0xE0 | (u >> 12));
    *out++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
  }
  *out++ = static_cast<char>(0x80 | (u & 0x3F));
  return out;
}

void AppendWindows1252AsUtf8(std::string& out, std::string_view bytes) {
  std::size_t ascii = 0;  // the run of bytes below 80 at the start, which stay as they are
  while (ascii < bytes.size() && static_cast<unsigned char>(bytes[ascii]) < 0x80) ++ascii;
  out += bytes.substr(0, ascii);
  if (ascii == bytes.size()) return;
  // An estimate that leaves room for a few widened bytes, not a bound; the string still grows when
  // more are needed.
  out.reserve(out.size() + bytes.size() - ascii + 8);
  char utf8[kMaxUtf8Bytes];
  for (const char c : bytes.substr(ascii)) {
    if (static_cast<unsigned char>(c) < 0x80) {
      out += c;
      continue;
    }
    out.append(utf8, static_cast<std::size_t>(PutWindows1252AsUtf8(utf8, c) - utf8));
  }
}

}  // namespace vellicor
