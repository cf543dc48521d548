/*
 * Checks the texts of table fields that go into an RTF document, and words the messages about
 * them. CheckDocumentText passes a text through three checks, for braces, control bytes and
 * backslashes, which share no state and report straight to the context. Bytes that are not ASCII
 * take another path: they are noted in the context as texts come by, and ReportNonAscii later
 * turns the notes into one warning for a file, so it has to run after the texts are checked.
 * NumberThatGoesOn explains a number with a tail, and Shown makes odd bytes visible in the
 * messages.
 */
#include "check/texts.h"

#include <cstdio>
#include <utility>

#include "document/plaintext.h"
#include "engine/numbers.h"

namespace vellicor::check {

namespace {

bool IsDigit(char c, bool hex) {
  return (c >= '0' && c <= '9') || (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
}

// TAB and newline are let through, while a carriage return counts as a control byte.
bool IsControl(unsigned char c) { return (c < 0x20 && c != '\t' && c != '\n') || c == 0x7F; }

std::string Hex(unsigned char c) {
  // Two hexadecimal digits and the closing NUL take three bytes, so four are enough for the value
  // of a byte.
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
    // The lead byte tells how many bytes follow. C3 A9 is one lead and one follower and passes;
    // the single byte E9, which is how Windows-1252 writes é, fails before an ASCII letter because
    // what follows is not in 80 to BF.
    const int more = c >= 0xC2 && c <= 0xDF   ? 1
                     : c >= 0xE0 && c <= 0xEF ? 2
                     : c >= 0xF0 && c <= 0xF4 ? 3
                                              : -1;
    // i + more is the place of the sequence's last byte, so a sequence cut short by the end of the
    // text is refused before s[i + k] is read.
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
  // Letters end the word, so "\bin12" gives "\bin" without its number, and CarrierOf can look up
  // the bare word. CheckBackslash handles a backslash at the very end before it calls here.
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
    // The scan stops at the first "}" without a partner, while depth is -1. Without the break,
    // "}{" would come back to 0 and pass.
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
    // The first control byte ends the check, so a text gets at most one message from here.
    return;
  }
}

// What a control word does that carries something other than text into the document: data,
// an object, a picture, a link or a field (which becomes a live link), or a group that the word
// processor reads as data of its own. nullptr for the words that format text ("\b", "\par").
const char* CarrierOf(std::string_view word) {
  static constexpr std::pair<std::string_view, const char*> kCarriers[] = {
      {"*", "marks a group that the word processor reads as data of its own"},
      {"bin", "embeds binary data, as many bytes as its number gives"},
      {"field", "starts a field, which the word processor makes a live link or a computed text"},
      {"fldinst", "gives the instruction of a field, such as a live link"},
      {"fldrslt", "gives the result of a field"},
      {"datafield", "embeds the data of a field"},
      {"object", "embeds an object"},
      {"objdata", "embeds the data of an object"},
      {"objemb", "embeds an object"},
      {"objlink", "links an object from another file"},
      {"objautlink", "links an object from another file"},
      {"objclass", "names the program of an embedded object"},
      {"objname", "names an embedded object"},
      {"objocx", "embeds a control"},
      {"objhtml", "embeds an object"},
      {"objicemb", "embeds an object"},
      {"objpub", "embeds an object"},
      {"objsub", "embeds an object"},
      {"result", "gives the result of an embedded object"},
      {"pict", "embeds a picture"},
      {"shppict", "embeds a picture"},
      {"nonshppict", "embeds a picture"},
      {"shp", "embeds a drawing"},
      {"shpinst", "embeds a drawing"},
      {"do", "embeds a drawing"},
      {"template", "links a template from another file"},
      {"hl", "makes a link"},
      {"hlfr", "makes a link"},
      {"hlloc", "makes a link"},
      {"hlsrc", "makes a link"},
      {"rtf", "starts a document of its own"},
      {"fonttbl", "replaces the document's fonts"},
      {"colortbl", "replaces the document's colours"},
      {"stylesheet", "replaces the document's styles"},
      {"info", "replaces the document's information"},
  };
  // The word comes without its backslash and is compared whole and in lower case: "BIN" is found
  // as "bin", while "b" matches nothing in the list.
  std::string lower(word);
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  for (const auto& [name, what] : kCarriers) {
    if (lower == name) return what;
  }
  return nullptr;
}

// The backslashes of a text: a control word that carries data, objects or links into the
// document and a backslash at the end (which takes what the document writes next with it) are
// problems; the first other control word is a warning.
void CheckBackslash(TContext& ctx, TableFileId f, int line, int table, std::string_view text,
                    const std::string& what) {
  if (text.find('\\') == std::string_view::npos) return;  // most texts: nothing to say
  const std::string shown = what + " " + Quote(Shown(text));
  // The first ordinary control word is remembered while the scan goes on, because an error further
  // along takes the place of the warning. For "\b x\pict" the message is about \pict.
  std::size_t warn_at = std::string_view::npos;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') continue;
    if (i + 1 == text.size()) {
      ctx.Error(f, line, table,
                shown +
                    " ends in a backslash, which takes the next character that the document "
                    "writes with it (a brace that closes a group, or a backslash that starts a "
                    "command), so the document comes apart; write \"\\\\\" for a backslash");
      return;
    }
    // The second character has to be skipped: in "\\par" the second backslash would otherwise be
    // taken for the start of a command.
    if (text[i + 1] == '\\' || text[i + 1] == '{' || text[i + 1] == '}') {
      ++i;  // "\\", "\{" and "\}" write the character itself
      continue;
    }
    const std::string_view word = ControlWord(text, i);
    if (const char* carries = CarrierOf(word.substr(1))) {
      ctx.Error(f, line, table,
                shown + " holds the RTF control word " + Quote(word) + ", which " + carries +
                    ": a table text must not carry data, objects or links into the document; "
                    "delete it, or write \"\\\\\" for a backslash");
      return;
    }
    if (warn_at == std::string_view::npos) warn_at = i;
  }
  if (warn_at == std::string_view::npos) return;
  const std::string_view word = ControlWord(text, warn_at);
  if (word == "\\'") {
    // "\'hh" writes the character of code hh of the Windows-1252 code page.
    const std::string_view hex = text.substr(warn_at + 2, 2);
    if (hex.size() == 2 && IsDigit(hex[0], true) && IsDigit(hex[1], true)) {
      // Both digits have been tested, so stoi cannot fail here. For "\'e9" they give E9, which is
      // é in Windows-1252.
      const char code = static_cast<char>(std::stoi(std::string(hex), nullptr, 16));
      const std::string shows = IsControl(static_cast<unsigned char>(code))
                                    ? "a control byte"
                                    : Quote(Windows1252ToUtf8(std::string(1, code)));
      ctx.Warn(f, line, table,
               shown + " holds the RTF escape " + Quote(text.substr(warn_at, 4)) +
                   ", which the word processor shows as the character " +
                   Hex(static_cast<unsigned char>(code)) + " of the Windows-1252 code page, " +
                   shows +
                   "; leave it if that character is meant, or write \"\\\\\" for a "
                   "backslash");
      return;
    }
    ctx.Warn(f, line, table,
             shown +
                 " holds \"\\'\" without two hexadecimal digits after it: the word processor "
                 "takes the next two characters as the code of a character, so they are lost; "
                 "write \"\\\\\" for a backslash");
    return;
  }
  ctx.Warn(f, line, table,
           shown +
               " holds a backslash, which starts the RTF control "
               "word " +
               Quote(Shown(word)) +
               ": the word processor takes it as a command, so its letters are lost (and "
               "\"\\par\" ends the line); write \"\\\\\" for a backslash, or leave it if the "
               "control word is meant");
}

}  // namespace

