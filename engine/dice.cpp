/*
 * Seeds the random source and rolls dice expressions, either straight from their text or from a
 * TDice read beforehand. Both ways split the text with ReadDiceParts and do their sums with
 * ApplyDiceStep, which keeps their totals alike. RandSeed is shared by all rolls and moves on once
 * for each die, so adding, dropping or reordering a roll changes the ones after it. Reading or
 * compiling an expression draws nothing.
 */
#include "engine/dice.h"

#include <algorithm>
#include <chrono>
#include <ctime>

#include "engine/numbers.h"

namespace vellicor {

// Until Randomize or SetRandomSeed is called, the sequence is the one that starts from 0.
std::uint32_t RandSeed = 0;

void Randomize() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t t = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  const auto hundredths = static_cast<std::uint32_t>(
      duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000 / 10);
  // Each value fits its own byte, so none overlaps another: 12:34:56.78 gives 384E0C22 in hex.
  RandSeed = static_cast<std::uint32_t>(local.tm_sec) << 24 | hundredths << 16 |
             static_cast<std::uint32_t>(local.tm_hour) << 8 |
             static_cast<std::uint32_t>(local.tm_min);
}

std::uint8_t RollDice(std::uint8_t count, std::int16_t sides) {
  // Random yields 0 to sides - 1, so starting at the count adds the missing 1 of each die: 3d6 is
  // 3 plus three draws of 0 to 5. The sum wraps at 256, and a count of 0 draws nothing.
  auto total = count;
  for (unsigned i = 0; i < count; ++i) {
    total = static_cast<std::uint8_t>(total + Random(static_cast<std::uint16_t>(sides)));
  }
  return total;
}

TDiceParts ReadDiceParts(std::string_view s) {
  TDiceParts parts;
  const std::size_t len = s.size();
  std::size_t dpos = s.find('d');
  if (dpos == std::string_view::npos) dpos = s.find('D');
  if (dpos == std::string_view::npos) return parts;
  parts.HasDie = true;
  parts.CountText = s.substr(0, dpos);
  // i is the 0-based position of the character after the sides: the % or the first operator.
  std::size_t i = dpos + 1;
  if (i < len && s[i] == '%') {
    // The position stays on the %, so Steps begins with it: "d%+5" yields the pairs % with no
    // operand, then + with 5.
    parts.Percent = true;
  } else {
    std::size_t j = i;
    while (j < len && !IsDiceOperator(s[j])) ++j;
    parts.SidesText = s.substr(i, j - i);
    i = j;
  }
  parts.Steps = s.substr(std::min(i, len));
  return parts;
}

namespace {

// One operator of an expression applied to the running total.
std::int16_t ApplyDiceStep(std::int16_t total, char op, std::int16_t operand, std::int16_t count) {
  switch (op) {
    case '+':
      return Wrap16(total + operand);
    case '*':
    case 'x':
      // Multiplied unsigned, since two factors of up to 65535 can exceed a signed 32-bit product.
      return Wrap16(
          static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint16_t>(total)) *
                                    static_cast<std::uint16_t>(operand)));
    case '-':
      // The floor applies at each subtraction, not at the end: 2d4-5 with a roll of 6 comes to 1
      // and is raised to 2.
      total = Wrap16(total - operand);
      // The floor is the count as read, not the count of dice rolled.
      return total < count ? count : total;
    default:  // the % of d%: nothing
      return total;
  }
}

}  // namespace

std::int16_t EvalDice(std::string_view s) {
  const TDiceParts parts = ReadDiceParts(s);
  if (!parts.HasDie) return TextToInt(s);
  const std::int16_t count = parts.CountText.empty() ? std::int16_t{1} : TextToInt(parts.CountText);
  const std::int16_t sides = parts.Percent ? std::int16_t{100} : TextToInt(parts.SidesText);
  auto total = static_cast<std::int16_t>(RollDice(LowByte(count), sides));
  // No operator binds tighter than another: 2d4+1x10 with a roll of 5 gives 60, not 15.
  ForEachDiceStep(parts, [&](char op, std::string_view operand_text) {
    total = ApplyDiceStep(total, op, TextToInt(operand_text), count);
  });
  return total;
}

TDice CompileDice(std::string_view s) {
  TDice dice;
  // Only a view is kept, so the characters must outlive the TDice if it may have to be read again.
  dice.Text = s;
  const TDiceParts parts = ReadDiceParts(s);
  dice.HasDie = parts.HasDie;
  if (!parts.HasDie) {
    dice.Count = TextToInt(s);
    dice.Compiled = true;
    return dice;
  }
  dice.Count = parts.CountText.empty() ? std::int16_t{1} : TextToInt(parts.CountText);
  dice.Sides = parts.Percent ? std::int16_t{100} : TextToInt(parts.SidesText);
  bool fits = true;
  ForEachDiceStep(parts, [&](char op, std::string_view operand_text) {
    // Tested before the limit, so that the % takes up none of the four places.
    if (op == '%') return;
    if (dice.StepCount == TDice::kMaxSteps) {
      // This return leaves one step, not the loop; the steps already stored go unused, as
      // EvalDiceSteps falls back to the text.
      fits = false;
      return;
    }
    dice.Ops[dice.StepCount] = op;
    dice.Operands[dice.StepCount] = TextToInt(operand_text);
    ++dice.StepCount;
  });
  dice.Compiled = fits;
  return dice;
}

std::int16_t EvalDiceSteps(const TDice& dice) {
  if (!dice.Compiled) return EvalDice(dice.Text);
  if (!dice.HasDie) return dice.Count;
  auto total = static_cast<std::int16_t>(RollDice(LowByte(dice.Count), dice.Sides));
  for (int i = 0; i < dice.StepCount; ++i) {
    total = ApplyDiceStep(total, dice.Ops[i], dice.Operands[i], dice.Count);
  }
  return total;
}

}  // namespace vellicor
