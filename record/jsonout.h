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

// All on one line (JSON Lines) or one member or element a line. A writer of each is a type of
// its own, so that a separator takes no look at the layout. kShortLines is indented with every
// line within one separator piece (LinesFit): its depth is checked as a container opens,
// not at each of the many more lines.
enum class TJsonLayout : std::uint8_t { kOneLine, kIndented, kShortLines };

template <TJsonLayout kLayout>
class TJsonOut {
 public:
  // The longest separator put in one piece: a comma, a line end and blanks.
  static constexpr std::size_t kMaxSeparator = 32;
  // What closes a key: its quote, the colon and a blank (the blank left out on one line).
  static constexpr char kKeyEnd[3] = {'"', ':', ' '};
  // Whether each line of a document `depth` containers deep fits in one separator piece, so
  // that a kShortLines writer may write it.
  static constexpr bool LinesFit(int indent, int margin, int depth) {
    return static_cast<std::size_t>(margin) + 1 +
               static_cast<std::size_t>(indent) * static_cast<std::size_t>(depth) <=
           kMaxSeparator;
  }

  // indent: the blanks a level when indented; each line after the first begins with margin
  // more blanks. Both are not used on one line.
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

  // An object or an array as the next value, up to its EndObject or EndArray.
  void Object() { Open('{'); }
  void Array() { Open('['); }
  void EndObject() { Close('}'); }
  void EndArray() { Close(']'); }

  // The key of the next value of an object: a name that needs no escape.
  // Inline, so that the copy of the name is one of known size.
  template <std::size_t N>
  [[gnu::always_inline]] TJsonOut& Key(const char (&key)[N]) {
    p_ = PutKey(key, kMaxScalar);
    after_key_ = true;
    return *this;
  }
  // Key(key).Text(sheet_text), with one look for the room of both.
  template <std::size_t N>
  [[gnu::always_inline]] void KeyText(const char (&key)[N], std::string_view sheet_text) {
    PutText(PutKey(key, sheet_text.size() + 2), sheet_text);
  }
  TJsonOut& Key(std::string_view key) { return Key(key.data(), key.size()); }

  void Null() { Put("null"); }
  void Bool(bool b) { b ? Put("true") : Put("false"); }
  // Inline, so that after a key its room and separator take no look.
  [[gnu::always_inline]] void Number(std::int64_t n) {
    char* const p = Begin(kMaxScalar);
    // Most numbers of a character have one or two digits: both written from a table of digit
    // pairs, the first kept only for two.
    if (n >= 0 && n < 100) [[likely]] {
      const auto u = static_cast<unsigned>(n);
      const unsigned one = (u - 10) >> 31;  // u < 10, with no branch
      std::memcpy(p, kDigitPairs + std::size_t{2} * u + one, 2);
      p_ = p + 2 - one;
      return;
    }
    p_ = LongNumber(p, n);
  }
  // A number that a front may not know: null for 0.
  void NumberOrNull(std::int64_t n) { n == 0 ? Null() : Number(n); }
  // A text of the sheet: its control words taken out, in UTF-8 (SheetTextToUtf8). Its room
  // and separator are made inline, so that after a key they take no look.
  void Text(std::string_view sheet_text) {
    const std::size_t n = sheet_text.size();
    Room(kMaxSeparator + 1 + n + 2);
    PutText(BeginInRoom(n + 2), sheet_text);
  }
  // A text the sheet may leave out: null when it is empty.
  void TextOrNull(std::string_view sheet_text) { sheet_text.empty() ? Null() : Text(sheet_text); }
  // A plain text in ASCII (a label of the program), escaped alone.
  void Ascii(std::string_view text) {
    const std::size_t n = text.size();
    Room(kMaxSeparator + 1 + n + 2);
    PutAscii(BeginInRoom(n + 2), text);
  }

  // The lines of a text of the sheet as an array's strings, given in pieces: each line begins
  // with LineBegin and ends at LineEnd, and a line break of a piece ends one line and begins
  // the next. A piece is a text of the sheet (LineText) or plain text already (LinePiece).
  // A line is open from its begin to its end, so that a piece takes no look whether it is.
  void LineBegin() {
    char* const p = Begin(1);
    *p = '"';
    p_ = p + 1;
  }
  void LineText(std::string_view sheet_text);
  void LinePiece(std::string_view plain);
  // LinePiece("\t"), the most common piece, with no scan.
  void LineTab() {
    Room(2);
    std::memcpy(p_, "\\t", 2);
    p_ += 2;
  }
  void LineEnd() {
    Room(1);
    *p_ = '"';
    ++p_;
  }

 private:
  static constexpr bool kIndentedLayout = kLayout != TJsonLayout::kOneLine;
  // The longest value a key makes room for: a number, or the start of a string or container.
  static constexpr std::size_t kMaxScalar = 24;

  // Room for n more bytes at the cursor.
  void Room(std::size_t n) {
    if (static_cast<std::size_t>(end_ - p_) < n) Grow(n);
  }
  void Grow(std::size_t n);

