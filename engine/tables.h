// Table files and the four ways of reading them.
//
// A table file is read whole into memory as its list of lines. A table starts at a header line
// "<N>..."; its rows are "label TAB threshold TAB result...", and a lookup takes the first row
// whose threshold reaches the key or roll. Results are the text after a row's second TAB, so
// field 1 of a result is the row's third TAB-separated field.
//
// The table data are trusted by the rules, but never blindly: every search stops at the end of
// the line list, and data that break what a lookup relies on raise TableDataError.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/dice.h"
#include "engine/text.h"

namespace vellicor {

// One stored line of a table file, as a view of the loaded file: its text without the line
// end, at most 127 characters. Valid while the file is loaded.
class TLineView {
 public:
  constexpr TLineView() = default;
  constexpr explicit TLineView(std::string_view text) : text_(text) {}

  [[nodiscard]] constexpr std::string_view view() const { return text_; }
  [[nodiscard]] constexpr std::size_t size() const { return text_.size(); }
  [[nodiscard]] constexpr bool empty() const { return text_.empty(); }
  [[nodiscard]] constexpr const char* data() const { return text_.data(); }
  [[nodiscard]] constexpr char operator[](std::size_t i) const { return text_[i]; }
  [[nodiscard]] std::string str() const { return std::string(text_); }
  [[nodiscard]] constexpr bool starts_with(std::string_view prefix) const {
    return text_.starts_with(prefix);
  }
  // A text reads as the bytes it holds wherever a std::string_view is taken.
  // NOLINTNEXTLINE(google-explicit-constructor)
  constexpr operator std::string_view() const { return text_; }

  friend constexpr bool operator==(TLineView a, std::string_view b) { return a.text_ == b; }
  friend std::ostream& operator<<(std::ostream& os, TLineView line) { return os << line.text_; }

 private:
  std::string_view text_;
};

class TRow;

// One loaded table file: its lines in file order, and what was worked out from them once at
// load (the fields of every line that holds a TAB, the first header line of every table number,
// where each table's rows begin and end).
//
// Each line is kept as one record, the records back to back: a line without a TAB as its length
// byte and its text; a line with T TABs as 0x80 | T, where each of its T + 1 parts ends (the
// TABs, then its length), the parts read with the number rule (two bytes each, unaligned), and
// its text. A line costs one byte beyond its text, and a line with TABs 3 T + 4 bytes. Where a
// record begins is kept for every kBlock-th line; the records between are stepped over.
//
// The limits of this layout: a line holds at most 127 characters (longer ones are cut as they
// are read), so a part's end fits a byte; records are placed by 32-bit offsets, far more than a
// file within kTableFileLimit needs (at most 4.5 bytes a byte of file, for lines of one TAB);
// a step keeps its line as 16 bits above the table's header, so a table's rows are found at load
// within 65,535 lines of it, and a longer table is read row by row. The steps and key-to-row
// tables are kept only while the whole stays within three times the file's size (or 1 MiB above
// the lines, for a small file); the lines alone take about twice a file of rows of a few fields,
// and more for lines made mostly of TABs.
class TTableFile {
 public:
  // What a line is, as a row.
  struct RowInfo {
    std::int16_t Threshold = 0;    // TextToInt of the text between the first two TABs
    std::uint8_t ResultStart = 0;  // position after the second TAB
    bool IsRow = false;            // the line has at least two TABs
    bool IsEnd = false;            // the line begins with "[END]"
    std::uint8_t FirstTab = 0;     // position of the first TAB, or the length of the line
    std::uint8_t TabCount = 0;     // the number of TABs in the line
  };

  // The file's name as given to LoadTableFile, for messages.
  [[nodiscard]] const std::string& Name() const { return name_; }
  [[nodiscard]] bool Empty() const { return line_count_ == 0; }
  [[nodiscard]] int LineCount() const { return line_count_; }
  // Line i, 0-based (line 0 is the file's first line).
  [[nodiscard]] TLineView Line(int i) const;
  [[nodiscard]] RowInfo Row(int i) const;
  // Field k of line i, counted from the start of the line as GetField counts it.
  [[nodiscard]] std::string_view LineField(int i, int k) const;
  // The same read with the number rule (read once, at load).
  [[nodiscard]] std::int16_t LineInt(int i, int k) const;
  // The 0-based index of the header line of a table, or -1 when the file has no such table.
  [[nodiscard]] int FindHeader(std::int16_t table) const;
  // The table numbers of the file's header lines, in file order, each once (the first header).
  [[nodiscard]] std::vector<std::int16_t> TableNumbers() const;

