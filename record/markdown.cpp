#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <string>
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

// The index of the first of the 16 bytes at bytes that may need care (FirstSet16): one of
// kMarked or a line break, or another byte that the tests below take in and a sheet seldom
// holds ('=', '^', '{', '}', '@', DEL and a few control bytes, not the tab). The caller copies
// those as they are.
[[gnu::always_inline]] inline std::size_t FirstMayNeedCare16(const char* bytes) {
  TUBytes16 v;
  std::memcpy(&v, bytes, sizeof v);
  // With bit 5 set, bytes fall together in pairs, so that fewer tests cover them: the line
  // break on '*', "[\\]^_" on "{|}~" and DEL, '@' on '`'.
  const TUBytes16 w = v | 0x20;
  return FirstSet16(Within16(w, '{', 5) | Within16(w, '<', 3) | (w == '*') | (w == '#') |
                    (w == '&') | (w == '`'));
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Writes into room made ahead in a string, through a cursor, and gives back what it did not use
// when done: a character's section is some sixty short lines, and an append for each piece cost
// more than the bytes.
class TMarkdownOut {
 public:
  // Writes from byte at of out on. With keep_size, out stays as long as its room (Used tells
  // where the section ends), so that a buffer kept for the next character needs no fresh room,
  // which costs a fill of its every byte; else it ends where the section does.
  TMarkdownOut(std::string& out, std::size_t at, bool keep_size)
      : out_(out), at_(at), keep_size_(keep_size) {}
  ~TMarkdownOut() {
    if (!keep_size_) out_.resize(Used());
  }
  TMarkdownOut(const TMarkdownOut&) = delete;
  TMarkdownOut& operator=(const TMarkdownOut&) = delete;

  std::size_t Used() const {
    return p_ == nullptr ? at_ : static_cast<std::size_t>(p_ - out_.data());
  }
  // Room for n more bytes at the cursor.
  void Room(std::size_t n) {
    if (static_cast<std::size_t>(end_ - p_) < n) Grow(n);
  }
  template <std::size_t N>
  void Put(const char (&text)[N]) {
    std::memcpy(p_, text, N - 1);
    p_ += N - 1;
  }
  void Put(char c) { *p_++ = c; }

  // Puts a text as Markdown shows it literally: the characters of kMarked are escaped, and so
  // is what would make the line a block of its own (a list item, a heading underline, a
  // numbered item). It ends at the first line break from p or at end; returns where it ended.
  // Needs room for twice the bytes it takes and 16 more (a clean word goes over whole). With
  // kPadded the text ends in a line break and 16 bytes past end may be read, so that it goes
  // sixteen bytes at a time to its end, without a look at how far that is.
  template <bool kPadded>
  const char* PutEscaped(const char* p, const char* end);

 private:
  void Grow(std::size_t n) {
    const std::size_t used = Used();
    if (out_.size() < used + n) out_.resize(std::max(out_.size() * 2, used + n));
    p_ = out_.data() + used;
    end_ = out_.data() + out_.size();
  }

  std::string& out_;
  std::size_t at_;  // where the first room is made
  bool keep_size_;
  char* p_ = nullptr;
  char* end_ = nullptr;
};

template <bool kPadded>
[[gnu::always_inline]] inline const char* TMarkdownOut::PutEscaped(const char* p, const char* end) {
  if (p == end) return p;
  // The cursor in a local: the compiler cannot keep a member in a register across the stores
  // of bytes, which may write anywhere.
  char* o = p_;
  if (*p == '+' || *p == '-' || *p == '=') {
    *o++ = '\\';
    *o++ = *p++;
  } else if (IsDigit(*p)) {
    while (p != end && IsDigit(*p)) *o++ = *p++;
    if (p != end && (*p == '.' || *p == ')')) {
      *o++ = '\\';
      *o++ = *p++;
    }
  }
  while (true) {
    // Sixteen bytes at a time while they lie within the text, or always when padded, as the
    // line break stops the cursor before end: a word goes over whole, and the cursor moves up
    // to its first byte that may need care.
    while (kPadded || end - p >= 16) {
      const std::size_t clean = FirstMayNeedCare16(p);
      std::memcpy(o, p, 16);
      o += clean;
      p += clean;
      if (clean < 16) break;
    }
    if (!kPadded && end - p < 16) {
      while (p != end && *p != '\n' && !kMarked[static_cast<unsigned char>(*p)]) *o++ = *p++;
    }
    if (p == end || *p == '\n') break;
    const char c = *p++;
    if (!kMarked[static_cast<unsigned char>(c)]) {
      *o++ = c;  // a byte the word's ranges took in
      continue;
    }
    if (c != '&' || (p != end && (*p == '#' || std::isalpha(static_cast<unsigned char>(*p))))) {
      *o++ = '\\';
    }
    *o++ = c;
  }
  p_ = o;
  return p;
}

const char* SkipBlanks(const char* p, const char* end) {
  while (p != end && (*p == '\t' || *p == ' ')) ++p;
  return p;
}

}  // namespace

