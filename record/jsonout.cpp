#include "record/jsonout.h"

#include <algorithm>
#include <stdexcept>

#include "document/plaintext.h"
#include "record/bytescan.h"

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

// A character's JSON is seldom longer, on one line or indented.
constexpr std::size_t kCompactRoom = 4096;
constexpr std::size_t kIndentedRoom = 8192;

// Eight bytes at a time, in a word: whether one of them may need an escape (a byte below 20,
// from 80, '"' or '\\') or, when rtf, may begin a control word ('{' or '}' beside those).
bool MayNeedCare(std::uint64_t v, bool rtf) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  const auto zero_bytes = [](std::uint64_t x) { return (x - kOnes) & ~x; };
  std::uint64_t seen = v | ((v - 0x20 * kOnes) & ~v) | zero_bytes(v ^ ('"' * kOnes)) |
                       zero_bytes(v ^ ('\\' * kOnes));
  if (rtf) seen |= zero_bytes(v ^ ('{' * kOnes)) | zero_bytes(v ^ ('}' * kOnes));
  return (seen & 0x8080808080808080ULL) != 0;
}

// The same for sixteen bytes (AnyOf16, and a signed byte below 20 is one below 20 or one from
// 80).
[[gnu::always_inline]] inline bool MayNeedCare(TBytes16 v, bool rtf) {
  TBytes16 seen = (v < 0x20) | (v == '"') | (v == '\\');
  if (rtf) seen |= (v == '{') | (v == '}');
  std::uint64_t halves[2];
  std::memcpy(halves, &seen, sizeof halves);
  return (halves[0] | halves[1]) != 0;
}

bool MayNeedCare16(const char* bytes, bool rtf) {
  TBytes16 v;
  std::memcpy(&v, bytes, sizeof v);
  return MayNeedCare(v, rtf);
}

// Copies the n bytes at from to `to` as they stand and tells whether none of them may need
// care (MayNeedCare16, with the look for control words in a text of the sheet); when one may,
// what it wrote is to be written again. Most texts of a
// character are clean: they take one look at all their bytes, in words that may overlap and
// never reach beyond either end, and no branch on what the bytes are.
template <bool kSheetText>
[[gnu::always_inline]] inline bool PutIfClean(char* to, const char* from, std::size_t n) {
  if (n >= 16) {
    bool care = false;
    for (std::size_t i = 0; i + 16 < n; i += 16) {
      care |= MayNeedCare16(from + i, kSheetText);
      std::memcpy(to + i, from + i, 16);
    }
    care |= MayNeedCare16(from + n - 16, kSheetText);
    std::memcpy(to + n - 16, from + n - 16, 16);
    return !care;
  }
  // Two words of 8 (or of 4, each twice) that cover the bytes between them.
  if (n >= 8) {
    std::uint64_t words[2];
    std::memcpy(&words[0], from, 8);
    std::memcpy(&words[1], from + n - 8, 8);
    std::memcpy(to, &words[0], 8);
    std::memcpy(to + n - 8, &words[1], 8);
    TBytes16 v;
    std::memcpy(&v, words, sizeof v);
    return !MayNeedCare(v, kSheetText);
  }
  if (n >= 4) {
    std::uint32_t words[4];
    std::memcpy(&words[0], from, 4);
    std::memcpy(&words[1], from + n - 4, 4);
    std::memcpy(to, &words[0], 4);
    std::memcpy(to + n - 4, &words[1], 4);
    words[2] = words[0];
    words[3] = words[1];
    TBytes16 v;
    std::memcpy(&v, words, sizeof v);
    return !MayNeedCare(v, kSheetText);
  }
  if (n == 0) return true;
  // One to three bytes: the first, the middle and the last cover them.
  const char first = from[0];
  const char middle = from[n / 2];
  const char last = from[n - 1];
  to[0] = first;
  to[n / 2] = middle;
  to[n - 1] = last;
  constexpr std::uint8_t kStop = kSheetText ? kJson | kRtf : kJson;
  return ((kClass[static_cast<unsigned char>(first)] | kClass[static_cast<unsigned char>(middle)] |
           kClass[static_cast<unsigned char>(last)]) &
          kStop) == 0;
}

}  // namespace

