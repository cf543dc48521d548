#include "engine/tables.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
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
constexpr std::size_t kMaxLine = 127;

bool IsEndLine(std::string_view line) { return line.substr(0, 5) == "[END]"; }

// Splits the bytes of a table file into its lines, fed piece by piece: a line runs up to a CR, a
// byte 26 or the physical end of the file, and is cut at 127 characters; after the CR one LF is
// skipped; the file ends at its physical end or at a byte 26 where a line would begin or within
// one. The first line is there even in an empty file.
template <typename OnLine>
class LineSplitter {
 public:
  explicit LineSplitter(OnLine& on_line) : on_line_(on_line) {}

  void Feed(std::string_view piece) {
    std::size_t i = 0;
    const std::size_t n = piece.size();
    while (i < n) {
      switch (state_) {
        case kDone:
          return;
        case kAfterCr:
          if (piece[i] == kLf) ++i;
          state_ = kLineStart;
          break;
        case kLineStart:
          if (piece[i] == kEof) {
            state_ = kDone;
            return;
          }
          state_ = kText;
          length_ = 0;
          break;
        case kText: {
          std::size_t j = i;
          while (j < n && piece[j] != kCr && piece[j] != kEof) ++j;
          const std::size_t keep = std::min(j - i, kMaxLine - length_);
          if (keep > 0) std::memcpy(line_ + length_, piece.data() + i, keep);
          length_ += keep;
          i = j;
          if (j < n) {
            on_line_(std::string_view(line_, length_));
            state_ = piece[j] == kCr ? kAfterCr : kDone;
            ++i;
          }
          break;
        }
      }
    }
  }

  // The physical end of the file.
  void Finish() {
    if (state_ == kText) on_line_(std::string_view(line_, length_));
    state_ = kDone;
  }

 private:
  enum State { kText, kAfterCr, kLineStart, kDone };
  OnLine& on_line_;
  State state_ = kText;
  std::size_t length_ = 0;
  char line_[kMaxLine];
};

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

}  // namespace

// The bytes of a file, in pieces, as often as the loader reads them.
class TTableFile::Source {
 public:
  virtual ~Source() = default;
  virtual void Rewind() = 0;
  // The next piece; empty at the end of the bytes.
  virtual std::string_view Next() = 0;
};

namespace {

class BytesSource final : public TTableFile::Source {
 public:
  explicit BytesSource(std::string_view bytes) : bytes_(bytes) {}
  void Rewind() override { done_ = false; }
  std::string_view Next() override {
    if (done_) return {};
    done_ = true;
    return bytes_;
  }

 private:
  std::string_view bytes_;
  bool done_ = false;
};

}  // namespace

// Builds a table file from its lines: a first pass counts them, so that the second one keeps
// their records in storage of the exact size.
class TTableFile::Builder {
 public:
  explicit Builder(TTableFile& file) : f_(file) {}

