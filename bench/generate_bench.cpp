// Characters generated per second on the shipped tables: rolled as data alone, into memory, and
// into an RTF file.
//
// The characters cycle through every race with every class combination it may take, at level
// positions 1, 5, 10, 15, 20 and 30, so the figure stands for a realistic mix.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "choices/choices.h"
#include "engine/dice.h"
#include "front/session.h"
#include "sheet/generator.h"
#include "sheet/loadtables.h"

#ifndef VELLICOR_SOURCE_DIR
#define VELLICOR_SOURCE_DIR "."
#endif

namespace vellicor {
namespace {

struct Choice {
  std::uint8_t race;
  TClassLevels classes;
};

const TTableSet& Set() {
  static const TTableSet set = LoadTableSet(VELLICOR_SOURCE_DIR "/data");
  return set;
}

const std::vector<Choice>& Choices() {
  static const std::vector<Choice> choices = [] {
    std::vector<Choice> all;
    ForEachChoice(Set(), {1, 5, 10, 15, 20, 30}, [&](const TChoice& c) {
      all.push_back({c.Race, c.Classes});
    });
    return all;
  }();
  return choices;
}

void BM_Roll(benchmark::State& state) {
  const TTableSet& set = Set();
  const auto& choices = Choices();
  SetRandomSeed(1);
  std::size_t i = 0;
  for (auto _ : state) {
    const Choice& c = choices[i++ % choices.size()];
    benchmark::DoNotOptimize(RollCharacter(set, c.race, c.classes));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

void BM_GenerateIntoMemory(benchmark::State& state) {
  const TTableSet& set = Set();
  const auto& choices = Choices();
  SetRandomSeed(1);
  std::size_t i = 0;
  std::size_t bytes = 0;
  TMemorySink sink;
  for (auto _ : state) {
    const Choice& c = choices[i++ % choices.size()];
    GenerateCharacter(set, c.race, c.classes, sink);
    bytes += sink.Bytes().size();
    sink.Clear();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

void BM_GenerateIntoFile(benchmark::State& state) {
  const TTableSet& set = Set();
  const auto& choices = Choices();
  const std::string name = std::string(P_tmpdir) + "/vellicor-bench.rtf";
  SetRandomSeed(1);
  TSessionOptions options;
  options.Writing = TFileWriting::kInPlace;
  TDocumentSession document(options);
  document.Open(name);
  std::size_t i = 0;
  for (auto _ : state) {
    const Choice& c = choices[i++ % choices.size()];
    document.Add(RollCharacter(set, c.race, c.classes));
  }
  document.Close();
  std::remove(name.c_str());
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

BENCHMARK(BM_Roll)->Name("RollCharacter");
BENCHMARK(BM_GenerateIntoMemory)->Name("GenerateCharacter/memory");
BENCHMARK(BM_GenerateIntoFile)->Name("GenerateCharacter/file");

}  // namespace
}  // namespace vellicor

BENCHMARK_MAIN();
