#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "document/plaintext.h"
#include "record/bytescan.h"
#include "record/export.h"
#include "record/render.h"

namespace vellicor {

namespace {

// The characters that could start emphasis, code, links, HTML or a table cell, and the
// ampersand, which matters where it could start an entity such as "&amp;".
constexpr auto kMarked = [] {
  std::array<bool, 256> marked{};
  for (const unsigned char c : std::string_view("\\`*_[]<>#|~&")) marked[c] = true;
  return marked;
}();

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Appends a text as Markdown shows it literally: the characters of kMarked are escaped, and so
// is what would make the line a block of its own (a list item, a heading underline, a numbered
// item).
void AppendEscaped(std::string& out, std::string_view text) {
  const char* p = text.data();
  const char* const end = p + text.size();
  if (p == end) return;
  if (*p == '+' || *p == '-' || *p == '=') {
    out += '\\';
    out += *p++;
  } else if (IsDigit(*p)) {
    const char* const digits = p;
    while (p != end && IsDigit(*p)) ++p;
    out.append(digits, static_cast<std::size_t>(p - digits));
    if (p != end && (*p == '.' || *p == ')')) {
      out += '\\';
      out += *p++;
    }
  }
  while (p != end) {
    const char* const run = p;
    p += SkipNoneOf<'\\', '`', '*', '_', '[', ']', '<', '>', '#', '|', '~', '&'>(
        p, static_cast<std::size_t>(end - p));
    while (p != end && !kMarked[static_cast<unsigned char>(*p)]) ++p;
    out.append(run, static_cast<std::size_t>(p - run));
    if (p == end) return;
    const char c = *p++;
    if (c != '&' || (p != end && (*p == '#' || std::isalpha(static_cast<unsigned char>(*p))))) {
      out += '\\';
    }
    out += c;
  }
}

std::string_view TrimStart(std::string_view s) {
  while (!s.empty() && (s.front() == '\t' || s.front() == ' ')) s.remove_prefix(1);
  return s;
}

}  // namespace

std::string CharacterMarkdown(const TCharacterRecord& record) {
  std::string md;
  AppendCharacterMarkdown(md, record);
  return md;
}

void AppendCharacterMarkdown(std::string& md, const TCharacterRecord& record) {
  md += "## ";
  AppendEscaped(md, TrimStart(SheetTextToUtf8(record.Name)));
  md += "\n\n";
  if (record.Rules == TRules::kBook) md += "*Rolled under book rules.*\n\n";
  // The sheet's lines in UTF-8, one "\n" after each; the room is kept for the next character.
  thread_local std::string block;
  block.clear();
  AppendTextBlock(block, record);
  std::string_view lines(block);
  lines.remove_prefix(1);  // the empty line that opens the block
  bool in_list = false;
  for (bool first = true; !lines.empty(); first = false) {
    const std::size_t end = std::min(lines.find('\n'), lines.size());
    const std::string_view line = lines.substr(0, end);
    lines.remove_prefix(std::min(end + 1, lines.size()));
    // List entries begin with a TAB; so does the first line, before the name.
    const bool entry = !first && !line.empty() && line[0] == '\t';
    const std::string_view text = TrimStart(line);
    if (text.empty() || !entry) {
      if (in_list) md += '\n';
      in_list = false;
    }
    if (text.empty()) continue;
    if (entry) {
      md += "- ";
      AppendEscaped(md, text);
      md += '\n';
      in_list = true;
    } else {
      AppendEscaped(md, text);
      md += "\n\n";
    }
  }
  if (in_list) md += '\n';
}

std::string SeedMarkdown(const TCharacterRecord& record, std::string_view more) {
  // The arguments in a code span, where no Markdown reader makes a dash of "--".
  std::string text = SeedText(record, more);
  if (const std::size_t open = text.find(" ("); open != std::string::npos) {
    text = text.substr(0, open) + " (`" + text.substr(open + 2, text.size() - open - 3) + "`)";
  }
  return "<sub>" + text + "</sub>\n\n";
}

}  // namespace vellicor
