#include "choices/choices.h"

#include <cctype>
#include <charconv>
#include <optional>
#include <string>

#include "engine/errors.h"
#include "rules/levels.h"

namespace vellicor {

namespace {

std::optional<long long> WholeNumber(std::string_view s) {
  long long v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
  return v;
}

// A name as it is compared: lower case, "-" and "_" as blanks.
std::string NameKey(std::string_view s) {
  std::string k(s);
  for (auto& c : k) {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c == '-' || c == '_') c = ' ';
  }
  return k;
}

// A whole number (in 1..highest or not), or the first of the named things whose name matches:
// names gives (number, name) pairs in order.
template <typename Names>
TFound Find(std::string_view text, int highest, const Names& names) {
  if (const auto n = WholeNumber(text)) {
    return {*n >= 1 && *n <= highest ? static_cast<int>(*n) : 0, true};
  }
  for (const auto& [number, name] : names) {
    if (NamesMatch(text, name)) return {number, false};
  }
  return {};
}

// The 1-based line of the header of table 503, for the errors of choices that it cannot give.
int CombinationsHeaderLine(const TTableSet& set) { return set.MultiClsFile.FindHeader(503) + 1; }

}  // namespace

std::array<TRaceEntry, kRaceCount> Races(const TTableSet& set) {
  std::array<TRaceEntry, kRaceCount> races;
  for (int r = 1; r <= kRaceCount; ++r) {
    races[static_cast<std::size_t>(r - 1)] = {static_cast<std::uint8_t>(r), set.RaceNames[r].view()};
  }
  return races;
}

std::vector<TCombination> CombinationsFor(const TTableSet& set, std::uint8_t race) {
  std::vector<TCombination> allowed;
  for (const auto& c : set.Combinations) {
    if (MayTake(set, race, c.Line)) allowed.push_back(c);
  }
  return allowed;
}

bool MayTake(const TTableSet& set, int race, int line) {
  return race >= 1 && race <= kRaceCount && line >= 1 &&
         line <= static_cast<int>(set.Combinations.size()) &&
         set.Combinations[static_cast<std::size_t>(line - 1)].Races[static_cast<std::size_t>(race)];
}

TClassLevels LevelsFor(const TTableSet& set, std::uint8_t race, int line, std::uint8_t position) {
  TClassLevels classes = set.Combinations.at(static_cast<std::size_t>(line - 1)).Classes;
  ChooseLevels(set, race, classes, position);
  return classes;
}

void ForEachChoice(const TTableSet& set, const std::vector<int>& positions,
                   const std::function<void(const TChoice&)>& visit) {
  for (int r = 1; r <= kRaceCount; ++r) {
    const auto race = static_cast<std::uint8_t>(r);
    for (const auto& c : set.Combinations) {
      if (!c.Races[race]) continue;
      for (const int p : positions) {
        const auto position = static_cast<std::uint8_t>(p);
        visit({race, c.Line, position, LevelsFor(set, race, c.Line, position)});
      }
    }
  }
}

int TPickSource::Pick(int n) {
  state_ += 0x9E3779B97F4A7C15ull;
  std::uint64_t z = state_;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  return static_cast<int>(z % static_cast<std::uint64_t>(n));
}

TRandomChoices::TRandomChoices(const TTableSet& set, int race, int line, std::uint8_t position,
                               std::uint64_t seed)
    : set_(set), race_(race), line_(line), position_(position), picks_(seed) {
  for (int r = 1; r <= kRaceCount; ++r) {
    for (const auto& c : set.Combinations) {
      if (c.Races[static_cast<std::size_t>(r)]) lines_of_[static_cast<std::size_t>(r)].push_back(c.Line);
    }
    if (line == 0 ? !lines_of_[static_cast<std::size_t>(r)].empty() : MayTake(set, r, line)) {
      races_.push_back(r);
    }
  }
}

TChoice TRandomChoices::Next() {
  int race = race_;
  int line = line_;
  if (race == 0) {
    if (races_.empty()) {
      throw TableDataError(set_.MultiClsFile.Name(), CombinationsHeaderLine(set_), 503,
                           line == 0 ? std::string("no race may take any line")
                                     : "no race may take line " + std::to_string(line));
    }
    race = races_[static_cast<std::size_t>(picks_.Pick(static_cast<int>(races_.size())))];
  }
  if (line == 0) {
    const auto& allowed = lines_of_[static_cast<std::size_t>(race)];
    if (allowed.empty()) {
      throw TableDataError(set_.MultiClsFile.Name(), CombinationsHeaderLine(set_), 503,
                           "race " + std::to_string(race) + " may take no line");
    }
    line = allowed[static_cast<std::size_t>(picks_.Pick(static_cast<int>(allowed.size())))];
  }
  const auto r = static_cast<std::uint8_t>(race);
  auto it = levels_.find({race, line});
  if (it == levels_.end()) it = levels_.emplace(std::pair{race, line}, LevelsFor(set_, r, line, position_)).first;
  return {r, line, position_, it->second};
}

bool NamesMatch(std::string_view typed, std::string_view name) {
  return NameKey(typed) == NameKey(name);
}

TFound FindRace(const TTableSet& set, std::string_view text) {
  std::vector<std::pair<int, std::string_view>> names;
  for (const auto& r : Races(set)) names.emplace_back(r.Race, r.Name);
  return Find(text, kRaceCount, names);
}

TFound FindCombination(const TTableSet& set, std::string_view text) {
  std::vector<std::pair<int, std::string_view>> names;
  for (const auto& c : set.Combinations) names.emplace_back(c.Line, c.Name.view());
  return Find(text, kCombinationLines, names);
}

}  // namespace vellicor
