/*
 * Works out which races, class combinations and levels a character may have, and turns typed text
 * into race and line numbers. Both generators prepare their lists in the constructor:
 * TRandomChoices holds the lines open to a race and the races that have a line left, while
 * TMixChoices walks through a given mix and picks a race for each character. Their draws come from
 * a seeded TPickSource, so the same seed and input give the same run, and the levels of a race and
 * line are kept once worked out. FindRace and FindCombination read a number first and a name after
 * that, with Match to settle shortened and misspelt names.
 */
#include "choices/choices.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/errors.h"
#include "rules/catalogue.h"
#include "rules/levels.h"

namespace vellicor {

namespace {

// A whole number; one too long for 64 bits is still a number, out of every range.
std::optional<long long> WholeNumber(std::string_view s) {
  // The text has to be digits with at most a minus before them: " 5", "+5" and "5a" give nothing.
  // A number too long gives the largest value even with a minus, and the callers' range tests turn
  // it down.
  long long v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || end != s.data() + s.size()) return std::nullopt;
  if (ec == std::errc::result_out_of_range) return std::numeric_limits<long long>::max();
  if (ec != std::errc()) return std::nullopt;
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

// The 1-based line of the header of table 503, for the errors of choices that it cannot give.
int CombinationsHeaderLine(const TTableSet& set) { return set.MultiClsFile.FindHeader(503) + 1; }

}  // namespace

std::array<TRaceEntry, kRaceCount> Races(const TTableSet& set) {
  std::array<TRaceEntry, kRaceCount> races;
  for (int r = 1; r <= kRaceCount; ++r) {
    // Races are numbered from 1 and the array starts at 0, so race r sits at r - 1.
    races[static_cast<std::size_t>(r - 1)] = {static_cast<std::uint8_t>(r),
                                              set.RaceNames[r].view()};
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
  // The range tests run before the lookup, so race 0 or a line past the end gives false and
  // nothing outside the arrays is read. A line's number is its place in Combinations plus one.
  return race >= 1 && race <= kRaceCount && line >= 1 &&
         line <= static_cast<int>(set.Combinations.size()) &&
         set.Combinations[static_cast<std::size_t>(line - 1)].Races[static_cast<std::size_t>(race)];
}

TClassLevels LevelsFor(const TTableSet& set, std::uint8_t race, int line, std::uint8_t position) {
  // at() throws std::out_of_range for a line that the set does not have. classes is a copy, so
  // what ChooseLevels does to it leaves the set as it was. Whether the race may take the line is
  // not tested here.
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
        // The choice is a temporary that lives for the length of the call, so a visitor that wants
        // to keep it has to copy it. The calls go by race, then line, then position.
        visit({race, c.Line, position, LevelsFor(set, race, c.Line, position)});
      }
    }
  }
}

int TPickSource::Pick(int n) {
  // This is the SplitMix64 generator: the state moves on by a fixed step, and the shifts and
  // multiplications mix a copy of it. n must be at least 1, and the result is 0 to n - 1. A call
  // moves the state once, so adding or dropping a draw anywhere changes the picks after it.
  state_ += 0x9E3779B97F4A7C15ull;
  std::uint64_t z = state_;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  return static_cast<int>(z % static_cast<std::uint64_t>(n));
}

