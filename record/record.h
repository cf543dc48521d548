// The character as data: every figure of a character's block in a field of its own, and the
// block itself as lines of styled runs.
//
// A character is rolled whole into a record first (RollCharacter); every view of it is then
// rendered from the record alone (record/render.h): the RTF block, its plain text, the styled
// runs of the desktop view, JSON and Markdown (record/export.h). So the views always agree and
// nothing is rolled twice.
//
// Texts hold the bytes the sheet shows: Windows-1252, and a text from the tables may carry RTF
// control words. The writers of JSON and Markdown turn every text into UTF-8 plain text.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/rtf.h"
#include "engine/text.h"

namespace vellicor {

// A list of a record that keeps its elements past its size: a record rolled into again
// (RollCharacter into a record kept from the character before) hands them out anew with Next(),
// so that their strings and lists keep the room they grew even when a character before had more
// of them. Each element handed out must be set whole.
template <typename T>
class TList {
 public:
  using value_type = T;
  using iterator = typename std::vector<T>::iterator;
  using const_iterator = typename std::vector<T>::const_iterator;

  TList() = default;
  TList(std::initializer_list<T> items) : items_(items), size_(items_.size()) {}
  TList(std::vector<T> items)  // NOLINT(google-explicit-constructor)
      : items_(std::move(items)), size_(items_.size()) {}

  [[nodiscard]] iterator begin() { return items_.begin(); }
  [[nodiscard]] iterator end() { return items_.begin() + static_cast<std::ptrdiff_t>(size_); }
  [[nodiscard]] const_iterator begin() const { return items_.begin(); }
  [[nodiscard]] const_iterator end() const {
    return items_.begin() + static_cast<std::ptrdiff_t>(size_);
  }
  [[nodiscard]] std::size_t size() const { return size_; }
  [[nodiscard]] bool empty() const { return size_ == 0; }
  [[nodiscard]] T& operator[](std::size_t i) { return items_[i]; }
  [[nodiscard]] const T& operator[](std::size_t i) const { return items_[i]; }
  [[nodiscard]] T& front() { return items_.front(); }
  [[nodiscard]] const T& front() const { return items_.front(); }
  [[nodiscard]] T& back() { return items_[size_ - 1]; }
  [[nodiscard]] const T& back() const { return items_[size_ - 1]; }

  // Empties the list; the elements stay for Next.
  void clear() { size_ = 0; }
  // The next element, one kept from before when there is one.
  T& Next() {
    if (size_ == items_.size()) AddElement();
    return items_[size_++];
  }
  void push_back(T item) { Next() = std::move(item); }

  friend bool operator==(const TList& a, const TList& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }

 private:
  // Out of line: a list rolled into again seldom grows, and the growth of a vector is much code
  // for every place that takes an element.
  [[gnu::noinline]] void AddElement() { items_.emplace_back(); }

  std::vector<T> items_;
  std::size_t size_ = 0;
};

// Names listed as the sheet lists them: joined by ", " in one string, with where each ends. A
// list rolled into again keeps its room, and the sheet writes the line of them in one piece.
class TNameList {
 public:
  static constexpr std::string_view kBetween = ", ";

  // Hands out the names as views into the list, which stay valid until it changes.
  class const_iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = std::string_view;
    const_iterator() = default;
    const_iterator(const TNameList* list, std::size_t i) : list_(list), i_(i) {}
    std::string_view operator*() const { return (*list_)[i_]; }
    const_iterator& operator++() {
      ++i_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator before = *this;
      ++i_;
      return before;
    }
    friend bool operator==(const const_iterator& a, const const_iterator& b) {
      return a.i_ == b.i_;
    }

   private:
    const TNameList* list_ = nullptr;
    std::size_t i_ = 0;
  };

  TNameList() = default;
  TNameList(std::initializer_list<std::string_view> names) {
    for (const std::string_view name : names) push_back(name);
  }

  [[nodiscard]] std::size_t size() const { return ends_.size(); }
  [[nodiscard]] bool empty() const { return ends_.empty(); }
  [[nodiscard]] std::string_view operator[](std::size_t i) const {
    const std::size_t begin = i == 0 ? 0 : ends_[i - 1] + kBetween.size();
    return {bytes_.data() + begin, ends_[i] - begin};
  }
  [[nodiscard]] const_iterator begin() const { return {this, 0}; }
  [[nodiscard]] const_iterator end() const { return {this, size()}; }
  // The names joined by ", ": "A, B, B".
  [[nodiscard]] std::string_view Joined() const { return {bytes_.data(), size_}; }

