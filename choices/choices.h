// What a front offers to choose from, worked out from a table set: the races, the class
// combinations a race may take, the levels a choice gives at a level position, every choice
// in turn, random choices, and a race or combination found from what a person typed, with the
// nearest names when it names none.
//
// The desktop program's Generate Character dialog and vellicor-cli both stand on these.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "rules/hitpoints.h"
#include "tableset/tableset.h"

namespace vellicor {

// What to generate: a race, a line of MULTICLS.TBL table 503 and a level position, with the
// line's classes at the levels that ChooseLevels gives them.
struct TChoice {
  std::uint8_t Race = 0;      // 1..18
  int Line = 0;               // 1..27
  std::uint8_t Position = 0;  // 1..30
  TClassLevels Classes;
};

// A race and its name, as a list shows it.
struct TRaceEntry {
  std::uint8_t Race = 0;
  std::string_view Name;
};

// The races 1 to 18 in number order.
std::array<TRaceEntry, kRaceCount> Races(const TTableSet& set);

// The lines of table 503 that a race may take, in table order (none for a race outside
// 1..18).
std::vector<TCombination> CombinationsFor(const TTableSet& set, std::uint8_t race);
// True when the race may take the line.
bool MayTake(const TTableSet& set, int race, int line);

// The classes of a line of table 503 at the levels a race gets at a level position.
TClassLevels LevelsFor(const TTableSet& set, std::uint8_t race, int line, std::uint8_t position);

// Calls visit for every race, every combination it may take (in table order) and every level
// position given, in that order. A level choice that the data fail raises its error.
void ForEachChoice(const TTableSet& set, const std::vector<int>& positions,
                   const std::function<void(const TChoice&)>& visit);

// The second generator: the random picks of race and combination come from it, apart from the
// character's random source, so that they never shift the character's draws.
class TPickSource {
 public:
  explicit TPickSource(std::uint64_t seed) : state_(seed) {}
  // 0 <= result < n.
  int Pick(int n);

 private:
  std::uint64_t state_;
};

// A race or a line of table 503 with its weight in a random pick.
struct TWeighted {
  int Number = 0;
  int Weight = 1;  // at least 1
};

// The choices of a run of characters at one level position: a race and a line given, or
// picked anew for each character. The race is picked first, among the races that may take
// one of the lines to pick from, then the line among those the race may take, each in
// proportion to its weight.
class TRandomChoices {
 public:
  // A race and a line given, or 0 for any, picked uniformly.
  TRandomChoices(const TTableSet& set, int race, int line, std::uint8_t position,
                 std::uint64_t seed);
  // The races and the lines to pick from. An empty list stands for all, weighted alike; a
  // list of one is that one, with no pick. Entries that may take nothing the other list
  // offers are never picked.
  // With alignments chosen, the lines whose classes allow none of them are left out too.
  TRandomChoices(const TTableSet& set, std::vector<TWeighted> races, std::vector<TWeighted> lines,
                 std::uint8_t position, std::uint64_t seed,
                 const TAlignments& alignments = kAnyAlignment);
  // The next choice. Nothing to pick from is a table-data error of table 503.
  TChoice Next();

 private:
  // The entries of a list (all when it is empty) that may take something of the other.
  std::vector<TWeighted> RacesToPick() const;
  std::vector<TWeighted> LinesToPick(int race) const;

