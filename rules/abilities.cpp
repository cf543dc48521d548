#include "rules/abilities.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

#include "engine/dice.h"
#include "engine/errors.h"
#include "engine/numbers.h"
#include "rules/levels.h"
#include "tableset/fields.h"

namespace vellicor {

namespace {

// The order is a contract: position k must be the score whose figures stand in table 100 + k.
constexpr std::int8_t TAbilities::*kScores[8] = {
    &TAbilities::StrPercent, &TAbilities::Str, &TAbilities::Int, &TAbilities::Wis,
    &TAbilities::Dex,        &TAbilities::Con, &TAbilities::Chr, &TAbilities::Cms};

constexpr int kScoreValues = 256;  // an 8-bit score: -128 to 127

std::size_t FigureIndex(int ability, std::int8_t score) {
  return static_cast<std::size_t>(ability) * kScoreValues + static_cast<std::size_t>(128 + score);
}

// What the ability line shows beside a score of an ability, from the row the score reaches.
// Exceptional strength (0) shows the figures of strength.
TScoreFigures ReadScoreFigures(int ability, const TRow& row) {
  TScoreFigures f;
  f.Found = true;
  ShortString<15>& s = f.Adjustment;
  // Two figures parted by a slash, or none when both are 0.
  auto pair = [&](int first, int second, std::string_view between, std::string_view after,
                  bool second_signed) {
    const std::int16_t p = row.Int(first);
    const std::int16_t q = row.Int(second);
    if (p == 0 && q == 0) return;
    AppendSigned(s, p);
    s += between;
    if (second_signed) {
      AppendSigned(s, q);
    } else {
      AppendNumber(s, q);
    }
    s += after;
  };
  switch (ability) {
    case 0:
    case 1:
      pair(fields::strength::kHit, fields::strength::kDamage, "/", "", true);
      break;
    case 3:
      if (const std::int16_t w = row.Int(fields::wisdom::kMagicalAttack); w != 0)
        AppendSigned(s, w);
      break;
    case 4:
      pair(fields::dexterity::kReaction, fields::dexterity::kArmourClass, "/", "", true);
      break;
    case 6:
      pair(fields::charisma::kLoyalty, fields::charisma::kReaction, "%/", "%", true);
      f.Comeliness = row.Int(fields::charisma::kComeliness);
      break;
    case 7:
      pair(fields::comeliness::kReaction, fields::comeliness::kFascination, "%/", "", false);
      break;
    default:
      break;
  }
  return f;
}

TScoreFigures LookUpScoreFigures(const TTableSet& set, int ability, std::int8_t score) {
  return ReadScoreFigures(
      ability, LookupRow(set.AbilityFile, static_cast<std::int16_t>(100 + ability), score));
}

bool HasAbilityFigures(const TTableSet& set) {
  return set.AbilityFiguresLoad != 0 && set.AbilityFiguresLoad == set.AbilityFile.LoadSerial() &&
         set.AbilityFigures.size() == FigureIndex(8, -128);
}

// The figures of a score as read at load, or read now (failing as the lookup fails).
const TScoreFigures& FiguresOf(const TTableSet& set, bool loaded, int ability, std::int8_t score,
                               TScoreFigures& read) {
  if (loaded) {
    const TScoreFigures& f = set.AbilityFigures[FigureIndex(ability, score)];
    if (f.Found) return f;
  }
  read = LookUpScoreFigures(set, ability, score);
  return read;
}

TScoreLimits ReadScoreLimits(const TRow& row) {
  namespace f = fields::score_limits;
  TScoreLimits l;
  l.Found = true;
  for (int k = 1; k <= f::kScores; ++k) {
    l.Adjustment[k] = row.Int(f::Adjustment(k));
    l.Minimum[k] = row.Int(f::Minimum(k));
    l.Maximum[k] = row.Int(f::Maximum(k));
  }
  l.StrengthPercentCap = row.Int(fields::race::kStrengthPercentCap);
  l.Comeliness = row.Int(fields::race::kComeliness);
  return l;
}

// The limits of a race or a class as read at load; null where the set has none for the key.
const TScoreLimits* LoadedLimits(const TTableSet& set, bool loaded, std::int16_t table, int key) {
  if (!loaded) return nullptr;
  const TScoreLimits* l = nullptr;
  if (table == 111 && key >= 1 && key <= kRaceCount) l = &set.RaceLimits[key];
  if (table == 112 && key >= 1 && key <= kClassCount) l = &set.ClassLimits[key];
  return l != nullptr && l->Found ? l : nullptr;
}

// The limits of a race or a class as read at load, or read now (failing as a lookup fails)
// where the set has none for the key.
const TScoreLimits& LimitsOf(const TTableSet& set, bool loaded, std::int16_t table, int key,
                             TScoreLimits& read) {
  if (const TScoreLimits* l = LoadedLimits(set, loaded, table, key)) return *l;
  read = ReadScoreLimits(LookupRow(set.AbilityFile, table, static_cast<std::int16_t>(key)));
  return read;
}

// The scores worked on by index (0 StrPercent to 7 Cms), each held in 8 bits as TAbilities
// holds it; an int each so that the rules below need no loads and stores of single bytes.
using TScores = std::array<int, 8>;

// Score k held within one race's or class's limits: first up to the minimum, then down to the
// maximum, so the maximum wins when the two conflict.
int Limited(int k, int v, const TScoreLimits& l) {
  v = v < l.Minimum[k] ? Wrap8(l.Minimum[k]) : v;
  v = v > l.Maximum[k] ? Wrap8(l.Maximum[k]) : v;
  return v;
}

// Rolled score k (1 Str to 6 Chr) after the adjustments of the race and the classes, each taken
// to 8 bits as it is added (which is the sum taken to 8 bits once), and then the limits of the
// race and of each class in turn.
int HeldScore(int k, int v, const TScoreLimits& race_row, const TScoreLimits* const* class_rows,
              int n) {
  int sum = v + race_row.Adjustment[k];
  for (int i = 0; i < n; ++i) sum += class_rows[i]->Adjustment[k];
  v = Limited(k, Wrap8AsInt(sum), race_row);
  for (int i = 0; i < n; ++i) v = Limited(k, v, *class_rows[i]);
  return v;
}

// The rolls, and the rules of the choice applied to them: held(k, score) gives rolled score k
// (1 Str to 6 Chr) as the adjustments and limits leave it.
template <typename Held>
void RollScores(const TTableSet& set, bool loaded, bool warrior, int bonus,
                std::int16_t strength_cap, std::int16_t race_comeliness, Held held,
                TAbilities& into) {
  TScores a{};
  for (int k = 1; k <= 7; ++k) {
    int score = Random(6);
    score += Random(6);
    score += Random(6);
    a[k] = Wrap8AsInt(score + 3);
  }
  // One bonus point per effective level above the first; an effective level of 0 gives none.
  for (int b = 0; b < bonus; ++b) {
    const int k = Random(6) + 1;
    a[k] = Wrap8AsInt(a[k] + 1);
  }
  for (int k = 1; k <= fields::score_limits::kScores; ++k) a[k] = held(k, a[k]);

  if (warrior && a[1] == 18) {
    int percent = Random(100) + 1;
    if (percent > strength_cap) percent = strength_cap;
    a[0] = Wrap8AsInt(percent);
  }
  const auto chr = static_cast<std::int8_t>(a[6]);
  const TScoreFigures* charisma = nullptr;
  if (loaded) {
    charisma = &set.AbilityFigures[FigureIndex(6, chr)];
    if (!charisma->Found) charisma = nullptr;
  }
  const std::int16_t chr_comeliness =
      charisma != nullptr ? charisma->Comeliness : LookUpScoreFigures(set, 6, chr).Comeliness;
  a[7] = Wrap8AsInt(a[7] + race_comeliness + chr_comeliness);
  into.StrPercent = static_cast<std::int8_t>(a[0]);
  into.Str = static_cast<std::int8_t>(a[1]);
  into.Int = static_cast<std::int8_t>(a[2]);
  into.Wis = static_cast<std::int8_t>(a[3]);
  into.Dex = static_cast<std::int8_t>(a[4]);
  into.Con = static_cast<std::int8_t>(a[5]);
  into.Chr = static_cast<std::int8_t>(a[6]);
  into.Cms = static_cast<std::int8_t>(a[7]);
}

// The rolls once the race's and the classes' rows are at hand.
void RollScores(const TTableSet& set, bool loaded, const TClassLevels& classes, int n,
                const TScoreLimits& race_row, const TScoreLimits* const* class_rows,
                TAbilities& into) {
  RollScores(
      set, loaded, HasWarriorClass(classes, n), EffectiveLevel(classes) - 1,
      race_row.StrengthPercentCap, race_row.Comeliness,
      [&](int k, int v) { return HeldScore(k, v, race_row, class_rows, n); }, into);
}

// RollAbilities where a row is not among those read at load: every row is read now, in the
// order of the lookups, before anything is rolled.
[[gnu::noinline]] void RollAbilitiesReadingRows(const TTableSet& set, bool loaded,
                                                std::uint8_t race, const TClassLevels& classes,
                                                int n, TAbilities& a) {
  TScoreLimits read[4];
  const TScoreLimits* class_rows[3];
  for (int i = 0; i < n; ++i) {
    class_rows[i] = &LimitsOf(set, loaded, 112, classes[i].ClassNo, read[i]);
  }
  const TScoreLimits& race_row = LimitsOf(set, loaded, 111, race, read[3]);
  RollScores(set, loaded, classes, n, race_row, class_rows, a);
}

}  // namespace

// The index is not checked, so callers must stay within 0 to 7.
std::int8_t& TAbilities::operator[](int index) { return this->*kScores[index]; }
std::int8_t TAbilities::operator[](int index) const { return this->*kScores[index]; }

bool WorkOutScoreRules(const TTableSet& set, std::uint8_t race, const TClassLevels& classes,
                       TScoreRules& rules) {
  const int n = ClassCount(classes);
  const bool loaded = HasAbilityFigures(set);
  const TScoreLimits* class_rows[3];
  for (int i = 0; i < n; ++i) {
    class_rows[i] = LoadedLimits(set, loaded, 112, classes[i].ClassNo);
    if (class_rows[i] == nullptr) return false;
  }
  const TScoreLimits* race_row = LoadedLimits(set, loaded, 111, race);
  if (race_row == nullptr) return false;
  rules.Warrior = HasWarriorClass(classes, n);
  rules.Bonus = EffectiveLevel(classes) - 1;
  // Only the scores that a roll reaches, 3 to 18 and the bonus points: a choice is worked out
  // for every character of a run that mixes more choices than the cache keeps. Every value
  // where the bonus could take a score past 127.
  const int most = 18 + std::max(rules.Bonus, 0);
  const int low = most > 127 ? -128 : 3;
  const int high = most > 127 ? 127 : most;
  for (int k = 1; k <= fields::score_limits::kScores; ++k) {
    for (int v = low; v <= high; ++v) {
      rules.Held[static_cast<std::size_t>(k)][static_cast<std::uint8_t>(v)] =
          static_cast<std::int8_t>(HeldScore(k, v, *race_row, class_rows, n));
    }
  }
  rules.StrengthPercentCap = race_row->StrengthPercentCap;
  rules.Comeliness = race_row->Comeliness;
  return true;
}

void RollAbilities(const TTableSet& set, const TScoreRules& rules, TAbilities& a) {
  RollScores(
      set, HasAbilityFigures(set), rules.Warrior, rules.Bonus, rules.StrengthPercentCap,
      rules.Comeliness,
      [&](int k, int v) {
        return static_cast<int>(
            rules.Held[static_cast<std::size_t>(k)][static_cast<std::uint8_t>(v)]);
      },
      a);
}

void RollAbilities(const TTableSet& set, std::uint8_t race, const TClassLevels& classes,
                   TAbilities& a) {
  const int n = ClassCount(classes);
  const bool loaded = HasAbilityFigures(set);
  const TScoreLimits* class_rows[3];
  for (int i = 0; i < n; ++i) {
    class_rows[i] = LoadedLimits(set, loaded, 112, classes[i].ClassNo);
    if (class_rows[i] == nullptr) return RollAbilitiesReadingRows(set, loaded, race, classes, n, a);
  }
  const TScoreLimits* race_row = LoadedLimits(set, loaded, 111, race);
  if (race_row == nullptr) return RollAbilitiesReadingRows(set, loaded, race, classes, n, a);
  RollScores(set, loaded, classes, n, *race_row, class_rows, a);
}

// Callers must test for 0 first, since 0 would also print as "00", the form of 100.
Text StrengthPercentText(std::int8_t percent) {
  if (percent == 100) return "00";
  Text t;
  if (percent < 10) t += '0';
  t += ShortToText(percent);
  return t;
}

void ReadAbilityFigures(TTableSet& set) {
  set.AbilityFigures.assign(FigureIndex(8, -128), TScoreFigures{});
  set.AbilityFiguresLoad = set.AbilityFile.LoadSerial();
  for (int k = 0; k < 8; ++k) {
    // A missing table fails every lookup: its scores stay not Found.
    if (set.AbilityFile.FindHeader(static_cast<std::int16_t>(100 + k)) < 0) continue;
    for (int score = -128; score < 128; ++score) {
      const auto s = static_cast<std::int8_t>(score);
      try {
        set.AbilityFigures[FigureIndex(k, s)] = LookUpScoreFigures(set, k, s);
      } catch (const TableDataError&) {
        // Left not Found: DescribeAbilities looks the score up again and fails as it should.
      }
    }
  }
  auto limits = [&](std::int16_t table, int key) {
    try {
      return ReadScoreLimits(LookupRow(set.AbilityFile, table, static_cast<std::int16_t>(key)));
    } catch (const TableDataError&) {
      return TScoreLimits{};
    }
  };
  for (int r = 1; r <= kRaceCount; ++r) set.RaceLimits[r] = limits(111, r);
  for (int c = 1; c <= kClassCount; ++c) set.ClassLimits[c] = limits(112, c);
}

TAbilitiesRecord DescribeAbilities(const TTableSet& set, const TAbilities& a) {
  TAbilitiesRecord r;
  DescribeAbilities(set, a, r);
  return r;
}

namespace {

// The record of the scores from the figures of each ability's score.
void PutFigures(const TAbilities& a, const TScoreFigures* const* figures, TAbilitiesRecord& r) {
  r.Scores[0].Score = 0;
  r.Scores[0].Adjustment.clear();
  for (int k = 1; k < 8; ++k) {
    r.Scores[k].Score = a[k];
    // Strength shows the figures of its exceptional strength when it has one.
    const int from = k == 1 && a.StrPercent != 0 ? 0 : k;
    r.Scores[k].Adjustment = figures[from]->Adjustment;
  }
  r.StrPercent = a.StrPercent;
}

// DescribeAbilities where a score is not among those read at load: every score is looked up
// in turn, the first that has no row failing.
[[gnu::noinline]] void DescribeReadingRows(const TTableSet& set, bool loaded, const TAbilities& a,
                                           TAbilitiesRecord& r) {
  TScoreFigures read[8];
  const TScoreFigures* figures[8];
  for (int k = 0; k < 8; ++k) figures[k] = &FiguresOf(set, loaded, k, a[k], read[k]);
  PutFigures(a, figures, r);
}

}  // namespace

void DescribeAbilities(const TTableSet& set, const TAbilities& a, TAbilitiesRecord& r) {
  // Every ability's row is looked up, shown or not, so that a table the line needs is missed
  // alike for every character.
  const bool loaded = HasAbilityFigures(set);
  if (!loaded) return DescribeReadingRows(set, loaded, a, r);
  const TScoreFigures* figures[8];
  for (int k = 0; k < 8; ++k) {
    figures[k] = &set.AbilityFigures[FigureIndex(k, a[k])];
    if (!figures[k]->Found) return DescribeReadingRows(set, loaded, a, r);
  }
  PutFigures(a, figures, r);
}

namespace {

// The most the ability line can hold: "Str " and "/" with a score and an exceptional strength,
// six labels of six characters with theirs, and seven adjustments of at most 15 characters in
// " (" and ")". Far from the 255 of a text, so it is never cut.
constexpr std::size_t kAbilityLineMost = 4 + 4 + 1 + 5 + 6 * (6 + 4) + 7 * (2 + 15 + 1);
static_assert(kAbilityLineMost <= 255);

// Puts " (adjustment)" at p, and returns its length: 0 when there is none. Written whole
// either way, the adjustment's room included, so that no branch turns on its length: the
// line's room counts every adjustment at its longest, and the bytes past the length returned
// are written over or left out.
std::size_t PutAdjustment(char* p, const ShortString<15>& adjustment) {
  const std::size_t n = adjustment.size();
  p[0] = ' ';
  p[1] = '(';
  std::memcpy(p + 2, adjustment.data(), ShortString<15>::Capacity);
  p[2 + n] = ')';
  return n == 0 ? 0 : n + 3;
}

// Writes the ability line at `to`, which has room for kAbilityLineMost bytes and four more;
// returns its length.
std::size_t PutAbilityLine(const TAbilitiesRecord& a, char* to) {
  static constexpr char kLabels[8][6] = {{},
                                         {'S', 't', 'r', ' '},
                                         {',', ' ', 'I', 'n', 't', ' '},
                                         {',', ' ', 'W', 'i', 's', ' '},
                                         {',', ' ', 'D', 'e', 'x', ' '},
                                         {',', ' ', 'C', 'o', 'n', ' '},
                                         {',', ' ', 'C', 'h', 'r', ' '},
                                         {',', ' ', 'C', 'm', 's', ' '}};
  // Four bytes of a score copied, the text's own kept: the room holds four more than the line.
  char* p = to;
  std::memcpy(p, kLabels[1], 4);
  p = PutByteText(p + 4, a.Scores[1].Score);
  if (a.StrPercent != 0) {
    *p++ = '/';
    const std::int8_t percent = a.StrPercent;
    if (percent >= 1 && percent <= 99) {
      *p++ = static_cast<char>('0' + percent / 10);
      *p++ = static_cast<char>('0' + percent % 10);
    } else {
      const Text t = StrengthPercentText(percent);
      std::memcpy(p, t.data(), t.size());
      p += t.size();
    }
  }
  p += PutAdjustment(p, a.Scores[1].Adjustment);
  for (int k = 2; k < 8; ++k) {
    std::memcpy(p, kLabels[k], 6);
    p = PutByteText(p + 6, a.Scores[k].Score);
    p += PutAdjustment(p, a.Scores[k].Adjustment);
  }
  return static_cast<std::size_t>(p - to);
}

}  // namespace

Text AbilityLineText(const TAbilitiesRecord& a) {
  char line[kAbilityLineMost + 4];
  return Text(std::string_view(line, PutAbilityLine(a, line)));
}

void WriteAbilityLine(const TAbilitiesRecord& a, TSheet& sheet) {
  sheet.Extend(PutAbilityLine(a, sheet.Room(kAbilityLineMost + 4)));
}

Text AbilityLineText(const TTableSet& set, const TAbilities& a) {
  return AbilityLineText(DescribeAbilities(set, a));
}

}  // namespace vellicor
