// Fuzz target: the table reader and its four lookups on arbitrary bytes.
//
// The input is loaded as a table file. Every line, row, field and header is compared with a
// plain reading of the format, and every table in it is asked all four lookups with indexes,
// keys and roll seeds taken from its own lines; each answer must be what a plain scan from the
// header gives, and a lookup that the data cannot answer may raise TableDataError and nothing
// else.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/dice.h"
#include "engine/errors.h"
#include "engine/numbers.h"
#include "engine/tables.h"
#include "fuzz/support.h"

namespace {

using namespace vellicor;
using fuzz::FieldOf;
using fuzz::RefField;
using fuzz::RefFields;
using fuzz::RefInt16;
using fuzz::Shown;

constexpr std::string_view kName = "FUZZ.TBL";
constexpr std::size_t kNpos = std::string_view::npos;
// Enough to reach every path; more only slows the fuzzer down on long inputs.
constexpr std::size_t kMaxTables = 64;
constexpr int kKeyRows = 32;
constexpr int kIndexedLines = 40;

// The lines of a file by the line rule: the bytes before the first byte 26, split at each CR, a
// LF directly after a CR being part of the line end; a file that ends with a line end has no
// empty line after it; each line cut at 127 characters.
std::vector<std::string_view> RefLines(std::string_view bytes) {
  bytes = bytes.substr(0, bytes.find('\x1a'));
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t cr = bytes.find('\r', start);
    lines.push_back(bytes.substr(start, cr == kNpos ? kNpos : cr - start).substr(0, 127));
    if (cr == kNpos) break;
    start = cr + 1;
    if (start < bytes.size() && bytes[start] == '\n') ++start;
  }
  if (lines.size() > 1 && start == bytes.size()) lines.pop_back();
  return lines;
}

// A line read as a row: the threshold between the first two TABs, the result after the second.
struct RefRow {
  bool IsRow = false;
  std::int16_t Threshold = 0;
  std::string_view Result;
};

RefRow ReadRefRow(std::string_view line) {
  const std::size_t t = line.find('\t');
  if (t == kNpos) return {};
  const std::size_t u = line.find('\t', t + 1);
  if (u == kNpos) return {};
  return {true, RefInt16(line.substr(t + 1, u - t - 1)), line.substr(u + 1)};
}

bool IsHeader(std::string_view line) { return !line.empty() && line[0] == '<'; }

std::int16_t RefHeaderNumber(std::string_view line) {
  const std::size_t close = line.find('>');
  return close == kNpos ? std::int16_t{0} : RefInt16(line.substr(1, close - 1));
}

// The first header line of a table, from the file's second line on; -1 when there is none.
int RefHeader(const std::vector<std::string_view>& lines, std::int16_t table) {
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (IsHeader(lines[i]) && RefHeaderNumber(lines[i]) == table) return static_cast<int>(i);
  }
  return -1;
}

// The first row from line `first` on whose threshold reaches the value, scanning row by row;
// nothing when a line that is not a row or the end of the file comes first.
std::optional<int> RefReach(const std::vector<std::string_view>& lines, int first,
                            std::int16_t value) {
  for (int i = std::max(first, 0); i < static_cast<int>(lines.size()); ++i) {
    const RefRow row = ReadRefRow(lines[static_cast<std::size_t>(i)]);
    if (!row.IsRow) return std::nullopt;
    if (row.Threshold >= value) return i;
  }
  return std::nullopt;
}

struct Context {
  const TTableFile& File;
  const std::vector<std::string_view>& Lines;
  // Lines whose fields were read through a TRow already: a row found again is not read again.
  std::vector<bool>& RowChecked;

  [[nodiscard]] std::string_view Line(int i) const { return Lines[static_cast<std::size_t>(i)]; }
  [[nodiscard]] int Count() const { return static_cast<int>(Lines.size()); }
};