  void operator()(std::string_view line) {
    if (counting_) {
      ++lines_;
      records_ += 1 + line.size();
      const auto tabs = static_cast<std::size_t>(std::count(line.begin(), line.end(), kTab));
      if (tabs > 0) records_ += 3 * tabs + 3;
      return;
    }
    if (f_.line_count_ % kBlock == 0) f_.blocks_.push_back(static_cast<std::uint32_t>(at_));
    ++f_.line_count_;
    std::uint8_t* out = f_.records_.data() + at_;
    // The ends of the parts go straight to their place in the record.
    std::uint8_t* const ends = out + 1;
    std::size_t tabs = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (line[i] == kTab) ends[tabs++] = static_cast<std::uint8_t>(i);
    }
    if (tabs == 0) {
      *out++ = static_cast<std::uint8_t>(line.size());
    } else {
      ends[tabs] = static_cast<std::uint8_t>(line.size());
      *out = static_cast<std::uint8_t>(kHasTab | tabs);
      out += tabs + 2;
      // The number of every part, once.
      for (std::size_t k = 0; k <= tabs; ++k) {
        const std::size_t from = k == 0 ? 0u : ends[k - 1] + 1u;
        const std::int16_t value = TextToInt(line.substr(from, ends[k] - from));
        std::memcpy(out, &value, sizeof value);
        out += sizeof value;
      }
    }
    // Header and end lines are noted here, where the lines come in order.
    const int i = f_.line_count_ - 1;
    if (i > 0 && !line.empty() && line[0] == '<') headers_.emplace_back(HeaderNumber(line), i);
    if (IsEndLine(line)) end_lines_.push_back(i);
    if (!line.empty()) std::memcpy(out, line.data(), line.size());
    NoteHighBytes(line);
    out += line.size();
    at_ = static_cast<std::size_t>(out - f_.records_.data());
  }

  // Whether a byte above 127 is in the text, eight bytes at a time.
  void NoteHighBytes(std::string_view line) {
    std::size_t i = 0;
    for (; i + 8 <= line.size(); i += 8) {
      std::uint64_t word;
      std::memcpy(&word, line.data() + i, sizeof word);
      high_ |= word;
    }
    for (; i < line.size(); ++i) high_ |= static_cast<unsigned char>(line[i]);
  }

  // Ends the first pass: makes room for what it counted.
  void Reserve(std::size_t bytes) {
    counting_ = false;
    bytes_ = bytes;
    f_.records_.resize(records_ + 1);
    f_.records_[records_] = 0;
    f_.blocks_.reserve((lines_ + kBlock - 1) / kBlock);
  }

  void Finish() {
    f_.high_bytes_ = (high_ & 0x8080808080808080u) != 0;
    FindTables();
    FindEnds();
    headers_ = {};
    end_lines_ = {};
    FindSteps();
  }

 private:
  // The first header line of every table number; the first line is never a header.
  void FindTables() {
    const auto& headers = headers_;
    if (headers.empty()) return;
    const auto [low, high] =
        std::minmax_element(headers.begin(), headers.end(),
                            [](const auto& a, const auto& b) { return a.first < b.first; });
    f_.low_ = low->first;
    const int span = high->first - low->first + 1;
    f_.slots_.assign(static_cast<std::size_t>(span), -1);
    std::size_t tables = 0;
    for (const auto& [n, line] : headers) {
      std::int32_t& slot = f_.slots_[static_cast<std::size_t>(n - f_.low_)];
      if (slot >= 0) continue;
      slot = static_cast<std::int32_t>(tables++);
    }
    f_.order_.reserve(tables);
    f_.tables_.reserve(tables);
    for (const auto& [n, line] : headers) {
      if (f_.slots_[static_cast<std::size_t>(n - f_.low_)] !=
          static_cast<std::int32_t>(f_.tables_.size())) {
        continue;
      }
      f_.order_.push_back(n);
      f_.tables_.push_back({});
      f_.tables_.back().Header = line;
    }
  }

  // The end line of every table: the first line after its header that begins with "[END]".
  void FindEnds() {
    auto end = end_lines_.begin();
    for (auto& t : f_.tables_) {
      while (end != end_lines_.end() && *end <= t.Header) ++end;
      if (end != end_lines_.end()) t.End = *end;
    }
  }

  // What the file holds so far, in bytes of heap.
  [[nodiscard]] std::size_t Held() const {
    return f_.records_.capacity() + 4 * f_.blocks_.capacity() + 4 * f_.slots_.capacity() +
           2 * f_.order_.capacity() + sizeof(TableInfo) * f_.tables_.capacity() +
           f_.name_.capacity();
  }

  // The steps of every table's rows after its roll line. A file whose tables share long runs
  // of rows (headers with two TABs are rows too) would make this quadratic; past a budget of
  // lines the remaining tables are left to the walk. The steps and key-to-row tables together
  // keep the file within kHeldPerByte times its size (or kIndexFloor bytes for a small file);
  // a table whose steps do not fit is left to the walk, one whose key-to-row table does not
  // to the halving. Counted first, so that they are kept in storage of the size they need.
  void FindSteps() {
    for (auto& t : f_.tables_) {
      if (t.Header + 1 >= f_.LineCount()) continue;
      const std::uint32_t at = f_.RecordOf(t.Header + 1);
      const RowInfo row = f_.Row(t.Header + 1);
      t.FirstIsRow = row.IsRow;
      t.FirstThreshold = row.Threshold;
      t.FirstRecord = at;
      const TRow line(f_, at, t.Header + 1);
      t.Roll =
          CompileDice(line.parts_ == 0 ? std::string_view(line.text_, line.length_) : line.Part(0));
    }
    const std::size_t limit = std::max(kHeldPerByte * bytes_, Held() + kIndexFloor);
    room_ = limit > Held() ? limit - Held() : 0;
    const std::size_t steps = WalkSteps(false);
    f_.steps_.reserve(steps);
    WalkSteps(true);
    FindKeys();
  }

  // The threshold of a row with at least two TABs whose record begins at `at`.
  [[nodiscard]] std::int16_t ThresholdAt(std::uint32_t at) const {
    const std::uint32_t tabs = f_.records_[at] & kTabMask;
    std::int16_t value;
    std::memcpy(&value, f_.records_.data() + at + tabs + 4, sizeof value);
    return value;
  }

  // Walks the steps of every table. The first walk decides which tables are stepped and counts
  // their steps, the second one keeps them. Returns the number of steps.
  std::size_t WalkSteps(bool keep) {
    std::size_t budget = 2 * static_cast<std::size_t>(f_.LineCount()) + 4096;
    std::size_t kept = 0;
    for (auto& t : f_.tables_) {
      if (keep && !t.Stepped) continue;
      const int first = t.Header + 2;
      std::size_t count = 0;
      std::int16_t highest = 0;
      int i = first;
      bool within = true;
      if (i < f_.LineCount()) {
        std::uint32_t at = f_.RecordOf(i);
        for (; i < f_.LineCount(); ++i) {
          const std::uint8_t head = f_.records_[at];
          if ((head & kHasTab) == 0) break;
          if (!keep) {
            if (budget == 0 || i - t.Header > 0xFFFF) {
              within = false;
              break;
            }
            --budget;
          }
          if ((head & kTabMask) < 2) break;  // fewer than two TABs: no row
          const std::int16_t threshold = ThresholdAt(at);
          if (count == 0 || threshold > highest) {
            highest = threshold;
            ++count;
            if (keep) {
              f_.steps_.push_back({at, static_cast<std::uint16_t>(i - t.Header)});
            }
          }
          at += f_.RecordSize(at);
        }
      }
      if (keep) continue;
      // A step takes its record, its line and, while the table has no key-to-row table, its
      // threshold.
      if (!within || count * kStepBytes > room_) continue;
      room_ -= count * kStepBytes;
      t.Stepped = true;
      t.First = static_cast<std::uint32_t>(kept);
      t.Count = static_cast<std::uint32_t>(count);
      t.RunEnd = std::min(i, f_.LineCount());
      kept += count;
    }
    return kept;
  }

  // The key-to-row tables: for a table whose thresholds span few values for its rows, and
  // within what is left of the room (two bytes a value, less the thresholds the table no longer
  // needs), every value gets the step it reaches. The other stepped tables keep their steps'
  // thresholds. Sized first, like the steps.
  void FindKeys() {
    std::size_t keys = 0, thresholds = 0;
    for (auto& t : f_.tables_) {
      if (!t.Stepped || t.Count == 0) continue;
      const auto span = static_cast<std::size_t>(Threshold(t, t.Count - 1) - Threshold(t, 0)) + 1;
      const std::size_t cost = 2 * span;
      const std::size_t freed = 2 * static_cast<std::size_t>(t.Count);
      if (t.Count <= 65535 && span <= 64 * static_cast<std::size_t>(t.Count) + 256 &&
          cost <= room_ + freed) {
        room_ = room_ + freed - cost;
        t.Keys = static_cast<std::uint32_t>(keys);
        t.KeyCount = static_cast<std::uint32_t>(span);
        t.KeyLow = Threshold(t, 0);
        keys += span;
      } else {
        t.Thresholds = static_cast<std::uint32_t>(thresholds);
        thresholds += t.Count;
      }
    }
    f_.keys_.reserve(keys);
    f_.step_thresholds_.reserve(thresholds);
    for (const auto& t : f_.tables_) {
      if (!t.Stepped || t.Count == 0) continue;
      if (t.KeyCount == 0) {
        for (std::uint32_t s = 0; s < t.Count; ++s) f_.step_thresholds_.push_back(Threshold(t, s));
        continue;
      }
      std::uint16_t step = 0;
      for (std::size_t d = 0; d < t.KeyCount; ++d) {
        const int value = t.KeyLow + static_cast<int>(d);
        while (Threshold(t, step) < value) ++step;
        f_.keys_.push_back(step);
      }
    }
  }

  [[nodiscard]] std::int16_t Threshold(const TableInfo& t, std::uint32_t step) const {
    return ThresholdAt(f_.steps_[t.First + step].Record);
  }

  static constexpr std::size_t kHeldPerByte = 3;
  static constexpr std::size_t kIndexFloor = std::size_t{1} << 20;
  static constexpr std::size_t kStepBytes = sizeof(Step) + sizeof(std::int16_t);

  TTableFile& f_;
  bool counting_ = true;
  std::size_t lines_ = 0, records_ = 0, at_ = 0, bytes_ = 0, room_ = 0;
  std::uint64_t high_ = 0;
  std::vector<std::pair<std::int16_t, int>> headers_;  // table number and line, in file order
  std::vector<int> end_lines_;
};

