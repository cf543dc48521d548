#include "rules/hitpoints.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/dice.h"
#include "engine/errors.h"
#include "engine/numbers.h"
#include "tableset/fields.h"

namespace vellicor {

namespace {

namespace cl = fields::class_level;

// What the hit points and the attack value read of a class's level and of the constitution.
constexpr std::array<int, 4> kClassLevelFields = {cl::kHitDice, cl::kHitDie, cl::kFixedHitPoints,
                                                  cl::kThac0};
constexpr std::array<int, 2> kConstitutionFields = {fields::constitution::kHitPoints,
                                                    fields::constitution::kWarriorHitPoints};

std::int16_t ClassTable(const TClassLevel& pair) {
  return static_cast<std::int16_t>(300 + pair.ClassNo);
}

// The hit dice, the die, the fixed points and the attack value of a class at its level.
std::array<std::int16_t, 4> ClassLevelNumbers(const TTableSet& set, const TClassLevel& pair) {
  const TKeyedNumbers& read =
      set.ClassLevelFigures[std::min<std::size_t>(pair.ClassNo, kClassCount)];
  // A class number past the last reads the file (the numbers read are not its own).
  if (pair.ClassNo > kClassCount)
    return KeyedNumbers(TKeyedNumbers(), set.ClassesFile, ClassTable(pair), pair.Level,
                        kClassLevelFields);
  return KeyedNumbers(read, set.ClassesFile, ClassTable(pair), pair.Level, kClassLevelFields);
}

// Bounds the redraws, so that classes with no alignment in common end in an error instead of an
// endless loop.
constexpr int kAlignmentDraws = 1000;

}  // namespace

void ReadHitPointFigures(TTableSet& set) {
  ReadKeyedNumbers(set.AbilityFile, 105, 0, kConstitutionFields, set.ConstitutionHitPoints);
  for (int c = 1; c <= kClassCount; ++c) {
    const TClassLevel pair{static_cast<std::uint8_t>(c), 0};
    ReadKeyedNumbers(set.ClassesFile, ClassTable(pair), 0, kClassLevelFields,
                     set.ClassLevelFigures[static_cast<std::size_t>(c)]);
  }
}

// Expects a total of 0 or more and a divisor above 0. By 2, a total of 5 gives 2 and 7 gives 4, as
// halves go to the even number; 8 by 3 gives 3.
std::int32_t RoundHalfEven(std::int32_t total, std::int32_t divisor) {
  std::int32_t q = total / divisor;
  const std::int32_t twice_rest = 2 * (total % divisor);
  if (twice_rest > divisor || (twice_rest == divisor && q % 2 != 0)) ++q;
  return q;
}

namespace {

// The hit dice, the die and the fixed points of a class at its level.
THitDice::TClassDice ClassDiceOf(const TTableSet& set, const TClassLevel& pair) {
  const std::array<std::int16_t, 4> level = ClassLevelNumbers(set, pair);
  return {LowByte(level[0]), static_cast<std::uint16_t>(level[1]), LowByte(level[2])};
}

// The constitution's adjustments (table 105): looked up before the classes' rows.
std::array<std::int16_t, 2> ConstitutionAdjustments(const TTableSet& set, std::int8_t con) {
  return KeyedNumbers(set.ConstitutionHitPoints, set.AbilityFile, 105, con, kConstitutionFields);
}

// The roll of n classes, own(i) giving the dice of class i: read as it is reached, so that a
// row that fails does so after the draws of the classes before it, as it always has.
template <typename Own>
std::uint16_t RollHitDice(int n, bool warrior, bool barbarian,
                          const std::array<std::int16_t, 2>& con_adj, std::int8_t con, Own own) {
  std::int8_t adj = LowSignedByte(con_adj[warrior ? 1 : 0]);
  if (barbarian) {
    const int mine = 2 * (con - 14);
    adj = Wrap8(mine < 0 ? 0 : mine);
  }
  // Each class rolls its own hit dice with its own die; the constitution adjustment and the
  // floor count the dice of all the classes together.
  std::uint8_t dice = 0;
  std::uint8_t fixed = 0;
  std::uint16_t rolled = 0;
  for (int i = 0; i < n; ++i) {
    const THitDice::TClassDice c = own(i);
    dice = LowByte(dice + c.Dice);
    fixed = LowByte(fixed + c.Fixed);
    for (int die = 0; die < c.Dice; ++die) {
      rolled = static_cast<std::uint16_t>(rolled + Random(c.Sides) + 1);
    }
  }
  // A negative constitution adjustment never takes a die below one point; otherwise the total
  // is kept in 16 bits.
  const std::int32_t sum = rolled + adj * dice;
  const auto total = static_cast<std::uint16_t>(sum < dice ? dice : sum);
  // The fixed points of the levels past the hit dice are hit points of their classes like the
  // rolled ones, so they are shared out with them: added after the division, a fighter 9/thief
  // 22 would have more hit points than a thief 22 alone. A single class divides by one.
  return static_cast<std::uint16_t>(RoundHalfEven(total + fixed, n));
}

}  // namespace

THitDice HitDiceOf(const TTableSet& set, const TClassLevels& classes) {
  THitDice d;
  d.Classes = ClassCount(classes);
  d.Warrior = HasWarriorClass(classes, 3);
  d.Barbarian = classes[0].ClassNo == kBarbarian;
  for (int i = 0; i < d.Classes; ++i)
    d.Own[static_cast<std::size_t>(i)] = ClassDiceOf(set, classes[i]);
  return d;
}

std::uint16_t RollHitPoints(const TTableSet& set, const TClassLevels& classes, std::int8_t con) {
  const std::array<std::int16_t, 2> con_adj = ConstitutionAdjustments(set, con);
  return RollHitDice(ClassCount(classes), HasWarriorClass(classes, 3),
                     classes[0].ClassNo == kBarbarian, con_adj, con,
                     [&](int i) { return ClassDiceOf(set, classes[i]); });
}

std::uint16_t RollHitPoints(const TTableSet& set, const THitDice& d, std::int8_t con) {
  return RollHitDice(d.Classes, d.Warrior, d.Barbarian, ConstitutionAdjustments(set, con), con,
                     [&](int i) { return d.Own[static_cast<std::size_t>(i)]; });
}

std::int8_t BestThac0(const TTableSet& set, const TClassLevels& classes) {
  std::int8_t best = 21;
  for (int i = 0; i < ClassCount(classes); ++i) {
    const std::int8_t v = LowSignedByte(ClassLevelNumbers(set, classes[i])[3]);
    if (v < best) best = v;
  }
  return best;
}

TAlignments AllowedAlignments(const TTableSet& set, const TClassLevels& classes) {
  TAlignments allowed = kAnyAlignment;
  for (int i = 0; i < ClassCount(classes); ++i) {
    const auto& info = ClassInfoOf(set.ClassInfos, classes[i].ClassNo);
    for (int a = 1; a <= kAlignmentCount; ++a) {
      if (!info.Alignments[a]) allowed.reset(static_cast<std::size_t>(a));
    }
  }
  return allowed;
}

std::uint8_t RollAlignment(const TTableSet& set, const TClassLevels& classes,
                           const TAlignments& wanted) {
  const int n = ClassCount(classes);
  for (int draw = 0; draw < kAlignmentDraws; ++draw) {
    int a = Random(10) + 1;
    if (a == 10) a = 5;
    for (int i = 0; i < n; ++i) {
      if (!ClassInfoOf(set.ClassInfos, classes[i].ClassNo).Alignments[a]) a = 0;
    }
    if (a != 0 && wanted[static_cast<std::size_t>(a)]) return static_cast<std::uint8_t>(a);
  }
  // The error names the row of the first class, and the rows of the others.
  std::string names, lines;
  int first_line = 0;
  for (int i = 0; i < n; ++i) {
    const int line = LookupRow(set.AbilityFile, 115, classes[i].ClassNo).LineIndex() + 1;
    if (i == 0) first_line = line;
    if (i > 0) {
      names += ", ";
      lines += ", ";
    }
    names += std::to_string(classes[i].ClassNo);
    lines += std::to_string(line);
  }
  throw TableDataError(set.AbilityFile.Name(), first_line, 115,
                       "the classes " + names + " (lines " + lines +
                           ") share no allowed alignment (fields " +
                           std::to_string(fields::class_info::Alignment(1)) + " to " +
                           std::to_string(fields::class_info::Alignment(kAlignmentCount)) + ")");
}

}  // namespace vellicor