namespace {

std::vector<TWeighted> Given(int number) {
  // 0 means that nothing was chosen and gives an empty list, which the generators read as leaving
  // the choice open.
  if (number == 0) return {};
  return {{number, 1}};
}

std::string LinesText(const std::vector<TWeighted>& lines) {
  std::string t;
  for (const auto& l : lines) {
    if (!t.empty()) t += ", ";
    t += std::to_string(l.Number);
  }
  return t;
}

// One entry, each in proportion to its weight.
int PickWeighted(TPickSource& picks, const std::vector<TWeighted>& entries) {
  int total = 0;
  for (const auto& e : entries) total += e.Weight;
  // With weights 3 and 1, v is 0 to 3: 0, 1 and 2 fall to the first entry, and 3 becomes 0 after
  // the subtraction and falls to the second.
  int v = picks.Pick(total);
  for (const auto& e : entries) {
    if (v < e.Weight) return e.Number;
    v -= e.Weight;
  }
  return entries.back().Number;  // not reached: v < total
}

// Where each entry's share of the total ends, counted from the first entry on.
std::vector<int> WeightEnds(const std::vector<TWeighted>& entries) {
  std::vector<int> ends;
  ends.reserve(entries.size());
  int total = 0;
  // Weights 3, 1 and 2 give the ends 3, 4 and 6.
  for (const auto& e : entries) ends.push_back(total += e.Weight);
  return ends;
}

// The pick of PickWeighted, with the ends of the entries worked out before: the same draw
// reaches the same entry, the first whose share ends after it.
int PickWeighted(TPickSource& picks, const std::vector<TWeighted>& entries,
                 const std::vector<int>& ends) {
  const int v = picks.Pick(ends.back());
  // With ends 3, 4 and 6 a draw of 3 finds 4, the first end above it, and so the second entry.
  // ends must not be empty, which Next tests before it calls.
  const auto i = std::upper_bound(ends.begin(), ends.end(), v) - ends.begin();
  return entries[static_cast<std::size_t>(i)].Number;
}

void CheckWeights(const std::vector<TWeighted>& list) {
  // 64 bits let the sum pass the limit and be caught without overflow. The limit keeps the int
  // totals of PickWeighted and WeightEnds in range, and weights of at least 1 make the ends
  // strictly ascending, as upper_bound needs for its search.
  std::int64_t total = 0;
  for (const auto& e : list) {
    if (e.Weight < 1) throw std::invalid_argument("a weight of a random pick is below 1");
    total += e.Weight;
    if (total > std::numeric_limits<int>::max()) {
      throw std::invalid_argument("the weights of a random pick add up to more than 2^31 - 1");
    }
  }
}

}  // namespace

// A number other than 0 becomes a list of one, which Next takes without a draw.
TRandomChoices::TRandomChoices(const TTableSet& set, int race, int line, std::uint8_t position,
                               std::uint64_t seed)
    : TRandomChoices(set, Given(race), Given(line), position, seed) {}

TRandomChoices::TRandomChoices(const TTableSet& set, std::vector<TWeighted> races,
                               std::vector<TWeighted> lines, std::uint8_t position,
                               std::uint64_t seed, const TAlignments& alignments)
    : set_(set),
      race_list_(std::move(races)),
      line_list_(std::move(lines)),
      position_(position),
      alignments_(alignments),
      picks_(seed) {
  CheckWeights(race_list_);
  CheckWeights(line_list_);
  // The lines come before the races, because RacesToPick keeps a race by whether its entry in
  // lines_of_ has a line left.
  for (int r = 1; r <= kRaceCount; ++r) {
    lines_of_[static_cast<std::size_t>(r)] = LinesToPick(r);
    line_ends_[static_cast<std::size_t>(r)] = WeightEnds(lines_of_[static_cast<std::size_t>(r)]);
  }
  races_ = RacesToPick();
  race_ends_ = WeightEnds(races_);
}

std::vector<TWeighted> TRandomChoices::LinesToPick(int race) const {
  // Without a choice of alignments every line is kept, as before the choice was offered.
  auto fits = [&](int line) {
    // MayTake also rejects line numbers outside the set, so it has to come before the index below.
    if (!MayTake(set_, race, line)) return false;
    if (alignments_ == kAnyAlignment) return true;
    const TClassLevels& classes = set_.Combinations[static_cast<std::size_t>(line - 1)].Classes;
    // One alignment in common is enough to keep the line.
    return (AllowedAlignments(set_, classes) & alignments_).any();
  };
  std::vector<TWeighted> lines;
  if (line_list_.empty()) {
    for (const auto& c : set_.Combinations) {
      if (fits(c.Line)) lines.push_back({c.Line, 1});
    }
  } else {
    for (const auto& l : line_list_) {
      // Given lines keep their weights, and a line given twice stays in twice, so its weights add
      // up in the draw.
      if (fits(l.Number)) lines.push_back(l);
    }
  }
  return lines;
}