template <TJsonLayout kLayout>
TJsonOut<kLayout>::TJsonOut(std::string& out, int indent, int margin)
    : out_(out), indent_(indent), line_(static_cast<std::size_t>(margin) + 1) {
  const std::size_t start = out_.size();
  out_.resize(start + (kLayout == TJsonLayout::kOneLine ? kCompactRoom : kIndentedRoom));
  p_ = out_.data() + start;
  end_ = out_.data() + out_.size();
}

template <TJsonLayout kLayout>
TJsonOut<kLayout>::TJsonOut(std::string& out, std::size_t at, int indent, int margin)
    : out_(out), indent_(indent), line_(static_cast<std::size_t>(margin) + 1), keep_size_(true) {
  const std::size_t room = kLayout == TJsonLayout::kOneLine ? kCompactRoom : kIndentedRoom;
  if (out_.size() < at + room) out_.resize(at + room);
  p_ = out_.data() + at;
  end_ = out_.data() + out_.size();
}

template <TJsonLayout kLayout>
TJsonOut<kLayout>::~TJsonOut() {
  if (!keep_size_) out_.resize(Used());
}

template <TJsonLayout kLayout>
void TJsonOut<kLayout>::Grow(std::size_t n) {
  const auto used = Used();
  out_.resize(std::max(out_.size() * 2, used + n));
  p_ = out_.data() + used;
  end_ = out_.data() + out_.size();
}

template <TJsonLayout kLayout>
char* TJsonOut<kLayout>::LongNewLine(char* p, std::size_t rest) {
  p_ = p;
  Room(line_ + rest);
  p = p_;
  *p = '\n';
  std::memset(p + 1, ' ', line_ - 1);
  return p + line_;
}

template <TJsonLayout kLayout>
void TJsonOut<kLayout>::TooDeep() {
  throw std::logic_error("JSON nested deeper than its writer was made for");
}

template <TJsonLayout kLayout>
template <bool kStopAtRtf>
std::size_t TJsonOut<kLayout>::PutEscaped(std::string_view plain) {
  static constexpr char kHex[] = "0123456789abcdef";
  constexpr std::uint8_t kStop = kStopAtRtf ? kJson | kRtf : kJson;
  const char* p = plain.data();
  const char* const end = p + plain.size();
  while (true) {
    // Room for the rest as it stands and for 16 bytes more: the clean bytes go over in words
    // as they are scanned, and one escape fits in what is left.
    Room(static_cast<std::size_t>(end - p) + 16);
    const char* const run = p;
    while (end - p >= 16 && !MayNeedCare16(p, kStopAtRtf)) {
      std::memcpy(p_, p, 16);
      p += 16;
      p_ += 16;
    }
    // The last bytes of a clean run in one word that ends with the text and may reach back
    // over bytes already copied as they stand (when the run is that long).
    if (end - run >= 16) {
      if (end - p < 16 && !MayNeedCare16(end - 16, kStopAtRtf)) {
        std::memcpy(p_ - (16 - (end - p)), end - 16, 16);
        p_ += end - p;
        return plain.size();
      }
    } else if (end - run >= 8) {
      std::uint64_t v;
      std::memcpy(&v, p, 8);
      if (!MayNeedCare(v, kStopAtRtf)) {
        std::memcpy(p_, &v, 8);
        p += 8;
        p_ += 8;
        std::memcpy(&v, end - 8, 8);
        if (!MayNeedCare(v, kStopAtRtf)) {
          std::memcpy(p_ - (8 - (end - p)), &v, 8);
          p_ += end - p;
          return plain.size();
        }
      }
    }
    while (p != end && (kClass[static_cast<unsigned char>(*p)] & kStop) == 0) *p_++ = *p++;
    if (p == end) return plain.size();
    const auto c = static_cast<unsigned char>(*p);
    if (kStopAtRtf && (kClass[c] & kRtf) != 0) return static_cast<std::size_t>(p - plain.data());
    ++p;
    switch (c) {
      case '"':
        std::memcpy(p_, "\\\"", 2);
        p_ += 2;
        break;
      case '\\':
        std::memcpy(p_, "\\\\", 2);
        p_ += 2;
        break;
      case '\b':
        std::memcpy(p_, "\\b", 2);
        p_ += 2;
        break;
      case '\f':
        std::memcpy(p_, "\\f", 2);
        p_ += 2;
        break;
      case '\n':
        std::memcpy(p_, "\\n", 2);
        p_ += 2;
        break;
      case '\r':
        std::memcpy(p_, "\\r", 2);
        p_ += 2;
        break;
      case '\t':
        std::memcpy(p_, "\\t", 2);
        p_ += 2;
        break;
      default:
        if (c >= 0x80) {
          p_ = PutWindows1252AsUtf8(p_, static_cast<char>(c));
        } else {
          const char escape[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0x0F]};
          std::memcpy(p_, escape, sizeof escape);
          p_ += sizeof escape;
        }
    }
  }
}

