#include "cli/cli.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <exception>
#include <filesystem>
#include <iostream>
#include <limits>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "check/checker.h"
#include "choices/choices.h"
#include "cli/picklist.h"
#include "cli/stop.h"
#include "engine/dice.h"
#include "engine/errors.h"
#include "front/frontrules.h"
#include "front/session.h"
#include "record/export.h"
#include "rules/bookrules.h"
#include "rules/levels.h"
#include "sheet/generator.h"
#include "sheet/loadtables.h"
#include "sheet/names.h"

namespace vellicor::cli {

namespace {

std::uint32_t ParseSeed(const std::string& text) {
  const std::optional<std::uint32_t> seed = ReadSeed(text);
  if (!seed) throw UsageError(BadSeedText(text));
  return *seed;
}

// A seed for a run without --seed, from a source that differs on every run.
std::uint32_t NewSeed() {
  try {
    std::random_device source;
    return source();
  } catch (const std::exception&) {
    // No source of the system's: the clock, finer than the run's length, mixed with the process.
    const auto ticks = static_cast<std::uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count());
    return static_cast<std::uint32_t>(ticks ^ (ticks >> 32) ^
                                      (static_cast<std::uint64_t>(getpid()) << 16));
  }
}

// Shows how far a long run has come, on standard error when it is a terminal.
class Progress {
 public:
  Progress(std::ostream& err, int total, bool enabled)
      : err_(err), total_(total), enabled_(enabled) {}
  void Step(int done) {
    if (!enabled_) return;
    const auto now = Clock::now();
    if (now - start_ < std::chrono::milliseconds(500) ||
        now - last_ < std::chrono::milliseconds(100)) {
      return;
    }
    last_ = now;
    shown_ = true;
    SetProgressShown(true);
    err_ << "\rvellicor-cli: " << done << " of " << total_ << " characters" << std::flush;
  }
  ~Progress() {
    if (shown_) err_ << "\r\033[K" << std::flush;
    SetProgressShown(false);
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

// Why standard output could not be written.
RunError StandardOutputFailure(const TRunContext& context) {
  if (context.OutClosed) return StandardOutputError(EBADF);
  return StandardOutputError(context.OutError ? context.OutError() : 0);
}

// Hands what is buffered to standard output and says why when it cannot be written.
void FlushStandardOutput(std::ostream& out, const TRunContext& context) {
  out.flush();
  if (!out) throw StandardOutputFailure(context);
}

// A sink on a stream: the document or text written to standard output.
class StreamSink final : public TTextSink {
 public:
  StreamSink(std::ostream& out, const TRunContext& context) : out_(out), context_(context) {}
  void Write(std::string_view bytes) override {
    out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out_) throw StandardOutputFailure(context_);
  }

 private:
  std::ostream& out_;
  const TRunContext& context_;
};

// The forms of --format.
TDocumentFormat DocumentFormatOf(const std::string& format) {
  if (format == "rtf") return TDocumentFormat::kRtf;
  if (format == "json") return TDocumentFormat::kJson;
  if (format == "jsonl") return TDocumentFormat::kJsonLines;
  if (format == "markdown") return TDocumentFormat::kMarkdown;
  if (format == "csv") return TDocumentFormat::kCsv;
  return TDocumentFormat::kText;
}

// The choices of --sex; "" for none given.
TSexChoice SexChoiceOf(const std::string& sex) {
  if (sex == "female") return TSexChoice::kFemale;
  if (sex == "male") return TSexChoice::kMale;
  if (sex == "random") return TSexChoice::kRandom;
  return TSexChoice::kNone;
}

// A run-time error whose message says all: it is shown without the run-time error report.
class PlainRunError : public RunError {
 public:
  using RunError::RunError;
};

const char* TablesFromEnvironment() {
  const char* env = std::getenv("VELLICOR_TABLES");
  return env != nullptr && *env != '\0' ? env : nullptr;
}

// The folder of the table files, with the installed folder as it lies from this program.
std::string TablesDir(const std::string& given) {
  return FindTablesDir(given, InstalledTablesBesideProgram());
}

// Stops on a folder that cannot hold the table files (it does not exist, it is not a folder),
// and with `ability_too` on one without ABILITY.TBL, said plainly with where the folder came
// from. `dir` is the folder that TablesDir found for `given`.
void CheckTablesFolder(const std::string& given, const std::string& dir, bool ability_too) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status folder = fs::status(dir, ec);
  std::string problem;
  int code = kPathNotFound;
  const bool named = !given.empty() || TablesFromEnvironment() != nullptr;
  if (folder.type() == fs::file_type::not_found) {
    // Where nobody named the folder, what is missing is the tables, wherever they were sought.
    problem = named ? "the folder does not exist" : "ABILITY.TBL not found";
  } else if (fs::exists(folder) && !fs::is_directory(folder)) {
    problem = "it is not a folder";
  } else if (ability_too && fs::is_directory(folder) &&
             fs::status(fs::path(dir) / "ABILITY.TBL", ec).type() == fs::file_type::not_found) {
    problem = "ABILITY.TBL not found";
    code = kFileNotFound;
  }
  if (!problem.empty()) {
    std::string where = "no table files in " + dir;
    if (given.empty() && TablesFromEnvironment() != nullptr) where += " (named by VELLICOR_TABLES)";
    throw PlainRunError(
        code, where + ": " + problem + (named ? "" : "; give --tables DIR or set VELLICOR_TABLES"));
  }
}

// Loads the table files; a folder without them is said plainly, with where it came from.
TTableSet LoadTablesFor(const std::string& given) {
  const std::string dir = TablesDir(given);
  CheckTablesFolder(given, dir, true);
  return LoadTableSet(dir);
}

struct GenerateOptions {
  std::string tables;
  std::string race = "random";
  std::string classes = "random";
  bool classes_given = false;
  std::string mix;  // empty: no --mix
  std::string alignment = "random";
  std::string sex;  // empty: as the tables give
  int level = 1;
  int count = 1;
  std::string seed;
  bool seed_given = false;
  bool quiet = false;
  bool show_seeds = false;
  std::string output;
  std::string format;
  std::string rules = "classic";
};

int Generate(const GenerateOptions& o, const TRunContext& context, std::ostream& out,
             std::ostream& err, std::string& aftermath) {
  if (!IsLevelPosition(o.level)) {
    throw UsageError("the level position must be 1 to 30, not " + std::to_string(o.level));
  }
  if (o.count < 1) throw UsageError("the count must be at least 1, not " + std::to_string(o.count));
  const bool to_stdout = o.output.empty() || o.output == "-";
  const std::string format = !o.format.empty() ? o.format : o.output.empty() ? "text" : "rtf";
  if (o.show_seeds && format != "text" && format != "markdown") {
    throw UsageError(
        "--show-seeds is for --format text and markdown: json, jsonl and csv give "
        "each character's seed as data, and the RTF document stays as the desktop "
        "program writes it");
  }
  std::optional<std::uint32_t> given_seed;
  if (o.seed_given) given_seed = ParseSeed(o.seed);

  const std::string dir = TablesDir(o.tables);
  CheckTablesFolder(o.tables, dir, true);
  const TTableSet set = LoadTableSet(dir);
  // As the desktop program does at start-up: tables with problems make no document at all,
  // before a character could stop half-way or carry into it what a text must not.
  if (context.CheckTables) {
    if (const std::vector<std::string> problems = TableProblems(set); !problems.empty()) {
      std::string text = TableProblemsText(dir, problems);  // in lower case, as the tool says
      text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
      err << "vellicor-cli: " << text << '\n';
      return kExitDataError;
    }
  }
  const std::vector<TWeighted> races = ParseRaces(set, o.race);
  TRollOptions roll;
  std::vector<TMixEntry> mix;
  std::vector<TWeighted> lines;
  if (!o.mix.empty()) {
    if (o.classes_given) {
      throw UsageError(
          "--mix names the class combinations of the party: give it without "
          "--classes");
    }
    mix = ParseMix(set, o.mix);
    roll.Alignments = ParseAlignments(o.alignment);
    if (const std::string problem = MixProblem(set, races, mix, roll.Alignments); !problem.empty())
      throw UsageError("--mix: " + problem);
  } else {
    lines = ParseLines(set, o.classes);
    CheckPicks(set, races, lines);
    roll.Alignments = ParseAlignments(o.alignment);
    CheckAlignments(set, races, lines, roll.Alignments);
  }
  roll.Sex = SexChoiceOf(o.sex);
  if (roll.Sex != TSexChoice::kNone) {
    if (const std::string missing = NameListsMissingText(set); !missing.empty()) {
      throw UsageError("--sex: the tables in " + dir + " cannot give names by sex: " + missing);
    }
  }
  roll.Rules = o.rules == "book" ? TRules::kBook : TRules::kClassic;
  if (roll.Rules == TRules::kBook) CheckBookTables(set);

  // Without a seed, one from a source that differs on every run, said so that the run can be
  // made again.
  const std::uint32_t seed = given_seed        ? *given_seed
                             : context.NewSeed ? context.NewSeed()
                                               : NewSeed();
  if (!given_seed && !o.quiet) err << "seed " << seed << std::endl;
  const auto position = static_cast<std::uint8_t>(o.level);
  // With --mix the party comes --count times over, in the order the mix gives it.
  std::optional<TRandomChoices> random_choices;
  std::optional<TMixChoices> party;
  int total = o.count;
  if (mix.empty()) {
    random_choices.emplace(set, races, lines, position, seed, roll.Alignments);
  } else {
    party.emplace(set, races, mix, position, seed);
    if (static_cast<std::int64_t>(o.count) * party->PartySize() > std::numeric_limits<int>::max()) {
      throw UsageError("--count " + std::to_string(o.count) + " parties of " +
                       std::to_string(party->PartySize()) + " are more than " +
                       std::to_string(std::numeric_limits<int>::max()) + " characters");
    }
    total = o.count * party->PartySize();
  }
  SetRandomSeed(seed);

  // The document, or the text, goes to a file or to standard output; the notices to the other
  // stream when the document takes standard output. There the text so far is handed over
  // first, so that on a terminal a notice stands after the block it belongs to. On a terminal
  // a notice also names the character and the sword.
  std::ostream& notice_stream = to_stdout ? err : out;
  TSessionOptions options;
  options.Format = DocumentFormatOf(format);
  options.Run = TRunInfo{seed, roll.Sex != TSexChoice::kNone};
  options.ShowSeeds = o.show_seeds;
  // A character rolled with a choice of alignments rolls again only with the same choice.
  if (roll.Alignments != kAnyAlignment)
    options.SeedArguments = "--alignment " + AlignmentArgument(roll.Alignments);
  options.LabelNotices = to_stdout ? context.ErrIsTerminal : context.OutIsTerminal;
  options.Notices = [&](std::string_view line) {
    if (to_stdout) out.flush();
    notice_stream << line << std::endl;
  };
  options.FileNotes = [&err](std::string_view line) { err << "vellicor-cli: " << line << '\n'; };
  // A run that fails on the way ends its document as the session's policy says, and says so.
  options.Ended = [&aftermath](const TFailureEnd& end) { aftermath = end.Text(); };
  StreamSink stream(out, context);
  TDocumentSession session(std::move(options));
  if (to_stdout) {
    session.Open(stream);
  } else {
    session.Open(o.output);
  }
  // A signal that stops the run from here on leaves what the session says.
  SetStopAftermath(session.StopEnd().Text());

  Progress progress(err, total, context.ErrIsTerminal && !o.quiet);
  // One record for all the characters, refilled: its strings and vectors keep their room.
  TCharacterRecord record;
  // What each choice decides, worked out for its first character.
  roll.Cache = &session.ChoiceFigures();
  for (int i = 0; i < total; ++i) {
    const TChoice choice = party ? party->Next() : random_choices->Next();
    RollCharacter(set, choice.Race, choice.Classes, record, roll);
    record.Choices = {choice.Race, choice.Line, choice.Position};
    session.Add(record);
    progress.Step(i + 1);
  }
  session.Close();
  SetStopAftermath({});
  if (to_stdout) FlushStandardOutput(out, context);
  return 0;
}

// The names the shell completions offer, one a line as --race and --classes take them: the
// races, or the class combinations (of the race, when one is given).
int ListNames(const TTableSet& set, const std::string& what, const std::string& race_text,
              std::ostream& out) {
  if (what == "races") {
    for (const auto& r : Races(set)) out << r.Name << '\n';
    return 0;
  }
  if (race_text.empty()) {
    std::vector<std::string_view> seen;
    for (const auto& c : set.Combinations) {
      const std::string_view name = c.Name;
      if (name.empty() || std::find(seen.begin(), seen.end(), name) != seen.end()) continue;
      seen.push_back(name);
      out << name << '\n';
    }
    return 0;
  }
  const auto race = static_cast<std::uint8_t>(ParseOneRace(set, race_text));
  for (const auto& c : CombinationsFor(set, race)) out << c.Name << '\n';
  return 0;
}

int List(const std::string& tables, const std::string& race_text, const std::string& classes_text,
         const std::string& names, std::ostream& out) {
  const TTableSet set = LoadTablesFor(tables);
  if (!names.empty()) return ListNames(set, names, race_text, out);
  if (race_text.empty()) {
    if (!classes_text.empty()) throw UsageError("list --classes C needs --race R");
    out << "Races (vellicor-cli generate --race N or --race NAME):\n";
    for (const auto& r : Races(set)) {
      out << (r.Race < 10 ? "   " : "  ") << int{r.Race} << "  " << r.Name << '\n';
    }
    return 0;
  }
  const int race = ParseOneRace(set, race_text);
  const auto r = static_cast<std::uint8_t>(race);
  if (!classes_text.empty()) {
    const int line = ParseOneLine(set, classes_text);
    CheckPicks(set, {{race, 1}}, {{line, 1}});
    out << "Levels of the " << set.RaceNames[race] << " (race " << race << ") as "
        << set.Combinations[static_cast<std::size_t>(line - 1)].Name << " (combination " << line
        << ") at each level position:\n";
    for (int p = kFirstLevelPosition; p <= kLastLevelPosition; ++p) {
      const TClassLevels levels = LevelsFor(set, r, line, static_cast<std::uint8_t>(p));
      out << (p < 10 ? "   " : "  ") << p << "  " << ClassLevelText(set, levels) << '\n';
    }
    return 0;
  }
  out << "Class combinations of the " << set.RaceNames[race] << " (race " << race
      << "), with the levels at level positions 1 and 30:\n";
  for (const auto& c : CombinationsFor(set, r)) {
    const TClassLevels low = LevelsFor(set, r, c.Line, kFirstLevelPosition);
    const TClassLevels high = LevelsFor(set, r, c.Line, kLastLevelPosition);
    std::ostringstream line;
    line << (c.Line < 10 ? "   " : "  ") << c.Line << "  " << c.Name;
    std::string s = line.str();
    if (s.size() < 32) s.resize(32, ' ');
    out << s << "  " << LevelsText(low) << " to " << LevelsText(high) << '\n';
  }
  return 0;
}

// Checks the eight table files: every problem, then every warning, then the summary. Missing
// files are findings of the check like any other, so they give 65, not a run-time error; a
// folder that does not exist or is no folder is said once, as for the other commands.
int Check(const std::string& tables, bool strict, std::ostream& out) {
  const std::string dir = TablesDir(tables);
  CheckTablesFolder(tables, dir, false);
  const TCheckResult result = CheckTableFiles(dir);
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
           "[--mix M] [--alignment A] [--sex female|male|random] [--count N] [--seed S] "
           "[--show-seeds] [--quiet] [-o FILE] "
           "[--format rtf|text|json|jsonl|markdown|csv] [--rules classic|book]\n";
  }
  if (command == "list")
    return "Usage: vellicor-cli list [--tables DIR] [--race R [--classes C]]\n";
  return "Usage: vellicor-cli check [--tables DIR] [--strict]\n";
}