std::vector<TWeighted> TRandomChoices::RacesToPick() const {
  std::vector<TWeighted> races;
  auto may_take_a_line = [&](int r) {
    // A race number out of range is dropped by the first two tests, before it can be used as an
    // index.
    return r >= 1 && r <= kRaceCount && !lines_of_[static_cast<std::size_t>(r)].empty();
  };
  if (race_list_.empty()) {
    for (int r = 1; r <= kRaceCount; ++r) {
      if (may_take_a_line(r)) races.push_back({r, 1});
    }
  } else {
    for (const auto& r : race_list_) {
      if (may_take_a_line(r.Number)) races.push_back(r);
    }
  }
  return races;
}

TChoice TRandomChoices::Next() {
  int race = 0;
  // A single given race is taken as it stands and the pick source does not move. Otherwise the
  // race comes from races_, whose races have at least one line to take.
  if (race_list_.size() == 1) {
    race = race_list_[0].Number;
  } else {
    if (races_.empty()) {
      throw TableDataError(set_.MultiClsFile.Name(), CombinationsHeaderLine(set_), 503,
                           line_list_.empty() ? std::string("no race may take any line")
                           : line_list_.size() == 1
                               ? "no race may take line " + LinesText(line_list_)
                               : "no race may take any of lines " + LinesText(line_list_));
    }
    race = PickWeighted(picks_, races_, race_ends_);
  }
  int line = 0;
  if (line_list_.size() == 1) {
    line = line_list_[0].Number;
  } else {
    // This catches a single given race that is out of range or has no line left; a race drawn from
    // races_ passes.
    if (race < 1 || race > kRaceCount || lines_of_[static_cast<std::size_t>(race)].empty()) {
      throw TableDataError(
          set_.MultiClsFile.Name(), CombinationsHeaderLine(set_), 503,
          "race " + std::to_string(race) +
              (line_list_.empty() ? std::string(" may take no line")
                                  : " may take none of lines " + LinesText(line_list_)));
    }
    line = PickWeighted(picks_, lines_of_[static_cast<std::size_t>(race)],
                        line_ends_[static_cast<std::size_t>(race)]);
  }
  const auto r = static_cast<std::uint8_t>(race);
  // The levels depend on race, line and position, and position_ stays the same from call to call,
  // so race and line are enough as the key. LevelsFor runs on the first use of a pair.
  auto it = levels_.find({race, line});
  if (it == levels_.end())
    it = levels_.emplace(std::pair{race, line}, LevelsFor(set_, r, line, position_)).first;
  return {r, line, position_, it->second};
}

std::string OrList(const std::vector<std::string>& names) {
  std::string t;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Three names read "a, b or c" and two "a or b"; one stands alone, and an empty list gives an
    // empty text.
    if (i > 0) t += i + 1 == names.size() ? " or " : ", ";
    t += names[i];
  }
  return t;
}

std::string AlignmentsText(const TAlignments& alignments) {
  std::vector<std::string> names;
  for (int a = 1; a <= kAlignmentCount; ++a) {
    if (alignments[static_cast<std::size_t>(a)])
      names.emplace_back(AlignmentNames[static_cast<std::size_t>(a)]);
  }
  return OrList(names);
}

std::string AlignmentArgument(const TAlignments& alignments) {
  // The first entry is a filler that makes an alignment's number its index. Alignments 1, 5 and 9
  // give "LG,N,CE", in the order of the numbers and without blanks.
  static constexpr std::array<std::string_view, kAlignmentCount + 1> kAbbreviations = {
      "", "LG", "NG", "CG", "LN", "N", "CN", "LE", "NE", "CE"};
  std::string text;
  for (int a = 1; a <= kAlignmentCount; ++a) {
    if (!alignments[static_cast<std::size_t>(a)]) continue;
    if (!text.empty()) text += ',';
    text += kAbbreviations[static_cast<std::size_t>(a)];
  }
  return text;
}

