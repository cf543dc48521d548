#include "document/plaintext.h"

#include <cctype>

namespace vellicor {

namespace {

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string RtfToPlainText(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    if (c == '{' || c == '}' || c == '\r' || c == '\n') {
      ++i;
      continue;
    }
    if (c != '\\') {
      out += c;
      ++i;
      continue;
    }
    if (i + 1 >= s.size()) break;
    const char next = s[i + 1];
    if (IsLetter(next)) {
      std::size_t j = i + 1;
      while (j < s.size() && IsLetter(s[j])) ++j;
      const std::string_view word = s.substr(i + 1, j - i - 1);
      if (j < s.size() && (s[j] == '-' || std::isdigit(static_cast<unsigned char>(s[j])))) {
        ++j;
        while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
      }
      if (j < s.size() && s[j] == ' ') ++j;
      if (word == "par" || word == "line") out += '\n';
      else if (word == "tab") out += '\t';
      i = j;
    } else if (next == '\'' && i + 3 < s.size() && HexValue(s[i + 2]) >= 0 &&
               HexValue(s[i + 3]) >= 0) {
      out += static_cast<char>(HexValue(s[i + 2]) * 16 + HexValue(s[i + 3]));
      i += 4;
    } else {
      if (next == '\\' || next == '{' || next == '}') out += next;
      else if (next == '~') out += ' ';
      else if (next == '_') out += '-';
      i += 2;
    }
  }
  return out;
}

}  // namespace vellicor
