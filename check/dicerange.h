// Every value a dice expression can give, worked out from the dice grammar instead of by rolling.
//
// The checker of the table files needs the smallest and largest roll of a table's dice line (the
// last row must cover the largest) and the spell levels a scroll's level dice can give. The
// expression is taken exactly as EvalDice takes it: the dice total is kept in 8 bits, so many
// large dice wrap past 255, and the operators then work on that total, strictly from left to
// right, in 16 bits.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/numbers.h"

namespace vellicor {

struct TDiceOutcomes {
  // Every value the expression can give, ascending, each once (never empty).
  std::vector<std::int16_t> Values;
  // The expression has a die (a "d" or "D"); without one it is a plain number.
  bool HasDie = false;
  // The dice total can pass 255 and wrap round to small values.
  bool Wraps = false;
  // The parts of the expression that are not clean numbers and so read as 0, e.g. "6 " in
  // "3d6 " (a blank after a number) or the whole text "5+1" (operators need a die).
  std::vector<std::string> Unclean;

  [[nodiscard]] std::int16_t Min() const { return Values.front(); }
  [[nodiscard]] std::int16_t Max() const { return Values.back(); }
  // True when the text is a dice expression or a clean number, i.e. not something else
  // (a row, a word) that EvalDice reads as 0.
  [[nodiscard]] bool IsExpression() const { return HasDie || Unclean.empty(); }
  // "1 to 100", "20 to 80 in steps" or "any value from 0 to 255" style description.
  [[nodiscard]] std::string Describe() const;
};

TDiceOutcomes DiceOutcomes(std::string_view text);

}  // namespace vellicor