// The lookups: what they share, with access to what the file worked out at load.
struct TLookups {
  static const TTableFile::TableInfo& TableOrThrow(const TTableFile& file, std::int16_t table,
                                                   const Request& asked) {
    const TTableFile::TableInfo* t = file.Table(table);
    if (t == nullptr) Missing(file, table, asked);
    return *t;
  }

  [[noreturn, gnu::cold, gnu::noinline]] static void Missing(const TTableFile& file,
                                                             std::int16_t table,
                                                             const Request& asked) {
    throw TableDataError(file.Name(), 0, table,
                         "the table is missing (asked for " + asked.Asked() + ")");
  }

  // The header of a rolled table, which must be followed by its roll line.
  static const TTableFile::TableInfo& RolledOrThrow(const TTableFile& file, std::int16_t table) {
    const auto& t = TableOrThrow(file, table, {Request::kRoll});
    if (t.Header + 1 >= file.LineCount()) {
      throw TableDataError(file.Name(), t.Header + 1, table, "the table has no roll line");
    }
    return t;
  }

  [[noreturn, gnu::cold, gnu::noinline]] static void NotARow(const TTableFile& file,
                                                             std::int16_t table, int line,
                                                             const Request& asked) {
    throw TableDataError(file.Name(), line + 1, table,
                         asked.Reach() +
                             " reaches a line that is not a row (fewer than two TABs): " +
                             Quote(file.Line(line).view()));
  }

