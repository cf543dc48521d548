// Fuzz target: the number rule, the number texts and dice expressions on arbitrary text.
//
// The number rule is compared with a plain reader; the number texts must read back as the
// number they show; EvalDice must give what a small evaluator written from the dice grammar
// gives from the same seed, drawing as many numbers, and a value that the checker's reading of
// the expression (DiceOutcomes) counts among the possible ones.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "check/dicerange.h"
#include "engine/dice.h"
#include "engine/numbers.h"
#include "fuzz/support.h"

namespace {

using namespace vellicor;
using fuzz::RefInt16;
using fuzz::RefNumber;
using fuzz::Shown;

bool IsOperator(char c) { return c == '+' || c == '-' || c == '*' || c == 'x'; }

// The dice grammar, evaluated step by step with its own copy of the random source: an optional
// count, the first "d" (or "D" when there is no "d"), "%" or the sides, then operator-operand
// pairs from left to right; the dice total in 8 bits, the rest in 16; a subtraction never goes
// below the count.
std::int16_t RefEvalDice(std::string_view s, std::uint32_t& seed) {
  std::size_t d = s.find('d');
  if (d == std::string_view::npos) d = s.find('D');
  if (d == std::string_view::npos) return RefInt16(s);
  const std::int16_t count = d == 0 ? std::int16_t{1} : RefInt16(s.substr(0, d));
  std::size_t i = d + 1;
  std::int16_t sides = 100;
  if (i >= s.size() || s[i] != '%') {
    std::size_t j = i;
    while (j < s.size() && !IsOperator(s[j])) ++j;
    sides = RefInt16(s.substr(i, j - i));
    i = j;
  }
  const auto dice = static_cast<std::uint8_t>(count);
  unsigned total = dice;
  for (unsigned n = 0; n < dice; ++n) {
    seed = seed * 0x08088405u + 1u;
    total += ((seed >> 16) * static_cast<std::uint16_t>(sides)) >> 16;
  }
  auto value = static_cast<std::int16_t>(total % 256);
  while (i + 1 < s.size()) {
    const char op = s[i];
    std::size_t j = i + 1;
    while (j < s.size() && !IsOperator(s[j])) ++j;
    const std::int16_t operand = RefInt16(s.substr(i + 1, j - i - 1));
    if (op == '+') value = static_cast<std::int16_t>(value + operand);
    if (op == '*' || op == 'x') {
      value = static_cast<std::int16_t>(std::uint32_t{static_cast<std::uint16_t>(value)} *
                                        static_cast<std::uint16_t>(operand));
    }
    if (op == '-') value = std::max(static_cast<std::int16_t>(value - operand), count);
    i = j;
  }
  return value;
}

void CheckNumberRule(std::string_view s) {
  const auto want = RefNumber(s);
  FUZZ_CHECK(
      ReadNumber(s) == want,
      Shown(s) + " read as " + (ReadNumber(s) ? std::to_string(*ReadNumber(s)) : "no number"));
  FUZZ_CHECK(IsCleanNumber(s) == want.has_value(), Shown(s));
  FUZZ_CHECK(TextToInt32(s) == want.value_or(0), Shown(s));
  FUZZ_CHECK(TextToInt(s) == RefInt16(s), Shown(s));
}

// Each number text shows its value in the shortest decimal form and reads back as it.
void CheckNumberTexts(std::int32_t v32) {
  const std::int16_t v = Wrap16(v32);
  const std::string shown = std::to_string(v);
  FUZZ_CHECK(IntToText(v) == shown && RefNumber(IntToText(v)) == v, shown);
  FUZZ_CHECK(SignedToText(v) == (v > 0 ? "+" : "") + shown && RefNumber(SignedToText(v)) == v,
             SignedToText(v).str());
  FUZZ_CHECK(ByteToText(LowByte(v32)) == std::to_string(LowByte(v32)),
             ByteToText(LowByte(v32)).str());
  FUZZ_CHECK(ShortToText(LowSignedByte(v32)) == std::to_string(LowSignedByte(v32)),
             ShortToText(LowSignedByte(v32)).str());
  FUZZ_CHECK(LongToText(v32) == std::to_string(v32), LongToText(v32).str());
}

void CheckDice(std::string_view s, std::uint32_t seed) {
  const TDiceOutcomes outcomes = DiceOutcomes(s);
  const auto& values = outcomes.Values;
  FUZZ_CHECK(!values.empty() && std::is_sorted(values.begin(), values.end()) &&
                 std::adjacent_find(values.begin(), values.end()) == values.end(),
             Shown(s) + ": the possible values, ascending and each once");
  const bool has_die = s.find_first_of("dD") != std::string_view::npos;
  FUZZ_CHECK(outcomes.HasDie == has_die && ReadDiceParts(s).HasDie == has_die, Shown(s));
  FUZZ_CHECK(!outcomes.Describe().empty(), Shown(s));

  for (const std::uint32_t start : {std::uint32_t{0}, seed, ~seed}) {
    std::uint32_t ref_seed = start;
    const std::int16_t want = RefEvalDice(s, ref_seed);
    SetRandomSeed(start);
    const std::int16_t got = EvalDice(s);
    const std::string at = Shown(s) + " from seed " + std::to_string(start) + ": ";
    FUZZ_CHECK(got == want, at + std::to_string(got) + ", by the grammar " + std::to_string(want));
    FUZZ_CHECK(RandSeed == ref_seed, at + "a different number of draws");
    FUZZ_CHECK(
        std::binary_search(values.begin(), values.end(), got),
        at + std::to_string(got) + " is not among the possible values " + outcomes.Describe());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view s(reinterpret_cast<const char*>(data), size);
  CheckNumberRule(s);
  CheckNumberTexts(TextToInt32(s));
  CheckDice(s, fuzz::SeedOf(s));
  return 0;
}