  // Fills the table file from the bytes of a file (used by LoadTableFile; tests use it directly).
  void LoadFromBytes(std::string name, std::string_view bytes);
  // True when a line of the file holds a byte above 127 (a letter of Windows-1252).
  [[nodiscard]] bool HasHighBytes() const { return high_bytes_; }
  // A number that each load gives the file, never the same twice in a process (0: never
  // loaded): what is worked out from a file elsewhere knows by it which load it belongs to.
  [[nodiscard]] std::uint64_t LoadSerial() const { return serial_; }
  void Clear();

  // The bytes of a file, read in pieces (internal to loading).
  class Source;

 private:
  friend class TRow;
  friend struct TLookups;
  friend TRow RollRow(const TTableFile& file, std::int16_t table);
  friend TRow LookupRow(const TTableFile& file, std::int16_t table, std::int16_t key);
  friend std::string_view TableLineView(const TTableFile& file, std::int16_t table, std::int16_t k);
  friend void LoadTableFile(const std::string& path, TTableFile& table);
  class Builder;

  // What is worked out at load for one table number.
  struct TableInfo {
    std::int32_t Header = 0;
    std::int32_t End = -1;  // the first line after the header that begins with "[END]", or -1
    // The line after the header, which a lookup by key reads as its first row, and a rolled
    // table holds its roll on (the text before its first TAB, read as dice).
    bool FirstIsRow = false;
    std::int16_t FirstThreshold = 0;
    std::uint32_t FirstRecord = 0;
    TDice Roll;
    // The rows from the line after the roll line on, until the first line that is no row
    // (RunEnd): of them, the lines whose threshold is higher than all before them, Count of
    // them from First on in the steps. Without them (Stepped false) lookups walk the lines.
    bool Stepped = false;
    std::uint32_t First = 0;
    std::uint32_t Count = 0;
    std::int32_t RunEnd = 0;
    // The key-to-row table: for every value from the first step's threshold up to the last
    // one's, the index of the step it reaches (from Keys on in keys_). Without it (KeyCount 0)
    // the steps' thresholds, from Thresholds on in step_thresholds_, are halved.
    std::uint32_t Keys = 0;
    std::uint32_t KeyCount = 0;
    std::int16_t KeyLow = 0;  // the first step's threshold
    std::uint32_t Thresholds = 0;
  };

  // A row that a lookup may reach: where its record begins, and its line less the table's
  // header line. Six bytes, unaligned.
  struct [[gnu::packed]] Step {
    std::uint32_t Record = 0;
    std::uint16_t Line = 0;
  };
  static_assert(sizeof(Step) == 6);
  static constexpr std::uint32_t kNoStep = 0xFFFFFFFFu;

  // Storage whose growth leaves its new bytes unset: every byte of the records is written once.
  template <typename T>
  struct TUnsetAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
      using other = TUnsetAllocator<U>;
    };
    TUnsetAllocator() = default;
    template <typename U>
    explicit TUnsetAllocator(const TUnsetAllocator<U>&) noexcept {}
    template <typename U>
    void construct(U* p) noexcept {
      ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args) {
      ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
  };

  // Where line i's record begins in records_.
  [[nodiscard]] std::uint32_t RecordOf(int i) const;
  [[nodiscard]] std::uint32_t RecordSize(std::uint32_t at) const {
    const std::uint8_t head = records_[at];
    if ((head & kHasTab) == 0) return 1u + head;
    const std::uint32_t tabs = head & kTabMask;
    return 3 * tabs + 4 + records_[at + 1 + tabs];
  }
  [[nodiscard]] std::string_view TextAt(std::uint32_t at) const;
  // The step that the key-to-row table gives for a value, or kNoStep where it gives none (no
  // table, or a value above every threshold: the search decides).
  [[nodiscard]] std::uint32_t KeyedStep(const TableInfo& t, std::int32_t value) const {
    const std::int32_t d = value - t.KeyLow;
    if (t.KeyCount == 0 || d >= static_cast<std::int32_t>(t.KeyCount)) return kNoStep;
    return t.First + (d <= 0 ? 0u : keys_[t.Keys + static_cast<std::uint32_t>(d)]);
  }
  [[nodiscard]] TRow StepRow(const TableInfo& t, std::uint32_t step) const;
  [[nodiscard]] const TableInfo* Table(std::int16_t table) const {
    const auto slot = static_cast<std::size_t>(table - low_);
    if (slot >= slots_.size() || slots_[slot] < 0) return nullptr;
    return &tables_[static_cast<std::size_t>(slots_[slot])];
  }
  void Load(std::string name, Source& source);