namespace {

// An entry as the messages name it: "fighter" (line 1 Fighter).
std::string MixEntryText(const TTableSet& set, const TMixEntry& entry) {
  // The line is used as an index without a test, so callers check InRange first, as MixProblem
  // does.
  const std::string name = set.Combinations[static_cast<std::size_t>(entry.Line - 1)].Name.str();
  std::string line = "line " + std::to_string(entry.Line) + " " + name;
  if (entry.Named.empty()) return line;
  return "\"" + entry.Named + "\" (" + line + ")";
}

bool InRange(const TTableSet& set, const TMixEntry& entry) {
  return entry.Line >= 1 && entry.Line <= static_cast<int>(set.Combinations.size());
}

// The races of the list (all when it is empty) that may take the line, with their weights.
std::vector<TWeighted> RacesFor(const TTableSet& set, const std::vector<TWeighted>& races,
                                int line) {
  std::vector<TWeighted> fit;
  if (races.empty()) {
    for (int r = 1; r <= kRaceCount; ++r) {
      if (MayTake(set, r, line)) fit.push_back({r, 1});
    }
  } else {
    for (const auto& r : races) {
      if (MayTake(set, r.Number, line)) fit.push_back(r);
    }
  }
  return fit;
}

}  // namespace

std::string MixProblem(const TTableSet& set, const std::vector<TWeighted>& races,
                       const std::vector<TMixEntry>& mix, const TAlignments& alignments) {
  // An empty result means that the mix is fine; otherwise the first problem is returned. Lines and
  // races are tried for the whole mix before alignments, so the second loop can use the line
  // numbers as indexes without testing them again.
  for (const auto& entry : mix) {
    if (!InRange(set, entry)) return "there is no line " + std::to_string(entry.Line);
    if (!RacesFor(set, races, entry.Line).empty()) continue;
    if (races.empty()) return "no race may take " + MixEntryText(set, entry);
    if (races.size() == 1) {
      const int r = races[0].Number;
      return "the " + set.RaceNames[r].str() + " (race " + std::to_string(r) + ") may not take " +
             MixEntryText(set, entry);
    }
    return "none of the races given may take " + MixEntryText(set, entry);
  }
  // Without a choice of alignments the second loop is left out, and with it the message for a line
  // that allows none.
  if (alignments == kAnyAlignment) return {};
  for (const auto& entry : mix) {
    const TClassLevels& classes =
        set.Combinations[static_cast<std::size_t>(entry.Line - 1)].Classes;
    const TAlignments allowed = AllowedAlignments(set, classes);
    if ((allowed & alignments).any()) continue;
    if (allowed.none()) return MixEntryText(set, entry) + " allows no alignment";
    return MixEntryText(set, entry) + " may not be " + AlignmentsText(alignments) +
           ": its classes allow only " + AlignmentsText(allowed);
  }
  return {};
}

TMixChoices::TMixChoices(const TTableSet& set, const std::vector<TWeighted>& races,
                         std::vector<TMixEntry> mix, std::uint8_t position, std::uint64_t seed)
    : set_(set), mix_(std::move(mix)), position_(position), picks_(seed) {
  CheckWeights(races);
  // Next indexes mix_ and takes a remainder by its size, so it needs at least one entry.
  // MixProblem then makes sure that each entry has a race that may take it, which PickFrom relies
  // on.
  if (mix_.empty()) throw std::invalid_argument("a party's mix has no entry");
  if (const std::string problem = MixProblem(set, races, mix_); !problem.empty())
    throw std::invalid_argument(problem);
  std::int64_t size = 0;
  for (const auto& entry : mix_) {
    // Next moves on when its counter, already raised by one, equals Count, which a count of 0
    // would not meet. The sum is tested in 64 bits before it is narrowed for party_size_.
    if (entry.Count < 1) throw std::invalid_argument("a count of a party's mix is below 1");
    size += entry.Count;
    if (size > std::numeric_limits<int>::max()) {
      throw std::invalid_argument("a party's mix has more than 2^31 - 1 characters");
    }
    races_of_.push_back(RacesFor(set, races, entry.Line));
  }
  party_size_ = static_cast<int>(size);
}

