/*
 * Works out the set of values a dice expression can give: ReadDiceParts splits the text,
 * DiceTotals lists the possible totals of the dice, and each operator is then applied to the whole
 * list. A text without a die skips these steps and gives its one number. The list is sorted and
 * freed of duplicates after the dice and after each operator, because Min and Max read its two
 * ends and Describe compares its size with its span.
 */
#include "check/dicerange.h"

#include <algorithm>
#include <cstdint>

#include "engine/dice.h"
#include "engine/numbers.h"

namespace vellicor {

namespace {

void Normalise(std::vector<std::int16_t>& values) {
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
}

// The totals RollDice can give for `count` dice of `sides` sides: each die adds 1 to sides (1
// when sides is 0), and the total is kept in 8 bits.
std::vector<std::int16_t> DiceTotals(std::uint8_t count, std::int16_t sides, bool& wraps) {
  const auto per_die = std::max<std::int64_t>(static_cast<std::uint16_t>(sides), 1);
  const std::int64_t lo = count;
  const std::int64_t hi = count * per_die;
  std::vector<std::int16_t> totals;
  wraps = hi > 255;
  if (!wraps) {
    for (std::int64_t v = lo; v <= hi; ++v) totals.push_back(static_cast<std::int16_t>(v));
  } else if (hi - lo >= 255) {
    // 256 or more totals in a row leave every remainder of 256, so 100d6 (100 to 600) gives all of
    // 0 to 255.
    for (int v = 0; v <= 255; ++v) totals.push_back(static_cast<std::int16_t>(v));
  } else {
    // Fewer totals leave a gap: 100d3 runs from 100 to 300 and gives 100 to 255 and 0 to 44, which
    // Normalise puts in order.
    for (std::int64_t v = lo; v <= hi; ++v) totals.push_back(static_cast<std::int16_t>(v % 256));
  }
  Normalise(totals);
  return totals;
}

}  // namespace

TDiceOutcomes DiceOutcomes(std::string_view s) {
  TDiceOutcomes out;
  auto number = [&out](std::string_view part) {
    if (!IsCleanNumber(part)) out.Unclean.emplace_back(part);
    return TextToInt(part);
  };

  const TDiceParts parts = ReadDiceParts(s);
  if (!parts.HasDie) {
    out.Values = {number(s)};
    return out;
  }
  out.HasDie = true;

  const std::int16_t count = parts.CountText.empty() ? std::int16_t{1} : number(parts.CountText);
  const std::int16_t sides = parts.Percent ? std::int16_t{100} : number(parts.SidesText);
  out.Values = DiceTotals(LowByte(count), sides, out.Wraps);

  // The operators, as EvalDice works them, on every total the dice can give.
  ForEachDiceStep(parts, [&](char op, std::string_view operand_text) {
    if (IsDiceOperator(op)) {
      const std::int16_t operand = number(operand_text);
      for (auto& v : out.Values) {
        switch (op) {
          case '+':
            v = Wrap16(v + operand);
            break;
          case '-':
            v = Wrap16(v - operand);
            // The result is held at the number of dice or above: 2d6-5 turns 2 to 12 into -3 to 7,
            // and this makes it 2 to 7.
            if (v < count) v = count;
            break;
          default:  // '*' and 'x'
            // Unsigned 16-bit factors alone would be promoted to int, which 65535 * 65535
            // overflows; the 32-bit unsigned product holds it.
            v = Wrap16(static_cast<std::int32_t>(
                static_cast<std::uint32_t>(static_cast<std::uint16_t>(v)) *
                static_cast<std::uint16_t>(operand)));
            break;
        }
      }
      Normalise(out.Values);
    }
  });
  return out;
}

std::string TDiceOutcomes::Describe() const {
  std::string d;
  if (Values.size() == 1) {
    d = "always " + std::to_string(Min());
  } else {
    d = std::to_string(Min()) + " to " + std::to_string(Max());
    // A list without gaps has Max - Min + 1 values. 3d6*2 gives the 16 even values from 6 to 36
    // where 31 would fill the span, so the note is added.
    if (static_cast<long>(Values.size()) != static_cast<long>(Max()) - Min() + 1) {
      d += ", not every value between";
    }
  }
  if (Wraps) d += " (the dice total is kept in 8 bits: it passes 255 and wraps round)";
  return d;
}

}  // namespace vellicor