  static constexpr std::uint8_t kHasTab = 0x80;
  static constexpr std::uint8_t kTabMask = 0x7F;
  static constexpr int kBlock = 4;  // where a record begins is kept for every kBlock-th line

  std::string name_;
  std::uint64_t serial_ = 0;
  int line_count_ = 0;
  // The lines' records back to back, and one byte more, so that the first two bytes of a
  // record can always be read.
  std::vector<std::uint8_t, TUnsetAllocator<std::uint8_t>> records_;
  bool high_bytes_ = false;
  std::vector<std::uint32_t> blocks_;  // where the records of lines 0, kBlock, 2 kBlock... begin
  // The index in tables_ of every table number from low_ on, or -1.
  std::int32_t low_ = 0;
  std::vector<std::int32_t> slots_;
  std::vector<std::int16_t> order_;  // the table numbers in file order
  std::vector<TableInfo> tables_;    // in the same order
  // The steps of all tables, table after table.
  std::vector<Step> steps_;
  std::vector<std::int16_t> step_thresholds_;  // the thresholds of the steps of unkeyed tables
  std::vector<std::uint16_t> keys_;            // the key-to-row tables, table after table
};

// The table number of a header line: TextToInt of the text between "<" and the first ">"; 0
// when the line has no ">". Only meaningful for lines that begin with "<".
std::int16_t HeaderNumber(std::string_view line);

// The path of a table file in a folder of table files ("" or "." is the working directory).
std::string TablePath(const std::string& dir, const std::string& file);

// The largest table file the program reads: 64 MiB, some 500 times the eight shipped files
// together and more than any table the rules can count (a list holds at most 32,767 names), yet
// small enough that a file of short rows loads in about 200 MB.
inline constexpr std::uint64_t kTableFileLimit = std::uint64_t{64} << 20;

// Reads a file whole into a table file. A missing or unreadable file raises RunError (2 when the
// file does not exist, 3 when its directory does not, 5 when access is denied). So does a file
// that is not a regular one (a folder, a FIFO, a device, a socket: 5), which is refused at once
// without blocking or reading it, and a file larger than kTableFileLimit (203).
void LoadTableFile(const std::string& path, TTableFile& table);
// The bytes of a table file, read once and held once, refused as LoadTableFile refuses a file.
std::string ReadTableFileBytes(const std::string& path);
// Releases every line; the table file is empty afterwards.
void FreeTableFile(TTableFile& table);

// A row that a lookup found, read in place: its result is the text after the row's second TAB,
// and field n of the result is what GetField(result, n) gives. Valid while the file is loaded.
class TRow {
 public:
  TRow() = default;
  TRow(const TTableFile& file, int line);
  [[nodiscard]] std::string_view Result() const {
    const std::size_t start = parts_ >= 3 ? ends_[1] + 1u : 0u;
    return {text_ + start, length_ - start};
  }
  [[nodiscard]] std::string_view Field(int n) const {
    // Field n of the result is field n + 2 of the line; field 0 of a result is its field 1
    // when the result holds a TAB.
    if (n <= 0) return n == 0 && parts_ > 3 ? Part(2) : std::string_view();
    return n + 1 < parts_ ? Part(n + 1) : std::string_view();
  }
  // The field read with the number rule (read once, at load).
  [[nodiscard]] std::int16_t Int(int n) const {
    if (n <= 0) return n == 0 && parts_ > 3 ? PartInt(2) : std::int16_t{0};
    return n + 1 < parts_ ? PartInt(n + 1) : std::int16_t{0};
  }
  // The 0-based index of the row's line in the file.
  [[nodiscard]] int LineIndex() const { return line_; }

 private:
  friend class TTableFile;
  friend struct TLookups;
  friend TRow RollRow(const TTableFile& file, std::int16_t table);
  friend TRow LookupRow(const TTableFile& file, std::int16_t table, std::int16_t key);
  // The line whose record begins at `record`.
  TRow(const TTableFile& file, std::uint32_t record, int line) : line_(line) {
    const std::uint8_t* at = file.records_.data() + record;
    const std::uint8_t head = *at;
    if ((head & TTableFile::kHasTab) == 0) {
      text_ = reinterpret_cast<const char*>(at + 1);
      length_ = head;
      return;
    }
    const unsigned tabs = head & TTableFile::kTabMask;
    ends_ = at + 1;
    length_ = ends_[tabs];
    text_ = reinterpret_cast<const char*>(at + (3 * std::size_t{tabs} + 4));
    parts_ = static_cast<std::uint8_t>(tabs + 1);
  }
  // The k-th TAB-separated part of the line, from 0.
  [[nodiscard]] std::string_view Part(int k) const {
    const std::size_t begin = k == 0 ? 0u : ends_[k - 1] + 1u;
    return {text_ + begin, ends_[k] - begin};
  }
  [[nodiscard]] std::int16_t PartInt(int k) const {
    std::int16_t value;
    std::memcpy(&value, ends_ + parts_ + 2 * static_cast<std::ptrdiff_t>(k), sizeof value);
    return value;
  }

