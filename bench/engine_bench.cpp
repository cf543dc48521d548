// The four lookups and EvalDice on a realistic table file: about 2,000 lines in 40 tables.
//
// Each lookup is measured twice: as the engine does it (the header found through the index
// built at load, thresholds read once at load) and as a plain linear scan from the file's
// second line that reads every header and threshold again on every call.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/dice.h"
#include "engine/numbers.h"
#include "engine/tables.h"
#include "tests/support/headerscan.h"

namespace vellicor {
namespace {

constexpr int kTables = 40;
constexpr int kRows = 48;

const TTableFile& RealisticFile() {
  static const TTableFile file = [] {
    std::string bytes = "Benchmark tables: 40 tables of 48 rows\r\n";
    for (int t = 0; t < kTables; ++t) {
      const int number = 100 + t * 5;
      bytes += "<" + std::to_string(number) + "> table " + std::to_string(t) + "\r\n";
      bytes += "d%\t0\tpercentile dice\r\n";
      for (int r = 1; r <= kRows; ++r) {
        const int threshold = r == kRows ? 100 : r * 2;
        bytes += std::to_string(r) + "\t" + std::to_string(threshold) + "\tentry " +
                 std::to_string(r) + " of table " + std::to_string(number) +
                 "\t1\t0\t\t3\t$1F\t-2\t\t\t12\r\n";
      }
      bytes += "[END]\r\n";
    }
    TTableFile f;
    f.LoadFromBytes("BENCH.TBL", bytes);
    return f;
  }();
  return file;
}

// The linear design: find the header by walking the lines, then read each row's threshold.
int ScanHeader(const TTableFile& f, std::int16_t table) { return test::FindHeaderByScan(f, table); }

Text ScanRow(const TTableFile& f, int first, std::int16_t value) {
  for (int i = first; i < f.LineCount(); ++i) {
    const std::string_view line = f.Line(i).view();
    const std::size_t t = line.find('\t');
    const std::size_t u = line.find('\t', t + 1);
    if (TextToInt(line.substr(t + 1, u - t - 1)) >= value) return Text(line.substr(u + 1));
  }
  return {};
}

Text LinearLookup(const TTableFile& f, std::int16_t table, std::int16_t key) {
  return ScanRow(f, ScanHeader(f, table) + 1, key);
}

Text LinearRoll(const TTableFile& f, std::int16_t table) {
  const int h = ScanHeader(f, table);
  return ScanRow(f, h + 2, EvalDice(GetField(f.Line(h + 1).view(), 1).view()));
}

Text LinearTableLine(const TTableFile& f, std::int16_t table, std::int16_t k) {
  return Text(f.Line(ScanHeader(f, table) + k).view());
}

std::int16_t LinearCount(const TTableFile& f, std::int16_t table) {
  const int h = ScanHeader(f, table);
  int i = h + 1;
  while (f.Line(i).view().substr(0, 5) != "[END]") ++i;
  return static_cast<std::int16_t>(i - h - 1);
}

// Table numbers spread over the whole file, so that a scan walks half of it on average.
std::int16_t TableNo(unsigned i) { return static_cast<std::int16_t>(100 + (i * 7 % kTables) * 5); }

template <bool Indexed>
void BM_LookupTable(benchmark::State& state) {
  const auto& f = RealisticFile();
  unsigned i = 0;
  for (auto _ : state) {
    const auto key = static_cast<std::int16_t>(i % 100 + 1);
    benchmark::DoNotOptimize(Indexed ? LookupTable(f, TableNo(i), key)
                                     : LinearLookup(f, TableNo(i), key));
    ++i;
  }
}

template <bool Indexed>
void BM_RollOnTable(benchmark::State& state) {
  const auto& f = RealisticFile();
  SetRandomSeed(1);
  unsigned i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Indexed ? RollOnTable(f, TableNo(i)) : LinearRoll(f, TableNo(i)));
    ++i;
  }
}

template <bool Indexed>
void BM_TableLine(benchmark::State& state) {
  const auto& f = RealisticFile();
  unsigned i = 0;
  for (auto _ : state) {
    const auto k = static_cast<std::int16_t>(i % kRows + 1);
    benchmark::DoNotOptimize(Indexed ? TableLine(f, TableNo(i), k)
                                     : LinearTableLine(f, TableNo(i), k));
    ++i;
  }
}

template <bool Indexed>
void BM_CountTableRows(benchmark::State& state) {
  const auto& f = RealisticFile();
  unsigned i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Indexed ? CountTableRows(f, TableNo(i)) : LinearCount(f, TableNo(i)));
    ++i;
  }
}

void BM_EvalDice(benchmark::State& state) {
  const char* expressions[] = {"d%", "3d6+1", "1d4-1", "2d4x10", "1d20+80", "d%+5"};
  SetRandomSeed(1);
  unsigned i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(EvalDice(expressions[i % std::size(expressions)]));
    ++i;
  }
}

BENCHMARK(BM_LookupTable<true>)->Name("LookupTable/indexed");
BENCHMARK(BM_LookupTable<false>)->Name("LookupTable/linear");
BENCHMARK(BM_RollOnTable<true>)->Name("RollOnTable/indexed");
BENCHMARK(BM_RollOnTable<false>)->Name("RollOnTable/linear");
BENCHMARK(BM_TableLine<true>)->Name("TableLine/indexed");
BENCHMARK(BM_TableLine<false>)->Name("TableLine/linear");
BENCHMARK(BM_CountTableRows<true>)->Name("CountTableRows/indexed");
BENCHMARK(BM_CountTableRows<false>)->Name("CountTableRows/linear");
BENCHMARK(BM_EvalDice)->Name("EvalDice");

}  // namespace
}  // namespace vellicor

BENCHMARK_MAIN();
