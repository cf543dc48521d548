#include "engine/tables.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "engine/dice.h"
#include "engine/errors.h"
#include "engine/numbers.h"

namespace vellicor {

namespace {

constexpr char kTab = '\t';
constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kEof = 26;

TTableFile::RowInfo ReadRowInfo(std::string_view line) {
  TTableFile::RowInfo info;
  info.IsEnd = line.substr(0, 5) == "[END]";
  const std::size_t t = line.find(kTab);
  info.FirstTab = static_cast<std::uint8_t>(t == std::string_view::npos ? line.size() : t);
  if (t == std::string_view::npos) return info;
  const std::size_t u = line.find(kTab, t + 1);
  if (u == std::string_view::npos) return info;
  info.IsRow = true;
  info.Threshold = TextToInt(line.substr(t + 1, u - t - 1));
  info.ResultStart = static_cast<std::uint8_t>(u + 1);
  return info;
}

std::string Quote(std::string_view s) {
  std::string q = "\"";
  q += s;
  q += '"';
  return q;
}

// What a lookup asked for, put into words only when the data fail it.
struct Request {
  enum Kind { kRoll, kKey, kLine, kCount } kind;
  std::int32_t value = 0;

  [[nodiscard]] std::string Asked() const {
    switch (kind) {
      case kRoll:
        return "a roll";
      case kKey:
        return "key " + std::to_string(value);
      case kLine:
        return "line " + std::to_string(value);
      case kCount:
        return "the number of its lines";
    }
    return {};
  }
  [[nodiscard]] std::string Reach() const {
    return (kind == kRoll ? "the roll " : "the key ") + std::to_string(value);
  }
};

int HeaderOrThrow(const TTableFile& file, std::int16_t table, const Request& asked) {
  const int h = file.FindHeader(table);
  if (h < 0) {
    throw TableDataError(file.Name(), 0, table,
                         "the table is missing (asked for " + asked.Asked() + ")");
  }
  return h;
}

// Scans the rows from line `first` for the first threshold that reaches the request's value.
//
// The result is exactly that of a scan row by row; within a run of rows whose thresholds never
// fall, the first one that reaches the value is found by halving the run.
TRow FindRow(const TTableFile& file, std::int16_t table, int first, const Request& asked) {
  int i = first;
  while (i < file.LineCount()) {
    const auto& row = file.Row(i);
    if (!row.IsRow) {
      throw TableDataError(file.Name(), i + 1, table,
                           asked.Reach() +
                               " reaches a line that is not a row (fewer than two TABs): " +
                               Quote(file.Line(i).view()));
    }
    int lo = i, hi = row.AscendingEnd;
    if (file.Row(hi - 1).Threshold >= asked.value) {
      while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (file.Row(mid).Threshold >= asked.value) {
          hi = mid;
        } else {
          lo = mid + 1;
        }
      }
      return TRow(file, lo);
    }
    i = row.AscendingEnd;
  }
  // The search ended at the last line of the file.
  throw TableDataError(file.Name(), file.LineCount(), table,
                       "no row reaches " + asked.Reach() + " before the end of the file");
}

// The header of a rolled table, which must be followed by its roll line.
int RolledHeaderOrThrow(const TTableFile& file, std::int16_t table) {
  const int h = HeaderOrThrow(file, table, {Request::kRoll});
  if (h + 1 >= file.LineCount()) {
    throw TableDataError(file.Name(), h + 1, table, "the table has no roll line");
  }
  return h;
}

}  // namespace

std::int16_t HeaderNumber(std::string_view line) {
  const std::size_t close = line.find('>');
  if (close == std::string_view::npos || close < 1) return 0;
  return TextToInt(line.substr(1, close - 1));
}

int TTableFile::FindHeader(std::int16_t table) const {
  const auto it = headers_.find(table);
  return it == headers_.end() ? -1 : it->second;
}

std::vector<std::int16_t> TTableFile::TableNumbers() const { return order_; }