  const char* text_ = nullptr;
  // Where each part ends, and after them the parts' numbers; none when the line has no TAB.
  const std::uint8_t* ends_ = nullptr;
  int line_ = 0;
  std::uint8_t length_ = 0;
  std::uint8_t parts_ = 0;  // the number of parts when the line has a TAB, else 0
};

inline TRow TTableFile::StepRow(const TableInfo& t, std::uint32_t step) const {
  const Step& s = steps_[step];
  return TRow(*this, s.Record, t.Header + s.Line);
}

// The row that a given roll of the table reaches: RollRow without the dice.
TRow RollRowFor(const TTableFile& file, std::int16_t table, std::int16_t roll);
// LookupRow and RollRow by searching the rows, for what the key-to-row tables do not answer,
// and with every error of the data.
TRow SearchRow(const TTableFile& file, std::int16_t table, std::int16_t key);
TRow SearchRolledRow(const TTableFile& file, std::int16_t table);
// TableLineView with every error of the data.
std::string_view CheckedTableLine(const TTableFile& file, std::int16_t table, std::int16_t k);

// The row that the table's own dice roll reaches, and the first row whose threshold is at least
// the key: what RollOnTable and LookupTable return, without copying it. Answered here from the
// key-to-row tables where they can; the same as the search in every case.
inline TRow RollRow(const TTableFile& file, std::int16_t table) {
  const TTableFile::TableInfo* t = file.Table(table);
  if (t == nullptr || t->Header + 1 >= file.LineCount()) return SearchRolledRow(file, table);
  const std::int16_t roll = EvalDice(t->Roll);
  const std::uint32_t step = file.KeyedStep(*t, roll);
  if (step != TTableFile::kNoStep) return file.StepRow(*t, step);
  return RollRowFor(file, table, roll);
}
inline TRow LookupRow(const TTableFile& file, std::int16_t table, std::int16_t key) {
  const TTableFile::TableInfo* t = file.Table(table);
  if (t != nullptr && t->FirstIsRow) {
    if (t->FirstThreshold >= key) return TRow(file, t->FirstRecord, t->Header + 1);
    const std::uint32_t step = file.KeyedStep(*t, key);
    if (step != TTableFile::kNoStep) return file.StepRow(*t, step);
  }
  return SearchRow(file, table, key);
}
// The k-th line after the header, in place (TableLine without the copy).
inline std::string_view TableLineView(const TTableFile& file, std::int16_t table, std::int16_t k) {
  const TTableFile::TableInfo* t = file.Table(table);
  if (t != nullptr && k >= 0 && t->Header + k < file.LineCount()) {
    return file.Line(t->Header + k).view();
  }
  return CheckedTableLine(file, table, k);
}

// The result part of the row that the table's own dice roll reaches.
Text RollOnTable(const TTableFile& file, std::int16_t table);
// The result part of the first row whose threshold is at least the key.
Text LookupTable(const TTableFile& file, std::int16_t table, std::int16_t key);
// The whole k-th line after the header (k = 0 gives the header itself).
Text TableLine(const TTableFile& file, std::int16_t table, std::int16_t k);
// The number of lines between the header and the first line that begins with "[END]".
std::int16_t CountTableRows(const TTableFile& file, std::int16_t table);

// The n-th TAB-separated field of a text (n >= 1), or empty text when there is none.
Text GetField(std::string_view text, std::uint8_t n);

// The TAB-separated fields of a text, found once: fields[n] is what GetField(text, n) gives,
// as a view into the text (which must outlive this object).
class TFields {
 public:
  explicit TFields(std::string_view text);
  [[nodiscard]] std::string_view operator[](int n) const;
  // The field read with the number rule.
  [[nodiscard]] std::int16_t Int(int n) const;

 private:
  std::string_view text_;
  int tabs_ = 0;
  std::array<std::uint8_t, 256> tab_;  // positions of the TABs (texts hold at most 255); the
                                       // first tabs_ of them are set
};

}  // namespace vellicor
