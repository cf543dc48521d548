// Characters generated per second on the shipped tables: rolled as data alone, into memory, and
// into an RTF file; and, for each form of document, rolled and rendered at level positions 1, 10
// and 30 (Document/FORMAT/POSITION), the figures bench/compare.sh measures from the outside.
//
// The mixed benchmarks cycle through every race with every class combination it may take, at
// level positions 1, 5, 10, 15, 20 and 30, so the figure stands for a realistic mix; a Document
// benchmark cycles through the choices of its one position.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "choices/choices.h"
#include "document/sink.h"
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

std::vector<Choice> ChoicesAt(const std::vector<int>& positions) {
  std::vector<Choice> all;
  ForEachChoice(Set(), positions, [&](const TChoice& c) { all.push_back({c.Race, c.Classes}); });
  return all;
}

const std::vector<Choice>& Choices() {
  static const std::vector<Choice> choices = ChoicesAt({1, 5, 10, 15, 20, 30});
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

// A sink that keeps no more than one character's bytes: what a document costs to render, not
// the memory of a long document.
class TCountingSink final : public TTextSink {
 public:
  void Write(std::string_view bytes) override { bytes_ += bytes.size(); }
  void Notice(std::string_view) override {}
  bool CutBack(std::uint64_t) noexcept override { return false; }
  [[nodiscard]] std::uint64_t Bytes() const { return bytes_; }

 private:
  std::uint64_t bytes_ = 0;
};

// Rolls and renders characters of one level position into an open document of one form, the
// record kept from one character to the next as the command-line tool keeps it.
void BM_Document(benchmark::State& state, TDocumentFormat format, int position) {
  const TTableSet& set = Set();
  const std::vector<Choice> choices = ChoicesAt({position});
  SetRandomSeed(1);
  TSessionOptions options;
  options.Format = format;
  TDocumentSession document(options);
  TCountingSink sink;
  document.Open(sink);
  TCharacterRecord record;
  std::size_t i = 0;
  for (auto _ : state) {
    const Choice& c = choices[i++ % choices.size()];
    RollCharacter(set, c.race, c.classes, record);
    document.Add(record);
  }
  document.Close();
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
  state.SetBytesProcessed(static_cast<std::int64_t>(sink.Bytes()));
}

void RegisterDocuments() {
  const std::pair<const char*, TDocumentFormat> formats[] = {
      {"rtf", TDocumentFormat::kRtf},           {"text", TDocumentFormat::kText},
      {"json", TDocumentFormat::kJson},         {"jsonl", TDocumentFormat::kJsonLines},
      {"markdown", TDocumentFormat::kMarkdown}, {"csv", TDocumentFormat::kCsv},
  };
  for (const auto& entry : formats) {
    const char* const name = entry.first;
    const TDocumentFormat format = entry.second;
    for (const int position : {1, 10, 30}) {
      benchmark::RegisterBenchmark(
          ("Document/" + std::string(name) + "/" + std::to_string(position)).c_str(),
          [format, position](benchmark::State& state) { BM_Document(state, format, position); });
    }
  }
}

// Registered before main runs, as BENCHMARK does.
const bool kDocumentsRegistered = (RegisterDocuments(), true);

BENCHMARK(BM_Roll)->Name("RollCharacter");
BENCHMARK(BM_GenerateIntoMemory)->Name("GenerateCharacter/memory");
BENCHMARK(BM_GenerateIntoFile)->Name("GenerateCharacter/file");

}  // namespace
}  // namespace vellicor

BENCHMARK_MAIN();