std::string CharacterMarkdown(const TCharacterRecord& record) {
  std::string md;
  AppendCharacterMarkdown(md, record);
  return md;
}

namespace {

// The bytes that keep a text of the sheet from being its own UTF-8 plain text: those that RTF
// treats apart, and those above 127.
constexpr auto kNotPlainAscii = [] {
  std::array<bool, 256> not_plain{};
  for (const unsigned char c : std::string_view("{}\\\r\n")) not_plain[c] = true;
  for (int c = 0x80; c < 0x100; ++c) not_plain[c] = true;
  return not_plain;
}();

bool IsPlainAscii(std::string_view text) {
  bool not_plain = false;  // no early end: a name is short, and the loop's end is foreseen
  for (const char c : text) not_plain |= kNotPlainAscii[static_cast<unsigned char>(c)];
  return !not_plain;
}

void PutMarkdown(TMarkdownOut& out, const TCharacterRecord& record) {
  // Most names are their own plain text in UTF-8, and need no copy.
  std::string converted;
  std::string_view name = record.Name;
  if (!IsPlainAscii(name)) {
    converted = SheetTextToUtf8(record.Name);
    name = converted;
  }
  // The sheet's lines in UTF-8, one "\n" after each, in room kept for the next character.
  thread_local std::string room;
  // It ends in a line break; 16 bytes of room after it let the lines be read padded.
  const std::size_t block_size = PutTextBlock(room, 0, record);
  if (room.size() < block_size + 16) room.resize(block_size + 16);
  const std::string_view block(room.data(), block_size);
  // Most sections fit in this; a line makes room for itself when not.
  out.Room(2 * (name.size() + block.size()) + 512);
  out.Put("## ");
  // A line break in the name stays as it is.
  const char* const name_end = name.data() + name.size();
  for (const char* p = out.PutEscaped<false>(SkipBlanks(name.data(), name_end), name_end);
       p != name_end;) {
    out.Put(*p++);
    out.Room(2 * static_cast<std::size_t>(name_end - p) + 32);
    p = out.PutEscaped<false>(p, name_end);
  }
  out.Put("\n\n");
  if (record.Rules == TRules::kBook) {
    out.Room(32);
    out.Put("*Rolled under book rules.*\n\n");
  }
  const char* p = block.data();
  const char* const end = p + block.size();
  if (p != end) ++p;  // the empty line that opens the block
  bool in_list = false;
  for (bool first = true; p != end; first = false) {
    // A line puts at most twice its bytes, a list's end and its own marks.
    out.Room(2 * static_cast<std::size_t>(end - p) + 32);
    // List entries begin with a TAB; so does the first line, before the name.
    const bool entry = !first && *p == '\t';
    p = SkipBlanks(p, end);
    const bool empty = p == end || *p == '\n';
    if (empty || !entry) {
      if (in_list) out.Put('\n');
      in_list = false;
    }
    if (!empty) {
      if (entry) out.Put("- ");
      p = out.PutEscaped<true>(p, end);
      if (entry) {
        out.Put('\n');
        in_list = true;
      } else {
        out.Put("\n\n");
      }
    }
    if (p != end) ++p;  // the line's end
  }
  if (in_list) {
    out.Room(1);
    out.Put('\n');
  }
}

}  // namespace

void AppendCharacterMarkdown(std::string& md, const TCharacterRecord& record) {
  TMarkdownOut out(md, md.size(), false);
  PutMarkdown(out, record);
}

std::size_t PutCharacterMarkdown(std::string& room, std::size_t at,
                                 const TCharacterRecord& record) {
  TMarkdownOut out(room, at, true);
  PutMarkdown(out, record);
  return out.Used();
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