  // Empties the list, keeping its room.
  void clear() {
    size_ = 0;
    ends_.clear();
  }
  void push_back(std::string_view name) {
    if (!ends_.empty()) Put(kBetween);
    Put(name);
    End();
  }
  // Adds a name given with the ", " that lists it after another before it (", Web"), as names
  // kept ready to be listed hold it: one copy. The first name of the list goes without it.
  void AddListed(std::string_view listed) {
    Put(ends_.empty() ? listed.substr(std::min(listed.size(), kBetween.size())) : listed);
    End();
  }
  // AddListed of a name in a buffer that can be read kPadding bytes past where any of its names
  // begin (the spell names kept at load): a name of up to kPadding bytes is copied in one
  // piece of that size, which saves the copy's branches on the varying length.
  static constexpr std::size_t kPadding = 32;
  void AddListedPadded(std::string_view listed) {
    const std::string_view name =
        ends_.empty() ? listed.substr(std::min(listed.size(), kBetween.size())) : listed;
    if (name.size() > kPadding) {
      AddListed(listed);
      return;
    }
    if (kPadding > bytes_.size() - size_) Grow(kPadding);
    std::memcpy(bytes_.data() + size_, name.data(), kPadding);
    size_ += name.size();
    End();
  }

  friend bool operator==(const TNameList& a, const TNameList& b) {
    return a.Joined() == b.Joined() && a.ends_ == b.ends_;
  }

 private:
  // A new list starts with room for a line of a few names, which most lines stay within.
  static constexpr std::size_t kFirstRoom = 128;
  static constexpr std::size_t kFirstNames = 8;

  // The bytes go into room kept from list to list, as a sheet's do.
  void Put(std::string_view text) {
    if (text.empty()) return;
    if (text.size() > bytes_.size() - size_) Grow(text.size());
    std::memcpy(bytes_.data() + size_, text.data(), text.size());
    size_ += text.size();
  }
  [[gnu::noinline]] void Grow(std::size_t more) {
    bytes_.resize(std::max({2 * bytes_.size(), size_ + more, kFirstRoom}));
  }
  // Ends the name whose bytes were put last.
  void End() {
    if (ends_.capacity() == 0) ends_.reserve(kFirstNames);
    ends_.push_back(static_cast<std::uint32_t>(size_));
  }

  std::string bytes_;  // the joined names are its first size_ bytes; the rest is room
  std::size_t size_ = 0;
  std::vector<std::uint32_t> ends_;  // the end of each name in bytes_
};

// A number with the name the sheet gives it: a race or an alignment.
struct TNamedRecord {
  int Number = 0;
  std::string Name;
};

// The character's sex, when a front asked for one; kNone otherwise (the sheet then says none).
enum class TSex : std::uint8_t { kNone, kFemale, kMale };

// "female", "male", or "" for kNone: the word the alignment line and the data carry.
constexpr std::string_view SexText(TSex sex) {
  return sex == TSex::kFemale ? "female" : sex == TSex::kMale ? "male" : "";
}

// One class of the character.
struct TClassRecord {
  std::uint8_t ClassNo = 0;  // 1..14
  std::string Name;          // from ABILITY.TBL table 115
  std::string Abbrev;        // as the header line shows it before the level
  std::uint8_t Level = 0;
  std::string Title;  // the level title
};

// One ability score and the adjustment figures the ability line shows in parentheses after it.
struct TScoreRecord {
  std::int8_t Score = 0;
  // e.g. "+1/+3" or "+5%/+10%"; empty when the line shows none. Two 16-bit figures with their
  // signs and marks fit in 15 characters.
  ShortString<15> Adjustment;
};

// The seven scores in the order of TAbilities: index 1 Str ... 7 Cms (index 0 unused), and
// exceptional strength.
struct TAbilitiesRecord {
  std::array<TScoreRecord, 8> Scores{};
  std::int8_t StrPercent = 0;  // 1..100 (shown "00"), 0 none
};

// The five saving throws in the order of the sheet: poison, petrification, wands, breath,
// spells.
using TSavesRecord = std::array<std::int8_t, 5>;

// The spells of one spell level.
struct TSpellLevelRecord {
  std::uint8_t Level = 0;
  TNameList Spells;  // in the order listed, repeats kept
};

// The spells of a spell scroll; caster type 0: the item is no scroll.
struct TScrollRecord {
  std::uint8_t CasterType = 0;  // 1 clerical, 2 druidical, 3 magical, 4 illusionist
  std::vector<TSpellLevelRecord> Levels;
};

