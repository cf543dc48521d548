#include "record/render.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "document/plaintext.h"
#include "record/bytescan.h"

namespace vellicor {

namespace {

// The bytes that may begin a control word, a group or a line break of RTF. A table, not
// find_first_of, which calls memchr once for each byte of the text.
constexpr auto kRtfSpecial = [] {
  std::array<bool, 256> special{};
  for (const unsigned char c : std::string_view("{}\\\r\n")) special[c] = true;
  return special;
}();

bool IsPlain(std::string_view text) {
  for (const char c :
       text.substr(SkipNoneOf<'{', '}', '\\', '\r', '\n'>(text.data(), text.size()))) {
    if (kRtfSpecial[static_cast<unsigned char>(c)]) return false;
  }
  return true;
}

// A text of the sheet in plain text, appended; most texts hold no control word and are taken
// as they are.
void AppendPlain(std::string& out, std::string_view text) {
  if (IsPlain(text)) {
    out += text;
  } else {
    AppendRtfPlainText(out, text);
  }
}

void AppendPlain(std::string& out, const TSheet& sheet, const TSheetRun& run) {
  if (run.Tab) out += '\t';
  AppendPlain(out, sheet.TextOf(run));
}

// Calls run(r) for each run and line_end() after each line, in order.
template <typename Run, typename LineEnd>
void ForEachRun(const TSheet& sheet, Run run, LineEnd line_end) {
  auto it = sheet.Runs().begin();
  for (int line = 0; line < sheet.Lines(); ++line) {
    for (; it != sheet.Runs().end() && it->Line == line; ++it) run(*it);
    line_end();
  }
}

std::string Trimmed(std::string t) {
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.pop_back();
  std::size_t b = 0;
  while (b < t.size() && (t[b] == ' ' || t[b] == '\t')) ++b;
  return t.substr(b);
}

// Appends the bytes of an RTF text with each byte above 127 as its \'hh escape, but for one
// right after a backslash that starts a control symbol.
void AppendRtfEscaped(std::string& out, std::string_view bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  bool after_backslash = false;
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x80 && !after_backslash) {
      out += "\\'";
      out += kHex[b >> 4];
      out += kHex[b & 0x0F];
    } else {
      out += c;
    }
    after_backslash = c == '\\' && !after_backslash;
  }
}

// Eight bytes at a time: the block of every character is scanned, and the shipped tables hold
// no such byte.
bool HasHighBytes(std::string_view bytes) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
  std::uint64_t seen = 0;
  std::size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes.data() + i, 8);
    seen |= word;
  }
  for (; i < bytes.size(); ++i) seen |= static_cast<unsigned char>(bytes[i]);
  return (seen & kHighBits) != 0;
}

// The index of the first of the 16 bytes at bytes that may be one that RTF treats apart
// (FirstSet16), or 16. With bit 5 set the backslash falls between the braces, so that one range
// takes in the three, and '[', ']' and '|' besides; another the two line breaks, and the
// vertical tab and form feed between them. Two ranges cost less than five comparisons.
[[gnu::always_inline]] inline std::size_t FirstMayBeSpecial16(const char* bytes) {
  TUBytes16 v;
  std::memcpy(&v, bytes, sizeof v);
  return FirstSet16(Within16(v | 0x20, '{', 3) | Within16(v, '\n', 4));
}

// The plain text of a run's text, put at `to`, which has room for the text's bytes and 16
// more; returns its end. Most texts hold none of the bytes that RTF treats apart and go as they
// stand, sixteen bytes at a time while the block holds the bytes read past their end; the
// others are read as RTF (AppendPlain), and read_as_rtf is set. A text that the sixteen-byte
// test stops in may still be plain (FirstMayBeSpecial16), and is looked at byte by byte.
char* PutPlain(char* to, std::string_view block, const TSheetRun& run, bool& read_as_rtf) {
  const char* const text = block.data() + run.Begin;
  const std::size_t n = run.End - run.Begin;
  if (block.size() - run.Begin >= n + 15) {
    std::size_t i = 0;
    for (; i < n; i += 16) {
      std::memcpy(to + i, text + i, 16);
      // 16 when the sixteen bytes hold none
      const std::size_t special = FirstMayBeSpecial16(text + i);
      if (special < std::min<std::size_t>(n - i, 16)) break;
    }
    if (i >= n) return to + n;
  }
  if (IsPlain({text, n})) {
    std::memcpy(to, text, n);
    return to + n;
  }
  read_as_rtf = true;
  return PutRtfPlainText(to, {text, n});
}

}  // namespace

void WriteRtfBlock(const TCharacterRecord& record, TTextSink& out) {
  const std::string_view bytes = record.Sheet.Bytes();
  // The shipped tables hold no byte above 127: a closed sheet's block goes as it is, without a
  // look at its bytes when the set it was rolled from holds none.
  if (record.Sheet.Closed() && (record.Sheet.KnownAscii() || !HasHighBytes(bytes))) {
    out.Write(record.Sheet.Block());
    return;
  }
  std::string block;
  block.reserve(bytes.size() + TSheet::kLineEnd.size());
  if (HasHighBytes(bytes)) {
    AppendRtfEscaped(block, bytes);
  } else {
    block += bytes;
  }
  block += TSheet::kLineEnd;
  out.Write(block);
}

