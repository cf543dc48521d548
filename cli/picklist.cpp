/*
 * Turns the words a user gives for races, class combinations, party mixes and alignments into
 * numbers and sets, and refuses choices that no character could meet. The parsers cut a text at
 * its commas, split off an optional weight or count, and look the name up in the tables; the
 * resolvers give 0 for "random", which the list parsers hand on as an empty vector. The two check
 * functions take those parsed lists, so they run after the parsers, and they read an empty list as
 * "no restriction". Refused input leaves as a thrown UsageError whose text says what would have
 * been accepted. Nothing is kept between calls, and the tables are only read.
 */
#include "cli/picklist.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>

namespace vellicor::cli {

namespace {

// Strips blanks only, so a tab stays part of the entry. The result is a view into the caller's
// characters and must not outlive them.
std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Expects at least one name; the callers test for an empty list first and give a general hint
// instead.
std::string DidYouMean(const std::vector<std::string>& names) {
  return ": did you mean " + OrList(names) + "?";
}

// Indexes RaceNames by the race number itself, so the 0 of "random" must not get here.
std::string RaceText(const TTableSet& set, int race) {
  return "the " + set.RaceNames[race].str() + " (race " + std::to_string(race) + ")";
}

// Lines count from 1 and the vector from 0, hence the minus one. This relies on Combinations being
// stored in line order without gaps; a line of 0 would index far out of range.
std::string LineText(const TTableSet& set, int line) {
  return std::to_string(line) + " " +
         set.Combinations[static_cast<std::size_t>(line - 1)].Name.str();
}

std::string AllowedList(const TTableSet& set, int race) {
  std::string list;
  for (const auto& c : CombinationsFor(set, static_cast<std::uint8_t>(race))) {
    if (!list.empty()) list += ", ";
    list += std::to_string(c.Line) + " " + c.Name.str();
  }
  return list;
}

// A race, or 0 for "random".
int ResolveRace(const TTableSet& set, std::string_view given) {
  // Tested before the lookup, so "random" is never searched for among the race names.
  if (NamesMatch(given, "random")) return 0;
  const TFound found = FindRace(set, given);
  if (found.Number != 0) return found.Number;
  const std::string text(given);
  // The order of the tests below picks the message: a number out of range, then a name that fits
  // several races, then a near miss with suggestions, then the general hint.
  if (found.ByNumber) {
    throw UsageError("there is no race " + Shown(text) + ": races are numbered 1 to 18 " +
                     "(vellicor-cli list shows them)");
  }
  if (found.Miss == TMiss::kAmbiguous) {
    throw UsageError("the race " + Quoted(found.Part) + " could be any of " + OrList(found.Names) +
                     ": give one of them");
  }
  if (!found.Names.empty())
    throw UsageError("there is no race " + Quoted(text) + DidYouMean(found.Names));
  throw UsageError("there is no race " + Quoted(text) +
                   ": give a race number 1 to 18, a name that vellicor-cli list shows, or random");
}

// A line of table 503, or 0 for "random".
int ResolveLine(const TTableSet& set, std::string_view given) {
  if (NamesMatch(given, "random")) return 0;
  const TFound found = FindCombination(set, given);
  if (found.Number != 0) return found.Number;
  const std::string text(given);
  if (found.ByNumber) {
    throw UsageError("there is no class combination " + Shown(text) +
                     ": combinations are numbered 1 to 27 (vellicor-cli list --race R shows them)");
  }
  // Without a "/" the part that failed is the whole text, so naming both would say the same thing
  // twice. With one, as in "Fighter/Xyz", the message names the failed part and then the text it
  // stands in.
  const bool one_class = given.find('/') == std::string_view::npos;
  const std::string where = one_class ? "" : " in " + Quoted(text);
  switch (found.Miss) {
    case TMiss::kAmbiguous:
      throw UsageError("the class " + Quoted(found.Part) + where + " could be " +
                       OrList(found.Names) + ": give more of its name");
    case TMiss::kNoCombination:
      throw UsageError("no class combination has the classes " + Quoted(text) +
                       (found.Names.empty() ? ": vellicor-cli list --race R shows the combinations"
                                            : DidYouMean(found.Names)));
    // Other misses depend on whether a "/" was given and whether there are suggestions, so the
    // tests after the switch sort them out.
    default:
      break;
  }
  // A "/" with nothing on one side, as in "Fighter/", leaves no class name to quote, so this must
  // come before the last message, which quotes the part.
  if (!one_class && found.Part.empty()) {
    throw UsageError("the class combination " + Quoted(text) +
                     " has an empty class: give the classes joined with /, e.g. Fighter/Thief");
  }
  if (one_class) {
    if (!found.Names.empty()) {
      throw UsageError("there is no class combination " + Quoted(text) + DidYouMean(found.Names));
    }
    throw UsageError("there is no class combination " + Quoted(text) +
                     ": give a line number 1 to 27, a name that vellicor-cli list --race R "
                     "shows, or random");
  }
  throw UsageError("there is no class " + Quoted(found.Part) + where +
                   (found.Names.empty()
                        ? ": give each class by its name or its abbreviation on the sheet"
                        : DidYouMean(found.Names)));
}

// Splits "name:weight"; the weight is 1 when none is given.
std::pair<std::string_view, int> Weighted(std::string_view entry) {
  // The last colon is the one that counts, so only the text after it has to be a number.
  const std::size_t colon = entry.rfind(':');
  if (colon == std::string_view::npos) return {entry, 1};
  const std::string_view digits = Trimmed(entry.substr(colon + 1));
  int weight = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), weight);
  // from_chars stops at the first character that is no digit, so "3x" is caught by the end test. A
  // value too big for int is caught by ec, and "-2", which it does read, by the lower bound.
  if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || weight < 1 ||
      weight > kMaxWeight) {
    throw UsageError("the weight " + Quoted(digits) + " of " + Quoted(Trimmed(entry)) +
                     " is not a whole number 1 to " + std::to_string(kMaxWeight));
  }
  return {Trimmed(entry.substr(0, colon)), weight};
}