// A primary ability (with its range) or an extraordinary power (with its uses per day).
struct TSwordPowerRecord {
  std::string Text;
  std::uint8_t Amount = 0;
};

// What an intelligent sword's line shows after its name.
struct TSwordRecord {
  std::uint8_t Intelligence = 0;
  std::uint8_t Ego = 0;
  TNamedRecord Alignment;
  std::string Communication;                 // e.g. "semi-empathic"; empty when the line shows none
  std::vector<std::string> Languages;        // as listed after "speaks "; empty when it lists none
  std::vector<TSwordPowerRecord> Abilities;  // ranges in inches
  std::vector<TSwordPowerRecord> Powers;     // uses per day
  bool HasPurpose = false;
  std::string Purpose;       // the special purpose
  std::string PurposePower;  // the special-purpose power
};

// Where a carried item is listed.
enum class TItemPlace : std::uint8_t { kCarried, kArmour, kShield };

// One carried magic item, in the order of the sheet.
struct TItemRecord {
  std::string Name;           // as the sheet shows it, with prefix, mark and charges
  std::uint8_t Category = 0;  // 1..8, the table 300 + category of MAGIC.TBL it was rolled on
  TItemPlace Place = TItemPlace::kCarried;
  bool Cursed = false;       // marked " *"
  std::int16_t Charges = 0;  // shown in parentheses when above 0
  TScrollRecord Scroll;
  std::optional<TSwordRecord> Sword;  // set for an intelligent sword
};

struct TPsionicsRecord {
  std::int16_t Strength = 0;  // attack/defense points
  std::string AttackModes;
  std::string DefenseModes;
  TNameList Devotions;  // in the order drawn
  TNameList Sciences;
};

struct TThiefSkillRecord {
  std::string_view Skill;  // the sheet's label (a static text): PP, OL, F/RT, MS, HS, HN, CW, RL
  std::int16_t Percent = 0;
};

struct TTurningRecord {
  std::string_view Undead;  // the sheet's label (a static text): Skl, Zom, ... SPE
  std::string Result;       // the table's text: a number, "T", "D" ...
};

// The spells memorised on one side of one class.
struct TSpellSectionRecord {
  std::uint8_t ClassNo = 0;
  bool Clerical = false;           // the clerical side of the class, else the magical side
  std::uint8_t CasterType = 0;     // 1 clerical, 2 druidical, 3 magical, 4 illusionist
  std::uint8_t FailureChance = 0;  // per cent, clerical side with a wisdom below 13; else 0
  TList<TSpellLevelRecord> Levels;
};

// What a front chose: the line of MULTICLS.TBL table 503 and the level position (0 unknown).
// RollCharacter leaves them to the front.
struct TChoiceRecord {
  int Race = 0;
  int Line = 0;
  int Position = 0;
};

// How a run of the sheet is set.
enum class TRunStyle : std::uint8_t { kPlain, kBold, kItalic };

// A stretch of one line of the sheet: the switch to its style when Switched, a tab when Tab,
// then its text. A run without Switched keeps the style before it; a switch may stand alone in
// an empty run (the name line closes the bold name before it opens the italic stretch, and the
// line after the items ends that stretch with a switch of its own).
struct TSheetRun {
  TRunStyle Style = TRunStyle::kPlain;
  bool Switched = false;
  bool Tab = false;
  std::uint16_t Line = 0;   // the line it stands on, from 0
  std::uint32_t Begin = 0;  // its text: the bytes Begin to End of TSheet::Bytes
  std::uint32_t End = 0;
};

// Copies n bytes. Most pieces of a line are a few bytes: two fixed-size copies that may overlap
// cost less than a call of memcpy.
[[gnu::always_inline]] inline void CopyBytes(char* to, const char* from, std::size_t n) {
  // A length known where the copy is inlined (a literal) needs no look at it.
  // The long copy comes after the fixed-size ones: first, it draws GCC's bounds warnings for
  // short pieces whose length is known where the copy is inlined.
  if (__builtin_constant_p(n)) {  // NOLINT(bugprone-branch-clone): the same call, known length
    std::memcpy(to, from, n);
  } else if (n >= 8 && n <= 16) {
    std::memcpy(to, from, 8);
    std::memcpy(to + n - 8, from + n - 8, 8);
  } else if (n >= 4 && n < 8) {
    std::memcpy(to, from, 4);
    std::memcpy(to + n - 4, from + n - 4, 4);
  } else if (n > 16) {
    std::memcpy(to, from, n);
  } else {
    for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
  }
}

