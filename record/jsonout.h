// A JSON writer that appends to one buffer as it goes, with no tree in between: values in the
// order they are written, laid out as nlohmann's dump lays them out (indented: one member or
// element a line, `indent` blanks a level, "key": value; compact: no blank at all), so that the
// documents stay what they were when a tree was built and dumped.
//
// It writes through a cursor into room it makes at the end of the buffer, a few bytes of
// fixed size at a time, and gives the room it did not use back when it is destroyed: a
// character's JSON is some hundred small pieces, and a string append for each cost more than
// rolling the character.
#pragma once

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace vellicor {

class TJsonOut {
 public:
  // indent < 0: all on one line. Each line after the first begins with margin more blanks.
  TJsonOut(std::string& out, int indent, int margin = 0);
  // Writes from byte at of out on, using the bytes of out beyond as room, and leaves out as
  // long as it is when destroyed (Used tells where the JSON ends): a buffer kept for the next
  // character then needs no fresh room, which costs a fill of its every byte.
  TJsonOut(std::string& out, std::size_t at, int indent, int margin);
  ~TJsonOut();
  // The length of out up to the cursor.
  std::size_t Used() const { return static_cast<std::size_t>(p_ - out_.data()); }
  TJsonOut(const TJsonOut&) = delete;
  TJsonOut& operator=(const TJsonOut&) = delete;

  // An object or an array as the next value, up to its End.
  void Object() { Open('{', false); }
  void Array() { Open('[', true); }
  void End() {
    --depth_;
    blanks_ -= indent_;
    Room(kMaxSeparator + 1);
    if (!empty_) NewLine();
    *p_++ = (arrays_ >> depth_) & 1 ? ']' : '}';
    empty_ = false;
  }

  // The key of the next value of an object: a name that needs no escape.
  // Inline, so that the copy of the name is one of known size.
  template <std::size_t N>
  __attribute__((always_inline)) TJsonOut& Key(const char (&key)[N]) {
    Room(kMaxSeparator + 1 + N + 3 + kMaxScalar);
    Separate();
    *p_++ = '"';
    std::memcpy(p_, key, N - 1);
    p_ += N - 1;
    std::memcpy(p_, "\": ", 3);
    p_ += indent_ < 0 ? 2 : 3;
    after_key_ = true;
    return *this;
  }
  TJsonOut& Key(std::string_view key) { return Key(key.data(), key.size()); }

  void Null() { Put("null"); }
  void Bool(bool b) { b ? Put("true") : Put("false"); }
  void Number(std::int64_t n) {
    Begin(24);
    // Most numbers of a character have one or two digits.
    if (n >= 0 && n < 100) {
      const auto u = static_cast<unsigned>(n);
      if (u < 10) {
        *p_++ = static_cast<char>('0' + u);
      } else {
        p_[0] = static_cast<char>('0' + u / 10);
        p_[1] = static_cast<char>('0' + u % 10);
        p_ += 2;
      }
      return;
    }
    p_ = std::to_chars(p_, p_ + 24, n).ptr;
  }
  // A number that a front may not know: null for 0.
  void NumberOrNull(std::int64_t n) { n == 0 ? Null() : Number(n); }
  // A text of the sheet: its control words taken out, in UTF-8 (SheetTextToUtf8).
  void Text(std::string_view sheet_text);
  // A text the sheet may leave out: null when it is empty.
  void TextOrNull(std::string_view sheet_text) { sheet_text.empty() ? Null() : Text(sheet_text); }
  // A plain text in ASCII (a label of the program), escaped alone.
  void Ascii(std::string_view text);

  // The lines of a text of the sheet as an array's strings, given in pieces: a line ends at each
  // line break of a piece and at each LineEnd. A piece is a text of the sheet (LineText) or
  // plain text already (LinePiece).
  void LineText(std::string_view sheet_text);
  void LinePiece(std::string_view plain);
  // LinePiece("\t"), the most common piece, with no scan.
  void LineTab() {
    OpenLine();
    Room(2);
    std::memcpy(p_, "\\t", 2);
    p_ += 2;
  }
  void LineEnd() {
    OpenLine();
    Room(1);
    *p_++ = '"';
    in_line_ = false;
  }

 private:
  // The longest separator put in one piece: a comma, a line end and blanks.
  static constexpr std::size_t kMaxSeparator = 32;
  // The longest value a key makes room for: a number, or the start of a string or container.
  static constexpr std::size_t kMaxScalar = 24;

  // Room for n more bytes at the cursor.
  void Room(std::size_t n) {
    if (static_cast<std::size_t>(end_ - p_) < n) Grow(n);
  }
  void Grow(std::size_t n);

  template <std::size_t N>
  void Put(const char (&text)[N]) {
    Begin(N);
    std::memcpy(p_, text, N - 1);
    p_ += N - 1;
  }
  TJsonOut& Key(const char* key, std::size_t size) {
    Room(kMaxSeparator + 1 + size + 3 + kMaxScalar);
    Separate();
    *p_++ = '"';
    std::memcpy(p_, key, size);
    p_ += size;
    std::memcpy(p_, "\": ", 3);
    p_ += indent_ < 0 ? 2 : 3;
    after_key_ = true;
    return *this;
  }
  void Open(char bracket, bool array) {
    Begin(1);
    *p_++ = bracket;
    arrays_ = (arrays_ & ~(std::uint64_t{1} << depth_)) | (std::uint64_t{array} << depth_);
    ++depth_;
    blanks_ += indent_;
    empty_ = true;
  }
  // Before a value of at most n bytes (n <= kMaxScalar), its room and its separator; right
  // after a key neither, as the key made room for it.
  void Begin(std::size_t n) {
    if (after_key_) {
      after_key_ = false;
      return;
    }
    Room(kMaxSeparator + 1 + n);
    Separate();
  }
  // The comma after the value before and its line. Needs room for kMaxSeparator + 1 bytes.
  [[gnu::always_inline]] void Separate() {
    if (depth_ == 0) return;
    if (!empty_) *p_++ = ',';
    empty_ = false;
    NewLine();
  }
  // A line end and the blanks of the depth, when indented.
  [[gnu::always_inline]] void NewLine() {
    if (indent_ < 0) return;
    const auto blanks = static_cast<std::size_t>(blanks_);
    if (blanks + 1 > kMaxSeparator) {
      LongNewLine(blanks);
      return;
    }
    std::memcpy(p_, kLine.data(),
                kMaxSeparator);  // in one piece of fixed size; the rest is not kept
    p_ += blanks + 1;
  }
  void LongNewLine(std::size_t blanks);
  void OpenLine() {
    if (in_line_) return;
    Begin(1);
    *p_++ = '"';
    in_line_ = true;
  }
  // Puts the characters of a plain Windows-1252 string escaped and in UTF-8, up to the first
  // byte that may begin a control word if kStopAtRtf; returns how many bytes it took.
  template <bool kStopAtRtf>
  std::size_t PutEscaped(std::string_view plain);

  static constexpr auto kLine = [] {
    std::array<char, kMaxSeparator> line{};
    line.fill(' ');
    line[0] = '\n';
    return line;
  }();

  std::string& out_;
  char* p_;    // the cursor, in out_
  char* end_;  // the end of the room
  int indent_;
  int depth_ = 0;
  int blanks_;  // of a line at the depth
  // Bit d: the container at depth d + 1 is an array (a character nests 7 deep).
  std::uint64_t arrays_ = 0;
  bool empty_ = true;  // the innermost container holds nothing yet
  bool after_key_ = false;
  bool in_line_ = false;    // a string of LinePiece is open
  bool keep_size_ = false;  // out_ stays as long as its room
};

}  // namespace vellicor
