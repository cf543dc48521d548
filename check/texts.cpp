/*
 * Finds what is wrong with the text of a table field and words it for the person who edits the
 * table. One part explains why a text that begins like a number was not read as one. The other
 * goes through a text bound for the RTF document and reports braces, control bytes and
 * backslashes, at most one message of each kind for a text. Bytes above 0x7F are merely noted in
 * the TContext at that point; ReportNonAscii turns the notes into one warning for a file, so it
 * has to run after the last CheckDocumentText.
 */
#include "check/texts.h"

#include <cstdio>

#include "document/plaintext.h"
#include "engine/numbers.h"

namespace vellicor::check {

namespace {

bool IsDigit(char c, bool hex) {
  return (c >= '0' && c <= '9') || (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
}

// Tab and newline are let through, but a carriage return counts as a control byte. Bytes from 0x80
// up do not; CheckDocumentText notes those separately.
bool IsControl(unsigned char c) { return (c < 0x20 && c != '\t' && c != '\n') || c == 0x7F; }

// The unsigned parameter matters: a plain char holding 0xE9 may be negative, and the conversion
// brings it back to 233, printed as "E9". The buffer has room for two digits and the closing NUL.
std::string Hex(unsigned char c) {
  char buf[4];
  std::snprintf(buf, sizeof buf, "%02X", c);
  return buf;
}

// The bytes of a text that are not ASCII form UTF-8 sequences, and there is at least one.
bool LooksLikeUtf8(std::string_view s) {
  bool any = false;
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    // The first byte tells how many must follow. One that cannot start a sequence, such as 0x80 to
    // 0xC1, gives -1.
    const int more = c >= 0xC2 && c <= 0xDF   ? 1
                     : c >= 0xE0 && c <= 0xEF ? 2
                     : c >= 0xF0 && c <= 0xF4 ? 3
                                              : -1;
    // i + more is the index of the sequence's last byte. C3 A9 passes with i = 0, more = 1 and
    // size 2; a lone E9, as Windows-1252 writes it, wants two more bytes and fails.
    if (more < 0 || i + static_cast<std::size_t>(more) >= s.size()) return false;
    for (int k = 1; k <= more; ++k) {
      const auto d = static_cast<unsigned char>(s[i + k]);
      if (d < 0x80 || d > 0xBF) return false;
    }
    i += static_cast<std::size_t>(more) + 1;
    any = true;
  }
  return any;
}

// The RTF control word or symbol that a backslash at `at` starts: "\par", "\slash", "\~".
std::string_view ControlWord(std::string_view s, std::size_t at) {
  std::size_t end = at + 1;
  while (end < s.size() && ((s[end] >= 'a' && s[end] <= 'z') || (s[end] >= 'A' && s[end] <= 'Z'))) {
    ++end;
  }
  if (end == at + 1 && end < s.size()) ++end;  // a control symbol: one character
  return s.substr(at, end - at);
}

void CheckBraces(TContext& ctx, TableFileId f, int line, int table, std::string_view text,
                 const std::string& what) {
  int depth = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      ++i;  // an escaped character, "\{" and "\}" among them, opens and closes nothing
      continue;
    }
    if (text[i] == '{') ++depth;
    // Stopping at the first unmatched "}" keeps depth at -1, which also selects the wording below.
    // Without the break "}{" would come back to 0 and pass as balanced.
    if (text[i] == '}' && --depth < 0) break;
  }
  if (depth == 0) return;
  ctx.Error(f, line, table,
            what + " " + Quote(Shown(text)) + " has " +
                (depth < 0 ? "a \"}\" with no \"{\" before it" : "a \"{\" that no \"}\" closes") +
                ": in the document a brace opens or closes a group, and one that does not pair "
                "up makes the whole document unreadable; write \"\\{\" or \"\\}\" for a brace in "
                "the text");
}

void CheckControlBytes(TContext& ctx, TableFileId f, int line, int table, std::string_view text,
                       const std::string& what) {
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (!IsControl(c)) continue;
    const char* name = c == 0 ? " (NUL)" : c == 0x1B ? " (ESC)" : c == 0x7F ? " (DEL)" : "";
    ctx.Error(f, line, table,
              what + " " + Quote(Shown(text)) + " holds the control byte " + Hex(c) + name +
                  ", which goes into the document as it is and breaks it; delete it");
    return;
  }
}

