// Fuzz target: whole characters on table sets mutated from the shipped ones.
//
// The input is a seed and a list of small edits to the eight shipped table files: a field set
// to a number, moved by a little or replaced by a short text, a field removed or added, a line
// removed, doubled, moved or replaced. The edited set is written to a folder of its own and
// checked as `vellicor-cli check` checks it; then it is loaded, every choice of every race at
// every level position is worked out, and characters of choices picked by the seed are
// generated and rendered as text.
//
// The promise: a set the checker passes never fails while loading or generating; a set it
// fails may fail only with TableDataError. Anything else (another exception, a crash, a hang, a
// sanitizer report) is a fault, and so is a TableDataError from a set the checker passed.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "check/checker.h"
#include "choices/choices.h"
#include "document/plaintext.h"
#include "document/sink.h"
#include "engine/dice.h"
#include "engine/errors.h"
#include "engine/numbers.h"
#include "fuzz/support.h"
#include "record/render.h"
#include "rules/levels.h"
#include "sheet/generator.h"
#include "sheet/loadtables.h"
#include "sheet/names.h"
#include "tableset/tableset.h"

#ifndef VELLICOR_FUZZ_DATA_DIR
#error "VELLICOR_FUZZ_DATA_DIR names the folder of the shipped table files"
#endif

namespace {

using namespace vellicor;
using fuzz::Shown;
namespace fs = std::filesystem;

// Edits a set may get, and characters generated from it: enough to reach every rule, few
// enough that one input takes milliseconds and a mutated file stays a few hundred bytes
// larger than the shipped one at most.
constexpr int kMaxEdits = 12;
constexpr int kCharacters = 24;
constexpr std::size_t kMaxText = 16;

using Lines = std::vector<std::string>;

// The pieces of a text between separators, so that Join gives the text back: the lines of a
// file between CR LF, the fields of a line between TABs.
Lines Split(std::string_view text, std::string_view sep) {
  Lines pieces;
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find(sep, start);
    pieces.emplace_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return pieces;
    start = end + sep.size();
  }
}

std::string Join(const Lines& pieces, std::string_view sep) {
  std::string text;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) text += sep;
    text += pieces[i];
  }
  return text;
}

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kTab = "\t";

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  FUZZ_CHECK(in.good(), "the shipped table file " + path.string() + " cannot be read");
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  FUZZ_CHECK(out.good(), "the mutated table file " + path.string() + " cannot be written");
}

// The shipped files, and the folder where a mutated set is written. A file is written again
// only when it differs from what the folder holds.
struct Workspace {
  std::array<std::string, kTableFileCount> Shipped;
  std::array<bool, kTableFileCount> Changed{};  // the folder holds a mutated copy
  fs::path Dir;

  Workspace() {
    for (int f = 0; f < kTableFileCount; ++f) {
      Shipped[f] = ReadFile(fs::path(VELLICOR_FUZZ_DATA_DIR) / kTableFileNames[f]);
    }
    std::string pattern = (fs::temp_directory_path() / "vellicor-fuzz-XXXXXX").string();
    FUZZ_CHECK(mkdtemp(pattern.data()) != nullptr, "no temporary folder for the table set");
    Dir = pattern;
    for (int f = 0; f < kTableFileCount; ++f) WriteFile(Dir / kTableFileNames[f], Shipped[f]);
  }
  ~Workspace() {
    std::error_code ec;
    fs::remove_all(Dir, ec);
  }
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;

  void Put(int f, const std::string* mutated) {
    if (mutated == nullptr && !Changed[f]) return;
    WriteFile(Dir / kTableFileNames[f], mutated ? *mutated : Shipped[f]);
    Changed[f] = mutated != nullptr;
  }
};

Workspace& Work() {
  static Workspace work;
  return work;
}

// Reads the input from the front; past its end every read gives 0 and Done() is true.
class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  [[nodiscard]] bool Done() const { return pos_ >= size_; }
  std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  std::uint16_t Word() {
    const std::uint16_t low = Byte();
    return static_cast<std::uint16_t>(low | Byte() << 8);
  }
  std::uint32_t Long() {
    const std::uint32_t low = Word();
    return low | std::uint32_t{Word()} << 16;
  }
  std::string Text(std::size_t limit) {
    std::string s;
    for (std::size_t n = Byte() % (limit + 1); n > 0 && !Done(); --n)
      s += static_cast<char>(Byte());
    return s;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

enum Op : std::uint8_t {
  kSetNumber,    // a field becomes a 16-bit number
  kAddToNumber,  // a field's number moves by -128 to 127
  kSetText,      // a field becomes a short text
  kDropField,    // a field and its TAB go
  kAddField,     // a short text becomes a field before the one chosen
  kDropLine,
  kDoubleLine,  // a copy of the line after it
  kMoveLine,    // the line moves elsewhere in its file
  kSetLine,     // the whole line becomes a text
  kOpCount
};

// One edit from the input: its kind, the file, the line and field (taken modulo what the file
// and the line have, so that every edit lands somewhere), then what the kind needs. Returns
// what it did, for a person.
std::string ApplyEdit(Reader& in, std::array<Lines, kTableFileCount>& files,
                      std::array<bool, kTableFileCount>& edited) {
  const auto op = static_cast<Op>(in.Byte() % kOpCount);
  const int f = in.Byte() % kTableFileCount;
  Lines& lines = files[f];
  const std::size_t at = in.Word() % lines.size();
  const std::string before = lines[at];
  Lines fields = Split(before, kTab);
  const std::size_t k = in.Byte() % fields.size();
  edited[f] = true;
  const std::string where = std::string(kTableFileNames[f]) + ":" + std::to_string(at + 1) + ": ";
  const auto at_it = lines.begin() + static_cast<std::ptrdiff_t>(at);
  switch (op) {
    case kSetNumber:
      fields[k] = std::to_string(static_cast<std::int16_t>(in.Word()));
      break;
    case kAddToNumber:
      fields[k] = std::to_string(TextToInt(fields[k]) + static_cast<std::int8_t>(in.Byte()));
      break;
    case kSetText:
      fields[k] = in.Text(kMaxText);
      break;
    case kDropField:
      if (fields.size() > 1) fields.erase(fields.begin() + static_cast<std::ptrdiff_t>(k));
      break;
    case kAddField:
      fields.insert(fields.begin() + static_cast<std::ptrdiff_t>(k), in.Text(kMaxText));
      break;
    case kDropLine:
      if (lines.size() > 1) lines.erase(at_it);
      return where + "dropped " + Shown(before);
    case kDoubleLine:
      lines.insert(at_it + 1, before);
      return where + "doubled " + Shown(before);
    case kMoveLine: {
      lines.erase(at_it);
      const std::size_t to = in.Word() % (lines.size() + 1);
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(to), before);
      return where + "moved to line " + std::to_string(to + 1) + ": " + Shown(before);
    }
    case kSetLine:
      lines[at] = in.Text(127);
      return where + Shown(before) + " became " + Shown(lines[at]);
    case kOpCount:
      break;
  }
  lines[at] = Join(fields, kTab);
  return where + Shown(before) + " became " + Shown(lines[at]);
}