  [[noreturn, gnu::cold, gnu::noinline]] static void PastTheEnd(const TTableFile& file,
                                                                std::int16_t table,
                                                                const Request& asked) {
    // The search ended at the last line of the file.
    throw TableDataError(file.Name(), file.LineCount(), table,
                         "no row reaches " + asked.Reach() + " before the end of the file");
  }

  // The first row from the line after the roll line on whose threshold reaches the value.
  static TRow AfterRollLine(const TTableFile& file, std::int16_t table,
                            const TTableFile::TableInfo& t, const Request& asked) {
    if (!t.Stepped) return Walk(file, table, t.Header + 2, asked);
    // The first step that reaches the value is the first row that does.
    if (t.KeyCount != 0) {
      const std::uint32_t step = file.KeyedStep(t, asked.value);
      if (step != TTableFile::kNoStep) return file.StepRow(t, step);
    } else {
      const std::int16_t* thresholds = file.step_thresholds_.data() + t.Thresholds;
      const std::int16_t* found =
          std::lower_bound(thresholds, thresholds + t.Count, asked.value,
                           [](std::int16_t threshold, std::int32_t v) { return threshold < v; });
      if (found != thresholds + t.Count) {
        return file.StepRow(t, t.First + static_cast<std::uint32_t>(found - thresholds));
      }
    }
    if (t.RunEnd < file.LineCount()) NotARow(file, table, t.RunEnd, asked);
    PastTheEnd(file, table, asked);
  }