// Counts the bytes of pieces put to it, or with At set writes them there, with no check of
// room: a line whose length was counted first is written in one piece (TSheet::Room).
struct TBytesOut {
  char* At = nullptr;
  std::size_t Size = 0;
  TBytesOut& operator+=(std::string_view text) {
    if (At != nullptr) CopyBytes(At + Size, text.data(), text.size());
    Size += text.size();
    return *this;
  }
};

// Sets a text of a record to `from` (not a part of it) in the room the text kept from the
// character before. A text no longer than the one it replaces is copied over it: the general
// assignment's checks and call of memcpy cost more than its bytes. A longer one is assigned,
// since growing the length in place costs as much again.
inline void SetText(std::string& to, std::string_view from) {
  const std::size_t n = from.size();
  if (n > to.size()) {
    to.assign(from);
    return;
  }
  CopyBytes(to.data(), from.data(), n);
  to.resize(n);
}

// The lines of a character's block as runs. Their texts are kept where the RTF block has them,
// between the switches, tabs and line ends that the runs stand for, so that a block is one
// string however many runs it has and is built by appending alone.
class TSheet {
 public:
  // The line end that each line begins with: the end of the line before it, or of the empty
  // line that parts a block from the one before.
  static constexpr std::string_view kLineEnd = "\\par \r\n";

  // The block as the document holds it but for the end of its last line: each line after the
  // line end before it.
  [[nodiscard]] std::string_view Bytes() const {
    return std::string_view(bytes_.data(), size_ - (closed_ ? kLineEnd.size() : 0));
  }
  // After Close: the block with the end of its last line, as the document holds it.
  [[nodiscard]] bool Closed() const { return closed_; }
  [[nodiscard]] std::string_view Block() const { return {bytes_.data(), size_}; }
  [[nodiscard]] const std::vector<TSheetRun>& Runs() const { return runs_; }
  // An empty line has no runs.
  [[nodiscard]] int Lines() const { return lines_; }
  [[nodiscard]] std::string_view TextOf(const TSheetRun& run) const {
    return Block().substr(run.Begin, run.End - run.Begin);
  }

  // True when every text the sheet can hold is known to be ASCII (it was rolled from a table
  // set without a byte above 127), so that the RTF needs no look for bytes to escape.
  void SetKnownAscii(bool ascii) { known_ascii_ = ascii; }
  [[nodiscard]] bool KnownAscii() const { return known_ascii_; }

  // Empties the sheet for the next block, keeping its room.
  void Clear() {
    size_ = 0;
    runs_.clear();
    lines_ = 0;
    closed_ = false;
  }
  // Ends the last line, so that the whole block can be handed over as it stands (Block). Only a
  // new line may follow (it begins with that end), or Clear.
  void Close() {
    if (closed_) return;
    Put(kLineEnd);
    closed_ = true;
  }
  // Room for a block of this many bytes and runs.
  void Reserve(std::size_t bytes, std::size_t runs) {
    if (bytes_.size() < bytes) bytes_.resize(bytes);
    runs_.reserve(runs);
  }
  // Starts a line.
  void AddLine() {
    if (closed_) {
      closed_ = false;  // the end of the last line begins this one
    } else {
      Put(kLineEnd);
    }
    ++lines_;
  }
  // Starts a run on the last line; its text may go on with Append.
  void AddRun(TRunStyle style, bool switched, bool tab, std::string_view text = {}) {
    if (switched) {
      Put(style == TRunStyle::kBold ? RtfBold : style == TRunStyle::kItalic ? RtfItalic : RtfPlain);
    }
    if (tab) Put(RtfTab);
    const auto at = static_cast<std::uint32_t>(size_);
    Put(text);
    runs_.push_back({style, switched, tab, static_cast<std::uint16_t>(lines_ - 1), at,
                     static_cast<std::uint32_t>(size_)});
  }
  // A line of one run.
  void AddLine(TRunStyle style, bool switched, bool tab, std::string_view text) {
    AddLine();
    AddRun(style, switched, tab, text);
  }
  // Appends to the text of the last run.
  void Append(std::string_view text) {
    Put(text);
    runs_.back().End = static_cast<std::uint32_t>(size_);
  }
  void Append(char c) {
    if (size_ == bytes_.size()) Grow(1);
    bytes_[size_++] = c;
    runs_.back().End = static_cast<std::uint32_t>(size_);
  }
  // The same, so that a sheet takes what a text takes (AppendNumber).
  TSheet& operator+=(std::string_view text) {
    Append(text);
    return *this;
  }
  TSheet& operator+=(char c) {
    Append(c);
    return *this;
  }
  // Room for n more bytes of the last run's text, to be written in place and kept with Extend:
  // a line whose length has a known bound is built where it stands, without a copy.
  [[nodiscard]] char* Room(std::size_t n) {
    if (n > bytes_.size() - size_) Grow(n);
    return bytes_.data() + size_;
  }
  // Keeps the first n bytes written into the Room.
  void Extend(std::size_t n) {
    size_ += n;
    EndRun();
  }
  // Where the next byte goes (TSheetText).
  [[nodiscard]] std::size_t Size() const { return size_; }
  // Drops the last n bytes of the last run's text; the caller keeps n within it.
  void DropBack(std::size_t n) {
    size_ -= n;
    runs_.back().End = static_cast<std::uint32_t>(size_);
  }

