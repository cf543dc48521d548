// The structure of a declared table: its header, the rows its keys or rolls reach, the end of
// a list, the order of the thresholds and the typed fields of the rows reached.
#include <algorithm>
#include <set>

#include "check/parts.h"
#include "check/texts.h"
#include "engine/numbers.h"

namespace vellicor::check {

namespace {

// A key or roll that no row reaches: say where the search ends and why.
void ReportUncovered(TContext& ctx, TableFileId f, int table, const TRowIndex& ix,
                     const std::string& what) {
  // ix.Stop is the line at which the search for rows ended. The cases are tried in order: a stray
  // line there, a table without rows, and a last row whose threshold is too low. The last case
  // reads back() of Lines and Thresholds, so it relies on the empty table having returned before.
  const TTableFile& file = ctx.File(f);
  const int stop = ix.Stop;
  if (stop < file.LineCount()) {
    const std::string_view line = ctx.Line(f, stop);
    if (!line.empty() && !IsHeaderLine(line) && !file.Row(stop).IsEnd) {
      ctx.Error(f, stop, table,
                what +
                    ": the search reaches this line, which is not a row (a row needs two TABs: "
                    "label TAB threshold TAB fields)");
      return;
    }
  }
  if (ix.Lines.empty()) {
    ctx.Error(f, ix.Header, table, what + ": the table has no rows");
    return;
  }
  // The last row need not hold the highest threshold: with 10, 40, 30 the message gives 30 and
  // adds that 40 comes earlier.
  const int max_threshold = *std::max_element(ix.Thresholds.begin(), ix.Thresholds.end());
  ctx.Error(f, ix.Lines.back(), table,
            what + ": the last row's threshold is " + Str(ix.Thresholds.back()) +
                (max_threshold != ix.Thresholds.back()
                     ? " (the highest, " + Str(max_threshold) + ", comes earlier)"
                     : ""));
}

// A line right after the rows that is neither a row nor the end of the table.
void CheckStopLine(TContext& ctx, TableFileId f, int table, const TRowIndex& ix) {
  // The callers come here when no key or roll went uncovered, so a stray line is a warning and not
  // an error. The end of the file, an empty line, a header and an end line are normal ends and
  // stay silent.
  if (ix.Stop >= ctx.File(f).LineCount()) return;
  const std::string_view line = ctx.Line(f, ix.Stop);
  if (line.empty() || IsHeaderLine(line) || ctx.File(f).Row(ix.Stop).IsEnd) return;
  ctx.Warn(f, ix.Stop, table,
           "the line is not a row (a row needs two TABs): no lookup reaches it, but a key or roll "
           "above " +
               Str(ix.Thresholds.empty() ? 0 : ix.Thresholds.back()) + " would stop here");
}

// Rows that no key or roll can reach because their thresholds do not ascend; for rolled tables
// also rows that no roll of the dice lands on.
void CheckOrder(TContext& ctx, TableFileId f, int table, const TRowIndex& ix,
                const TTableState* rolled) {
  // The maximum so far, not the threshold of the row before: with 10, 30, 20, 25 both 20 and 25
  // are reported against 30. An equal threshold is reported too.
  int highest = 0;
  for (std::size_t i = 0; i < ix.Lines.size(); ++i) {
    const int t = ix.Thresholds[i];
    if (i > 0 && t <= highest) {
      ctx.Warn(f, ix.Lines[i], table,
               "the row is never reached: its threshold " + Str(t) +
                   " is not above the threshold " + Str(highest) +
                   " of an earlier row (thresholds must ascend)");
    } else if (rolled != nullptr && std::find(rolled->Reached.begin(), rolled->Reached.end(),
                                              ix.Lines[i]) == rolled->Reached.end()) {
      // A row that breaks the order gets that message alone, not this one as well. rolled->Reached
      // must be complete by now, which is why CheckRolled makes this call last.
      const std::string dice = "no roll of the dice " +
                               Quote(ctx.File(f).LineField(ix.Header + 1, 1)) + " (" +
                               rolled->Dice.Describe() + ") lands on ";
      ctx.Warn(f, ix.Lines[i], table, "the row never comes up: " + dice + "it",
               {"", "the rows of {lines} never come up: " + dice + "them"});
    }
    // The first threshold replaces the starting 0. Otherwise, with thresholds -5 and -2, the
    // second row would be measured against 0 and reported.
    highest = i == 0 ? t : std::max(highest, t);
  }
}

void CheckThresholdText(TContext& ctx, TableFileId f, int table, bool rolled) {
  const TRowIndex& ix = *ctx.Index(f, table, rolled);
  for (const int line : ix.Lines) {
    const std::string_view threshold = ctx.File(f).LineField(line, 2);
    // A number with something after it, such as "14 ", is an error, while text that is no number
    // gets a warning. NumberThatGoesOn gives nothing for clean numbers and for plain text alike,
    // so IsCleanNumber then tells those two apart.
    if (const auto goes_on = NumberThatGoesOn(threshold)) {
      ctx.Error(f, line, table,
                "the threshold " + Quote(Shown(threshold)) + " " + *goes_on +
                    ", so it reads as 0; write the number alone");
    } else if (!IsCleanNumber(threshold)) {
      ctx.Warn(f, line, table,
               "the threshold " + Quote(threshold) + " is not a clean number and reads as 0");
    }
  }
}

void CheckKeyed(TContext& ctx, TableFileId f, int table, TTableState& state) {
  const TRowIndex& ix = *ctx.Index(f, table, false);
  CheckOrder(ctx, f, table, ix, nullptr);
  // Several keys may find the same row. The set keeps it once and in line order, so CheckFields
  // looks at it once.
  std::set<int> reached;
  int uncovered = 0, first_uncovered = 0, last_uncovered = 0;
  std::string why;
  for (const auto& [key, reason] : ctx.Keys(f, table)) {
    const int line = ix.Find(key);
    if (line >= 0) {
      state.KeyRow[key] = line;
      reached.insert(line);
      continue;
    }
    // The first uncovered key is kept while the count is still 0; the last key and its reason are
    // overwritten each time. Keys 18, 19 and 20 read as "keys 18 to 20", with the reason of 20.
    if (uncovered++ == 0) first_uncovered = key;
    last_uncovered = key;
    why = reason;
  }
  state.Reached.assign(reached.begin(), reached.end());
  if (uncovered > 0) {
    const std::string keys = uncovered == 1
                                 ? "key " + Str(last_uncovered)
                                 : "keys " + Str(first_uncovered) + " to " + Str(last_uncovered);
    ReportUncovered(ctx, f, table, ix,
                    keys + (uncovered == 1 ? " is" : " are") + " not covered (" + why + ")");
  } else {
    CheckStopLine(ctx, f, table, ix);
  }
}

void CheckRolled(TContext& ctx, TableFileId f, int table, TTableState& state) {
  const TTableFile& file = ctx.File(f);
  const int h = state.Header;
  // The bounds test has to come first, because the other two tests read line h + 1.
  if (h + 1 >= file.LineCount() || IsHeaderLine(ctx.Line(f, h + 1)) || file.Row(h + 1).IsEnd) {
    ctx.Error(f, h, table,
              "the table has no roll line: a rolled table needs a dice expression such as d% on "
              "the line after its header");
    return;
  }
  // The roll line's dice: the text before its first TAB, as RollRow reads it.
  const std::string_view dice_text = file.LineField(h + 1, 1);
  state.Dice = DiceOutcomes(dice_text);
  // Without an expression there are no outcomes to look up, so RollRow and Reached stay unfilled
  // and no row is reported as uncovered. CheckThresholdText still runs on the rows afterwards.
  if (!state.Dice.IsExpression()) {
    ctx.Error(f, h + 1, table,
              "the roll line " + Quote(dice_text) +
                  " is not a dice expression (such as d%, 1d20 or 2d6+1): every roll reads as 0" +
                  (file.Row(h + 1).IsRow ? "; is the roll line missing?" : ""));
    return;
  }
  // An expression without a die gives one fixed value, which the message takes from Min().
  if (!state.Dice.HasDie && file.Row(h + 1).IsRow) {
    ctx.Error(f, h + 1, table,
              "the line after the header is a row, not a roll line: a rolled table needs a dice "
              "expression such as d% there (as it stands, every roll is " +
                  Str(state.Dice.Min()) + ")");
    return;
  }
  for (const auto& part : state.Dice.Unclean) {
    CheckDicePart(ctx, f, h + 1, table, dice_text, "", part);
  }
  const TRowIndex& ix = *ctx.Index(f, table, true);
  std::set<int> reached;
  std::vector<int> uncovered;
  // Each outcome of the dice is looked up on its own. With 1d20 and rows that ascend to a last
  // threshold of 18, Find gives a negative line for 19 and 20, and the message names "the rolls 19
  // to 20".
  for (const int v : state.Dice.Values) {
    const int line = ix.Find(v);
    if (line < 0) {
      uncovered.push_back(v);
      continue;
    }
    state.RollRow[v] = line;
    reached.insert(line);
  }
  state.Reached.assign(reached.begin(), reached.end());
  if (!uncovered.empty()) {
    const std::string rolls = uncovered.size() == 1 ? "the roll " + Str(uncovered.back()) + " is"
                                                    : "the rolls " + Str(uncovered.front()) +
                                                          " to " + Str(uncovered.back()) + " are";
    ReportUncovered(ctx, f, table, ix,
                    rolls + " not covered (the dice " + Quote(dice_text) + " give " +
                        state.Dice.Describe() + ")");
  } else {
    CheckStopLine(ctx, f, table, ix);
  }
  CheckOrder(ctx, f, table, ix, &state);
}

void CheckCounted(TContext& ctx, TableFileId f, int table, TTableState& state) {
  const TTableFile& file = ctx.File(f);
  const int h = state.Header;
  int foreign = -1;
  for (int i = h + 1; i < file.LineCount(); ++i) {
    if (file.Row(i).IsEnd) {
      state.Count = i - h - 1;
      if (foreign >= 0) {
        ctx.Warn(f, foreign, table,
                 "the list of table " + Str(table) +
                     " runs on past this header to its [END] at line " + Str(i + 1) +
                     ": the lines of table " + Str(HeaderNumber(ctx.Line(f, foreign))) +
                     " count as entries of table " + Str(table));
      }
      return;
    }
    // The first foreign header is remembered but does not stop the count, which runs on to the
    // next [END]. The warning waits until that line is found; without one, the error below is
    // given alone.
    if (foreign < 0 && IsHeaderLine(ctx.Line(f, i))) foreign = i;
  }
  ctx.Error(f, h, table,
            "no [END] line ends the list: the program counts its lines up to a line that begins "
            "with [END]");
}

// The field count that the rows around row i of a table show for it when they show that a field
// of it was deleted: that of the rows on both sides of a block of rows of one length that is
// shorter than both (the shorter of the two), or that of the other rows when it is one row at an
// end of the table and the other rows are all of one length. 0 when its length follows the
// table's, and `whose` says whose count it is.
int LengthAround(const std::vector<int>& lengths, std::size_t i, std::string& whose) {
  // first and last widen to the block of rows around i that have its length. With 5, 3, 3, 5 and i
  // = 1 the block is rows 1 to 2 and the result is 5; with 5, 3, 4 it is 4; with 5, 3, 2 one
  // neighbour is shorter and it is 0.
  const int length = lengths[i];
  const std::size_t n = lengths.size();
  std::size_t first = i, last = i;
  while (first > 0 && lengths[first - 1] == length) --first;
  while (last + 1 < n && lengths[last + 1] == length) ++last;
  if (first > 0 && last + 1 < n) {
    whose = "the rows on both sides";
    const int before = lengths[first - 1], after = lengths[last + 1];
    return before > length && after > length ? std::min(before, after) : 0;
  }
  // The block touches an end of the table here. Two or more rows of one length, or a table of one
  // row, pass as the table's own pattern.
  if (first != last || n < 2) return 0;
  whose = "the other rows";
  // The block is one row and n is at least 2, so there is exactly one neighbour to read. For the
  // last row, 5, 5, 4 gives 5, but 5, 6, 4 gives 0 because the other rows disagree.
  const int other = lengths[first > 0 ? first - 1 : last + 1];
  if (other <= length) return 0;
  for (std::size_t k = 0; k < n; ++k) {
    if (k != i && lengths[k] != other) return 0;
  }
  return other;
}

void CheckFields(TContext& ctx, const TTableDecl& decl, const TTableState& state) {
  const TableFileId f = decl.File;
  const int need = decl.FieldCount();
  const int fewest = decl.FewestFields();
  const auto meaning = [&decl](int n) { return decl.MeaningOf(n); };
  // The fields after the threshold of every row of the table, up to a full row's.
  const TRowIndex& ix = *ctx.Index(f, decl.Table, decl.Access == TableAccess::kRolled);
  std::vector<int> lengths;
  lengths.reserve(ix.Lines.size());
  for (const int line : ix.Lines) {
    // Two TABs, the least a row has, mean one field after the threshold, hence the - 1. The cap at
    // need keeps a row with extra fields from making a full row look short beside it.
    lengths.push_back(std::min(need, ctx.File(f).Row(line).TabCount - 1));
  }
  for (const int line : state.Reached) {
    // A reached line came from Find on this same index, so it is found here, and its place in
    // ix.Lines is its place in lengths too.
    const auto at = std::find(ix.Lines.begin(), ix.Lines.end(), line);
    const int have = lengths[static_cast<std::size_t>(at - ix.Lines.begin())];
    // A row may leave out fields that read soundly as empty where the rows around it show the
    // same pattern; a field deleted from it shows as a row shorter than its neighbours.
    if (have < fewest) {
      // A reported row is left at that. If a field was deleted, the ones after it have moved, and
      // checking them by number would blame the wrong fields.
      if (CheckFieldCount(ctx, f, line, decl.Table, have, need, meaning)) continue;
    } else if (have < need) {
      std::string whose;
      const int around =
          LengthAround(lengths, static_cast<std::size_t>(at - ix.Lines.begin()), whose);
      // The row is measured against around and not need, so where the neighbours have fewer fields
      // than a full row, it is asked for no more than they have.
      if (around > 0 && CheckFieldCount(ctx, f, line, decl.Table, have, around, meaning,
                                        around == need ? "the rows of the table" : whose)) {
        continue;
      }
    }
    const TRow row = ctx.RowAt(f, line);
    for (const auto& range : decl.Fields) {
      for (int n = range.First; n <= range.Last; ++n) {
        if (range.Kind == FieldKind::kText) {
          CheckDocumentText(ctx, f, line, decl.Table, row.Field(n),
                            "field " + Str(n) + " (" + range.Meaning(n) + ")");
        } else {
          CheckField(ctx, f, line, decl.Table, row.Field(n), n, range.Kind);
        }
      }
    }
  }
}

}  // namespace

void CheckField(TContext& ctx, TableFileId f, int line, int table, std::string_view value, int n,
                FieldKind kind) {
  // An empty value passes here; CheckFieldCount is the one that deals with fields that are not
  // there.
  if (value.empty()) return;
  if (kind == FieldKind::kNumber && !IsCleanNumber(value)) {
    if (const auto goes_on = NumberThatGoesOn(value)) {
      ctx.Error(f, line, table,
                "field " + Str(n) + " " + Quote(Shown(value)) + " " + *goes_on +
                    ", so it reads as 0; write the number alone");
    } else {
      ctx.Warn(
          f, line, table,
          "field " + Str(n) + " " + Quote(Shown(value)) + " is not a clean number and reads as 0");
    }
  } else if (kind == FieldKind::kFlag && value != "1" && value != "0") {
    ctx.Warn(f, line, table,
             "field " + Str(n) + " " + Quote(Shown(value)) +
                 " is not exactly 1, so it reads as no (write 1 or 0)");
  }
}

void CheckDicePart(TContext& ctx, TableFileId f, int line, int table, std::string_view dice,
                   const std::string& where, const std::string& part) {
  // where follows the quoted dice directly, so it is either empty, as from CheckRolled, or brings
  // its own leading space.
  const std::string start =
      "the dice " + Quote(Shown(dice)) + where + " hold " + Quote(Shown(part)) + ", which ";
  if (const auto goes_on = NumberThatGoesOn(part)) {
    ctx.Error(f, line, table, start + *goes_on + ", so it reads as 0; write the number alone");
  } else {
    ctx.Warn(f, line, table, start + "is not a clean number and reads as 0");
  }
}

bool CheckFieldCount(TContext& ctx, TableFileId f, int line, int table, int have, int need,
                     const std::function<std::string(int)>& meaning, const std::string& others) {
  // The result says whether the row was reported, and CheckFields skips the row's fields on true.
  // With have 3 and need 5 the text names fields 4 to 5; with have 4 it names field 5 and adds
  // that the deleted field may have been an earlier one.
  if (have >= need) return false;
  auto named = [&](int n) {
    const std::string m = meaning(n);
    return Str(n) + (m.empty() ? "" : " (" + m + ")");
  };
  const std::string missing =
      have + 1 == need ? "field " + named(need) + " is missing"
                       : "fields " + named(have + 1) + " to " + named(need) + " are missing";
  const std::string rest =
      Str(have) + (have == 1 ? " field" : " fields") + ", but " + others + " have " + Str(need) +
      ": " + missing +
      (have + 1 == need ? "; a field deleted anywhere in the row moves the ones after it one "
                          "place to the left, so put the missing one back"
                        : "; put the missing ones back") +
      " (an empty field is two TABs side by side)";
  ctx.Error(f, line, table, "the row has " + rest, {"", "the rows of {lines} have " + rest});
  return true;
}

void CheckDeclaredTable(TContext& ctx, const TTableDecl& decl) {
  const TableFileId f = decl.File;
  const int table = decl.Table;
  if (!ctx.Present(f)) return;
  const int h = ctx.HeaderOf(f, table);
  if (h < 0) {
    if (decl.BookRulesOnly) {
      ctx.Warn(f, -1, table,
               "the table is missing (" + decl.What +
                   "): book rules cannot run on these tables; the classic rules can");
    } else {
      ctx.Error(f, -1, table, "the table is missing (" + decl.What + ")");
    }
    return;
  }
  // Header is set before the switch because CheckRolled and CheckCounted start from it. The switch
  // in turn fills Reached, which CheckFields goes through, so the field check has to stay last.
  TTableState& state = ctx.NewState(f, table);
  state.Header = h;
  switch (decl.Access) {
    case TableAccess::kKeyed:
      CheckKeyed(ctx, f, table, state);
      break;
    case TableAccess::kRolled:
      CheckRolled(ctx, f, table, state);
      break;
    case TableAccess::kCounted:
      CheckCounted(ctx, f, table, state);
      // The entries of a counted list are plain lines without thresholds, so the two row checks
      // below do not apply.
      return;
  }
  CheckThresholdText(ctx, f, table, decl.Access == TableAccess::kRolled);
  CheckFields(ctx, decl, state);
}

}  // namespace vellicor::check