int TMixChoices::PickFrom(const std::vector<TWeighted>& entries) {
  // One race that may take the line is that race: nothing is drawn.
  if (entries.size() == 1) return entries[0].Number;
  return PickWeighted(picks_, entries);
}

TChoice TMixChoices::Next() {
  // With counts 2 and 1 the calls use entries 0, 0, 1, 0, 0, 1: after the last entry the party
  // starts over. The reference stays on the current entry even when entry_ moves on below.
  const TMixEntry& entry = mix_[entry_];
  const int race = PickFrom(races_of_[entry_]);
  const int line = entry.Line;
  if (++done_ == entry.Count) {
    done_ = 0;
    entry_ = (entry_ + 1) % mix_.size();
  }
  const auto r = static_cast<std::uint8_t>(race);
  auto it = levels_.find({race, line});
  if (it == levels_.end())
    it = levels_.emplace(std::pair{race, line}, LevelsFor(set_, r, line, position_)).first;
  return {r, line, position_, it->second};
}

bool NamesMatch(std::string_view typed, std::string_view name) {
  // "half-elf" matches "Half Elf", but a blank at either end makes a difference, since nothing is
  // trimmed here.
  return NameKey(typed) == NameKey(name);
}

namespace {

TFound Found(int number, bool by_number = false) {
  TFound found;
  found.Number = number;
  found.ByNumber = by_number;
  return found;
}

// The result is a view into s and must not outlive that text. Blanks are removed, TABs are not.
std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// The words of a name key, split at blanks ("half elf": "half", "elf").
std::vector<std::string_view> Words(std::string_view key) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < key.size()) {
    // After the last blank find gives npos, which min turns into the end of the key. Two blanks in
    // a row make an empty word, which is dropped.
    const std::size_t j = std::min(key.find(' ', i), key.size());
    if (j > i) words.push_back(key.substr(i, j - i));
    i = j + 1;
  }
  return words;
}

// The typed key is the start of the name or of one of its words.
bool Fits(std::string_view key, std::string_view name_key) {
  // This covers a start that runs over a blank, such as "half e" for "half elf"; the loop covers
  // "elf".
  if (name_key.starts_with(key)) return true;
  for (const auto w : Words(name_key)) {
    if (w.starts_with(key)) return true;
  }
  return false;
}

// The number of single-letter edits (insertions, deletions, changes, swaps of neighbours)
// that turn a into b, or limit + 1 when it takes more than limit.
int EditDistance(std::string_view a, std::string_view b, int limit) {
  const int n = static_cast<int>(a.size());
  const int m = static_cast<int>(b.size());
  // Lengths that differ by more than limit need more than limit insertions or deletions, so the
  // table need not be built.
  if (std::abs(n - m) > limit) return limit + 1;
  std::vector<std::vector<int>> d(static_cast<std::size_t>(n + 1),
                                  std::vector<int>(static_cast<std::size_t>(m + 1)));
  // at(i, j) is the number of edits that turn the first i letters of a into the first j letters of
  // b. Along the borders one side is empty, so the count is the length of the other.
  auto at = [&d](int i, int j) -> int& {
    return d[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
  };
  for (int i = 0; i <= n; ++i) at(i, 0) = i;
  for (int j = 0; j <= m; ++j) at(0, j) = j;
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= m; ++j) {
      const int change =
          a[static_cast<std::size_t>(i - 1)] == b[static_cast<std::size_t>(j - 1)] ? 0 : 1;
      at(i, j) = std::min({at(i - 1, j) + 1, at(i, j - 1) + 1, at(i - 1, j - 1) + change});
      if (i > 1 && j > 1 &&
          a[static_cast<std::size_t>(i - 1)] == b[static_cast<std::size_t>(j - 2)] &&
          a[static_cast<std::size_t>(i - 2)] == b[static_cast<std::size_t>(j - 1)]) {
        // A swap of neighbours costs one edit: "figther" is 1 away from "fighter", where changes
        // alone would make it 2.
        at(i, j) = std::min(at(i, j), at(i - 2, j - 2) + 1);
      }
    }
  }
  return std::min(at(n, m), limit + 1);
}