 private:
  friend class TSheetText;
  // The bytes go into room kept from block to block: an append is a copy, with no length
  // kept by the string itself. Inline, so that a piece of known length is copied as such.
  [[gnu::always_inline]] void Put(std::string_view text) {
    const std::size_t n = text.size();
    if (n > bytes_.size() - size_) Grow(n);
    CopyBytes(bytes_.data() + size_, text.data(), n);
    size_ += n;
  }
  [[gnu::noinline]] void Grow(std::size_t more) {
    bytes_.resize(std::max(2 * bytes_.size(), size_ + more));
  }
  void EndRun() { runs_.back().End = static_cast<std::uint32_t>(size_); }

  std::string bytes_;  // the block's bytes are its first size_; the rest is room
  std::size_t size_ = 0;
  std::vector<TSheetRun> runs_;
  int lines_ = 0;
  bool closed_ = false;
  bool known_ascii_ = false;
};

// The rules a character is rolled under: the classic procedure the documents have always
// followed, or book rules, the rule books' figures where the classic procedure simplifies them.
enum class TRules : std::uint8_t { kClassic, kBook };

// A text of at most `most` characters (255 as a Text) written straight into the last run of a
// sheet, cut as a Text is cut: a line written through it holds the bytes the line built as a
// Text first would have, without the copy.
// The run's end is set when it is done with.
class TSheetText {
 public:
  explicit TSheetText(TSheet& sheet, std::size_t most = 255)
      : sheet_(sheet), mark_(sheet.Size()), most_(most) {}
  ~TSheetText() { sheet_.EndRun(); }
  TSheetText(const TSheetText&) = delete;
  TSheetText& operator=(const TSheetText&) = delete;

  TSheetText& operator+=(std::string_view text) {
    const std::size_t room = most_ - size();
    sheet_.Put(std::string_view(text.data(), std::min(text.size(), room)));
    return *this;
  }
  TSheetText& operator+=(char c) {
    if (size() < most_) sheet_.Put(std::string_view(&c, 1));
    return *this;
  }
  // Drops the last n characters (all of them when n exceeds the length).
  void drop_back(std::size_t n) { sheet_.size_ -= std::min(n, size()); }
  [[nodiscard]] std::size_t size() const { return sheet_.Size() - mark_; }
  [[nodiscard]] bool empty() const { return size() == 0; }

 private:
  TSheet& sheet_;
  std::size_t mark_;
  std::size_t most_;
};

// One generated character.
struct TCharacterRecord {
  TChoiceRecord Choices;
  TRules Rules = TRules::kClassic;
  // The random source's state just before the character was rolled (RollCharacter sets it):
  // seeded with it, the same choices roll this character again.
  std::uint32_t Seed = 0;
  std::string Name;
  TSex Sex = TSex::kNone;
  TNamedRecord Race;
  TNamedRecord Alignment;
  TList<TClassRecord> Classes;
  std::int8_t ArmourClass = 0;
  std::int8_t ArmourClassNoShield = 0;
  std::int8_t ArmourType = 0;
  std::uint8_t Movement = 0;  // inches
  std::int8_t Thac0 = 0;
  std::uint16_t HitPoints = 0;
  TAbilitiesRecord Abilities;
  TSavesRecord Saves{};
  std::string Appearance;
  TList<std::string> Equipment;  // the mundane equipment, entry by entry
  TList<TItemRecord> Items;
  std::optional<TPsionicsRecord> Psionics;  // set for a psionic character
  TList<TThiefSkillRecord> ThiefSkills;
  // Book rules: the armour the thief skills work only out of (a multi-class thief in armour
  // its thief class may not wear); empty otherwise.
  std::string ThiefSkillsOnlyOutOf;
  TList<TTurningRecord> Turning;
  TList<TSpellSectionRecord> Spells;
  // The block's lines, without the empty line that opens it.
  TSheet Sheet;
};

}  // namespace vellicor
