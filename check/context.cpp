/*
 * Holds what the checks share: the row indexes of the tables, the recorded states and the
 * findings. An index is built when a table is first asked for and then reused by the lookups.
 * Findings may be reported in any order, as Result sorts them and joins those on consecutive
 * lines.
 */
#include "check/context.h"

#include <algorithm>

namespace vellicor::check {

// Takes the first row in file order whose threshold is at least the key, without assuming that
// thresholds rise. With 3, 8 and 5, key 5 reaches the second row, the third is never reached, and
// key 9 gives -1.
int TRowIndex::Find(int key) const {
  for (std::size_t i = 0; i < Lines.size(); ++i) {
    if (Thresholds[i] >= key) return Lines[i];
  }
  return -1;
}

int TContext::HeaderOf(TableFileId f, int table) const {
  if (!present_[f]) return -1;
  return File(f).FindHeader(static_cast<std::int16_t>(table));
}

// A table can have two indexes, one for each value of rolled, because the rows start at different
// lines. A missing table gives null and is not remembered.
const TRowIndex* TContext::Index(TableFileId f, int table, bool rolled) {
  const auto key = std::make_tuple(static_cast<int>(f), table, rolled);
  if (auto it = indexes_.find(key); it != indexes_.end()) return &it->second;
  const int h = HeaderOf(f, table);
  if (h < 0) return nullptr;
  const TTableFile& file = File(f);
  TRowIndex ix;
  ix.Header = h;
  // A rolled table has one more line between its header and its first row.
  int i = h + (rolled ? 2 : 1);
  for (; i < file.LineCount(); ++i) {
    const auto& row = file.Row(i);
    if (!row.IsRow || row.IsEnd || IsHeaderLine(Line(f, i))) break;
    ix.Lines.push_back(i);
    ix.Thresholds.push_back(row.Threshold);
  }
  // With a header on the last line, a rolled table would start one past the end of the file; Stop
  // is held to the line count.
  ix.Stop = std::min(i, file.LineCount());
  return &indexes_.emplace(key, std::move(ix)).first->second;
}

int TContext::LookupLine(TableFileId f, int table, int key) {
  const TRowIndex* ix = Index(f, table, false);
  return ix == nullptr ? -1 : ix->Find(key);
}

std::optional<TRow> TContext::Lookup(TableFileId f, int table, int key) {
  const int line = LookupLine(f, table, key);
  if (line < 0) return std::nullopt;
  return RowAt(f, line);
}

const TTableState* TContext::State(TableFileId f, int table) const {
  auto it = states_.find({f, table});
  return it == states_.end() ? nullptr : &it->second;
}

void TContext::NoteNonAscii(TableFileId f, int line0, int table, std::string_view text) {
  TNonAscii& n = non_ascii_[f];
  if (n.Lines.empty() || line0 < *n.Lines.begin()) {
    n.Table = table;
    n.Text = std::string(text);
  }
  n.Lines.insert(line0);
}

// Takes a line counted from 0, or a negative one when no line is concerned, and stores it counted
// from 1, or as 0. An exact repeat is dropped.
void TContext::Report(TableFileId f, int line0, int table, std::string message, bool warning,
                      TFold fold) {
  const int line = line0 < 0 ? 0 : line0 + 1;
  auto key = std::make_tuple(static_cast<int>(f), line, table, message);
  if (!seen_.insert(key).second) return;
  // Without a key of its own, a finding joins only neighbours with the same message. The message
  // must be copied here, before it is moved into the entry.
  if (fold.Key.empty()) fold.Key = message;
  entries_.push_back({f, line, table, std::move(message), warning,
                      static_cast<int>(entries_.size()), std::move(fold)});
}

TCheckResult TContext::Result() const {
  std::vector<Entry> entries = entries_;
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return std::tie(a.File, a.Line, a.Order) < std::tie(b.File, b.Line, b.Order);
  });
  TCheckResult r;
  // The open run of each kind: the index of its report.
  std::map<std::tuple<int, int, bool, std::string>, std::size_t> runs;
  std::vector<const Entry*> firsts;
  for (const auto& e : entries) {
    const auto kind = std::make_tuple(e.File, e.Table, e.Warning, e.Fold.Key);
    if (auto it = runs.find(kind); it != runs.end() && r.Problems[it->second].Line > 0 &&
                                   r.Problems[it->second].LastLine + 1 == e.Line) {
      r.Problems[it->second].LastLine = e.Line;
      continue;
    }
    runs[kind] = r.Problems.size();
    // Stays in step with Problems, so that index i gives the entry whose plural text is used
    // below.
    firsts.push_back(&e);
    r.Problems.push_back({kTableFileNames[static_cast<std::size_t>(e.File)], e.Line, e.Table,
                          e.Message, e.Warning, e.Line});
  }
  for (std::size_t i = 0; i < r.Problems.size(); ++i) {
    TCheckProblem& p = r.Problems[i];
    if (p.LastLine == p.Line) continue;
    const std::string lines = "lines " + Str(p.Line) + " to " + Str(p.LastLine);
    const std::string& plural = firsts[i]->Fold.Plural;
    if (plural.empty()) {
      p.Message = lines + ": " + p.Message;
    } else {
      p.Message = plural;
      p.Message.replace(p.Message.find("{lines}"), 7, lines);
    }
  }
  r.FilesWithoutTables =
      static_cast<int>(std::count(tables_not_found_.begin(), tables_not_found_.end(), true));
  // Files whose tables cannot be found were read too, so they are added to those present.
  r.FilesRead =
      static_cast<int>(std::count(present_.begin(), present_.end(), true)) + r.FilesWithoutTables;
  r.TablesChecked = static_cast<int>(states_.size());
  return r;
}

}  // namespace vellicor::check
