#include "cli/cli.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <chrono>
#include <exception>
#include <iostream>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "check/checker.h"
#include "choices/choices.h"
#include "document/document.h"
#include "engine/dice.h"
#include "engine/errors.h"
#include "record/export.h"
#include "rules/levels.h"
#include "sheet/generator.h"
#include "sheet/loadtables.h"

namespace vellicor::cli {

namespace {

// A bad argument, reported with the usage hint and exit status 64.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::uint32_t ParseSeed(const std::string& text) {
  std::string_view s = text;
  int base = 10;
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    s.remove_prefix(2);
    base = 16;
  }
  unsigned long long v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, base);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size() || v > 0xFFFFFFFFull) {
    throw UsageError("the seed \"" + text + "\" is not a 32-bit number (0 to 4294967295)");
  }
  return static_cast<std::uint32_t>(v);
}

// A race given as a number, a name of table 111, or "random" (0).
int ResolveRace(const TTableSet& set, const std::string& given) {
  if (NamesMatch(given, "random")) return 0;
  const TFound found = FindRace(set, given);
  if (found.Number != 0) return found.Number;
  if (found.ByNumber) {
    throw UsageError("there is no race " + given + ": races are numbered 1 to 18 " +
                     "(vellicor-cli list shows them)");
  }
  throw UsageError("there is no race \"" + given +
                   "\": give a race number 1 to 18, a name that vellicor-cli list shows, or random");
}

// A combination given as a line of table 503, its text, or "random" (0).
int ResolveCombination(const TTableSet& set, const std::string& given) {
  if (NamesMatch(given, "random")) return 0;
  const TFound found = FindCombination(set, given);
  if (found.Number != 0) return found.Number;
  if (found.ByNumber) {
    throw UsageError("there is no class combination " + given +
                     ": combinations are numbered 1 to 27 (vellicor-cli list --race R shows them)");
  }
  throw UsageError("there is no class combination \"" + given +
                   "\": give a line number 1 to 27, a name that vellicor-cli list --race R "
                   "shows, or random");
}

std::string AllowedList(const TTableSet& set, int race) {
  std::string list;
  for (const auto& c : CombinationsFor(set, static_cast<std::uint8_t>(race))) {
    if (!list.empty()) list += ", ";
    list += std::to_string(c.Line) + " " + c.Name.str();
  }
  return list;
}

// Shows how far a long run has come, on standard error when it is a terminal.
class Progress {
 public:
  Progress(std::ostream& err, int total)
      : err_(err), total_(total), enabled_(&err == &std::cerr && isatty(STDERR_FILENO) == 1) {}
  void Step(int done) {
    if (!enabled_) return;
    const auto now = Clock::now();
    if (now - start_ < std::chrono::milliseconds(500) || now - last_ < std::chrono::milliseconds(100)) {
      return;
    }
    last_ = now;
    shown_ = true;
    err_ << "\rvellicor-cli: " << done << " of " << total_ << " characters" << std::flush;
  }
  ~Progress() {
    if (shown_) err_ << "\r\033[K" << std::flush;
  }
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

 private:
  using Clock = std::chrono::steady_clock;
  std::ostream& err_;
  int total_;
  bool enabled_;
  bool shown_ = false;
  Clock::time_point start_ = Clock::now();
  Clock::time_point last_ = start_;
};

// A sink on a stream: the document or text written to standard output.
class StreamSink final : public TTextSink {
 public:
  explicit StreamSink(std::ostream& out) : out_(out) {}
  void Write(std::string_view bytes) override {
    out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out_) throw RunError(kDiskFull, "standard output: the text could not be written");
  }

 private:
  std::ostream& out_;
};

// The sink of characters written as data: the block's bytes are dropped, its notices kept.
class NoticeSink final : public TTextSink {
 public:
  explicit NoticeSink(TNoticeHandler notices) : notices_(std::move(notices)) {}
  void Write(std::string_view /*bytes*/) override {}
  void Notice(std::string_view line) override { notices_(line); }

 private:
  TNoticeHandler notices_;
};

// The formats that write the characters as data.
std::optional<TRecordFormat> RecordFormatOf(const std::string& format) {
  if (format == "json") return TRecordFormat::kJson;
  if (format == "jsonl") return TRecordFormat::kJsonLines;
  if (format == "markdown") return TRecordFormat::kMarkdown;
  return std::nullopt;
}

// Loads the table files, saying where they were looked for when they cannot be read.
void LoadTablesFor(const std::string& given) {
  try {
    LoadTables(FindTablesDir(given));
  } catch (const RunError& e) {
    if (!given.empty()) throw;
    throw RunError(e.Code(), e.Detail() +
                                 "; name the folder of the table files with --tables DIR or "
                                 "$VELLICOR_TABLES");
  }
}