  // The same by reading the rows one by one from line `first` on.
  static TRow Walk(const TTableFile& file, std::int16_t table, int first, const Request& asked) {
    if (first < file.LineCount()) {
      std::uint32_t at = file.RecordOf(first);
      for (int i = first; i < file.LineCount(); ++i) {
        const TRow row(file, at, i);
        if (row.parts_ < 3) NotARow(file, table, i, asked);
        if (row.PartInt(1) >= asked.value) return row;
        at += file.RecordSize(at);
      }
    }
    PastTheEnd(file, table, asked);
  }

  static TRow Lookup(const TTableFile& file, std::int16_t table, std::int16_t key) {
    const Request asked{Request::kKey, key};
    const auto& t = TableOrThrow(file, table, asked);
    // The rows begin on the line after the header, which a rolled table holds its roll on.
    const int first = t.Header + 1;
    if (first >= file.LineCount()) PastTheEnd(file, table, asked);
    if (!t.FirstIsRow) NotARow(file, table, first, asked);
    if (t.FirstThreshold >= key) return TRow(file, t.FirstRecord, t.Header + 1);
    return AfterRollLine(file, table, t, asked);
  }

  static TRow Roll(const TTableFile& file, std::int16_t table) {
    const auto& t = RolledOrThrow(file, table);
    return AfterRollLine(file, table, t, {Request::kRoll, EvalDice(t.Roll)});
  }

  static TRow RollFor(const TTableFile& file, std::int16_t table, std::int16_t roll) {
    return AfterRollLine(file, table, RolledOrThrow(file, table), {Request::kRoll, roll});
  }

  static std::string_view Line(const TTableFile& file, std::int16_t table, std::int16_t k) {
    const auto& t = TableOrThrow(file, table, {Request::kLine, k});
    if (k < 0 || t.Header + k >= file.LineCount()) {
      throw TableDataError(file.Name(), t.Header + 1, table,
                           "line " + std::to_string(k) + " of the table " +
                               (k < 0 ? "comes before its header" : "is past the end of the file"));
    }
    return file.Line(t.Header + k).view();
  }

  static std::int16_t Count(const TTableFile& file, std::int16_t table) {
    const auto& t = TableOrThrow(file, table, {Request::kCount});
    if (t.End < 0) {
      throw TableDataError(file.Name(), t.Header + 1, table, "no [END] line ends the table");
    }
    return Wrap16(t.End - t.Header - 1);
  }
};

std::int16_t HeaderNumber(std::string_view line) {
  const std::size_t close = line.find('>');
  if (close == std::string_view::npos || close < 1) return 0;
  return TextToInt(line.substr(1, close - 1));
}

std::uint32_t TTableFile::RecordOf(int i) const {
  const auto block = static_cast<std::size_t>(i / kBlock);
  std::uint32_t at = blocks_[block];
  for (int j = static_cast<int>(block) * kBlock; j < i; ++j) at += RecordSize(at);
  return at;
}

std::string_view TTableFile::TextAt(std::uint32_t at) const {
  const std::uint8_t head = records_[at];
  if ((head & kHasTab) == 0) return {reinterpret_cast<const char*>(records_.data() + at + 1), head};
  const std::uint32_t tabs = head & kTabMask;
  return {reinterpret_cast<const char*>(records_.data() + at + 3 * std::size_t{tabs} + 4),
          records_[at + 1 + tabs]};
}

TLineView TTableFile::Line(int i) const { return TLineView(TextAt(RecordOf(i))); }