std::string_view TTableFile::LineField(int i, int k) const {
  const std::string_view line = Line(i).view();
  const RowInfo& row = Row(i);
  const int t = row.TabCount;
  if (t == 0) return k == 1 ? line : std::string_view();
  if (k == 0) k = 1;
  if (k < 0 || k > t + 1) return {};
  const std::uint8_t* p = tabs_.data() + row.TabsBegin;
  const std::size_t begin = k == 1 ? 0 : p[k - 2] + 1u;
  const std::size_t end = k == t + 1 ? line.size() : p[k - 1];
  return line.substr(begin, end - begin);
}

std::string_view TRow::Field(int n) const {
  // Field n of the result is field n + 2 of the line; field 0 of a result is its field 1 when
  // the result holds a TAB.
  if (n == 0) return file_->Row(line_).TabCount > 2 ? Field(1) : std::string_view();
  if (n < 0) return {};
  return file_->LineField(line_, n + 2);
}

std::int16_t TRow::Int(int n) const { return TextToInt(Field(n)); }

void TTableFile::Clear() {
  name_.clear();
  lines_.clear();
  lines_.shrink_to_fit();
  rows_.clear();
  rows_.shrink_to_fit();
  tabs_.clear();
  tabs_.shrink_to_fit();
  headers_.clear();
  order_.clear();
}

void TTableFile::LoadFromBytes(std::string name, std::string_view bytes) {
  Clear();
  name_ = std::move(name);
  std::size_t pos = 0;
  const std::size_t size = bytes.size();
  // The first line is read even from an empty file; reading ends at the physical end of the
  // file or at a byte 26.
  do {
    TLineNode node;
    std::size_t start = pos;
    while (pos < size && bytes[pos] != kCr && bytes[pos] != kEof) ++pos;
    node.Text = bytes.substr(start, pos - start);  // cut at 127 characters
    bool eof = pos >= size || bytes[pos] == kEof;
    if (!eof) {
      ++pos;  // the CR
      if (pos < size && bytes[pos] == kLf) ++pos;
      eof = pos >= size || bytes[pos] == kEof;
    }
    lines_.push_back(node);
    if (eof) break;
  } while (true);

  rows_.reserve(lines_.size());
  for (const auto& node : lines_) {
    RowInfo info = ReadRowInfo(node.Text.view());
    info.TabsBegin = static_cast<std::uint32_t>(tabs_.size());
    const std::string_view line = node.Text.view();
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (line[i] == kTab) tabs_.push_back(static_cast<std::uint8_t>(i));
    }
    info.TabCount = static_cast<std::uint8_t>(tabs_.size() - info.TabsBegin);
    rows_.push_back(info);
  }
  for (int i = LineCount() - 1; i >= 0; --i) {
    RowInfo& row = rows_[static_cast<std::size_t>(i)];
    if (!row.IsRow) {
      row.AscendingEnd = i;
    } else if (i + 1 < LineCount() && Row(i + 1).IsRow && Row(i + 1).Threshold >= row.Threshold) {
      row.AscendingEnd = Row(i + 1).AscendingEnd;
    } else {
      row.AscendingEnd = i + 1;
    }
  }
  // The first line is never a header; the first header of a number is the table.
  for (int i = 1; i < LineCount(); ++i) {
    const LineText& line = Line(i);
    if (line.empty() || line[0] != '<') continue;
    const std::int16_t n = HeaderNumber(line.view());
    if (headers_.emplace(n, i).second) order_.push_back(n);
  }
}

std::string TablePath(const std::string& dir, const std::string& file) {
  if (dir.empty() || dir == ".") return file;
  return dir.back() == '/' ? dir + file : dir + "/" + file;
}

void LoadTableFile(const std::string& path, TTableFile& table) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!f) {
    const int err = errno;
    int code = RunErrorCodeFromErrno(err, false);
    if (err == ENOENT) {
      // A missing directory is "path not found", a missing file in an existing one "file not
      // found".
      const std::size_t slash = path.find_last_of('/');
      if (slash != std::string::npos) {
        struct stat st {};
        const std::string dir = path.substr(0, slash == 0 ? 1 : slash);
        if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) code = kPathNotFound;
      }
    }
    throw RunError(code, path + ": " + std::strerror(err));
  }
  struct stat st {};
  if (fstat(fileno(f.get()), &st) == 0 && S_ISDIR(st.st_mode)) {
    throw RunError(kAccessDenied, path + ": " + std::strerror(EISDIR));
  }
  std::string bytes;
  try {
    char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f.get())) > 0) bytes.append(buf, n);
  } catch (const std::bad_alloc&) {
    throw RunError(kOutOfMemory, path + ": out of memory");
  }
  if (std::ferror(f.get())) {
    const int err = errno;
    throw RunError(RunErrorCodeFromErrno(err, false), path + ": " + std::strerror(err));
  }
  const std::size_t slash = path.find_last_of('/');
  table.LoadFromBytes(slash == std::string::npos ? path : path.substr(slash + 1), bytes);
}