struct GenerateOptions {
  std::string tables;
  std::string race = "random";
  std::string classes = "random";
  int level = 1;
  int count = 1;
  std::string seed;
  std::string output;
  std::string format;
};

int Generate(const GenerateOptions& o, std::ostream& out, std::ostream& err) {
  if (o.level < 1 || o.level > 30) {
    throw UsageError("the level position must be 1 to 30, not " + std::to_string(o.level));
  }
  if (o.count < 1) throw UsageError("the count must be at least 1, not " + std::to_string(o.count));
  const bool to_stdout = o.output.empty() || o.output == "-";
  const std::string format = !o.format.empty() ? o.format : o.output.empty() ? "text" : "rtf";
  std::optional<std::uint32_t> seed;
  if (!o.seed.empty()) seed = ParseSeed(o.seed);

  LoadTablesFor(o.tables);
  const TTableSet& set = Tables();
  const int race_given = ResolveRace(set, o.race);
  const int line_given = ResolveCombination(set, o.classes);
  const auto& all = set.Combinations;
  if (race_given != 0 && line_given != 0 && !MayTake(set, race_given, line_given)) {
    throw UsageError("the " + set.RaceNames[race_given].str() + " (race " + std::to_string(race_given) +
                     ") may not take the combination " + std::to_string(line_given) + " " +
                     all[line_given - 1].Name.str() + "; it may take: " + AllowedList(set, race_given));
  }
  if (race_given == 0 && line_given != 0 &&
      std::none_of(all[line_given - 1].Races.begin(), all[line_given - 1].Races.end(),
                   [](bool b) { return b; })) {
    throw UsageError("no race may take the combination " + std::to_string(line_given) + " " +
                     all[line_given - 1].Name.str());
  }

  TRandomChoices choices(set, race_given, line_given, static_cast<std::uint8_t>(o.level),
                         seed ? *seed : std::random_device{}());
  if (seed) {
    SetRandomSeed(*seed);
  } else {
    Randomize();
  }

  // The document, or the text, goes to a file or to standard output; the notices to the other
  // stream when the document takes standard output. There the text so far is handed over
  // first, so that on a terminal a notice stands after the block it belongs to.
  const TNoticeHandler notices = [&out, &err, to_stdout](std::string_view line) {
    if (to_stdout) out.flush();
    (to_stdout ? err : out) << line << std::endl;
  };
  StreamSink stream(out);
  TOutputFile file;
  if (!to_stdout) file.Create(o.output);
  // Declared after the file: a document that an error ends gets its trailer before the file
  // closes, so what was written stays a readable document.
  TTextSink& target = to_stdout ? static_cast<TTextSink&>(stream) : file;
  TDocument document(target, format == "rtf" ? DocumentFormat::kRtf : DocumentFormat::kPlainText,
                     notices);
  // Or the characters as data, one record at a time.
  std::optional<TRecordWriter> records;
  NoticeSink record_notices(notices);
  if (const auto record_format = RecordFormatOf(format)) {
    records.emplace(target, *record_format, TRunInfo{seed});
  } else {
    document.Open();
  }
  if (!to_stdout) file.Flush();  // the header reaches the file at once

  Progress progress(err, o.count);
  for (int i = 0; i < o.count; ++i) {
    const TChoice choice = choices.Next();
    if (records) {
      TCharacterRecord record;
      record.Choices = {choice.Race, choice.Line, choice.Position};
      GenerateCharacter(set, choice.Race, choice.Classes, record_notices, &record);
      records->Add(record);
    } else {
      GenerateCharacter(set, choice.Race, choice.Classes, document);
    }
    progress.Step(i + 1);
  }

  if (records) records->Finish();
  document.Close();
  if (to_stdout) {
    out.flush();
  } else {
    file.Close();
  }
  return 0;
}

int List(const std::string& tables, const std::string& race_text, std::ostream& out) {
  LoadTablesFor(tables);
  const TTableSet& set = Tables();
  if (race_text.empty()) {
    out << "Races (vellicor-cli generate --race N or --race NAME):\n";
    for (const auto& r : Races(set)) {
      out << (r.Race < 10 ? "   " : "  ") << int{r.Race} << "  " << r.Name << '\n';
    }
    return 0;
  }
  const int race = ResolveRace(set, race_text);
  if (race == 0) throw UsageError("list --race takes a race number or name, not random");
  out << "Class combinations of the " << set.RaceNames[race] << " (race " << race
      << "), with the levels at level positions 1 and 30:\n";
  for (const auto& c : CombinationsFor(set, static_cast<std::uint8_t>(race))) {
    const TClassLevels low = LevelsFor(set, static_cast<std::uint8_t>(race), c.Line, 1);
    const TClassLevels high = LevelsFor(set, static_cast<std::uint8_t>(race), c.Line, 30);
    std::ostringstream line;
    line << (c.Line < 10 ? "   " : "  ") << c.Line << "  " << c.Name;
    std::string s = line.str();
    if (s.size() < 32) s.resize(32, ' ');
    out << s << "  " << LevelsText(low) << " to " << LevelsText(high) << '\n';
  }
  return 0;
}