void CheckBackslash(TContext& ctx, TableFileId f, int line, int table, std::string_view text,
                    const std::string& what) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') continue;
    // The escaped character is stepped over too, so the second of two backslashes is not taken for
    // the start of a control word. A backslash that ends the text has no partner and falls through
    // to the warning.
    if (i + 1 < text.size() && (text[i + 1] == '\\' || text[i + 1] == '{' || text[i + 1] == '}')) {
      ++i;  // "\\", "\{" and "\}" write the character itself
      continue;
    }
    ctx.Warn(f, line, table,
             what + " " + Quote(Shown(text)) +
                 " holds a backslash, which starts the RTF control "
                 "word " +
                 Quote(Shown(ControlWord(text, i))) +
                 ": the word processor takes it as a command, so its letters are lost (and "
                 "\"\\par\" ends the line); write \"\\\\\" for a backslash, or leave it if the "
                 "control word is meant");
    return;
  }
}

}  // namespace

std::optional<std::string> NumberThatGoesOn(std::string_view s) {
  // Clean numbers leave here, which is why a text whose digits run right to its end is reported
  // below as too large.
  if (IsCleanNumber(s)) return std::nullopt;
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  // The message quotes from here, after the leading blanks but with the sign and "$", so "-14x" is
  // said to start as the number -14.
  const std::size_t start = i;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  const bool hex = i < s.size() && s[i] == '$';
  if (hex) ++i;
  const std::size_t digits = i;
  while (i < s.size() && IsDigit(s[i], hex)) ++i;
  if (i == digits) return std::nullopt;  // plainly not a number
  if (i == s.size()) {
    return std::string("is larger than a number of the tables may be (2147483647, or $FFFFFFFF)");
  }
  const std::string_view rest = s.substr(i);
  std::string on;
  if (rest.find_first_not_of(' ') == std::string_view::npos) {
    on = rest.size() == 1 ? "a blank" : Str(static_cast<int>(rest.size())) + " blanks";
  } else {
    on = Quote(Shown(rest));
    // For "1O" the digits stop at index 1 and rest is "O", which brings the hint about the letter
    // typed for a zero.
    if (rest[0] == 'O' || rest[0] == 'o') on += " (a letter O for the digit 0?)";
  }
  return "starts as the number " + std::string(s.substr(start, i - start)) + " but goes on with " +
         on;
}

// A newline is shown as <0A>, while a tab stays as it is. Bytes from 0x80 up also stay, and
// ReportNonAscii relies on that when it converts the result to UTF-8.
std::string Shown(std::string_view text) {
  std::string s;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (IsControl(c) || c == '\n') {
      s.append("<").append(Hex(c)).append(">");
    } else {
      s += ch;
    }
  }
  return s;
}

void CheckDocumentText(TContext& ctx, TableFileId f, int line, int table, std::string_view text,
                       const std::string& what) {
  CheckBraces(ctx, f, line, table, text, what);
  CheckControlBytes(ctx, f, line, table, text, what);
  CheckBackslash(ctx, f, line, table, text, what);
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      ctx.NoteNonAscii(f, line, table, text);
      // The whole text was handed over, so a second such byte in it has nothing to add.
      break;
    }
  }
}

void ReportNonAscii(TContext& ctx) {
  for (int i = 0; i < kTableFileCount; ++i) {
    const auto f = static_cast<TableFileId>(i);
    const TContext::TNonAscii& n = ctx.NonAscii(f);
    // Besides skipping files with nothing to report, this makes it valid to dereference
    // Lines.begin() below.
    if (n.Lines.empty()) continue;
    std::string bytes;
    for (const char c : n.Text) {
      if (static_cast<unsigned char>(c) < 0x80) continue;
      if (!bytes.empty()) bytes += ' ';
      bytes += Hex(c);
    }
    const std::string name = kTableFileNames[f];
    std::string message = "the text " + Quote(Shown(n.Text)) + " holds bytes that are not ASCII (" +
                          bytes +
                          "): the document declares the Windows-1252 code page, where they show "
                          "as " +
                          Quote(Windows1252ToUtf8(Shown(n.Text)));
    // The guess picks the advice: a text that reads as UTF-8 gets the full conversion command with
    // the file's name, another text a general hint.
    if (LooksLikeUtf8(n.Text)) {
      message +=
          "; they look like UTF-8, so convert the file from UTF-8 to Windows-1252, for "
          "example with: iconv -f UTF-8 -t WINDOWS-1252 " +
          name + " > converted.TBL";
    } else {
      message +=
          "; a file saved as UTF-8 must be converted to Windows-1252 first (iconv -f "
          "UTF-8 -t WINDOWS-1252)";
    }
    const int lines = static_cast<int>(n.Lines.size());
    if (lines > 1) message += " (" + Str(lines) + " lines of the file hold such bytes)";
    ctx.Warn(f, *n.Lines.begin(), n.Table, message);
  }
}

}  // namespace vellicor::check