TTableFile::RowInfo TTableFile::Row(int i) const {
  const TRow row(*this, RecordOf(i), i);
  const std::string_view line(row.text_, row.length_);
  RowInfo info;
  info.IsEnd = IsEndLine(line);
  info.FirstTab = static_cast<std::uint8_t>(line.size());
  if (row.parts_ == 0) return info;
  info.FirstTab = row.ends_[0];
  info.TabCount = static_cast<std::uint8_t>(row.parts_ - 1);
  if (row.parts_ < 3) return info;
  info.IsRow = true;
  info.Threshold = row.PartInt(1);
  info.ResultStart = static_cast<std::uint8_t>(row.ends_[1] + 1u);
  return info;
}

int TTableFile::FindHeader(std::int16_t table) const {
  const TableInfo* t = Table(table);
  return t == nullptr ? -1 : t->Header;
}

std::vector<std::int16_t> TTableFile::TableNumbers() const { return order_; }

std::string_view TTableFile::LineField(int i, int k) const {
  const TRow row(*this, i);
  if (row.parts_ == 0)
    return k == 1 ? std::string_view(row.text_, row.length_) : std::string_view();
  if (k == 0) k = 1;
  return k < 1 || k > row.parts_ ? std::string_view() : row.Part(k - 1);
}

std::int16_t TTableFile::LineInt(int i, int k) const {
  const TRow row(*this, i);
  if (row.parts_ == 0) return k == 1 ? TextToInt(std::string_view(row.text_, row.length_)) : 0;
  if (k == 0) k = 1;
  return k < 1 || k > row.parts_ ? std::int16_t{0} : row.PartInt(k - 1);
}

TRow::TRow(const TTableFile& file, int line) : TRow(file, file.RecordOf(line), line) {}

void TTableFile::Clear() { *this = TTableFile(); }

void TTableFile::Load(std::string name, Source& source) {
  TTableFile loaded;
  loaded.name_ = std::move(name);
  Builder builder(loaded);
  for (int pass = 0; pass < 2; ++pass) {
    source.Rewind();
    LineSplitter<Builder> lines(builder);
    std::size_t bytes = 0;
    for (std::string_view piece = source.Next(); !piece.empty(); piece = source.Next()) {
      lines.Feed(piece);
      bytes += piece.size();
    }
    lines.Finish();
    if (pass == 0) builder.Reserve(bytes);
  }
  builder.Finish();
  static std::atomic<std::uint64_t> loads{0};
  loaded.serial_ = ++loads;
  *this = std::move(loaded);
}

void TTableFile::LoadFromBytes(std::string name, std::string_view bytes) {
  BytesSource source(bytes);
  Load(std::move(name), source);
}

std::string TablePath(const std::string& dir, const std::string& file) {
  if (dir.empty() || dir == ".") return file;
  return dir.back() == '/' ? dir + file : dir + "/" + file;
}

