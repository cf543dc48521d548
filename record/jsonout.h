// A JSON writer that appends to one buffer as it goes, with no tree in between: values in the
// order they are written, laid out as nlohmann's dump lays them out (indented: one member or
// element a line, `indent` blanks a level, "key": value; compact: no blank at all), so that the
// documents stay what they were when a tree was built and dumped.
#pragma once

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

namespace vellicor {

class TJsonOut {
 public:
  // indent < 0: all on one line. Each line after the first begins with margin more blanks.
  TJsonOut(std::string& out, int indent, int margin = 0)
      : out_(out), indent_(indent), margin_(margin) {}

  // An object or an array as the next value, up to its End.
  void Object() { Open('{', false); }
  void Array() { Open('[', true); }
  void End();
  // The key of the next value of an object: a name that needs no escape.
  TJsonOut& Key(std::string_view key);

  void Null() { Raw("null"); }
  void Bool(bool b) { Raw(b ? std::string_view("true") : std::string_view("false")); }
  void Number(std::int64_t n) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    Raw(std::string_view(digits, static_cast<std::size_t>(end - digits)));
  }
  // A number that a front may not know: null for 0.
  void NumberOrNull(std::int64_t n) { n == 0 ? Null() : Number(n); }
  // A text of the sheet: its control words taken out, in UTF-8 (SheetTextToUtf8).
  void Text(std::string_view sheet_text);
  // A text the sheet may leave out: null when it is empty.
  void TextOrNull(std::string_view sheet_text) { sheet_text.empty() ? Null() : Text(sheet_text); }
  // A plain text in ASCII (a label of the program), escaped alone.
  void Ascii(std::string_view text);

  // The lines of a plain Windows-1252 text as an array's strings, one a "\n", given in pieces:
  // a line ends at each "\n" of a piece and at each LineEnd.
  void LinePiece(std::string_view plain);
  void LineEnd();

 private:
  void Open(char bracket, bool array);
  // Before a value: the comma after the one before and its line, but right after a key.
  void Separate();
  void NewLine();
  void Raw(std::string_view text) {
    Separate();
    out_ += text;
  }
  // The characters of a string, plain Windows-1252 bytes, escaped and in UTF-8.
  void AppendEscaped(std::string_view plain);

  std::string& out_;
  int indent_;
  int margin_;
  int depth_ = 0;
  std::uint64_t arrays_ = 0;  // bit d: the container at depth d + 1 is an array
  bool empty_ = true;         // the innermost container holds nothing yet
  bool after_key_ = false;
  bool in_line_ = false;  // a string of LinePiece is open
};

}  // namespace vellicor