template <TJsonLayout kLayout>
void TJsonOut<kLayout>::PutText(char* p, std::string_view sheet_text) {
  const std::size_t n = sheet_text.size();
  *p = '"';
  if (PutIfClean<true>(p + 1, sheet_text.data(), n)) [[likely]] {
    p[n + 1] = '"';
    p_ = p + n + 2;
    return;
  }
  p_ = p + 1;
  EscapedText(sheet_text);
}

template <TJsonLayout kLayout>
void TJsonOut<kLayout>::EscapedText(std::string_view sheet_text) {
  // The bytes up to the first that may begin a control word are plain text as they stand.
  const std::size_t plain = PutEscaped<true>(sheet_text);
  if (plain < sheet_text.size()) {
    std::string rest;
    AppendRtfPlainText(rest, sheet_text.substr(plain));
    PutEscaped<false>(rest);
  }
  Room(1);
  *p_++ = '"';
}

template <TJsonLayout kLayout>
void TJsonOut<kLayout>::PutAscii(char* p, std::string_view text) {
  const std::size_t n = text.size();
  *p = '"';
  if (PutIfClean<false>(p + 1, text.data(), n)) [[likely]] {
    p[n + 1] = '"';
    p_ = p + n + 2;
    return;
  }
  p_ = p + 1;
  EscapedAscii(text);
}

template <TJsonLayout kLayout>
void TJsonOut<kLayout>::EscapedAscii(std::string_view text) {
  PutEscaped<false>(text);
  Room(1);
  *p_++ = '"';
}

template <TJsonLayout kLayout>
void TJsonOut<kLayout>::LineText(std::string_view sheet_text) {
  const std::size_t n = sheet_text.size();
  Room(n);
  if (PutIfClean<true>(p_, sheet_text.data(), n)) [[likely]] {
    p_ += n;
    return;
  }
  EscapedLineText(sheet_text);
}

template <TJsonLayout kLayout>
void TJsonOut<kLayout>::EscapedLineText(std::string_view sheet_text) {
  const std::size_t plain = PutEscaped<true>(sheet_text);
  if (plain < sheet_text.size()) {
    std::string rest;
    AppendRtfPlainText(rest, sheet_text.substr(plain));
    LinePiece(rest);
  }
}

template <TJsonLayout kLayout>
void TJsonOut<kLayout>::LinePiece(std::string_view plain) {
  for (std::size_t end; (end = plain.find('\n')) != std::string_view::npos;) {
    PutEscaped<false>(plain.substr(0, end));
    LineEnd();
    LineBegin();
    plain.remove_prefix(end + 1);
  }
  PutEscaped<false>(plain);
}

template class TJsonOut<TJsonLayout::kOneLine>;
template class TJsonOut<TJsonLayout::kIndented>;
template class TJsonOut<TJsonLayout::kShortLines>;

}  // namespace vellicor
