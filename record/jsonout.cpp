#include "record/jsonout.h"

#include <array>

#include "document/plaintext.h"

namespace vellicor {

namespace {

// What a byte of a string needs: nothing (0), an escape or a conversion to UTF-8 (kJson), or,
// in a text of the sheet, a look for control words (kRtf).
constexpr std::uint8_t kJson = 1;
constexpr std::uint8_t kRtf = 2;
constexpr auto kClass = [] {
  std::array<std::uint8_t, 256> cls{};
  for (int c = 0; c < 0x20; ++c) cls[c] = kJson;
  for (int c = 0x80; c < 0x100; ++c) cls[c] = kJson;
  cls['"'] = kJson;
  cls['\\'] = kJson | kRtf;
  cls['\r'] = kJson | kRtf;
  cls['\n'] = kJson | kRtf;
  cls['{'] = kRtf;
  cls['}'] = kRtf;
  return cls;
}();

// A comma, a line end and the blanks of the deepest line; a separator is a part of it.
constexpr std::size_t kMaxBlanks = 126;
constexpr auto kSeparator = [] {
  std::array<char, kMaxBlanks + 2> s{};
  s[0] = ',';
  s[1] = '\n';
  for (std::size_t i = 2; i < s.size(); ++i) s[i] = ' ';
  return s;
}();

}  // namespace

void TJsonOut::Open(char bracket, bool array) {
  Separate();
  out_ += bracket;
  if (array) {
    arrays_ |= std::uint64_t{1} << depth_;
  } else {
    arrays_ &= ~(std::uint64_t{1} << depth_);
  }
  ++depth_;
  empty_ = true;
}

void TJsonOut::End() {
  --depth_;
  if (!empty_) NewLine();
  out_ += (arrays_ >> depth_) & 1 ? ']' : '}';
  empty_ = false;
}

TJsonOut& TJsonOut::Key(std::string_view key) {
  Separate();
  out_ += '"';
  out_ += key;
  out_ += indent_ < 0 ? std::string_view("\":") : std::string_view("\": ");
  after_key_ = true;
  return *this;
}

void TJsonOut::Separate() {
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (depth_ == 0) return;
  const bool first = empty_;
  empty_ = false;
  if (indent_ < 0) {
    if (!first) out_ += ',';
    return;
  }
  std::size_t blanks = static_cast<std::size_t>(margin_ + depth_ * indent_);
  const std::size_t extra = blanks > kMaxBlanks ? blanks - kMaxBlanks : 0;
  blanks -= extra;
  out_.append(kSeparator.data() + (first ? 1 : 0), blanks + (first ? 1 : 2));
  out_.append(extra, ' ');
}

void TJsonOut::NewLine() {
  if (indent_ < 0) return;
  const std::size_t blanks = static_cast<std::size_t>(margin_ + depth_ * indent_);
  const std::size_t shown = blanks > kMaxBlanks ? kMaxBlanks : blanks;
  out_.append(kSeparator.data() + 1, shown + 1);
  out_.append(blanks - shown, ' ');
}

void TJsonOut::Text(std::string_view sheet_text) {
  Separate();
  out_ += '"';
  // The bytes up to the first that may begin a control word are plain text as they stand.
  std::size_t i = 0;
  while (i < sheet_text.size() && (kClass[static_cast<unsigned char>(sheet_text[i])] & kRtf) == 0)
    ++i;
  AppendEscaped(sheet_text.substr(0, i));
  if (i < sheet_text.size()) {
    std::string plain;
    AppendRtfPlainText(plain, sheet_text.substr(i));
    AppendEscaped(plain);
  }
  out_ += '"';
}

void TJsonOut::Ascii(std::string_view text) {
  Separate();
  out_ += '"';
  AppendEscaped(text);
  out_ += '"';
}

void TJsonOut::LinePiece(std::string_view plain) {
  while (true) {
    if (!in_line_) {
      Separate();
      out_ += '"';
      in_line_ = true;
    }
    const std::size_t end = plain.find('\n');
    if (end == std::string_view::npos) {
      AppendEscaped(plain);
      return;
    }
    AppendEscaped(plain.substr(0, end));
    out_ += '"';
    in_line_ = false;
    plain.remove_prefix(end + 1);
    if (plain.empty()) return;
  }
}

void TJsonOut::LineEnd() {
  if (!in_line_) {
    Separate();
    out_ += '"';
  }
  out_ += '"';
  in_line_ = false;
}

void TJsonOut::AppendEscaped(std::string_view plain) {
  static constexpr char kHex[] = "0123456789abcdef";
  const char* p = plain.data();
  const char* const end = p + plain.size();
  while (true) {
    const char* const run = p;
    while (p != end && (kClass[static_cast<unsigned char>(*p)] & kJson) == 0) ++p;
    out_.append(run, static_cast<std::size_t>(p - run));
    if (p == end) return;
    const auto c = static_cast<unsigned char>(*p);
    if (c >= 0x80) {
      const char* const high = p;
      while (p != end && static_cast<unsigned char>(*p) >= 0x80) ++p;
      AppendWindows1252AsUtf8(out_, std::string_view(high, static_cast<std::size_t>(p - high)));
      continue;
    }
    ++p;
    switch (c) {
      case '"':
        out_ += "\\\"";
        break;
      case '\\':
        out_ += "\\\\";
        break;
      case '\b':
        out_ += "\\b";
        break;
      case '\f':
        out_ += "\\f";
        break;
      case '\n':
        out_ += "\\n";
        break;
      case '\r':
        out_ += "\\r";
        break;
      case '\t':
        out_ += "\\t";
        break;
      default: {
        const char escape[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0x0F]};
        out_.append(escape, sizeof escape);
      }
    }
  }
}

}  // namespace vellicor