std::string ProblemsOf(const TCheckResult& result) {
  std::string text = CheckSummary(result);
  for (const auto& p : result.Problems) text += "\n    " + FormatProblem(p);
  return text;
}

// Loads the set, works out every choice and generates characters of some of them.
void Generate(const std::string& dir, std::uint32_t seed) {
  const TTableSet set = LoadTableSet(dir);
  std::vector<int> positions(kLevelPositions);
  for (int p = 1; p <= kLevelPositions; ++p) positions[p - 1] = p;
  std::vector<TChoice> choices;
  ForEachChoice(set, positions, [&](const TChoice& c) { choices.push_back(c); });
  // The way vellicor-cli picks a race and a combination.
  TRandomChoices random(set, 0, 0, static_cast<std::uint8_t>(seed % kLevelPositions + 1), seed);
  TPickSource picks(seed);
  // Every other character with a sex, where the set has the name lists that it needs.
  const bool sexes = NameListsMissingText(set).empty();
  SetRandomSeed(seed);
  for (int i = 0; i < kCharacters; ++i) {
    const TChoice c =
        i == 0 || choices.empty()
            ? random.Next()
            : choices[static_cast<std::size_t>(picks.Pick(static_cast<int>(choices.size())))];
    TMemorySink block;
    TRollOptions options;
    if (sexes && i % 2 == 1) options.Sex = i % 4 == 1 ? TSexChoice::kRandom : TSexChoice::kFemale;
    const TCharacterRecord record = RollCharacter(set, c.Race, c.Classes, options);
    WriteRtfBlock(record, block);
    for (const auto& item : record.Items) {
      if (item.Sword && item.Sword->HasPurpose) block.Notice(kSpecialPurposeNotice);
    }
    FUZZ_CHECK(!block.Bytes().empty(), "an empty block");
    FUZZ_CHECK(block.Notices().size() == SpecialPurposeLabels(record).size(),
               "a notice without its label");
    (void)RtfToPlainText(block.Bytes());
    (void)PlainLines(record);
    (void)StyledBlock(record);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Workspace& work = Work();
  Reader in(data, size);
  const std::uint32_t seed = in.Long();
  std::array<Lines, kTableFileCount> files;
  for (int f = 0; f < kTableFileCount; ++f) files[f] = Split(work.Shipped[f], kLineEnd);
  std::array<bool, kTableFileCount> edited{};
  // VELLICOR_FUZZ_VERBOSE=1 tells for each input its edits and what the checker and the
  // generation made of them.
  static const bool verbose = std::getenv("VELLICOR_FUZZ_VERBOSE") != nullptr;
  for (int n = 0; n < kMaxEdits && !in.Done(); ++n) {
    const std::string edit = ApplyEdit(in, files, edited);
    if (verbose) std::fprintf(stderr, "  %s\n", edit.c_str());
  }
  for (int f = 0; f < kTableFileCount; ++f) {
    const std::string bytes = edited[f] ? Join(files[f], kLineEnd) : std::string();
    work.Put(f, edited[f] ? &bytes : nullptr);
  }

  const std::string dir = work.Dir.string();
  const TCheckResult checked = CheckTableFiles(dir);
  const bool sound = checked.Sound();
  if (verbose) std::fprintf(stderr, "  check: %s\n", CheckSummary(checked).c_str());
  try {
    Generate(dir, seed);
    if (verbose) std::fprintf(stderr, "  generated\n");
  } catch (const TableDataError& e) {
    if (verbose) std::fprintf(stderr, "  table-data error: %s\n", e.what());
    FUZZ_CHECK(!sound, std::string("the checker passed the set, but: ") + e.what());
  } catch (const RunError& e) {
    FUZZ_CHECK(false, std::string("a run-time error: ") + e.what() + " " + e.Detail() + "\n  " +
                          ProblemsOf(checked));
  } catch (const std::exception& e) {
    FUZZ_CHECK(false, std::string("an exception that is not a table-data error: ") + e.what() +
                          "\n  " + ProblemsOf(checked));
  }
  return 0;
}