// Runs a lookup; a TableDataError (which must name this file and table, and a line of it or
// none) gives nothing. Any other exception ends the run as a fault.
template <typename Lookup>
auto Try(const Context& cx, std::int16_t table, Lookup lookup)
    -> std::optional<decltype(lookup())> {
  try {
    return lookup();
  } catch (const TableDataError& e) {
    FUZZ_CHECK(e.File() == kName && e.Table() == table, e.what());
    FUZZ_CHECK(e.Line() >= 0 && e.Line() <= cx.Count(), e.what());
    FUZZ_CHECK(!e.Message().empty(), e.what());
    return std::nullopt;
  }
}

// A row found by a lookup is the expected line, and its result and fields read as plain cuts.
// `asked` gives the words for a message.
template <typename Asked>
void CheckRow(const Context& cx, const TRow& row, int expected, const Asked& asked) {
  FUZZ_CHECK(row.LineIndex() == expected, asked() + " found line " +
                                              std::to_string(row.LineIndex() + 1) +
                                              ", a plain scan " + std::to_string(expected + 1));
  const std::string_view result = ReadRefRow(cx.Line(expected)).Result;
  FUZZ_CHECK(row.Result() == result,
             asked() + ": " + Shown(row.Result()) + " for " + Shown(result));
  if (cx.RowChecked[static_cast<std::size_t>(expected)]) return;
  cx.RowChecked[static_cast<std::size_t>(expected)] = true;
  const std::vector<std::string_view> fields = RefFields(result);
  for (int n = -1; n <= static_cast<int>(fields.size()) + 1; ++n) {
    const std::string_view want = FieldOf(fields, n);
    FUZZ_CHECK(row.Field(n) == want, asked() + ": field " + std::to_string(n) + " of " +
                                         Shown(result) + " read as " + Shown(row.Field(n)));
    FUZZ_CHECK(row.Int(n) == RefInt16(want), asked() + ": field " + std::to_string(n));
  }
}

// Every line as stored, and what was worked out from it at load: row parts, TABs and fields.
void CheckLines(const Context& cx) {
  const TTableFile& f = cx.File;
  FUZZ_CHECK(f.LineCount() == cx.Count(), std::to_string(f.LineCount()) + " lines stored, " +
                                              std::to_string(cx.Count()) + " in the bytes");
  for (int i = 0; i < cx.Count(); ++i) {
    const std::string_view line = f.Line(i).view();
    const auto at = [i] { return "line " + std::to_string(i + 1); };
    FUZZ_CHECK(line == cx.Line(i),
               at() + " stored as " + Shown(line) + ", read " + Shown(cx.Line(i)));
    FUZZ_CHECK(line.size() <= 127, at());

    const TTableFile::RowInfo& info = f.Row(i);
    const RefRow row = ReadRefRow(line);
    FUZZ_CHECK(info.IsRow == row.IsRow, at());
    if (row.IsRow) {
      FUZZ_CHECK(info.Threshold == row.Threshold,
                 at() + ": threshold " + std::to_string(info.Threshold));
      FUZZ_CHECK(TRow(f, i).Result() == row.Result, at());
    }
    FUZZ_CHECK(info.IsEnd == (line.substr(0, 5) == "[END]"), at());
    const std::size_t tab = line.find('\t');
    FUZZ_CHECK(info.FirstTab == (tab == kNpos ? line.size() : tab), at());
    const int tabs = static_cast<int>(std::count(line.begin(), line.end(), '\t'));
    FUZZ_CHECK(info.TabCount == tabs, at());

    const TFields fields(line);
    const std::vector<std::string_view> want_fields = RefFields(line);
    for (int k = -1; k <= tabs + 2; ++k) {
      const std::string_view want = FieldOf(want_fields, k);
      const auto field_at = [&] { return at() + ", field " + std::to_string(k) + ": "; };
      FUZZ_CHECK(f.LineField(i, k) == want,
                 field_at() + Shown(f.LineField(i, k)) + " for " + Shown(want));
      FUZZ_CHECK(fields[k] == want, field_at() + Shown(fields[k]) + " for " + Shown(want));
      FUZZ_CHECK(fields.Int(k) == RefInt16(want), field_at() + Shown(want));
      FUZZ_CHECK(TextToInt(want) == RefInt16(want), field_at() + Shown(want));
      if (k >= 0) {
        const Text got = GetField(line, static_cast<std::uint8_t>(k));
        FUZZ_CHECK(got == want, field_at() + Shown(got) + " for " + Shown(want));
      }
    }
  }
}

