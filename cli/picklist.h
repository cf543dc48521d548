// The races and class combinations of vellicor-cli as people type them: one name or number,
// "random", or a comma-separated list to pick from, each entry with an optional weight
// ("human:6,half-elf,hill dwarf").
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "choices/choices.h"
#include "front/frontrules.h"
#include "tableset/tableset.h"

namespace vellicor::cli {

// A bad argument, reported with the usage line and exit status 64.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The highest weight of a list entry.
constexpr int kMaxWeight = 1000000;

// The races to pick from: empty for "random" (every race alike), one entry for a race named
// alone. Raises UsageError, with the names that fit or the nearest ones, when a name names no
// race.
std::vector<TWeighted> ParseRaces(const TTableSet& set, std::string_view text);
// The same for the lines of table 503 (--classes).
std::vector<TWeighted> ParseLines(const TTableSet& set, std::string_view text);

// The party of --mix: class combinations named as --classes names one, separated by commas,
// each with an optional count ("fighter:2,cleric,Fi/Th"), in the order given. Raises
// UsageError for an entry that names no combination, for random, and for a bad count.
std::vector<TMixEntry> ParseMix(const TTableSet& set, std::string_view text);

// One race or one line, not random and not a list (list --race R --classes C).
int ParseOneRace(const TTableSet& set, std::string_view text);
int ParseOneLine(const TTableSet& set, std::string_view text);

// Refuses entries that could never be picked: a race that may take none of the lines given,
// a line that the race given (or no race at all) may take. A list of several races with a
// list of lines is refused only when no race of it may take any of the lines: the entries
// that fit none of the other list are never picked (TRandomChoices).
void CheckPicks(const TTableSet& set, const std::vector<TWeighted>& races,
                const std::vector<TWeighted>& lines);

// The alignments of --alignment: a name ("chaotic evil", "true neutral"), an abbreviation (CE,
// N or TN), a number 1-9, a word several share (good, evil, lawful, chaotic, neutral: every
// alignment with it in its name), "random" for all, or a comma-separated list of these, which
// allows each alignment any entry names. Raises UsageError for an entry that names none.
TAlignments ParseAlignments(std::string_view text);

// Refuses alignments that no character of the picks could have, before any draw: the message
// says which alignments the classes asked for allow.
void CheckAlignments(const TTableSet& set, const std::vector<TWeighted>& races,
                     const std::vector<TWeighted>& lines, const TAlignments& wanted);

}  // namespace vellicor::cli
