// Hit points, the attack value and the alignment of a character.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>

#include "rules/catalogue.h"

namespace vellicor {

// Rolls the hit points: every class's own hit dice at its level with its own die, in the order
// of the classes, the constitution adjustment per die, plus the fixed points of the levels past
// the hit dice, the sum divided by the number of classes (halves to even). The rolled total is
// at least one point per die.
std::uint16_t RollHitPoints(const TTableSet& set, const TClassLevels& classes, std::int8_t con);

// What the hit points take from the choice alone (the classes and their levels), worked out
// once a choice (TChoiceFigures): each class's hit dice and die, and the sums over the classes.
struct THitDice {
  struct TClassDice {
    std::uint8_t Dice = 0;
    std::uint16_t Sides = 0;
    std::uint8_t Fixed = 0;  // the fixed points of the levels past the hit dice
  };
  int Classes = 0;
  std::array<TClassDice, 3> Own{};
  bool Warrior = false;    // the warriors' constitution adjustment
  bool Barbarian = false;  // the barbarian's own adjustment
};
// Reads the hit dice of the classes at their levels; a table-data error goes to the caller.
THitDice HitDiceOf(const TTableSet& set, const TClassLevels& classes);
// RollHitPoints of the choice whose hit dice these are: the same draws and points.
std::uint16_t RollHitPoints(const TTableSet& set, const THitDice& dice, std::int8_t con);

// The lowest attack value of the character's classes, at most 21.
std::int8_t BestThac0(const TTableSet& set, const TClassLevels& classes);

// A set of alignments: bit a for alignment a (1 to 9); bit 0 unused.
using TAlignments = std::bitset<kAlignmentCount + 1>;
// Every alignment: the roll without a choice of the user's.
inline const TAlignments kAnyAlignment = TAlignments().set().reset(0);

// The alignments that every class of the character allows.
TAlignments AllowedAlignments(const TTableSet& set, const TClassLevels& classes);

// Draws an alignment (1 to 9, Neutral twice as likely) that every class of the character
// allows and that is in `wanted`, drawing again until one is; with every alignment wanted the
// draws are those of the roll without a choice. When none comes in 1,000 draws (classes that
// share none), the table-data error is raised: a front refuses a choice the classes cannot
// meet before it draws (AllowedAlignments).
std::uint8_t RollAlignment(const TTableSet& set, const TClassLevels& classes,
                           const TAlignments& wanted = kAnyAlignment);

// Reads what the hit points and the attack value look up for every character (ABILITY.TBL
// table 105, CLASSES.TBL tables 301 to 314) into the set, tied to the files' loads.
void ReadHitPointFigures(TTableSet& set);

// Division by 1, 2 or 3 rounded to the nearest whole number, an exact half to the even one.
std::int32_t RoundHalfEven(std::int32_t total, std::int32_t divisor);

}  // namespace vellicor