void FreeTableFile(TTableFile& table) { table.Clear(); }


TRow RollRow(const TTableFile& file, std::int16_t table) {
  const int h = RolledHeaderOrThrow(file, table);
  // The roll line's first field: the text before its first TAB.
  const std::int16_t roll = EvalDice(file.Line(h + 1).view().substr(0, file.Row(h + 1).FirstTab));
  return FindRow(file, table, h + 2, {Request::kRoll, roll});
}

TRow RollRowFor(const TTableFile& file, std::int16_t table, std::int16_t roll) {
  return FindRow(file, table, RolledHeaderOrThrow(file, table) + 2, {Request::kRoll, roll});
}

TRow LookupRow(const TTableFile& file, std::int16_t table, std::int16_t key) {
  const Request asked{Request::kKey, key};
  return FindRow(file, table, HeaderOrThrow(file, table, asked) + 1, asked);
}

std::string_view TableLineView(const TTableFile& file, std::int16_t table, std::int16_t k) {
  const int h = HeaderOrThrow(file, table, {Request::kLine, k});
  if (k < 0 || h + k >= file.LineCount()) {
    throw TableDataError(file.Name(), h + 1, table,
                         "line " + std::to_string(k) + " of the table " +
                             (k < 0 ? "comes before its header" : "is past the end of the file"));
  }
  return file.Line(h + k).view();
}

Text RollOnTable(const TTableFile& file, std::int16_t table) {
  return Text(RollRow(file, table).Result());
}

Text LookupTable(const TTableFile& file, std::int16_t table, std::int16_t key) {
  return Text(LookupRow(file, table, key).Result());
}

Text TableLine(const TTableFile& file, std::int16_t table, std::int16_t k) {
  return Text(TableLineView(file, table, k));
}

std::int16_t CountTableRows(const TTableFile& file, std::int16_t table) {
  const int h = HeaderOrThrow(file, table, {Request::kCount});
  for (int i = h + 1; i < file.LineCount(); ++i) {
    if (file.Row(i).IsEnd) return Wrap16(i - h - 1);
  }
  throw TableDataError(file.Name(), h + 1, table, "no [END] line ends the table");
}

Text GetField(std::string_view text, std::uint8_t n) {
  // Field 0 is the text before the first TAB when there is one (and nothing otherwise).
  if (n == 0) return text.find(kTab) == std::string_view::npos ? Text() : GetField(text, 1);
  unsigned field = 1;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != kTab) continue;
    if (field == n) return Text(text.substr(start, i - start));
    ++field;
    start = i + 1;
  }
  return field == n ? Text(text.substr(start)) : Text();
}

TFields::TFields(std::string_view text) : text_(text.substr(0, 255)) {
  for (std::size_t i = 0; i < text_.size(); ++i) {
    if (text_[i] == kTab) tab_[static_cast<std::size_t>(tabs_++)] = static_cast<std::uint8_t>(i);
  }
}

std::string_view TFields::operator[](int n) const {
  if (tabs_ == 0) return n == 1 ? text_ : std::string_view();
  if (n == 0) n = 1;
  if (n < 0 || n > tabs_ + 1) return {};
  const std::size_t begin = n == 1 ? 0 : tab_[static_cast<std::size_t>(n - 2)] + 1u;
  const std::size_t end = n == tabs_ + 1 ? text_.size() : tab_[static_cast<std::size_t>(n - 1)];
  return text_.substr(begin, end - begin);
}

std::int16_t TFields::Int(int n) const { return TextToInt((*this)[n]); }

}  // namespace vellicor