std::optional<std::string> NumberThatGoesOn(std::string_view s) {
  // What follows walks along the parts of a number: blanks, a sign, "$" for hexadecimal, then
  // digits. It starts with the clean numbers out of the way, so a later step can take it that
  // something is wrong with the text.
  if (IsCleanNumber(s)) return std::nullopt;
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  const std::size_t start = i;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  const bool hex = i < s.size() && s[i] == '$';
  if (hex) ++i;
  const std::size_t digits = i;
  while (i < s.size() && IsDigit(s[i], hex)) ++i;
  if (i == digits) return std::nullopt;  // plainly not a number
  // The digits run to the end and yet the text was not clean, so its size is what is left to
  // report.
  if (i == s.size()) {
    return std::string("is larger than a number of the tables may be (2147483647, or $FFFFFFFF)");
  }
  const std::string_view rest = s.substr(i);
  std::string on;
  // "14 " ends in "a blank" and three blanks read as "3 blanks"; any other tail is quoted, so "1O"
  // shows the letter O with a hint that it may be meant as a 0.
  if (rest.find_first_not_of(' ') == std::string_view::npos) {
    on = rest.size() == 1 ? "a blank" : Str(static_cast<int>(rest.size())) + " blanks";
  } else {
    on = Quote(Shown(rest));
    if (rest[0] == 'O' || rest[0] == 'o') on += " (a letter O for the digit 0?)";
  }
  return "starts as the number " + std::string(s.substr(start, i - start)) + " but goes on with " +
         on;
}

std::string Shown(std::string_view text) {
  std::string s;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    // Newline is named here because IsControl lets it pass, and it would break the message into
    // two lines. An ESC byte becomes <1B>; a TAB and bytes from 80 up stay as they are.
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
  // The three checks do not depend on each other, so one text may get a message from each of them.
  CheckBraces(ctx, f, line, table, text, what);
  CheckControlBytes(ctx, f, line, table, text, what);
  CheckBackslash(ctx, f, line, table, text, what);
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      ctx.NoteNonAscii(f, line, table, text);
      // One note for the text is enough, however many such bytes it holds.
      break;
    }
  }
}

void ReportNonAscii(TContext& ctx) {
  for (int i = 0; i < kTableFileCount; ++i) {
    const auto f = static_cast<TableFileId>(i);
    const TContext::TNonAscii& n = ctx.NonAscii(f);
    if (n.Lines.empty()) continue;
    std::string bytes;
    // Bytes are listed in the order of the text, repeats included. An é saved as UTF-8 is listed
    // as "C3 A9", and the message shows it as Ã©, the way Windows-1252 reads those two bytes.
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
    // Files without noted lines were skipped at the top of the loop, so begin() has a line to
    // point at.
    ctx.Warn(f, *n.Lines.begin(), n.Table, message);
  }
}

}  // namespace vellicor::check