// GetField and TFields on the whole input, which may be longer than any text of the system:
// GetField cuts its result at 255 characters, TFields reads only the first 255. The first fields,
// the last ones and field 255 are enough (each GetField call reads the whole input).
void CheckFieldsOfBytes(std::string_view bytes) {
  const auto tabs = static_cast<int>(std::count(bytes.begin(), bytes.end(), '\t'));
  const TFields fields(bytes);
  const std::string_view first255 = bytes.substr(0, 255);
  std::vector<int> ns = {255};
  for (int n = 0; n <= 8; ++n) ns.push_back(n);
  for (int n = tabs - 1; n <= tabs + 2; ++n) ns.push_back(std::clamp(n, 0, 255));
  for (const int n : ns) {
    const Text got = GetField(bytes, static_cast<std::uint8_t>(n));
    const std::string_view want = RefField(bytes, static_cast<unsigned>(n)).substr(0, 255);
    FUZZ_CHECK(got == want, "field " + std::to_string(n) + " of the input: " + Shown(got));
    FUZZ_CHECK(fields[n] == RefField(first255, static_cast<unsigned>(n)),
               "TFields field " + std::to_string(n) + " of the input: " + Shown(fields[n]));
  }
}

void CheckCount(const Context& cx, std::int16_t table, int h) {
  std::optional<int> want;
  for (int i = h + 1; h >= 0 && i < cx.Count() && !want; ++i) {
    if (cx.Line(i).substr(0, 5) == "[END]") want = i - h - 1;
  }
  const auto got = Try(cx, table, [&] { return CountTableRows(cx.File, table); });
  FUZZ_CHECK(got.has_value() == want.has_value(),
             "CountTableRows " + std::to_string(table) + (got ? " counted" : " failed"));
  if (want) FUZZ_CHECK(*got == Wrap16(*want), "CountTableRows " + std::to_string(table));
}

void CheckTableLines(const Context& cx, std::int16_t table, int h) {
  std::vector<int> ks = {0};
  if (h >= 0) {
    const int after = cx.Count() - h;  // lines from the header to the end of the file
    for (int k = 1; k <= std::min(after, kIndexedLines) + 1; ++k) ks.push_back(k);
    for (const int k : {-32768, -1, 32767, after - 1, after}) ks.push_back(k);
  }
  for (const int k32 : ks) {
    const std::int16_t k = Wrap16(k32);
    const bool exists = h >= 0 && k >= 0 && h + k < cx.Count();
    const auto asked = [&] {
      return "TableLine " + std::to_string(table) + " " + std::to_string(k);
    };
    const auto line = Try(cx, table, [&] { return TableLine(cx.File, table, k); });
    const auto view = Try(cx, table, [&] { return TableLineView(cx.File, table, k); });
    FUZZ_CHECK(line.has_value() == exists && view.has_value() == exists, asked());
    if (exists) {
      FUZZ_CHECK(*line == cx.Line(h + k) && *view == cx.Line(h + k), asked() + ": " + Shown(*view));
    }
  }
}

void CheckLookups(const Context& cx, std::int16_t table, int h) {
  std::vector<std::int16_t> keys = {0};
  if (h >= 0) keys.insert(keys.end(), {-32768, 32767});
  for (int i = h + 1; h >= 0 && i < std::min(cx.Count(), h + 1 + kKeyRows); ++i) {
    const RefRow row = ReadRefRow(cx.Line(i));
    if (!row.IsRow) continue;
    for (int d = -1; d <= 1; ++d) keys.push_back(Wrap16(row.Threshold + d));
  }
  for (const std::int16_t key : keys) {
    const auto asked = [&] {
      return "LookupTable " + std::to_string(table) + " key " + std::to_string(key);
    };
    const std::optional<int> want = h >= 0 ? RefReach(cx.Lines, h + 1, key) : std::nullopt;
    const auto row = Try(cx, table, [&] { return LookupRow(cx.File, table, key); });
    const auto text = Try(cx, table, [&] { return LookupTable(cx.File, table, key); });
    FUZZ_CHECK(row.has_value() == want.has_value() && text.has_value() == want.has_value(),
               asked() + (row ? " found a row" : " found none"));
    if (!want) continue;
    CheckRow(cx, *row, *want, asked);
    FUZZ_CHECK(*text == row->Result() && text->size() <= 255, asked());
  }
}