// How many edits a typed key may be away from a name to be offered in its place.
int Tolerance(std::string_view key) { return key.size() <= 4 ? 1 : key.size() <= 8 ? 2 : 3; }

// A name that a typed text may stand for: its key, and the keys it is also known by (the
// abbreviation of a class).
struct TCandidate {
  int Number = 0;  // the first race, class or line of this name
  std::string Name;
  std::string Key;
  std::string Short;  // the abbreviation's key, or empty
};

void AddCandidate(std::vector<TCandidate>& all, int number, std::string_view name,
                  std::string_view abbrev = {}) {
  // The copy is needed: Trimmed gives a view into the temporary from NameKey, which is gone after
  // this statement.
  std::string key = std::string(Trimmed(NameKey(name)));
  if (key.empty()) return;
  for (const auto& c : all) {
    if (c.Key == key) return;  // a name that repeats stands for its first
  }
  all.push_back({number, std::string(name), std::move(key), std::string(Trimmed(NameKey(abbrev)))});
}

// The candidate that a typed key names: its name, its abbreviation, or the start of the name or
// of a word of it when only one name starts so. Otherwise found.Miss says why, with the
// names that fit or the nearest ones.
const TCandidate* Match(const std::vector<TCandidate>& all, std::string_view typed, TFound& found) {
  // The pointer is the answer, and the callers read found when it is null. It points into all, so
  // the vector must stay alive and unchanged while it is used.
  const std::string key = std::string(Trimmed(NameKey(typed)));
  found.Part = std::string(Trimmed(typed));
  found.Miss = TMiss::kUnknown;
  if (key.empty()) return nullptr;
  for (const auto& c : all) {
    // A full name wins at once, even when a longer name starts with it.
    if (c.Key == key) return &c;
  }
  std::vector<const TCandidate*> fit;
  for (const auto& c : all) {
    if (!c.Short.empty() && c.Short == key) fit.push_back(&c);
  }
  // Beginnings are tried when no abbreviation fits, so names that happen to start with the same
  // letters do not make an abbreviation ambiguous.
  if (fit.empty()) {
    for (const auto& c : all) {
      if (Fits(key, c.Key)) fit.push_back(&c);
    }
  }
  if (fit.size() == 1) {
    found.Miss = TMiss::kNone;
    return fit.front();
  }
  if (!fit.empty()) {
    found.Miss = TMiss::kAmbiguous;
    for (const auto* c : fit) found.Names.push_back(c->Name);
    return nullptr;
  }
  const int tolerance = Tolerance(key);
  // best starts one past the tolerance. A nearer name clears the list and an equal one joins it:
  // distances 2, 1, 1 keep the last two. The test against tolerance below keeps out names at the
  // starting value, which are too far away.
  int best = tolerance + 1;
  for (const auto& c : all) {
    int d = EditDistance(key, c.Key, tolerance);
    for (const auto w : Words(c.Key)) d = std::min(d, EditDistance(key, w, tolerance));
    if (!c.Short.empty()) d = std::min(d, EditDistance(key, c.Short, tolerance));
    if (d < best) {
      best = d;
      found.Names.clear();
    }
    if (d == best && d <= tolerance) found.Names.push_back(c.Name);
  }
  return nullptr;
}

// The name keys of a line's classes, sorted; empty when a class number is out of range.
std::vector<std::string> ClassKeys(const TTableSet& set, const TClassLevels& classes) {
  // The keys keep the order of classes.Pairs. FindByClasses compares that order with the typed one
  // and sorts the keys after that.
  std::vector<std::string> keys;
  for (const auto& p : classes.Pairs) {
    if (p.ClassNo == 0) continue;
    if (p.ClassNo > kClassCount) return {};
    keys.push_back(std::string(Trimmed(NameKey(set.ClassInfos[p.ClassNo].Name.view()))));
  }
  return keys;
}

// How many classes are in one of two sorted lists and not in the other.
std::size_t Difference(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  std::vector<std::string> d;
  // Both lists have to be sorted. A class exchanged for another counts on both sides: fighter and
  // cleric against fighter and thief gives 2.
  std::set_symmetric_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(d));
  return d.size();
}

