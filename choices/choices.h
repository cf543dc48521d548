// What a front offers to choose from, worked out from a table set: the races, the class
// combinations a race may take, the levels a choice gives at a level position, every choice
// in turn, random choices, and a race or combination found from what a person typed.
//
// The desktop program's Generate Character dialog and vellicor-cli both stand on these.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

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

// The choices of a run of characters at one level position: a race and a line given, or
// picked anew for each character (0). The race is picked first, among the races that may take
// the given line (or any line), then the line among those the race may take.
class TRandomChoices {
 public:
  TRandomChoices(const TTableSet& set, int race, int line, std::uint8_t position,
                 std::uint64_t seed);
  // The next choice. Nothing to pick from is a table-data error of table 503.
  TChoice Next();

 private:
  const TTableSet& set_;
  int race_;
  int line_;
  std::uint8_t position_;
  TPickSource picks_;
  std::array<std::vector<int>, kRaceCount + 1> lines_of_;  // the lines each race may take
  std::vector<int> races_;                                 // the races to pick from
  std::map<std::pair<int, int>, TClassLevels> levels_;     // (race, line): worked out once
};

// The one rule by which typed names match: case ignored, and "-" or "_" standing for a blank.
bool NamesMatch(std::string_view typed, std::string_view name);

// What a typed text names among the races or the combinations: a whole number, or else the
// first name that matches.
struct TFound {
  int Number = 0;         // the race (1..18) or line (1..27) found; 0 when none
  bool ByNumber = false;  // the text is a whole number (Number is 0 when it is out of range)
};
TFound FindRace(const TTableSet& set, std::string_view text);
TFound FindCombination(const TTableSet& set, std::string_view text);

}  // namespace vellicor