void CheckRolls(const Context& cx, std::int16_t table, int h, std::uint32_t seed) {
  for (const std::uint32_t s : {seed, std::uint32_t{0}}) {
    if (h < 0 && s != seed) break;  // one question is enough for an absent table
    const auto asked = [&] {
      return "RollOnTable " + std::to_string(table) + " seed " + std::to_string(s);
    };
    SetRandomSeed(s);
    std::optional<int> want;
    if (h >= 0 && h + 1 < cx.Count()) {
      const std::int16_t roll = EvalDice(RefField(cx.Line(h + 1), 1));
      want = RefReach(cx.Lines, h + 2, roll);
    }
    const std::uint32_t seed_after = RandSeed;

    SetRandomSeed(s);
    const auto row = Try(cx, table, [&] { return RollRow(cx.File, table); });
    FUZZ_CHECK(RandSeed == seed_after, asked() + ": the roll drew other dice");
    SetRandomSeed(s);
    const auto text = Try(cx, table, [&] { return RollOnTable(cx.File, table); });
    FUZZ_CHECK(row.has_value() == want.has_value() && text.has_value() == want.has_value(),
               asked() + (row ? " found a row" : " found none"));
    if (!want) continue;
    CheckRow(cx, *row, *want, asked);
    FUZZ_CHECK(*text == row->Result(), asked());
  }
}

void CheckTables(const Context& cx, std::uint32_t seed) {
  std::vector<std::int16_t> order;
  for (int i = 1; i < cx.Count(); ++i) {
    if (!IsHeader(cx.Line(i))) continue;
    const std::int16_t n = RefHeaderNumber(cx.Line(i));
    if (std::find(order.begin(), order.end(), n) == order.end()) order.push_back(n);
  }
  FUZZ_CHECK(cx.File.TableNumbers() == order, "the table numbers in file order");

  std::vector<std::int16_t> tables(order.begin(),
                                   order.begin() + std::min(order.size(), kMaxTables));
  // Numbers that may be absent: the search must fail cleanly for them.
  for (const int n : {0, 1, -1, 32767, -32768}) tables.push_back(Wrap16(n));
  for (const std::int16_t table : tables) {
    const int h = RefHeader(cx.Lines, table);
    FUZZ_CHECK(cx.File.FindHeader(table) == h, "table " + std::to_string(table) + ": header at " +
                                                   std::to_string(cx.File.FindHeader(table)) +
                                                   ", plain " + std::to_string(h));
    CheckCount(cx, table, h);
    CheckTableLines(cx, table, h);
    CheckLookups(cx, table, h);
    CheckRolls(cx, table, h, seed);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string_view> lines = RefLines(bytes);

  // Loaded over an earlier load, which must leave nothing behind.
  TTableFile f;
  f.LoadFromBytes(std::string(kName), bytes.substr(size / 2));
  f.LoadFromBytes(std::string(kName), bytes);
  FUZZ_CHECK(f.Name() == kName && !f.Empty(), "the file's name");
  std::vector<bool> row_checked(lines.size());
  const Context cx{f, lines, row_checked};
  CheckLines(cx);
  CheckFieldsOfBytes(bytes);
  CheckTables(cx, fuzz::SeedOf(bytes));

  FreeTableFile(f);
  FUZZ_CHECK(f.Empty() && f.LineCount() == 0 && f.TableNumbers().empty(), "a freed file");
  bool refused = false;
  try {
    CountTableRows(f, 0);
  } catch (const TableDataError&) {
    refused = true;
  }
  FUZZ_CHECK(refused, "a freed file has no tables");
  return 0;
}