namespace {

// A file above the limit: `size` is what it holds, 0 when it grew past the limit while read.
[[noreturn]] void TooLarge(const std::string& path, std::uint64_t size) {
  std::string holds = "more";
  if (size > 0) {
    char mib[32];
    std::snprintf(mib, sizeof mib, "%.1f MiB", static_cast<double>(size) / (1 << 20));
    holds = std::string(mib) + ", more";
  }
  throw RunError(kOutOfMemory, path + ": the file holds " + holds + " than the " +
                                   std::to_string(kTableFileLimit >> 20) +
                                   " MiB that a table file may hold");
}

// What a file is that is not a regular file, for the message that refuses it.
const char* KindOf(mode_t mode) {
  if (S_ISFIFO(mode)) return "a FIFO (named pipe)";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

// A table file opened for reading: only a regular file within the limit, found out before a
// byte is read. The open does not block, so that a FIFO without a writer is refused at once
// instead of hanging the program, and a device is never read (/dev/zero has no end).
class TOpenedTableFile {
 public:
  explicit TOpenedTableFile(const std::string& path) : path_(path) {
    fd_ = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) {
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
    if (fstat(fd_, &st) != 0) {
      const int err = errno;
      Close();
      throw RunError(RunErrorCodeFromErrno(err, false), path + ": " + std::strerror(err));
    }
    if (S_ISDIR(st.st_mode)) {
      Close();
      throw RunError(kAccessDenied, path + ": " + std::strerror(EISDIR));
    }
    if (!S_ISREG(st.st_mode)) {
      Close();
      throw RunError(kAccessDenied,
                     path + ": " + KindOf(st.st_mode) +
                         ", not a regular file: a table file must be a regular file");
    }
    size_ = static_cast<std::uint64_t>(st.st_size);
    if (size_ > kTableFileLimit) {
      Close();
      TooLarge(path, size_);
    }
    // Reads wait for the disk as usual.
    fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
  }
  ~TOpenedTableFile() { Close(); }
  TOpenedTableFile(const TOpenedTableFile&) = delete;
  TOpenedTableFile& operator=(const TOpenedTableFile&) = delete;

  [[nodiscard]] std::uint64_t Size() const { return size_; }
  // Reads from the start on again.
  void Rewind() {
    if (lseek(fd_, 0, SEEK_SET) < 0) Failed();
    read_ = 0;
  }
  // Up to `room` bytes into `to`; 0 at the end. A file that grows past the limit while it is
  // read is refused as one that is too large.
  std::size_t Read(char* to, std::size_t room) {
    for (;;) {
      const ssize_t n = read(fd_, to, room);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) Failed();
      read_ += static_cast<std::uint64_t>(n);
      if (read_ > kTableFileLimit) TooLarge(path_, 0);
      return static_cast<std::size_t>(n);
    }
  }

 private:
  [[noreturn]] void Failed() const {
    const int err = errno;
    throw RunError(RunErrorCodeFromErrno(err, false), path_ + ": " + std::strerror(err));
  }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

  const std::string& path_;
  int fd_ = -1;
  std::uint64_t size_ = 0;
  std::uint64_t read_ = 0;  // since the start
};

// A file read in pieces of 64 KiB; a failed read raises RunError.
class FileSource final : public TTableFile::Source {
 public:
  explicit FileSource(TOpenedTableFile& file) : file_(file), buffer_(kPiece) {}
  void Rewind() override { file_.Rewind(); }
  std::string_view Next() override { return {buffer_.data(), file_.Read(buffer_.data(), kPiece)}; }

 private:
  static constexpr std::size_t kPiece = 65536;
  TOpenedTableFile& file_;
  std::vector<char> buffer_;
};

}  // namespace

void LoadTableFile(const std::string& path, TTableFile& table) {
  TOpenedTableFile file(path);
  const std::size_t slash = path.find_last_of('/');
  try {
    FileSource source(file);
    table.Load(slash == std::string::npos ? path : path.substr(slash + 1), source);
  } catch (const std::bad_alloc&) {
    throw RunError(kOutOfMemory, path + ": out of memory");
  }
}

std::string ReadTableFileBytes(const std::string& path) {
  TOpenedTableFile file(path);
  std::string bytes;
  try {
    // The size the file had when it was opened and a byte more, where the end shows; more
    // only if it grows meanwhile. Never copied: the bytes are held once.
    bytes.resize(static_cast<std::size_t>(file.Size()) + 1);
    std::size_t have = 0;
    for (;;) {
      if (have == bytes.size()) bytes.resize(have + 65536);
      const std::size_t n = file.Read(bytes.data() + have, bytes.size() - have);
      if (n == 0) break;
      have += n;
    }
    bytes.resize(have);
  } catch (const std::bad_alloc&) {
    throw RunError(kOutOfMemory, path + ": out of memory");
  }
  return bytes;
}

void FreeTableFile(TTableFile& table) { table.Clear(); }

TRow SearchRolledRow(const TTableFile& file, std::int16_t table) {
  return TLookups::Roll(file, table);
}

TRow RollRowFor(const TTableFile& file, std::int16_t table, std::int16_t roll) {
  return TLookups::RollFor(file, table, roll);
}

TRow SearchRow(const TTableFile& file, std::int16_t table, std::int16_t key) {
  return TLookups::Lookup(file, table, key);
}

std::string_view CheckedTableLine(const TTableFile& file, std::int16_t table, std::int16_t k) {
  return TLookups::Line(file, table, k);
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
  return TLookups::Count(file, table);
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