// A combination given by its classes, joined with "/".
TFound FindByClasses(const TTableSet& set, std::string_view text) {
  std::vector<TCandidate> classes;
  for (int c = 1; c <= kClassCount; ++c) {
    const auto& info = set.ClassInfos[static_cast<std::size_t>(c)];
    AddCandidate(classes, c, info.Name.view(), info.Abbrev.view());
  }
  std::vector<std::string> typed;  // the classes' keys in the order given
  std::size_t i = 0;
  while (true) {
    // An empty part, as in "a//b" or after a "/" at the end, goes to Match too and comes back as
    // unknown, which ends the search.
    const std::size_t j = std::min(text.find('/', i), text.size());
    TFound found;
    const TCandidate* c = Match(classes, text.substr(i, j - i), found);
    if (c == nullptr) {
      if (text.find('/') == std::string_view::npos) found.Part = std::string(Trimmed(text));
      return found;
    }
    typed.push_back(c->Key);
    if (j == text.size()) break;
    i = j + 1;
  }
  std::vector<std::string> sorted = typed;
  std::sort(sorted.begin(), sorted.end());
  TFound found;
  for (const auto& line : set.Combinations) {
    std::vector<std::string> keys = ClassKeys(set, line.Classes);
    if (keys.empty()) continue;
    // The order is compared before the sort destroys it. A line with the classes in the typed
    // order wins at once; the first line that has them in another order is held until the loop has
    // shown that there is no such line.
    const bool in_order = keys == typed;
    std::sort(keys.begin(), keys.end());
    if (keys != sorted) continue;
    if (in_order) return Found(line.Line);
    if (found.Number == 0) found.Number = line.Line;
  }
  if (found.Number != 0) return found;
  // None has these classes: the lines that differ in the fewest classes.
  found.Miss = TMiss::kNoCombination;
  found.Part = std::string(Trimmed(text));
  // With 3 as the start, lines are offered up to a Difference of 3, and a closer line clears those
  // found before it.
  std::size_t best = 3;
  for (const auto& line : set.Combinations) {
    std::vector<std::string> keys = ClassKeys(set, line.Classes);
    if (keys.empty()) continue;
    std::sort(keys.begin(), keys.end());
    const std::size_t d = Difference(keys, sorted);
    if (d < best) {
      best = d;
      found.Names.clear();
    }
    if (d == best) found.Names.push_back(line.Name.str());
  }
  return found;
}

}  // namespace

std::vector<std::string> NearestNames(std::string_view typed,
                                      const std::vector<std::string>& names) {
  std::vector<TCandidate> all;
  for (std::size_t i = 0; i < names.size(); ++i) AddCandidate(all, static_cast<int>(i), names[i]);
  TFound found;
  // A clear match gives that one name. Otherwise the result holds the names that fit or come
  // nearest, and it is empty when nothing is close.
  if (const TCandidate* c = Match(all, typed, found)) return {c->Name};
  return found.Names;
}

TFound FindRace(const TTableSet& set, std::string_view text) {
  if (const auto n = WholeNumber(text)) {
    // The range is tested before the cast to int, so a huge number becomes 0 and does not wrap to
    // a valid race. A text that is a whole number is not tried as a name.
    return Found(*n >= 1 && *n <= kRaceCount ? static_cast<int>(*n) : 0, true);
  }
  std::vector<TCandidate> races;
  for (const auto& r : Races(set)) AddCandidate(races, r.Race, r.Name);
  TFound found;
  if (const TCandidate* c = Match(races, text, found)) return Found(c->Number);
  return found;
}

TFound FindCombination(const TTableSet& set, std::string_view text) {
  if (const auto n = WholeNumber(text)) {
    return Found(*n >= 1 && *n <= kCombinationLines ? static_cast<int>(*n) : 0, true);
  }
  // The line's own name is compared whole first. FindByClasses comes after it and also takes
  // abbreviations, beginnings and the classes in another order.
  for (const auto& c : set.Combinations) {
    if (NamesMatch(text, c.Name.view())) return Found(c.Line);
  }
  return FindByClasses(set, text);
}

}  // namespace vellicor