  const TTableSet& set_;
  std::vector<TWeighted> race_list_;
  std::vector<TWeighted> line_list_;
  std::uint8_t position_;
  TAlignments alignments_;
  TPickSource picks_;
  std::vector<TWeighted> races_;                                 // the races to pick from
  std::array<std::vector<TWeighted>, kRaceCount + 1> lines_of_;  // the lines each race may take
  // Where the share of each entry of races_ and of lines_of_ ends, for the picks.
  std::vector<int> race_ends_;
  std::array<std::vector<int>, kRaceCount + 1> line_ends_;
  std::map<std::pair<int, int>, TClassLevels> levels_;  // (race, line): worked out once
};

// One entry of a party's mix: a line of table 503 and how many characters of it.
struct TMixEntry {
  int Line = 0;       // 1..27
  int Count = 1;      // at least 1
  std::string Named;  // the entry as it was given, for the messages; empty: the line's name
};

// Why a party of the mix cannot be rolled from these races with these alignments, said before
// any draw: the first entry that no race of the list (empty: every race) may take, or whose
// classes allow none of the alignments, with what they allow. Empty when it can be rolled.
std::string MixProblem(const TTableSet& set, const std::vector<TWeighted>& races,
                       const std::vector<TMixEntry>& mix,
                       const TAlignments& alignments = kAnyAlignment);

// The choices of a party: each entry's line in the order given, as many times as its count,
// then the party again from its first entry. Each character's race is picked anew among the
// races of the list (empty: every race, alike) that may take its line, in proportion to their
// weights; where only one race fits, it is that race, with no pick.
class TMixChoices {
 public:
  // A mix with a MixProblem (alignments aside), an empty one or a count below 1 are refused
  // with std::invalid_argument.
  TMixChoices(const TTableSet& set, const std::vector<TWeighted>& races, std::vector<TMixEntry> mix,
              std::uint8_t position, std::uint64_t seed);
  // The next character's choice.
  TChoice Next();
  // The characters of one party.
  [[nodiscard]] int PartySize() const { return party_size_; }

 private:
  int PickFrom(const std::vector<TWeighted>& entries);

  const TTableSet& set_;
  std::vector<TMixEntry> mix_;
  std::vector<std::vector<TWeighted>> races_of_;  // each entry's races to pick from
  std::uint8_t position_;
  TPickSource picks_;
  int party_size_ = 0;
  std::size_t entry_ = 0;                               // the entry of the next character
  int done_ = 0;                                        // and how many of it came before
  std::map<std::pair<int, int>, TClassLevels> levels_;  // (race, line): worked out once
};

// The names of a set of alignments, in their order: "Lawful good, Neutral good or Neutral".
std::string AlignmentsText(const TAlignments& alignments);

// The alignments as generate --alignment takes them back, with no blank to quote: "LG,NG,CG".
std::string AlignmentArgument(const TAlignments& alignments);

// "a", "a or b", "a, b or c".
std::string OrList(const std::vector<std::string>& names);

// The one rule by which typed names match: case ignored, and "-" or "_" standing for a blank.
bool NamesMatch(std::string_view typed, std::string_view name);

// Why a typed text named nothing.
enum class TMiss {
  kNone,           // found, or a whole number (ByNumber)
  kUnknown,        // no name fits; Names holds the nearest ones ("did you mean"), maybe none
  kAmbiguous,      // several names fit, all of them in Names, and the text tells none apart
  kNoCombination,  // the classes were all found, but no line combines them; Names holds the
                   // nearest lines
};

// What a typed text names among the races or the combinations.
struct TFound {
  int Number = 0;         // the race (1..18) or line (1..27) found; 0 when none
  bool ByNumber = false;  // the text is a whole number (Number is 0 when it is out of range)
  TMiss Miss = TMiss::kNone;
  std::string Part;                // what missed: the text, or one class name of a combination
  std::vector<std::string> Names;  // see TMiss, in table order or nearest first
};

// A race by number, by name, or by a prefix or a word of one name ("stout", "aquatic"). A word
// that several races share ("elf") is ambiguous. Races of one name count as one: the first.
TFound FindRace(const TTableSet& set, std::string_view text);
// A line of table 503 by number, by its text, or by its classes joined with "/" in any order,
// each by its name, its abbreviation on the sheet ("MU") or a prefix or a word of its name.
// Among lines of the same classes, the one in the order given, else the first.
TFound FindCombination(const TTableSet& set, std::string_view text);

// The names nearest to a typed text, case ignored: those it starts, else those a letter or
// a few away (more for a longer text), nearest first; none when nothing is that near.
std::vector<std::string> NearestNames(std::string_view typed,
                                      const std::vector<std::string>& names);

}  // namespace vellicor
