#include "rules/abilities.h"

#include "engine/dice.h"
#include "engine/numbers.h"
#include "rules/levels.h"
#include "tableset/fields.h"

namespace vellicor {

namespace {

constexpr std::int8_t TAbilities::*kScores[8] = {
    &TAbilities::StrPercent, &TAbilities::Str, &TAbilities::Int, &TAbilities::Wis,
    &TAbilities::Dex,        &TAbilities::Con, &TAbilities::Chr, &TAbilities::Cms};

// Holds score k of the record within the limits of a row of table 111 or 112: first up to the
// minimum, then down to the maximum, so the maximum wins when the two conflict.
void ApplyLimits(TAbilities& a, const TRow& row) {
  for (int k = 1; k <= fields::score_limits::kScores; ++k) {
    const std::int16_t lo = row.Int(fields::score_limits::Minimum(k));
    const std::int16_t hi = row.Int(fields::score_limits::Maximum(k));
    if (a[k] < lo) a[k] = Wrap8(lo);
    if (a[k] > hi) a[k] = Wrap8(hi);
  }
}

void ApplyAdjustments(TAbilities& a, const TRow& row) {
  for (int k = 1; k <= fields::score_limits::kScores; ++k) {
    a[k] = Wrap8(a[k] + row.Int(fields::score_limits::Adjustment(k)));
  }
}

}  // namespace

std::int8_t& TAbilities::operator[](int index) { return this->*kScores[index]; }
std::int8_t TAbilities::operator[](int index) const { return this->*kScores[index]; }

void RollAbilities(const TTableSet& set, std::uint8_t race, const TClassLevels& classes,
                   TAbilities& a) {
  const int n = ClassCount(classes);
  TRow class_rows[3];
  for (int i = 0; i < n; ++i) class_rows[i] = LookupRow(set.AbilityFile, 112, classes[i].ClassNo);
  const TRow race_row = LookupRow(set.AbilityFile, 111, race);
  const bool warrior = HasWarriorClass(classes, n);

  for (int k = 1; k <= 7; ++k) {
    int score = Random(6);
    score += Random(6);
    score += Random(6);
    a[k] = Wrap8(score + 3);
  }
  // One bonus point per effective level above the first; an effective level of 0 gives none.
  const int bonus = EffectiveLevel(classes) - 1;
  for (int b = 0; b < bonus; ++b) {
    const int k = Random(6) + 1;
    a[k] = Wrap8(a[k] + 1);
  }
  ApplyAdjustments(a, race_row);
  for (int i = 0; i < n; ++i) ApplyAdjustments(a, class_rows[i]);
  ApplyLimits(a, race_row);
  for (int i = 0; i < n; ++i) ApplyLimits(a, class_rows[i]);

  a.StrPercent = 0;
  if (warrior && a.Str == 18) {
    int percent = Random(100) + 1;
    const std::int16_t cap = race_row.Int(fields::race::kStrengthPercentCap);
    if (percent > cap) percent = cap;
    a.StrPercent = Wrap8(percent);
  }
  a.Cms = Wrap8(a.Cms + race_row.Int(fields::race::kComeliness) +
                LookupRow(set.AbilityFile, 106, a.Chr).Int(fields::charisma::kComeliness));
}

Text StrengthPercentText(std::int8_t percent) {
  if (percent == 100) return "00";
  Text t;
  if (percent < 10) t += '0';
  t += ShortToText(percent);
  return t;
}

TAbilitiesRecord DescribeAbilities(const TTableSet& set, const TAbilities& a) {
  TAbilitiesRecord r;
  DescribeAbilities(set, a, r);
  return r;
}

void DescribeAbilities(const TTableSet& set, const TAbilities& a, TAbilitiesRecord& r) {
  TRow rows[8];
  for (int k = 0; k < 8; ++k)
    rows[k] = LookupRow(set.AbilityFile, static_cast<std::int16_t>(100 + k), a[k]);
  auto figure = [&](int k, int field) { return rows[k].Int(field); };
  for (auto& score : r.Scores) {
    score.Score = 0;
    score.Adjustment.clear();
  }
  for (int k = 1; k < 8; ++k) r.Scores[k].Score = a[k];
  r.StrPercent = a.StrPercent;
  // The figures are a few characters each, far from the 255 of a text: written in place.
  auto adjustment = [&](int k) -> std::string& { return r.Scores[k].Adjustment; };

  const int strength_row = a.StrPercent != 0 ? 0 : 1;
  const std::int16_t hit = figure(strength_row, fields::strength::kHit);
  const std::int16_t damage = figure(strength_row, fields::strength::kDamage);
  if (hit != 0 || damage != 0) {
    std::string& s = adjustment(1);
    AppendSigned(s, hit);
    s += '/';
    AppendSigned(s, damage);
  }

  if (const std::int16_t w = figure(3, fields::wisdom::kMagicalAttack); w != 0)
    AppendSigned(adjustment(3), w);

  const std::int16_t x = figure(4, fields::dexterity::kReaction);
  const std::int16_t y = figure(4, fields::dexterity::kArmourClass);
  if (x != 0 || y != 0) {
    std::string& s = adjustment(4);
    AppendSigned(s, x);
    s += '/';
    AppendSigned(s, y);
  }

  const std::int16_t p = figure(6, fields::charisma::kLoyalty);
  const std::int16_t q = figure(6, fields::charisma::kReaction);
  if (p != 0 || q != 0) {
    std::string& s = adjustment(6);
    AppendSigned(s, p);
    s += "%/";
    AppendSigned(s, q);
    s += '%';
  }

  const std::int16_t cp = figure(7, fields::comeliness::kReaction);
  const std::int16_t cq = figure(7, fields::comeliness::kFascination);
  if (cp != 0 || cq != 0) {
    std::string& s = adjustment(7);
    AppendSigned(s, cp);
    s += "%/";
    AppendNumber(s, cq);
  }
}

namespace {

// The ability line into a Text or straight into a sheet (TSheetText), cut alike.
template <typename Out>
void AppendAbilityLine(const TAbilitiesRecord& a, Out& out) {
  static constexpr std::string_view kLabels[8] = {"",       "Str ",   ", Int ", ", Wis ",
                                                  ", Dex ", ", Con ", ", Chr ", ", Cms "};
  TGathered<Out> t(out);
  for (int k = 1; k < 8; ++k) {
    t.Put(kLabels[k]);
    t.PutScore(a.Scores[k].Score);
    if (k == 1 && a.StrPercent != 0) {
      t.Put('/');
      t.Put(StrengthPercentText(a.StrPercent).view());
    }
    if (!a.Scores[k].Adjustment.empty()) {
      t.Put(std::string_view(" ("));
      t.Put(std::string_view(a.Scores[k].Adjustment));
      t.Put(')');
    }
  }
}

}  // namespace

Text AbilityLineText(const TAbilitiesRecord& a) {
  Text t;
  AppendAbilityLine(a, t);
  return t;
}

void WriteAbilityLine(const TAbilitiesRecord& a, TSheet& sheet) {
  TSheetText t(sheet);
  AppendAbilityLine(a, t);
}

Text AbilityLineText(const TTableSet& set, const TAbilities& a) {
  return AbilityLineText(DescribeAbilities(set, a));
}

}  // namespace vellicor