// Shared by races and combinations; resolve maps a name to its number, or 0 for "random". An empty
// result therefore means random and nothing else, since bad input throws. Example: "elf:2, dwarf"
// is cut at index 5, giving elf with weight 2, and then from index 6 to the end, giving dwarf with
// weight 1. An entry given twice stays twice, each with its own weight.
template <typename Resolve>
std::vector<TWeighted> ParseList(std::string_view text, const char* what, Resolve resolve) {
  // A single entry has nothing to be weighed against, so its weight is checked by Weighted and
  // then replaced by 1.
  if (text.find(',') == std::string_view::npos) {
    const int number = resolve(Weighted(text).first);
    if (number == 0) return {};
    return {{number, 1}};
  }
  std::vector<TWeighted> list;
  // Wider than int, so that the sum can pass the int limit and be caught below rather than
  // overflow.
  std::int64_t total = 0;
  std::size_t i = 0;
  while (true) {
    // find gives npos after the last comma, which min turns into the end of the text.
    const std::size_t j = std::min(text.find(',', i), text.size());
    const std::string_view entry = Trimmed(text.substr(i, j - i));
    if (entry.empty()) {
      throw UsageError("the list " + Quoted(text) + " has an empty entry: give " + what +
                       "s separated by commas, each with an optional :WEIGHT");
    }
    const auto [name, weight] = Weighted(entry);
    const int number = resolve(name);
    if (number == 0) {
      throw UsageError(std::string("random stands alone, not in a list: give the ") + what +
                       "s to pick from, or random");
    }
    total += weight;
    if (total > std::numeric_limits<int>::max()) {
      throw UsageError("the weights of " + Quoted(text) + " add up to more than " +
                       std::to_string(std::numeric_limits<int>::max()));
    }
    list.push_back({number, weight});
    // Tested at the end of the round, so a text ending in a comma gets one more round with an
    // empty entry and is refused.
    if (j == text.size()) break;
    i = j + 1;
  }
  return list;
}

}  // namespace

std::vector<TWeighted> ParseRaces(const TTableSet& set, std::string_view text) {
  return ParseList(text, "race", [&](std::string_view name) { return ResolveRace(set, name); });
}

std::vector<TWeighted> ParseLines(const TTableSet& set, std::string_view text) {
  return ParseList(text, "class combination",
                   [&](std::string_view name) { return ResolveLine(set, name); });
}

