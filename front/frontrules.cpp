/*
 * Gives the fronts their shared readings of typed text, their message texts and the place of the
 * installed tables, as free functions that keep no state between calls. ReadSeed and TableProblems
 * only return results, and BadSeedText and TableProblemsText word the refusals. BadSeedText sends
 * the typed text through Quoted, and so through Shown, while InstalledTablesBesideProgram joins
 * the running program's path to TablesFromProgram by way of BesideProgram.
 */
#include "front/frontrules.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "check/checker.h"
#include "rules/levels.h"

#ifndef VELLICOR_DATA_FROM_BIN
#define VELLICOR_DATA_FROM_BIN "../share/vellicor"
#endif

namespace vellicor {

// Both ends count, so 30 - 1 + 1 = 30 positions; changing the range or kLevelPositions alone stops
// the build.
static_assert(kLastLevelPosition - kFirstLevelPosition + 1 == kLevelPositions,
              "the fronts offer every position of the level bar");

std::optional<std::uint32_t> ReadSeed(std::string_view text) {
  int base = 10;
  // The prefix goes because from_chars takes none: "0x1F" is read as "1F", 31. A bare "0x" stays
  // decimal, stops at the x and is refused below.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = 16;
  }
  unsigned long long value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  // from_chars succeeds on "12a" by stopping at the a, so only the end check refuses it.
  // 4294967296 fits the wider type and falls to the range check.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() ||
      value > 0xFFFFFFFFull) {
    return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

std::string BadSeedText(std::string_view text) {
  return "the seed " + Quoted(text) + " is not a 32-bit number (0 to 4294967295)";
}

std::string Shown(std::string_view text) {
  constexpr std::size_t kShown = 60;  // a longer text is shown by its start
  std::size_t characters = 0;
  std::size_t cut = 0;  // where the character after the first kShown - 3 starts
  int trailing = 0;     // the continuation bytes the last lead byte announced, still to come
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (trailing > 0 && (b & 0xC0) == 0x80) {
      --trailing;
      continue;
    }
    // ASCII and stray continuation bytes announce nothing, so each counts as one character; a new
    // lead byte drops what a broken sequence still owed.
    trailing = (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : 0;
    // The cut is noted at character 58, before it is known whether the text is too long. Sixty
    // characters come back whole; 61 become 57 and the dots, 60 again.
    if (++characters == kShown - 2) cut = i;
    if (characters > kShown) return std::string(text.substr(0, cut)) + "...";
  }
  return std::string(text);
}

std::string Quoted(std::string_view text) {
  // Built in place: GCC 12 gives a false -Wrestrict warning for a one-character literal added
  // to a temporary string.
  std::string q = Shown(text);
  q.insert(q.begin(), '"');
  return q.append(1, '"');
}

std::string EmptyValueText(std::string_view option) {
  return "the value of " + std::string(option) + " may not be empty";
}

RunError StandardOutputError(int error_number) {
  if (error_number == EBADF) return RunError(kFileNotOpenForOutput, "standard output is closed");
  if (error_number == EPIPE)
    return RunError(kDiskFull, "standard output: the reader went away, the pipe is broken");
  if (error_number != 0) {
    return RunError(RunErrorCodeFromErrno(error_number, true),
                    std::string("standard output: ") + std::strerror(error_number));
  }
  // With 0 there is no cause for strerror to name, so the failure counts as a full disk.
  return RunError(kDiskFull, "standard output: the text could not be written");
}

std::vector<std::string> TableProblems(const TTableSet& set) {
  std::vector<std::string> problems;
  for (const auto& problem : CheckTables(set).Problems) {
    if (!problem.Warning) problems.push_back(FormatProblem(problem));
  }
  return problems;
}

std::string TableProblemsText(const std::string& dir, const std::vector<std::string>& problems) {
  std::string text = "The table files in " + dir +
                     " have data that would stop a character half-way or spoil the "
                     "document:\n\n";
  for (std::size_t i = 0; i < problems.size() && i < kTableProblemsShown; ++i) {
    text += problems[i] + '\n';
  }
  // The test also keeps the unsigned subtraction from wrapping: 8 problems give "... and 3 more.",
  // 5 give no such line.
  if (problems.size() > kTableProblemsShown) {
    text += "... and " + std::to_string(problems.size() - kTableProblemsShown) + " more.\n";
  }
  return text + "\nRun vellicor-cli check --tables " + dir +
         " to see every problem, and mend the files.";
}

std::string_view TablesFromProgram() { return VELLICOR_DATA_FROM_BIN; }

std::string BesideProgram(std::string_view program, std::string_view relative) {
  // Works on the text alone, so the folder need not exist: "/opt/v/bin/tool" with
  // "../share/vellicor" gives "/opt/v/share/vellicor". An absolute second path replaces the
  // program's folder.
  return (std::filesystem::path(program).parent_path() / relative).lexically_normal().string();
}

std::string InstalledTablesBesideProgram() {
  std::error_code ec;
  // The link names the real program file, even when it was started through a symbolic link
  // elsewhere. With the error code, a failed read gives an empty result instead of an exception.
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) return {};
  return BesideProgram(exe.string(), TablesFromProgram());
}

}  // namespace vellicor
