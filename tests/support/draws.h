// The draws of the random source worked out apart from the engine, so that a test can choose a
// seed whose draws take the path it wants, and count the draws a routine made.
//
// The source: seed := seed * 134775813 + 1 (modulo 2^32); Random(n) := the high 16 bits of the
// new seed times n, divided by 65536.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <vector>

namespace vellicor::test {

// Any value of a draw.
constexpr int kAnyDraw = -1;

// One draw a test wants: Random(n) gives value (or kAnyDraw).
struct Draw {
  std::uint16_t n;
  int value;
};

inline std::uint16_t NextDraw(std::uint32_t& seed, std::uint16_t n) {
  seed = seed * 134775813u + 1u;
  return static_cast<std::uint16_t>(((seed >> 16) * n) >> 16);
}

// The values that Random(n) gives from a seed, for each n in turn.
inline std::vector<std::uint16_t> DrawsFrom(std::uint32_t seed,
                                            std::initializer_list<std::uint16_t> ns) {
  std::vector<std::uint16_t> values;
  for (const auto n : ns) values.push_back(NextDraw(seed, n));
  return values;
}

// The seed after k draws from a seed (whatever their n).
inline std::uint32_t SeedAfter(std::uint32_t seed, int k) {
  for (int i = 0; i < k; ++i) NextDraw(seed, 1);
  return seed;
}

// The first seed from `from` on whose first draws are the ones wanted, in order.
inline std::uint32_t SeedGiving(std::initializer_list<Draw> draws, std::uint32_t from = 0) {
  for (std::uint64_t s = from; s <= 0xFFFFFFFFull; ++s) {
    std::uint32_t seed = static_cast<std::uint32_t>(s);
    bool ok = true;
    for (const auto& d : draws) {
      const std::uint16_t v = NextDraw(seed, d.n);
      if (d.value != kAnyDraw && v != d.value) {
        ok = false;
        break;
      }
    }
    if (ok) return static_cast<std::uint32_t>(s);
  }
  throw std::runtime_error("no seed gives these draws");
}

}  // namespace vellicor::test