  template <std::size_t N>
  void Put(const char (&text)[N]) {
    char* const p = Begin(N);
    std::memcpy(p, text, N - 1);
    p_ = p + N - 1;
  }
  // The separator and the key, with room for them and a value of up to `value` bytes; returns
  // where the value goes.
  template <std::size_t N>
  [[gnu::always_inline]] char* PutKey(const char (&key)[N], std::size_t value) {
    Room(kMaxSeparator + 1 + N + 3 + value);
    char* const p = Separate(p_, 1 + N + 3 + value);
    *p = '"';
    std::memcpy(p + 1, key, N - 1);
    std::memcpy(p + N, kKeyEnd, 3);
    return p + N + kColon;
  }
  TJsonOut& Key(const char* key, std::size_t size) {
    Room(kMaxSeparator + 1 + size + 3 + kMaxScalar);
    char* const p = Separate(p_, 1 + size + 3 + kMaxScalar);
    *p = '"';
    std::memcpy(p + 1, key, size);
    std::memcpy(p + 1 + size, kKeyEnd, 3);
    p_ = p + 1 + size + kColon;
    after_key_ = true;
    return *this;
  }
  void Open(char bracket) {
    char* const p = Begin(1);
    *p = bracket;
    p_ = p + 1;
    ++depth_;
    if constexpr (kIndentedLayout) line_ += static_cast<std::size_t>(indent_);
    // Deeper than the caller said: the lines would not fit their piece.
    if constexpr (kLayout == TJsonLayout::kShortLines) {
      if (line_ > kMaxSeparator) [[unlikely]]
        TooDeep();
    }
    empty_ = true;
  }
  void Close(char bracket) {
    --depth_;
    if constexpr (kIndentedLayout) line_ -= static_cast<std::size_t>(indent_);
    Room(kMaxSeparator + 1);
    char* p = p_;
    if (!empty_) p = NewLine(p, 1);
    *p = bracket;
    p_ = p + 1;
    empty_ = false;
  }
  // Before a value of at most n bytes (n <= kMaxScalar), its room and its separator; right
  // after a key neither, as the key made room for it. Returns where the value goes.
  char* Begin(std::size_t n) {
    if (after_key_) {
      after_key_ = false;
      return p_;
    }
    Room(kMaxSeparator + 1 + n);
    return depth_ == 0 ? p_ : Separate(p_, n);
  }
  // The same for a value of n bytes whose room, and a separator's, is made already.
  char* BeginInRoom(std::size_t n) {
    if (after_key_) {
      after_key_ = false;
      return p_;
    }
    return depth_ == 0 ? p_ : Separate(p_, n);
  }
  // The comma after the value before, if there is one, and the line of the next, from p
  // (within a container); returns where the next goes. Needs room for kMaxSeparator + 1 bytes
  // and the `rest` that follows. Written whole and kept in part, with no branch on the pieces.
  [[gnu::always_inline]] char* Separate(char* p, std::size_t rest) {
    const bool first = empty_;
    *p = ',';
    p += first ? 0 : 1;
    empty_ = false;
    return NewLine(p, rest);
  }
  // A line end and the blanks of the depth from p, when indented; returns where it ends.
  [[gnu::always_inline]] char* NewLine(char* p, std::size_t rest) {
    if constexpr (kLayout == TJsonLayout::kOneLine) return p;
    const std::size_t line = line_;
    if constexpr (kLayout == TJsonLayout::kIndented) {
      if (line > kMaxSeparator) return LongNewLine(p, rest);
    }
    std::memcpy(p, kLine.data(), kMaxSeparator);  // in one piece of fixed size; the rest is left
    return p + line;
  }
  // A number of more digits or below 0 at p; returns where it ends.
  [[gnu::noinline]] static char* LongNumber(char* p, std::int64_t n) {
    return std::to_chars(p, p + kMaxScalar, n).ptr;
  }
  // A line longer than a piece, with room for it and the rest.
  [[gnu::cold]] char* LongNewLine(char* p, std::size_t rest);
  [[gnu::cold]] [[gnu::noinline]] [[noreturn]] static void TooDeep();
  // Text and Ascii from p on, with room for them made.
  void PutText(char* p, std::string_view sheet_text);
  void PutAscii(char* p, std::string_view text);
  // Text, Ascii and LineText from the cursor on, for texts that may need an escape or hold
  // control words: apart, so that the clean texts take no frame of their own.
  [[gnu::cold]] [[gnu::noinline]] void EscapedText(std::string_view sheet_text);
  [[gnu::cold]] [[gnu::noinline]] void EscapedAscii(std::string_view text);
  [[gnu::cold]] [[gnu::noinline]] void EscapedLineText(std::string_view sheet_text);
  // Puts the characters of a plain Windows-1252 string escaped and in UTF-8, up to the first
  // byte that may begin a control word if kStopAtRtf; returns how many bytes it took.
  template <bool kStopAtRtf>
  std::size_t PutEscaped(std::string_view plain);

  // The end of a key: '"', ':' and, when indented, a blank.
  static constexpr std::size_t kColon = kIndentedLayout ? 3 : 2;
  static constexpr char kDigitPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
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
  // The bytes of a new line at the depth, its line end and blanks, when indented.
  std::size_t line_;
  bool empty_ = true;  // the innermost container holds nothing yet
  bool after_key_ = false;
  bool keep_size_ = false;  // out_ stays as long as its room
};

}  // namespace vellicor
