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
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/text.h"

namespace vellicor {

// One stored line of a table file, without its line end, cut at 127 characters.
struct TLineNode {
  LineText Text;
};

// One loaded table file: its lines in file order, and what was worked out from them once at
// load (the first header line of every table number, each line's threshold and result).
class TTableFile {
 public:
  // What a line is, as a row, worked out once at load.
  struct RowInfo {
    std::int16_t Threshold = 0;    // TextToInt of the text between the first two TABs
    std::uint8_t ResultStart = 0;  // position after the second TAB
    bool IsRow = false;            // the line has at least two TABs
    bool IsEnd = false;            // the line begins with "[END]"
    std::uint8_t FirstTab = 0;     // position of the first TAB, or the length of the line
    std::uint8_t TabCount = 0;     // the TABs of the line, found once: TabCount positions
    std::uint32_t TabsBegin = 0;   // from TabsBegin on in the file's list of TAB positions
    // The end of the run of rows from this line on whose thresholds never fall: within it the
    // first row that reaches a value can be found by halving.
    std::int32_t AscendingEnd = 0;
  };

  // The file's name as given to LoadTableFile, for messages.
  [[nodiscard]] const std::string& Name() const { return name_; }
  [[nodiscard]] bool Empty() const { return lines_.empty(); }
  [[nodiscard]] int LineCount() const { return static_cast<int>(lines_.size()); }
  // Line i, 0-based (line 0 is the file's first line).
  [[nodiscard]] const LineText& Line(int i) const { return lines_[static_cast<size_t>(i)].Text; }
  [[nodiscard]] const RowInfo& Row(int i) const { return rows_[static_cast<size_t>(i)]; }
  // Field k of line i, counted from the start of the line as GetField counts it.
  [[nodiscard]] std::string_view LineField(int i, int k) const;
  // The 0-based index of the header line of a table, or -1 when the file has no such table.
  [[nodiscard]] int FindHeader(std::int16_t table) const;
  // The table numbers of the file's header lines, in file order, each once (the first header).
  [[nodiscard]] std::vector<std::int16_t> TableNumbers() const;

  // Fills the table file from the bytes of a file (used by LoadTableFile; tests use it directly).
  void LoadFromBytes(std::string name, std::string_view bytes);
  void Clear();

 private:
  std::string name_;
  std::vector<TLineNode> lines_;
  std::vector<RowInfo> rows_;
  std::vector<std::uint8_t> tabs_;
  std::unordered_map<std::int16_t, int> headers_;
  std::vector<std::int16_t> order_;
};

// The table number of a header line: TextToInt of the text between "<" and the first ">"; 0
// when the line has no ">". Only meaningful for lines that begin with "<".
std::int16_t HeaderNumber(std::string_view line);

// The path of a table file in a folder of table files ("" or "." is the working directory).
std::string TablePath(const std::string& dir, const std::string& file);

// Reads a file whole into a table file. A missing or unreadable file raises RunError (2 when the
// file does not exist, 3 when its directory does not, 5 when access is denied).
void LoadTableFile(const std::string& path, TTableFile& table);
// Releases every line; the table file is empty afterwards.
void FreeTableFile(TTableFile& table);

// A row that a lookup found, read in place: its result is the text after the row's second TAB,
// and field n of the result is what GetField(result, n) gives. Valid while the file is loaded.
class TRow {
 public:
  TRow() = default;
  TRow(const TTableFile& file, int line) : file_(&file), line_(line) {}
  [[nodiscard]] std::string_view Result() const {
    return file_->Line(line_).view().substr(file_->Row(line_).ResultStart);
  }
  [[nodiscard]] std::string_view Field(int n) const;
  // The field read with the number rule.
  [[nodiscard]] std::int16_t Int(int n) const;
  // The 0-based index of the row's line in the file.
  [[nodiscard]] int LineIndex() const { return line_; }

 private:
  const TTableFile* file_ = nullptr;
  int line_ = 0;
};

// The row that the table's own dice roll reaches, and the first row whose threshold is at least
// the key: what RollOnTable and LookupTable return, without copying it.
TRow RollRow(const TTableFile& file, std::int16_t table);
TRow LookupRow(const TTableFile& file, std::int16_t table, std::int16_t key);
// The row that a given roll of the table reaches: RollRow without the dice.
TRow RollRowFor(const TTableFile& file, std::int16_t table, std::int16_t roll);
// The k-th line after the header, in place (TableLine without the copy).
std::string_view TableLineView(const TTableFile& file, std::int16_t table, std::int16_t k);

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
  std::array<std::uint8_t, 256> tab_{};  // positions of the TABs (texts hold at most 255)
};

}  // namespace vellicor
