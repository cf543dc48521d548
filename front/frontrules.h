// What the two fronts, vellicor-cli and the desktop program, read, say and decide alike: the
// seed, the level positions, the exit statuses, how a typed text is shown in a message, a failed
// standard output, tables they refuse to run with, and where the installed tables lie from the
// program. Plain std types, so that the desktop program converts its texts at its edge.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/errors.h"
#include "tableset/tableset.h"

namespace vellicor {

// Exit statuses of both fronts besides 0 and the run-time error numbers.
inline constexpr int kExitUsage = 64;      // bad arguments
inline constexpr int kExitDataError = 65;  // table data that break the rules

// The level positions, as the dialog's level bar gives them and vellicor-cli --level takes them.
inline constexpr int kFirstLevelPosition = 1;
inline constexpr int kLastLevelPosition = 30;
constexpr bool IsLevelPosition(int position) {
  return position >= kFirstLevelPosition && position <= kLastLevelPosition;
}

// A seed as typed: decimal digits, or hexadecimal ones after 0x or 0X, up to 4294967295; none
// for anything else (a sign, a space, an empty text).
std::optional<std::uint32_t> ReadSeed(std::string_view text);
// Why a typed seed was refused: the seed "TEXT" is not a 32-bit number (0 to 4294967295).
std::string BadSeedText(std::string_view text);

// A typed text for a message: one longer than 60 characters by its first 57 and "...". A
// character is a UTF-8 sequence, so that a cut never splits one; any other byte is one.
std::string Shown(std::string_view text);
// The same in double quotes.
std::string Quoted(std::string_view text);
// Why an option was refused whose value is empty ("--tables").
std::string EmptyValueText(std::string_view option);

// The run-time error of standard output that could not be written, from the errno of the
// failure: EBADF for standard output closed, 0 when the cause is not known.
RunError StandardOutputError(int error_number);

// How many of the checker's problems a front lists when it refuses the tables.
inline constexpr std::size_t kTableProblemsShown = 5;
// The problems (not the warnings) that the checker finds in a loaded set, each as
// "FILE:LINE: table N: message". A front runs no character on a set that has any.
std::vector<std::string> TableProblems(const TTableSet& set);
// Why a front refuses the tables of `dir` with those problems, as both say it: the first
// kTableProblemsShown of them, the count of the others and the advice to run vellicor-cli check,
// in lines ("The table files in DIR have data that ...:\n\nP1\n...\n... and 2 more.\n\nRun
// vellicor-cli check --tables DIR to see every problem, and mend the files.").
std::string TableProblemsText(const std::string& dir, const std::vector<std::string>& problems);

// The installed table folder as it lies from the installed programs ("../share/vellicor").
std::string_view TablesFromProgram();
// The folder that `relative` names from the folder of the program `program`, made plain.
std::string BesideProgram(std::string_view program, std::string_view relative);
// The installed table folder as it lies from the running program, so that an installed tree
// that was moved, or installed under another prefix, still finds its tables; empty when the
// program's own path is not known.
std::string InstalledTablesBesideProgram();

}  // namespace vellicor
