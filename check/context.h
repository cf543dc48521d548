// The context of one check: the set of table files under check, its rows as lookups see them,
// what the checks of each table found, and the problems reported.
//
// The parts of the checker (parts.h) share one context; each part reads the files through it
// and reports through it, so the problems come out in one order whatever part found them.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "check/checker.h"
#include "check/dicerange.h"
#include "engine/tables.h"
#include "tableset/tableset.h"

namespace vellicor::check {

inline std::string Quote(std::string_view s) {
  // Built in place: GCC 12 gives a false -Wrestrict warning for a one-character literal added
  // to a temporary string.
  std::string q;
  q.reserve(s.size() + 2);
  return q.append(1, '"').append(s).append(1, '"');
}
inline std::string Str(int v) { return std::to_string(v); }
inline bool IsHeaderLine(std::string_view line) { return !line.empty() && line[0] == '<'; }

// The rows of one table as a lookup sees them: from the first row on (after the roll line of a
// rolled table), up to the first line that is not a row, a header or an [END] line.
struct TRowIndex {
  int Header = -1;
  std::vector<int> Lines;       // 0-based lines of the rows
  std::vector<int> Thresholds;  // their thresholds
  int Stop = 0;                 // the first line after them (or the end of the file)

  // The 0-based line of the first row whose threshold reaches the key, or -1.
  [[nodiscard]] int Find(int key) const;
};

// What the check of a table's structure found: the rows that the keys or rolls reach.
struct TTableState {
  int Header = -1;
  std::map<int, int> KeyRow;   // keyed: key -> 0-based line of its row
  std::map<int, int> RollRow;  // rolled: roll -> 0-based line of its row
  std::vector<int> Reached;    // 0-based lines of the rows reached, in file order
  TDiceOutcomes Dice;
  int Count = -1;  // counted: the lines before [END]; -1 without one
};

// The keys a keyed table is asked for, each with why the rules ask for it (for the message).
using TKeySet = std::map<int, std::string>;

// Adds a key with the reason that why() gives, unless the key is there already.
template <typename Why>
void AddKey(TKeySet& keys, int key, Why&& why) {
  if (keys.find(key) == keys.end()) keys.emplace(key, why());
}

class TContext {
 public:
  // The files of the set that were read are marked present with SetPresent; a file read whose
  // tables cannot be found with SetTablesNotFound.
  explicit TContext(const TTableSet& set) : set_(set) {}

  // ---- files and lines

  // The set under check. Its files are what the rules read; what it works out at load is not
  // used, since a set under check may not have loaded whole.
  [[nodiscard]] const TTableSet& Set() const { return set_; }
  [[nodiscard]] const TTableFile& File(TableFileId f) const { return set_.File(f); }
  [[nodiscard]] bool Present(TableFileId f) const { return present_[f]; }
  void SetPresent(TableFileId f, bool present) { present_[f] = present; }
  // The file was read, but none of its tables can be found: it counts as read, and no table of
  // it is checked.
  void SetTablesNotFound(TableFileId f) {
    present_[f] = false;
    tables_not_found_[f] = true;
  }
  [[nodiscard]] std::string_view Line(TableFileId f, int i) const { return File(f).Line(i).view(); }
  // Line i read as a row (fields after its threshold).
  [[nodiscard]] TRow RowAt(TableFileId f, int i) const { return TRow(File(f), i); }
  // The 0-based line of a table's header, or -1 (also when the file is not present).
  [[nodiscard]] int HeaderOf(TableFileId f, int table) const;

  // ---- rows

  // The rows of a table, worked out once; nullptr when the table is missing.
  const TRowIndex* Index(TableFileId f, int table, bool rolled);
  // The 0-based line of the row a key reaches, or -1 (the table is missing or no row reaches it).
  int LookupLine(TableFileId f, int table, int key);
  std::optional<TRow> Lookup(TableFileId f, int table, int key);

  // ---- what the checks of the tables found

  // The state of a table whose structure is checked; every table given one counts as checked.
  TTableState& NewState(TableFileId f, int table) { return states_[{f, table}]; }
  [[nodiscard]] const TTableState* State(TableFileId f, int table) const;
  // The keys that a keyed table is asked for.
  TKeySet& Keys(TableFileId f, int table) { return keys_[{f, table}]; }

  // ---- notes kept for one report of a file

  // The document texts of a file that hold bytes that are not ASCII: the lines, and the text
  // and table of the first.
  struct TNonAscii {
    std::set<int> Lines;  // 0-based
    int Table = 0;
    std::string Text;
  };
  void NoteNonAscii(TableFileId f, int line0, int table, std::string_view text);
  [[nodiscard]] const TNonAscii& NonAscii(TableFileId f) const { return non_ascii_[f]; }

  // ---- reporting (line0 is 0-based, -1 when no single line is concerned)

  // Reports of one kind on consecutive lines fold into one: those with the same key (the
  // message when it is empty), worded for the run by `plural`, in which "{lines}" stands for
  // "lines 5 to 38" (the message after "lines 5 to 38: " when it is empty).
  struct TFold {
    std::string Key;
    std::string Plural;
  };
  void Error(TableFileId f, int line0, int table, std::string message, TFold fold = {}) {
    Report(f, line0, table, std::move(message), false, std::move(fold));
  }
  void Warn(TableFileId f, int line0, int table, std::string message, TFold fold = {}) {
    Report(f, line0, table, std::move(message), true, std::move(fold));
  }
  // The problems file by file in the order of start-up, in line order, and in the order found
  // within a line; runs of one kind on consecutive lines folded.
  [[nodiscard]] TCheckResult Result() const;

 private:
  struct Entry {
    int File;
    int Line;
    int Table;
    std::string Message;
    bool Warning;
    int Order;
    TFold Fold;
  };
  void Report(TableFileId f, int line0, int table, std::string message, bool warning, TFold fold);

  const TTableSet& set_;
  std::array<bool, kTableFileCount> present_{};
  std::array<bool, kTableFileCount> tables_not_found_{};
  std::vector<Entry> entries_;
  std::set<std::tuple<int, int, int, std::string>> seen_;
  std::map<std::tuple<int, int, bool>, TRowIndex> indexes_;
  std::map<std::pair<int, int>, TTableState> states_;
  std::map<std::pair<int, int>, TKeySet> keys_;
  std::array<TNonAscii, kTableFileCount> non_ascii_{};
};

}  // namespace vellicor::check
