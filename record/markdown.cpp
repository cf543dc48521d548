#include <cctype>
#include <string_view>
#include <vector>

#include "document/plaintext.h"
#include "record/export.h"
#include "record/render.h"

namespace vellicor {

namespace {

// A text as Markdown shows it literally: the characters that could start emphasis, code,
// links, HTML or a table cell are escaped, and so is what would make the line a block of its
// own (a list item, a heading underline, a numbered item).
std::string Escape(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  bool digits_only = true;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool line_start = i == 0 && (c == '+' || c == '-' || c == '=');
    const bool number_end = digits_only && i > 0 && (c == '.' || c == ')');
    // An ampersand matters only where it could start an entity such as "&amp;".
    const bool entity =
        c == '&' && i + 1 < text.size() &&
        (text[i + 1] == '#' || std::isalpha(static_cast<unsigned char>(text[i + 1])));
    if (std::string_view("\\`*_[]<>#|~").find(c) != std::string_view::npos || line_start ||
        number_end || entity) {
      out += '\\';
    }
    digits_only = digits_only && c >= '0' && c <= '9';
    out += c;
  }
  return out;
}

std::string_view TrimStart(std::string_view s) {
  while (!s.empty() && (s.front() == '\t' || s.front() == ' ')) s.remove_prefix(1);
  return s;
}

}  // namespace

std::string CharacterMarkdown(const TCharacterRecord& record) {
  std::string md = "## " + Escape(TrimStart(SheetTextToUtf8(record.Name))) + "\n\n";
  if (record.Rules == TRules::kBook) md += "*Rolled under book rules.*\n\n";
  bool in_list = false;
  const std::vector<std::string> lines = PlainLines(record);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string line = Windows1252ToUtf8(lines[i]);
    // List entries begin with a TAB; so does the first line, before the name.
    const bool entry = i > 0 && !line.empty() && line[0] == '\t';
    const std::string_view text = TrimStart(line);
    if (text.empty() || !entry) {
      if (in_list) md += '\n';
      in_list = false;
    }
    if (text.empty()) continue;
    if (entry) {
      md += "- " + Escape(text) + "\n";
      in_list = true;
    } else {
      md += Escape(text) + "\n\n";
    }
  }
  if (in_list) md += '\n';
  return md;
}

}  // namespace vellicor