std::string PlainTextBlock(const TCharacterRecord& record) {
  std::string text;
  AppendPlainTextBlock(text, record);
  return text;
}

void AppendPlainTextBlock(std::string& out, const TCharacterRecord& record) {
  bool read_as_rtf = false;
  out.resize(PutPlainTextBlock(out, out.size(), record, read_as_rtf));
}

std::size_t PutPlainTextBlock(std::string& room, std::size_t at, const TCharacterRecord& record,
                              bool& read_as_rtf) {
  const TSheet& sheet = record.Sheet;
  const std::string_view block = sheet.Block();
  // The text is no longer than the bytes and the empty line before them: a line end of seven
  // bytes gives one, so does a tab of five, and the RTF reading never lengthens a text. The
  // copies of sixteen bytes may write up to fifteen past the end.
  const std::size_t most = at + 1 + sheet.Bytes().size() + 16;
  if (room.size() < most) room.resize(most);
  char* p = room.data() + at;
  *p++ = '\n';
  int line = 0;
  for (const TSheetRun& run : sheet.Runs()) {
    // A run added before the first line stands on none, and hides the runs after it.
    if (run.Line >= sheet.Lines()) break;
    for (; line < run.Line; ++line) *p++ = '\n';
    *p = '\t';
    p += run.Tab ? 1 : 0;
    p = PutPlain(p, block, run, read_as_rtf);
  }
  for (; line < sheet.Lines(); ++line) *p++ = '\n';
  return static_cast<std::size_t>(p - room.data());
}

std::string TextBlock(const TCharacterRecord& record) {
  std::string text;
  AppendTextBlock(text, record);
  return text;
}

void AppendTextBlock(std::string& out, const TCharacterRecord& record) {
  out.resize(PutTextBlock(out, out.size(), record));
}

std::size_t PutTextBlock(std::string& room, std::size_t at, const TCharacterRecord& record) {
  bool read_as_rtf = false;
  const std::size_t end = PutPlainTextBlock(room, at, record, read_as_rtf);
  // Most blocks are ASCII and stay as they are: surely so when the set they were rolled from
  // holds no byte above 127 and no text was read as RTF (whose \'hh escapes may give one). The
  // others are converted from a copy.
  const std::string_view plain = std::string_view(room).substr(at, end - at);
  if ((record.Sheet.KnownAscii() && !read_as_rtf) || !HasHighBytes(plain)) return end;
  const std::string copy(plain);
  room.resize(at);
  AppendWindows1252AsUtf8(room, copy);
  return room.size();
}

std::string SeedText(const TCharacterRecord& record, std::string_view more) {
  std::string text = "Seed " + std::to_string(record.Seed);
  const TChoiceRecord& c = record.Choices;
  if (c.Race == 0 || c.Line == 0 || c.Position == 0) return text;
  text += " (--race " + std::to_string(c.Race) + " --classes " + std::to_string(c.Line) +
          " --level " + std::to_string(c.Position);
  if (record.Sex != TSex::kNone) {
    text += " --sex ";
    text += SexText(record.Sex);
  }
  if (record.Rules == TRules::kBook) text += " --rules book";
  if (!more.empty()) {
    text += ' ';
    text += more;
  }
  return text + ")";
}

std::vector<std::string> PlainLines(const TCharacterRecord& record) {
  // Cut from the whole text: a table text may hold a line break of its own.
  const std::string text = PlainTextBlock(record);
  std::vector<std::string> lines;
  lines.reserve(static_cast<std::size_t>(record.Sheet.Lines()));
  for (std::size_t start = text.find('\n') + 1, end; start < text.size(); start = end + 1) {
    end = text.find('\n', start);
    lines.emplace_back(text, start, end - start);
  }
  return lines;
}

std::vector<std::string> SpecialPurposeLabels(const TCharacterRecord& record) {
  std::vector<std::string> labels;
  for (const auto& item : record.Items) {
    if (!item.Sword || !item.Sword->HasPurpose) continue;
    labels.push_back(Trimmed(RtfToPlainText(record.Name)) + ": " +
                     Trimmed(RtfToPlainText(item.Name)));
  }
  return labels;
}

TStyledBlock StyledBlock(const TCharacterRecord& record) {
  const TSheet& sheet = record.Sheet;
  TStyledBlock block;
  TStyledRun run;
  run.Text = "\n";
  ForEachRun(
      sheet,
      [&](const TSheetRun& r) {
        if (r.Switched) {
          if (!run.Text.empty()) block.push_back(std::exchange(run, {}));
          run.Bold = r.Style == TRunStyle::kBold;
          run.Italic = r.Style == TRunStyle::kItalic;
        }
        AppendPlain(run.Text, sheet, r);
      },
      [&] { run.Text += '\n'; });
  block.push_back(std::move(run));
  return block;
}

}  // namespace vellicor
