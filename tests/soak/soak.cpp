// Soak run of the shipped tables: characters of every race with every class combination it may
// take at every level position, in turn, until the count is reached, each from a seed of its own,
// written as one RTF document. It reports every failure with the vellicor-cli command that
// repeats it, and the peak memory at the counts asked for; the peak must not grow between the
// first of them and the end.
//
//   soak [--tables DIR] [--characters N] [--memory-at N]... [-o FILE]
//
// Defaults: the table folder as vellicor-cli finds it, 1,000,000 characters, no memory
// figures, the document kept only as a count and a digest of its bytes (-o writes it to FILE).
// Slow; `ctest -L soak` runs it after configuring with -DVELLICOR_SOAK=ON.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <numeric>
#include <string>
#include <string_view>
#include <vector>

#include "choices/choices.h"
#include "engine/dice.h"
#include "front/session.h"
#include "rules/levels.h"
#include "sheet/generator.h"
#include "sheet/loadtables.h"

namespace {

using namespace vellicor;

// Peak memory may grow by this much after the first figure, for the allocator's own ups and
// downs; a leak of even a few bytes per character shows far above it over a long run.
constexpr long kMemorySlackKb = 1024;

struct Options {
  std::string tables;
  long characters = 1'000'000;
  std::vector<long> memory_at;
  std::string output;
};

[[noreturn]] void Usage(const std::string& why) {
  std::cerr << "soak: " << why
            << "\nusage: soak [--tables DIR] [--characters N] [--memory-at N]... "
            << "[-o FILE]\n";
  std::exit(64);
}

long Count(const char* text) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || v < 1) Usage(std::string("not a count: ") + text);
  return v;
}

Options ReadOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (i + 1 >= argc) Usage("a value is missing after " + std::string(arg));
    const char* value = argv[++i];
    if (arg == "--tables") {
      o.tables = value;
    } else if (arg == "--characters") {
      o.characters = Count(value);
    } else if (arg == "--memory-at") {
      o.memory_at.push_back(Count(value));
    } else if (arg == "-o") {
      o.output = value;
    } else {
      Usage("unknown argument " + std::string(arg));
    }
  }
  std::sort(o.memory_at.begin(), o.memory_at.end());
  return o;
}

// The document's bytes as a count and a digest (FNV-1a), so that two runs can be compared.
class DigestSink final : public TTextSink {
 public:
  void Write(std::string_view bytes) override {
    size_ += bytes.size();
    for (const char c : bytes)
      digest_ = (digest_ ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  }
  [[nodiscard]] std::uint64_t Size() const { return size_; }
  [[nodiscard]] std::uint64_t Digest() const { return digest_; }

 private:
  std::uint64_t size_ = 0;
  std::uint64_t digest_ = 14695981039346656037ull;
};

// The peak resident memory of the process so far, in kilobytes.
long PeakKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// The resident memory now, in kilobytes. Read without the heap, so that measuring does not
// move the figures.
long ResidentKb() {
  char text[128] = {};
  const int fd = open("/proc/self/statm", O_RDONLY);
  if (fd < 0) return 0;
  const ssize_t n = read(fd, text, sizeof text - 1);
  close(fd);
  long pages = 0, resident = 0;
  if (n <= 0 || std::sscanf(text, "%ld %ld", &pages, &resident) != 2) return 0;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

}  // namespace

int main(int argc, char** argv) {
  const Options o = ReadOptions(argc, argv);
  const auto start = std::chrono::steady_clock::now();
  const std::string dir = FindTablesDir(o.tables);
  std::vector<TChoice> choices;
  TTableSet set;
  try {
    set = LoadTableSet(dir);
    std::vector<int> positions(kLevelPositions);
    std::iota(positions.begin(), positions.end(), 1);
    ForEachChoice(set, positions, [&](const TChoice& c) { choices.push_back(c); });
  } catch (const std::exception& e) {
    std::cerr << "soak: the tables of " << dir << " cannot be used: " << e.what() << '\n';
    return 1;
  }
  std::printf("soak: %ld characters on the tables of %s\n", o.characters, dir.c_str());
  std::fflush(stdout);
  // The figures' own first use of the C library (its number formatting brings in some 128 KB)
  // comes before the run, so that it does not show as growth.
  char warm[128];
  std::snprintf(warm, sizeof warm, "%ld %ld %.1f", PeakKb(), ResidentKb(), 1.5);

  DigestSink digest;
  TSessionOptions session_options;
  session_options.Writing = TFileWriting::kInPlace;
  TDocumentSession document(session_options);
  if (o.output.empty()) {
    document.Open(digest);
  } else {
    document.Open(o.output);
  }

  long failures = 0;
  long first_peak = 0;
  auto next_figure = o.memory_at.begin();
  for (long i = 0; i < o.characters; ++i) {
    const TChoice& c = choices[static_cast<std::size_t>(i) % choices.size()];
    const auto seed = static_cast<std::uint32_t>(i + 1);
    try {
      SetRandomSeed(seed);
      document.Add(RollCharacter(set, c.Race, c.Classes));
    } catch (const std::exception& e) {
      if (++failures <= 50) {
        std::cerr << "vellicor-cli generate --race " << int{c.Race} << " --classes " << c.Line
                  << " --level " << int{c.Position} << " --seed " << seed << ": " << e.what()
                  << '\n';
      }
    }
    if (next_figure != o.memory_at.end() && i + 1 == *next_figure) {
      const long peak = PeakKb();
      const double secs =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      std::printf("%ld characters: peak memory %ld KB, resident %ld KB, %.1f s\n", i + 1, peak,
                  ResidentKb(), secs);
      std::fflush(stdout);
      if (first_peak == 0) first_peak = peak;
      ++next_figure;
    }
  }
  document.Close();

  const double secs =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf(
      "%ld characters of %zu choices (%zu races and combinations at %d level positions), "
      "%ld failures, %.1f s\n",
      o.characters, choices.size(), choices.size() / kLevelPositions, kLevelPositions, failures,
      secs);
  if (o.output.empty()) {
    std::printf("document: %llu bytes, digest %016llx\n",
                static_cast<unsigned long long>(digest.Size()),
                static_cast<unsigned long long>(digest.Digest()));
  }
  int status = failures == 0 ? 0 : 1;
  if (first_peak != 0) {
    const long growth = PeakKb() - first_peak;
    std::printf("peak memory: %ld KB at the end, %+ld KB since the first figure\n", PeakKb(),
                growth);
    if (growth > kMemorySlackKb) {
      std::cerr << "soak: peak memory grew by " << growth << " KB (more than " << kMemorySlackKb
                << " KB)\n";
      status = 1;
    }
  }
  return status;
}
