// Fuzz target: the command line of vellicor-cli.
//
// The input is the arguments after the program's name, separated by NUL bytes, run in-process
// on the shipped tables as the shell would run them. Whatever the arguments, the tool must
// return one of its exit statuses without an exception escaping, say why whenever it fails (on
// standard error, or for check its report), and put nothing on standard error but notices when
// it succeeds; and with the same seed (given, or the new one a run without --seed takes) a run
// gives the same streams and files again.
//
// The run stays in a folder of its own: inputs are refused that could name a file elsewhere (an
// argument with "..", one that begins with "/", an option with a "/" in it), so that -o and
// --tables can only name files there, and so are counts over kMaxCount, which would only
// measure the machine. A "/" inside other arguments stays, as in "Fighter/Thief".
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli.h"
#include "fuzz/support.h"

#ifndef VELLICOR_FUZZ_DATA_DIR
#error "VELLICOR_FUZZ_DATA_DIR names the folder of the shipped table files"
#endif

namespace {

namespace fs = std::filesystem;
using vellicor::fuzz::Shown;

constexpr std::size_t kMaxArgs = 24;
constexpr long long kMaxCount = 40;

// The folder the runs write in, made once and emptied after every run.
struct Scratch {
  fs::path Dir;

  Scratch() {
    std::string pattern = (fs::temp_directory_path() / "vellicor-fuzz-cli-XXXXXX").string();
    FUZZ_CHECK(mkdtemp(pattern.data()) != nullptr, "no temporary folder to run in");
    Dir = pattern;
    // The tables as an installed program finds them.
    setenv("VELLICOR_TABLES", VELLICOR_FUZZ_DATA_DIR, 1);
  }
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(Dir, ec);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  // The scratch folder as the working folder while it lives, for the run of one input only:
  // libFuzzer reads and writes its own files by the names it was given.
  class Inside {
   public:
    explicit Inside(const fs::path& dir) : before_(fs::current_path()) { fs::current_path(dir); }
    ~Inside() {
      std::error_code ec;
      fs::current_path(before_, ec);
    }
    Inside(const Inside&) = delete;
    Inside& operator=(const Inside&) = delete;

   private:
    fs::path before_;
  };

  void Empty() const {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(Dir, ec)) fs::remove_all(entry.path(), ec);
  }
};

// A count as the argument parser reads it (any base strtoll takes); too large when it is over
// the limit or no number at all that the parser might still take.
bool CountTooLarge(const std::string& text) {
  char* end = nullptr;
  const long long v = std::strtoll(text.c_str(), &end, 0);
  return end == text.c_str() ? false : v > kMaxCount;
}

bool MayLeaveTheFolder(const std::string& a) {
  if (a.empty()) return false;
  return a.find("..") != std::string::npos || a.front() == '/' ||
         (a.front() == '-' && a.find('/') != std::string::npos);
}

// What one run gave: its exit status, its two streams and the files it wrote.
struct Outcome {
  int Status = -1;
  std::string Out;
  std::string Err;
  std::map<std::string, std::string> Files;

  bool operator==(const Outcome&) const = default;
};

Outcome RunOnce(const Scratch& scratch, const std::vector<std::string>& args, std::uint32_t seed) {
  std::ostringstream out, err;
  vellicor::cli::TRunContext context;
  context.NewSeed = [seed] { return seed; };
  Outcome o;
  try {
    const Scratch::Inside inside(scratch.Dir);
    o.Status = vellicor::cli::Run(args, out, err, context);
  } catch (const std::exception& e) {
    FUZZ_CHECK(false, std::string("an exception escaped: ") + e.what());
  }
  o.Out = out.str();
  o.Err = err.str();
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(scratch.Dir, ec)) {
    std::ifstream in(entry.path(), std::ios::binary);
    o.Files[entry.path().filename().string()] = {std::istreambuf_iterator<char>(in),
                                                 std::istreambuf_iterator<char>()};
  }
  scratch.Empty();
  return o;
}

// Every exit status the tool documents: success, bad arguments, table data, run-time errors.
const std::set<int>& Statuses() {
  static const std::set<int> statuses = {0, 2, 3, 4, 5, 64, 65, 100, 101, 105, 203};
  return statuses;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Scratch scratch;
  std::vector<std::string> args = {"vellicor-cli"};
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (std::size_t start = 0; size > 0 && start <= bytes.size();) {
    const std::size_t end = std::min(bytes.find('\0', start), bytes.size());
    args.emplace_back(bytes.substr(start, end - start));
    start = end + 1;
  }
  if (args.size() > kMaxArgs) return -1;
  bool seeded = false;  // the seed option is given, so no new seed is taken
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (MayLeaveTheFolder(args[i])) return -1;
    // The option itself: "--seedX" is no option, so that it may be the value of another.
    seeded = seeded || args[i] == "--seed" || args[i].rfind("--seed=", 0) == 0;
    // The parser takes "--count=" like "--count", with the count in the next argument.
    if (args[i].rfind("--count=", 0) == 0 && CountTooLarge(args[i].substr(8))) return -1;
    if ((args[i] == "--count" || args[i] == "--count=") && i + 1 < args.size() &&
        CountTooLarge(args[i + 1])) {
      return -1;
    }
  }

  const std::uint32_t seed = vellicor::fuzz::SeedOf(bytes);
  const Outcome o = RunOnce(scratch, args, seed);
  std::string shown;
  for (std::size_t i = 1; i < args.size(); ++i) shown += " " + Shown(args[i]);
  FUZZ_CHECK(Statuses().count(o.Status) == 1,
             "exit status " + std::to_string(o.Status) + " for" + shown + "\n" + o.Err);
  if (o.Status == 0) {
    // Only the seed of a run that was given none, and the notices of swords when the document
    // takes standard output.
    std::istringstream lines(o.Err);
    for (std::string line; std::getline(lines, line);) {
      FUZZ_CHECK(line == "Special Purpose!" || (!seeded && line == "seed " + std::to_string(seed)),
                 "success, but" + shown + " said " + Shown(o.Err));
    }
    // With its seed, given or new, a run is repeatable.
    FUZZ_CHECK(RunOnce(scratch, args, seed) == o, "a second run of" + shown + " differs");
  } else if (o.Err.empty()) {
    // check reports the problems it finds on standard output, with its summary last.
    FUZZ_CHECK(
        o.Status == vellicor::cli::kExitDataError &&
            o.Out.find(" tables checked: ") != std::string::npos,
        "exit status " + std::to_string(o.Status) + " for" + shown + ", and nothing said why");
  } else {
    // After the line of a new seed, when the run got that far.
    const std::string new_seed = "seed " + std::to_string(seed) + "\n";
    const std::string why =
        !seeded && o.Err.rfind(new_seed, 0) == 0 ? o.Err.substr(new_seed.size()) : o.Err;
    FUZZ_CHECK(why.rfind("vellicor-cli: ", 0) == 0 && why.size() > 15 && why.back() == '\n',
               "exit status " + std::to_string(o.Status) + " for" + shown + ", but it said " +
                   Shown(o.Err));
  }
  return 0;
}
