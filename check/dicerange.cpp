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
    for (int v = 0; v <= 255; ++v) totals.push_back(static_cast<std::int16_t>(v));
  } else {
    for (std::int64_t v = lo; v <= hi; ++v) totals.push_back(static_cast<std::int16_t>(v % 256));
  }
  Normalise(totals);
  return totals;
}

}  // namespace

bool IsCleanNumber(std::string_view s) {
  std::size_t i = 0;
  const std::size_t n = s.size();
  while (i < n && s[i] == ' ') ++i;
  if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
  if (i == n) return false;
  std::uint64_t v = 0;
  if (s[i] == '$') {
    if (++i == n) return false;
    for (; i < n; ++i) {
      const char c = s[i];
      const bool digit = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
      if (!digit) return false;
      v = v * 16 + static_cast<unsigned>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
      if (v > 0xFFFFFFFFu) return false;
    }
    return true;
  }
  for (; i < n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + static_cast<unsigned>(s[i] - '0');
    if (v > 2147483647u) return false;
  }
  return true;
}

TDiceOutcomes DiceOutcomes(std::string_view s) {
  TDiceOutcomes out;
  auto number = [&out](std::string_view part) {
    if (!IsCleanNumber(part)) out.Unclean.emplace_back(part);
    return TextToInt(part);
  };

  const std::size_t len = s.size();
  std::size_t dpos = s.find('d');
  if (dpos == std::string_view::npos) dpos = s.find('D');
  if (dpos == std::string_view::npos) {
    out.Values = {number(s)};
    return out;
  }
  out.HasDie = true;

  const std::int16_t count = dpos == 0 ? std::int16_t{1} : number(s.substr(0, dpos));
  std::size_t i = dpos + 1;
  std::int16_t sides;
  if (i < len && s[i] == '%') {
    sides = 100;
  } else {
    std::size_t j = i;
    while (j < len && !IsDiceOperator(s[j])) ++j;
    sides = number(s.substr(i, j - i));
    i = j;
  }
  out.Values = DiceTotals(LowByte(count), sides, out.Wraps);

  // The operators, as EvalDice works them: an operator as the last character is ignored, and
  // the text after the % of d% up to the next operator is skipped.
  while (i + 1 < len) {
    const char op = s[i];
    std::size_t j = i + 1;
    while (j < len && !IsDiceOperator(s[j])) ++j;
    const std::string_view operand_text = s.substr(i + 1, j - i - 1);
    if (IsDiceOperator(op)) {
      const std::int16_t operand = number(operand_text);
      for (auto& v : out.Values) {
        switch (op) {
          case '+':
            v = Wrap16(v + operand);
            break;
          case '-':
            v = Wrap16(v - operand);
            if (v < count) v = count;
            break;
          default:  // '*' and 'x'
            v = Wrap16(static_cast<std::int32_t>(
                static_cast<std::uint32_t>(static_cast<std::uint16_t>(v)) *
                static_cast<std::uint16_t>(operand)));
            break;
        }
      }
      Normalise(out.Values);
    }
    i = j;
  }
  return out;
}

std::string TDiceOutcomes::Describe() const {
  std::string d;
  if (Values.size() == 1) {
    d = "always " + std::to_string(Min());
  } else {
    d = std::to_string(Min()) + " to " + std::to_string(Max());
    if (static_cast<long>(Values.size()) != static_cast<long>(Max()) - Min() + 1) {
      d += ", not every value between";
    }
  }
  if (Wraps) d += " (the dice total is kept in 8 bits: it passes 255 and wraps round)";
  return d;
}

}  // namespace vellicor
