// Loading table files: the time, and the heap memory a loaded file holds and needs at its peak.
//
// Two loads are measured: the eight shipped files, and a NAMES.TBL of about 50 MB holding
// one-character names (some 16.7 million lines, the worst case for the cost of a line), written
// once to the temporary folder and removed at the end.
//
// The heap is counted by replacing the global operator new and delete of this program: the
// counters give the bytes held once the files are loaded and the highest figure while they load,
// both above what was held before, and the same divided by the size of the files.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "engine/tables.h"

#ifndef VELLICOR_SOURCE_DIR
#define VELLICOR_SOURCE_DIR "."
#endif

namespace {

std::size_t heap_now = 0;
std::size_t heap_peak = 0;

void* Allocate(std::size_t n) {
  void* p = std::malloc(n == 0 ? 1 : n);
  if (p == nullptr) throw std::bad_alloc();
  heap_now += malloc_usable_size(p);
  if (heap_now > heap_peak) heap_peak = heap_now;
  return p;
}

void Release(void* p) {
  if (p == nullptr) return;
  heap_now -= malloc_usable_size(p);
  std::free(p);
}

}  // namespace

void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return Allocate(n);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }

namespace vellicor {
namespace {

const char* const kShipped[] = {"ABILITY.TBL", "CLASSES.TBL", "MULTICLS.TBL", "SWORDS.TBL",
                                "SPELLS.TBL",  "MAGIC.TBL",   "GEAR.TBL",     "NAMES.TBL"};

std::size_t FileSize(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return 0;
  std::fseek(f, 0, SEEK_END);
  const long n = std::ftell(f);
  std::fclose(f);
  return n < 0 ? 0 : static_cast<std::size_t>(n);
}

// Loads the files once per iteration and reports time, held and peak heap memory.
void MeasureLoads(benchmark::State& state, const std::vector<std::string>& paths) {
  std::size_t file_bytes = 0;
  for (const auto& p : paths) file_bytes += FileSize(p);
  std::size_t held = 0, peak = 0;
  for (auto _ : state) {
    std::vector<TTableFile> files(paths.size());
    const std::size_t before = heap_now;
    heap_peak = heap_now;
    for (std::size_t i = 0; i < paths.size(); ++i) LoadTableFile(paths[i], files[i]);
    held = heap_now - before;
    peak = heap_peak - before;
    benchmark::DoNotOptimize(files.data());
    state.PauseTiming();
    files.clear();
    state.ResumeTiming();
  }
  const auto size = static_cast<double>(file_bytes);
  state.counters["file_MB"] = size / 1e6;
  state.counters["held_MB"] = static_cast<double>(held) / 1e6;
  state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
  state.counters["held/file"] = static_cast<double>(held) / size;
  state.counters["peak/file"] = static_cast<double>(peak) / size;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file_bytes));
}

void BM_LoadShippedTables(benchmark::State& state) {
  std::vector<std::string> paths;
  for (const char* name : kShipped)
    paths.push_back(std::string(VELLICOR_SOURCE_DIR "/data/") + name);
  MeasureLoads(state, paths);
}

// A NAMES.TBL of about 50 MB: a comment line, the header, one-character names, the end line.
class LargeNamesFile {
 public:
  LargeNamesFile() : path_(std::string(P_tmpdir) + "/vellicor-bench-NAMES.TBL") {
    std::FILE* f = std::fopen(path_.c_str(), "wb");
    if (f == nullptr) return;
    std::fputs("One-character names\r\n<501> Names\r\n", f);
    std::string block;
    for (int i = 0; i < 4096; ++i) {
      block += static_cast<char>('a' + i % 26);
      block += "\r\n";
    }
    for (std::size_t written = 0; written + block.size() <= 50'000'000 - 64;
         written += block.size()) {
      std::fwrite(block.data(), 1, block.size(), f);
    }
    std::fputs("[END]\r\n", f);
    std::fclose(f);
  }
  ~LargeNamesFile() { std::remove(path_.c_str()); }
  LargeNamesFile(const LargeNamesFile&) = delete;
  LargeNamesFile& operator=(const LargeNamesFile&) = delete;
  [[nodiscard]] const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

void BM_LoadLargeNamesFile(benchmark::State& state) {
  static const LargeNamesFile file;
  MeasureLoads(state, {file.Path()});
}

// Each file named in VELLICOR_LOAD_FILES (separated by ':'), loaded alone; the files of
// bench/make_row_tables.py, for one.
void BM_LoadGivenFile(benchmark::State& state, const std::string& path) {
  MeasureLoads(state, {path});
}

void RegisterGivenFiles() {
  const char* list = std::getenv("VELLICOR_LOAD_FILES");
  if (list == nullptr) return;
  std::string paths = list;
  for (std::size_t begin = 0, end; begin <= paths.size(); begin = end + 1) {
    end = std::min(paths.find(':', begin), paths.size());
    const std::string path = paths.substr(begin, end - begin);
    if (path.empty()) continue;
    benchmark::RegisterBenchmark(("Load/" + path.substr(path.find_last_of('/') + 1)).c_str(),
                                 BM_LoadGivenFile, path)
        ->Unit(benchmark::kMillisecond);
  }
}

BENCHMARK(BM_LoadShippedTables)->Name("Load/shipped")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadLargeNamesFile)->Name("Load/names50MB")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vellicor

int main(int argc, char** argv) {
  vellicor::RegisterGivenFiles();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