// Like a weighted list, but the numbers are exact counts of characters: "Fighter:2, Thief" asks
// for three in all. Here even a single entry keeps its number, and both each count and the sum are
// held to kMaxWeight.
std::vector<TMixEntry> ParseMix(const TTableSet& set, std::string_view text) {
  std::vector<TMixEntry> mix;
  std::int64_t total = 0;
  std::size_t i = 0;
  while (true) {
    const std::size_t j = std::min(text.find(',', i), text.size());
    const std::string_view entry = Trimmed(text.substr(i, j - i));
    if (entry.empty()) {
      throw UsageError("the mix " + Quoted(text) + " has an empty entry: give class " +
                       "combinations separated by commas, each with an optional :COUNT");
    }
    std::string_view name = entry;
    int count = 1;
    if (const std::size_t colon = entry.rfind(':'); colon != std::string_view::npos) {
      name = Trimmed(entry.substr(0, colon));
      const std::string_view digits = Trimmed(entry.substr(colon + 1));
      const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), count);
      if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() ||
          count < 1 || count > kMaxWeight) {
        throw UsageError("the count " + Quoted(digits) + " of " + Quoted(entry) +
                         " is not a whole number 1 to " + std::to_string(kMaxWeight));
      }
    }
    const int line = ResolveLine(set, name);
    if (line == 0) {
      throw UsageError(
          "random has no place in a mix: give the class combinations of the party, "
          "or --classes random without --mix");
    }
    total += count;
    if (total > kMaxWeight) {
      throw UsageError("the mix " + Quoted(text) + " has more than " + std::to_string(kMaxWeight) +
                       " characters");
    }
    // The name is copied as typed, without its count, because the view into text may not live as
    // long as the entry.
    mix.push_back({line, count, std::string(name)});
    if (j == text.size()) break;
    i = j + 1;
  }
  return mix;
}

// The text is looked up whole, with no splitting at commas or colons, so a list or a weight is not
// understood here.
int ParseOneRace(const TTableSet& set, std::string_view text) {
  const int race = ResolveRace(set, text);
  if (race == 0) throw UsageError("list --race takes one race, not random");
  return race;
}

int ParseOneLine(const TTableSet& set, std::string_view text) {
  const int line = ResolveLine(set, text);
  if (line == 0) throw UsageError("list --classes takes one class combination, not random");
  return line;
}

// Strictness depends on the number of races. Several races with given combinations pass as soon as
// one pair fits. A single race must be able to take every combination listed: if it may take the
// first of two but not the second, the first loop accepts it and the second loop throws.
void CheckPicks(const TTableSet& set, const std::vector<TWeighted>& races,
                const std::vector<TWeighted>& lines) {
  // A list of races with a list of combinations: each character is drawn among the pairs that
  // fit (a race is picked among those that may take one of the combinations, then one that it
  // may take), so an entry that fits none of the other list is only never drawn.
  if (races.size() > 1 && !lines.empty()) {
    for (const auto& r : races) {
      if (std::any_of(lines.begin(), lines.end(),
                      [&](const TWeighted& l) { return MayTake(set, r.Number, l.Number); })) {
        return;
      }
    }
    throw UsageError(std::string("none of the races given may take ") +
                     (lines.size() == 1 ? "the combination " + LineText(set, lines[0].Number)
                                        : std::string("any of the combinations given")));
  }
  for (const auto& r : races) {
    // With no combinations given there is nothing for a race to conflict with.
    if (lines.empty()) break;
    if (std::any_of(lines.begin(), lines.end(),
                    [&](const TWeighted& l) { return MayTake(set, r.Number, l.Number); })) {
      continue;
    }
    if (lines.size() == 1) {
      throw UsageError(RaceText(set, r.Number) + " may not take the combination " +
                       LineText(set, lines[0].Number) +
                       "; it may take: " + AllowedList(set, r.Number));
    }
    throw UsageError(RaceText(set, r.Number) + " may take none of the combinations given; it " +
                     "may take: " + AllowedList(set, r.Number));
  }
  for (const auto& l : lines) {
    if (races.empty()) {
      bool any = false;
      // Starts at 1 because 0 stands for random and is no race.
      for (int r = 1; r <= kRaceCount; ++r) any = any || MayTake(set, r, l.Number);
      if (!any) throw UsageError("no race may take the combination " + LineText(set, l.Number));
      continue;
    }
    if (std::any_of(races.begin(), races.end(),
                    [&](const TWeighted& r) { return MayTake(set, r.Number, l.Number); })) {
      continue;
    }
    if (races.size() == 1) {
      throw UsageError(RaceText(set, races[0].Number) + " may not take the combination " +
                       LineText(set, l.Number) +
                       "; it may take: " + AllowedList(set, races[0].Number));
    }
    throw UsageError("none of the races given may take the combination " + LineText(set, l.Number));
  }
}

}  // namespace vellicor::cli

