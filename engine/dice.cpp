#include "engine/dice.h"

#include <chrono>
#include <ctime>

#include "engine/numbers.h"

namespace vellicor {

std::uint32_t RandSeed = 0;

void Randomize() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t t = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  const auto hundredths = static_cast<std::uint32_t>(
      duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000 / 10);
  RandSeed = static_cast<std::uint32_t>(local.tm_sec) << 24 | hundredths << 16 |
             static_cast<std::uint32_t>(local.tm_hour) << 8 |
             static_cast<std::uint32_t>(local.tm_min);
}

std::uint8_t RollDice(std::uint8_t count, std::int16_t sides) {
  auto total = count;
  for (unsigned i = 0; i < count; ++i) {
    total = static_cast<std::uint8_t>(total + Random(static_cast<std::uint16_t>(sides)));
  }
  return total;
}

std::int16_t EvalDice(std::string_view s) {
  const std::size_t len = s.size();
  std::size_t dpos = s.find('d');
  if (dpos == std::string_view::npos) dpos = s.find('D');
  if (dpos == std::string_view::npos) return TextToInt(s);

  const std::int16_t count = dpos == 0 ? std::int16_t{1} : TextToInt(s.substr(0, dpos));
  // i is the 0-based position of the character after the d: the % or the first operator.
  std::size_t i = dpos + 1;
  std::int16_t sides;
  if (i < len && s[i] == '%') {
    sides = 100;
  } else {
    std::size_t j = i;
    while (j < len && !IsDiceOperator(s[j])) ++j;
    sides = TextToInt(s.substr(i, j - i));
    i = j;
  }
  auto total = static_cast<std::int16_t>(RollDice(LowByte(count), sides));

  // An operator as the last character has no operand and is ignored.
  while (i + 1 < len) {
    const char op = s[i];
    std::size_t j = i + 1;
    while (j < len && !IsDiceOperator(s[j])) ++j;
    const std::int16_t operand = TextToInt(s.substr(i + 1, j - i - 1));
    switch (op) {
      case '+':
        total = Wrap16(total + operand);
        break;
      case '*':
      case 'x':
        total = Wrap16(static_cast<std::int32_t>(
            static_cast<std::uint32_t>(static_cast<std::uint16_t>(total)) *
            static_cast<std::uint16_t>(operand)));
        break;
      case '-':
        total = Wrap16(total - operand);
        if (total < count) total = count;
        break;
      default:  // the % of d%: nothing
        break;
    }
    i = j;
  }
  return total;
}

}  // namespace vellicor