constexpr const char* kCommands[] = {"generate", "list", "check"};

}  // namespace

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  return Run(args, out, err, TRunContext{});
}

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
        const TRunContext& context) {
  CLI::App app{"Vellicor: non-player characters for the 1st edition, into RTF documents",
               "vellicor-cli"};
  app.require_subcommand(1);
  app.fallthrough(false);
  // The form the desktop program's --version has: the program's name, then the version.
  app.set_version_flag("-v,--version", "vellicor-cli " + std::string(ProgramVersion()),
                       "Print the version and exit");

  GenerateOptions g;
  auto* generate = app.add_subcommand("generate", "Generate characters into an RTF document");
  std::vector<CLI::Option*> not_empty;  // options whose value may not be empty
  not_empty.push_back(generate->add_option("--tables", g.tables, "Folder of the table files"));
  generate
      ->add_option("--race", g.race,
                   "Race: number 1-18, name, start or word of one (\"stout\"), or random "
                   "(uniform over the 18); or a list to pick from: \"human:6,half-elf\"")
      ->capture_default_str();
  auto* classes_option =
      generate
          ->add_option("--classes", g.classes,
                       "Class combination: line 1-27, name, classes in any order (\"Fi/Th\"), "
                       "or random; or a list to pick from: \"fighter:3,thief\"")
          ->capture_default_str();
  not_empty.push_back(generate->add_option(
      "--mix", g.mix,
      "A party: class combinations as --classes names one, each with an optional count, "
      "rolled in that order (\"fighter:2,cleric,magic-user,thief\"); --count N rolls it N "
      "times; races from --race"));
  not_empty.push_back(
      generate
          ->add_option("--alignment", g.alignment,
                       "Alignment: name (\"chaotic evil\"), abbreviation (LG, N), a word several "
                       "share (good, evil, lawful, chaotic, neutral), or a list: \"LG,neutral\"")
          ->capture_default_str());
  generate
      ->add_option("--sex", g.sex,
                   "Sex: female, male or random; the sheet then says it, the name fits the race "
                   "and sex, and no appearance word contradicts them (without it, as the tables "
                   "give)")
      ->transform(CLI::IsMember({"female", "male", "random"}, CLI::ignore_case));
  // People write "08" for 8: leading zeros of a level or a count are not a base-8 prefix.
  const auto decimal = [](std::string text) {
    const auto digits = text.find_first_not_of('0');
    if (digits > 0 && digits != std::string::npos &&
        text.find_first_not_of("0123456789") == std::string::npos) {
      text.erase(0, digits);
    }
    return text;
  };
  generate->add_option("--level", g.level, "Level position 1-30 (see below)")
      ->capture_default_str()
      ->transform(decimal);
  generate->add_option("--count", g.count, "Number of characters (with --mix: of parties)")
      ->capture_default_str()
      ->transform(decimal);
  auto* seed_option = generate->add_option(
      "--seed", g.seed, "32-bit seed (without it, a new one, said on standard error)");
  generate->add_flag("--show-seeds", g.show_seeds,
                     "Text and Markdown: after each character, its seed and choices, which roll "
                     "it again (--seed S --race R --classes C --level P)");
  generate->add_flag("-q,--quiet", g.quiet, "Do not say the seed or show progress");
  not_empty.push_back(
      generate->add_option("-o,--output", g.output, "File to write (- for standard output)"));
  generate
      ->add_option("--format", g.format,
                   "rtf, text, json, jsonl, markdown or csv (default: rtf with -o, else text)")
      ->check(CLI::IsMember({"rtf", "text", "json", "jsonl", "markdown", "csv"}));
  generate
      ->add_option("--rules", g.rules,
                   "classic (the classic procedure) or book (the rule books' figures where the "
                   "classic procedure simplifies them)")
      ->capture_default_str()
      ->check(CLI::IsMember({"classic", "book"}));
  generate->footer(
      "A level position (1-30) is a place on one level scale for every class; each class's level "
      "follows from it (vellicor-cli list --race R --classes C shows them).");

  std::string list_tables, list_race, list_classes;
  auto* list = app.add_subcommand(
      "list", "List the races, the class combinations of a race, or a combination's levels");
  not_empty.push_back(list->add_option("--tables", list_tables, "Folder of the table files"));
  not_empty.push_back(list->add_option("--race", list_race, "Race: number 1-18 or name"));
  not_empty.push_back(
      list->add_option("--classes", list_classes,
                       "Class combination of the race: its levels at every level position 1-30"));
  // For the shell completions (vellicor-cli.bash and the others): not in the help.
  std::string list_names;
  list->add_option("--names", list_names, "The names alone, one a line: races or classes")
      ->check(CLI::IsMember({"races", "classes"}))
      ->group("");

  std::string check_tables;
  bool check_strict = false;
  auto* check = app.add_subcommand("check", "Check the table files and report every problem");
  not_empty.push_back(check->add_option("--tables", check_tables, "Folder of the table files"));
  check->add_flag("--strict", check_strict, "Fail on warnings too");

  // A command that is not one of the three gets the nearest ones and the overview.
  if (args.size() >= 2 && !args[1].empty() && args[1][0] != '-' &&
      std::find(std::begin(kCommands), std::end(kCommands), args[1]) == std::end(kCommands)) {
    const std::vector<std::string> quoted =
        NearestNames(args[1], {std::begin(kCommands), std::end(kCommands)});
    err << "vellicor-cli: there is no command \"" << args[1] << "\""
        << (quoted.empty() ? ": the commands are generate, list and check"
                           : ": did you mean " + OrList(quoted) + "?")
        << "\n\n"
        << app.help();
    return kExitUsage;
  }

  std::vector<const char*> argv;
  for (const auto& a : args) argv.push_back(a.c_str());
  bool help = false;
  std::string version;
  try {
    app.parse(static_cast<int>(argv.size()), argv.data());
  } catch (const CLI::CallForHelp& e) {
    help = true;
  } catch (const CLI::CallForVersion& e) {
    version = e.what();
  } catch (const CLI::ParseError& e) {
    err << "vellicor-cli: " << e.what() << "\n\n" << app.help();
    return kExitUsage;
  }
  g.seed_given = seed_option->count() > 0;
  g.classes_given = classes_option->count() > 0;

  std::string aftermath;  // what became of the document of a run that failed
  auto said = [&err, &aftermath](int status) {
    if (!aftermath.empty()) err << "vellicor-cli: " << aftermath << '\n';
    return status;
  };
  try {
    for (const CLI::Option* option : not_empty) {
      if (option->count() > 0 && option->as<std::string>().empty()) {
        throw UsageError(EmptyValueText(option->get_name()));
      }
    }
    // Standard output closed from the start takes nothing: the commands that write there fail
    // before they begin.
    const bool output_on_stdout = help || !version.empty() || list->parsed() || check->parsed() ||
                                  g.output.empty() || g.output == "-";
    if (context.OutClosed && output_on_stdout) throw StandardOutputFailure(context);
    int status = kExitUsage;
    if (help) {
      out << app.help();
      status = 0;
    }
    if (!version.empty()) {
      out << version << '\n';
      status = 0;
    }
    const bool command = !help && version.empty();
    if (command && generate->parsed()) status = Generate(g, context, out, err, aftermath);
    if (command && list->parsed())
      status = List(list_tables, list_race, list_classes, list_names, out);
    if (command && check->parsed()) status = Check(check_tables, check_strict, out);
    // Standard output is buffered: a full disk or a closed pipe shows only when it is flushed.
    FlushStandardOutput(out, context);
    return status;
  } catch (const std::bad_alloc&) {
    err << "vellicor-cli: out of memory (" << RunErrorText(kOutOfMemory) << ")\n";
    return said(kOutOfMemory);
  } catch (const UsageError& e) {
    err << "vellicor-cli: " << e.what() << '\n'
        << UsageLine(generate->parsed() ? "generate"
                     : list->parsed()   ? "list"
                                        : "check");
    return said(kExitUsage);
  } catch (const TableDataError& e) {
    err << "vellicor-cli: " << e.what()
        << "\n(run vellicor-cli check to find every problem of "
           "the table files)\n";
    return said(kExitDataError);
  } catch (const PlainRunError& e) {
    err << "vellicor-cli: " << e.Detail() << '\n';
    return said(e.Code());
  } catch (const RunError& e) {
    err << "vellicor-cli: " << e.Detail() << " (" << e.what() << ")\n";
    return said(e.Code());
  }
}

}  // namespace vellicor::cli