namespace vellicor::cli {

namespace {

// An alignment entry as it is compared: lower case, "-" and "_" as blanks, blanks single.
std::string AlignmentKey(std::string_view text) {
  // Blanks are dropped at the start and after another blank, so at most one can be left at the
  // end, which is removed after the loop. "Chaotic__Evil-" becomes "chaotic evil". The cast to
  // unsigned char is needed because tolower is undefined for negative values.
  std::string key;
  for (const char ch : text) {
    char c = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (c == '-' || c == '_') c = ' ';
    if (c == ' ' && (key.empty() || key.back() == ' ')) continue;
    key += c;
  }
  if (!key.empty() && key.back() == ' ') key.pop_back();
  return key;
}

// Indexed by alignment number like AlignmentNames; the first element only fills place 0. The order
// must stay in step with that table.
constexpr std::array<std::string_view, kAlignmentCount + 1> kAbbreviations = {
    "", "lg", "ng", "cg", "ln", "n", "cn", "le", "ne", "ce"};

// Expects a key already made by AlignmentKey. One key may give several alignments: "evil" sets
// every alignment with that word in its name, while "le" sets one. No match gives nullopt, never
// an empty set.
std::optional<TAlignments> AlignmentsOf(const std::string& key) {
  TAlignments found;
  if (key == "random") return kAnyAlignment;
  // "neutral" alone is the word the five neutral alignments share; these name the one.
  if (key == "tn" || key == "true neutral" || key == "neutral neutral") return found.set(5);
  for (int a = 1; a <= kAlignmentCount; ++a) {
    const std::string name = AlignmentKey(AlignmentNames[static_cast<std::size_t>(a)]);
    // The blanks around both sides make only whole words match, so "law" does not find "lawful".
    const bool word = (" " + name + " ").find(" " + key + " ") != std::string::npos &&
                      key.find(' ') == std::string::npos;
    if (key == name || key == kAbbreviations[static_cast<std::size_t>(a)] ||
        key == std::to_string(a) || word) {
      found.set(static_cast<std::size_t>(a));
    }
  }
  if (found.none()) return std::nullopt;
  return found;
}

}  // namespace

TAlignments ParseAlignments(std::string_view text) {
  TAlignments wanted;
  std::size_t begin = 0;
  // The <= lets a text that ends in a comma have its last, empty entry looked at instead of
  // silently dropped.
  while (begin <= text.size()) {
    const std::size_t end = std::min(text.find(',', begin), text.size());
    const std::string entry(Trimmed(text.substr(begin, end - begin)));
    const std::optional<TAlignments> found = AlignmentsOf(AlignmentKey(entry));
    if (!found) {
      throw UsageError("--alignment: \"" + entry +
                       "\" is no alignment; give a name (\"chaotic evil\", \"true neutral\"), "
                       "an abbreviation (LG, NG, CG, LN, N, CN, LE, NE, CE), a word several "
                       "share (good, evil, lawful, chaotic, neutral), or a list of them");
    }
    // Entries add up, so "LG, evil" accepts lawful good and every evil alignment. Unlike in the
    // race and class lists, "random" may stand among others here.
    wanted |= *found;
    begin = end + 1;
  }
  return wanted;
}

// Gathers the alignments open to any permitted pair of race and combination, then asks only that
// one of them is wanted. Wanted alignments that no pair allows are therefore no error as long as
// another one fits.
void CheckAlignments(const TTableSet& set, const std::vector<TWeighted>& races,
                     const std::vector<TWeighted>& lines, const TAlignments& wanted) {
  if (wanted == kAnyAlignment) return;
  TAlignments allowed;
  for (int r = 1; r <= kRaceCount; ++r) {
    if (!races.empty() && std::none_of(races.begin(), races.end(),
                                       [r](const TWeighted& w) { return w.Number == r; })) {
      continue;
    }
    for (const auto& c : set.Combinations) {
      if (!lines.empty() && std::none_of(lines.begin(), lines.end(),
                                         [&c](const TWeighted& w) { return w.Number == c.Line; })) {
        continue;
      }
      // Combinations that the race may not take are left out, so their alignments cannot make an
      // impossible request look possible.
      if (MayTake(set, r, c.Line)) allowed |= AllowedAlignments(set, c.Classes);
    }
  }
  if ((allowed & wanted).any()) return;
  const std::string asked = AlignmentsText(wanted);
  // Kept apart because the general message would otherwise end in a list of no alignments.
  if (allowed.none()) throw UsageError("--alignment: the classes asked for allow no alignment");
  throw UsageError("--alignment: no character of the classes asked for may be " + asked +
                   "; they allow only " + AlignmentsText(allowed));
}

}  // namespace vellicor::cli
