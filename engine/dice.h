// The random source and dice expressions.
//
// Every random decision of a character draws from the one 32-bit linear congruential
// generator below, so a seed always yields the same character.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace vellicor {

// The seed of the random source, advanced by every call of Random.
extern std::uint32_t RandSeed;

// Sets the seed from the local time of day (seconds, hundredths, hours and minutes).
void Randomize();
// Sets the seed to a given value, for reproducible runs.
inline void SetRandomSeed(std::uint32_t seed) { RandSeed = seed; }

// An integer r with 0 <= r < n; 0 when n is 0.
inline std::uint16_t Random(std::uint16_t n) {
  RandSeed = RandSeed * 134775813u + 1u;
  const std::uint32_t h = RandSeed >> 16;
  return static_cast<std::uint16_t>((h * n) >> 16);
}

// The sum of count dice of the given number of sides, kept in 8 bits.
std::uint8_t RollDice(std::uint8_t count, std::int16_t sides);

// True for the four dice operators: + - * x.
inline bool IsDiceOperator(char c) { return c == '+' || c == '-' || c == '*' || c == 'x'; }

// Evaluates a dice expression such as "3d6+1", "d%", "2d4x10" or a plain number, strictly from
// left to right; a subtraction never takes the total below the number of dice.
std::int16_t EvalDice(std::string_view text);

// A dice expression read once, to be rolled many times: EvalDice(dice) draws the same numbers
// and gives the same total as EvalDice(text). An expression with more steps than it holds is
// not Compiled; EvalDice(dice) then reads its text again.
struct TDice {
  static constexpr int kMaxSteps = 4;
  bool Compiled = false;
  bool HasDie = false;
  std::int16_t Count = 0;  // the count as read (the number itself without a die)
  std::int16_t Sides = 0;
  std::uint8_t StepCount = 0;
  std::array<char, kMaxSteps> Ops{};  // + - * x (the % of d% does nothing and is left out)
  std::array<std::int16_t, kMaxSteps> Operands{};
  std::string_view Text;  // the expression, for one that is not Compiled
};
TDice CompileDice(std::string_view text);
// EvalDice of an expression that is more than one die alone.
std::int16_t EvalDiceSteps(const TDice& dice);
// One die with nothing after it, the roll of most tables, is rolled here without a call: the
// count (1) and the die added in 8 bits, as RollDice adds them.
inline std::int16_t EvalDice(const TDice& dice) {
  if (dice.Compiled && dice.HasDie && dice.Count == 1 && dice.StepCount == 0) {
    return static_cast<std::uint8_t>(1 + Random(static_cast<std::uint16_t>(dice.Sides)));
  }
  return EvalDiceSteps(dice);
}

// The parts of a dice expression as EvalDice reads them: an optional count, the first "d" (or
// "D" when there is no "d"), then "%" or the sides, then operator-operand pairs.
struct TDiceParts {
  bool HasDie = false;         // without a die the whole text is a plain number
  std::string_view CountText;  // the text before the d; empty when the d comes first (1 die)
  bool Percent = false;        // d%: 100 sides
  std::string_view SidesText;  // the text between the d and the first operator
  std::string_view Steps;      // the rest, from the % or the first operator on
};
TDiceParts ReadDiceParts(std::string_view text);

// Calls step(op, operand_text) for each operator-operand pair of the parts, left to right: op
// is + - * x, or the % of d% (which does nothing); an operator as the last character is left
// out.
template <typename Step>
void ForEachDiceStep(const TDiceParts& parts, Step&& step) {
  const std::string_view s = parts.Steps;
  std::size_t i = 0;
  while (i + 1 < s.size()) {
    std::size_t j = i + 1;
    while (j < s.size() && !IsDiceOperator(s[j])) ++j;
    step(s[i], s.substr(i + 1, j - i - 1));
    i = j;
  }
}

}  // namespace vellicor