// Checks the eight table files: every problem, then every warning, then the summary. Missing
// files are findings of the check like any other, so they give 65, not a run-time error.
int Check(const std::string& tables, bool strict, std::ostream& out) {
  const TCheckResult result = CheckTableFiles(FindTablesDir(tables));
  for (const bool warnings : {false, true}) {
    for (const auto& p : result.Problems) {
      if (p.Warning == warnings) out << FormatProblem(p) << '\n';
    }
  }
  out << CheckSummary(result) << '\n';
  return result.Sound(strict) ? 0 : kExitDataError;
}

// The one-line usage of a command, as the bad-argument messages end.
std::string UsageLine(const std::string& command) {
  if (command == "generate") {
    return "Usage: vellicor-cli generate [--tables DIR] [--race R] [--classes C] [--level P] "
           "[--count N] [--seed S] [-o FILE] [--format rtf|text|json|jsonl|markdown]\n";
  }
  if (command == "list") return "Usage: vellicor-cli list [--tables DIR] [--race R]\n";
  return "Usage: vellicor-cli check [--tables DIR] [--strict]\n";
}

}  // namespace

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  CLI::App app{"Vellicor: non-player characters for the 1st edition, into RTF documents",
               "vellicor-cli"};
  app.require_subcommand(1);
  app.fallthrough(false);

  GenerateOptions g;
  auto* generate = app.add_subcommand("generate", "Generate characters into an RTF document");
  generate->add_option("--tables", g.tables, "Folder of the table files");
  generate->add_option("--race", g.race, "Race: number 1-18, name, or random")
      ->capture_default_str();
  generate->add_option("--classes", g.classes,
                       "Class combination: line 1-27 of table 503, its name, or random")
      ->capture_default_str();
  generate->add_option("--level", g.level, "Level position 1-30")->capture_default_str();
  generate->add_option("--count", g.count, "Number of characters")->capture_default_str();
  generate->add_option("--seed", g.seed, "32-bit seed of the random source");
  generate->add_option("-o,--output", g.output, "File to write (- for standard output)");
  generate->add_option("--format", g.format,
                       "rtf, text, json, jsonl or markdown (default: rtf with -o, else text)")
      ->check(CLI::IsMember({"rtf", "text", "json", "jsonl", "markdown"}));

  std::string list_tables, list_race;
  auto* list = app.add_subcommand("list", "List the races, or the class combinations of a race");
  list->add_option("--tables", list_tables, "Folder of the table files");
  list->add_option("--race", list_race, "Race: number 1-18 or name");

  std::string check_tables;
  bool check_strict = false;
  auto* check = app.add_subcommand("check", "Check the table files and report every problem");
  check->add_option("--tables", check_tables, "Folder of the table files");
  check->add_flag("--strict", check_strict, "Fail on warnings too");

  std::vector<const char*> argv;
  for (const auto& a : args) argv.push_back(a.c_str());
  try {
    app.parse(static_cast<int>(argv.size()), argv.data());
  } catch (const CLI::CallForHelp& e) {
    out << app.help();
    return 0;
  } catch (const CLI::ParseError& e) {
    const std::string help = app.get_subcommands().empty() ? app.help()
                                                           : app.get_subcommands()[0]->help();
    err << "vellicor-cli: " << e.what() << "\n\n" << help;
    return kExitUsage;
  }

  try {
    int status = kExitUsage;
    if (generate->parsed()) status = Generate(g, out, err);
    if (list->parsed()) status = List(list_tables, list_race, out);
    if (check->parsed()) status = Check(check_tables, check_strict, out);
    // Standard output is buffered: a full disk or a closed pipe shows only when it is flushed.
    out.flush();
    if (!out) throw RunError(kDiskFull, "standard output: the text could not be written");
    return status;
  } catch (const std::bad_alloc&) {
    err << "vellicor-cli: out of memory (" << RunErrorText(kOutOfMemory) << ")\n";
    return kOutOfMemory;
  } catch (const UsageError& e) {
    err << "vellicor-cli: " << e.what() << '\n' << UsageLine(generate->parsed() ? "generate" : list->parsed() ? "list" : "check");
    return kExitUsage;
  } catch (const TableDataError& e) {
    err << "vellicor-cli: " << e.what() << "\n(run vellicor-cli check to find every problem of "
                                           "the table files)\n";
    return kExitDataError;
  } catch (const RunError& e) {
    err << "vellicor-cli: " << e.Detail() << " (" << e.what() << ")\n";
    return e.Code();
  }
}

}  // namespace vellicor::cli
