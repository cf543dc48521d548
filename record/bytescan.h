// Looks for a few given bytes sixteen at a time, in a vector of the compiler's: the writers of
// text scan every byte of a character's block for the few they must treat apart.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vellicor {

using TBytes16 = signed char __attribute__((vector_size(16)));

// Whether one of the 16 bytes at bytes is one of kBytes.
template <char... kBytes>
bool AnyOf16(const char* bytes) {
  TBytes16 v;
  std::memcpy(&v, bytes, sizeof v);
  const TBytes16 seen = ((v == kBytes) | ...);
  std::uint64_t halves[2];
  std::memcpy(halves, &seen, sizeof halves);
  return (halves[0] | halves[1]) != 0;
}

// The length of the start of text up to sixteen bytes before the first of kBytes (or its end),
// which holds none of them; the rest is for a look byte by byte.
template <char... kBytes>
std::size_t SkipNoneOf(const char* text, std::size_t size) {
  std::size_t i = 0;
  while (size - i >= 16 && !AnyOf16<kBytes...>(text + i)) i += 16;
  return i;
}

using TUBytes16 = unsigned char __attribute__((vector_size(16)));

// Which bytes of v lie from first to first + span - 1 (a span of 1 to 128), in one subtraction
// and one comparison: moved down to start at -128 (the subtraction wraps in unsigned bytes), a
// byte of the range is below -128 + span as a signed byte.
[[gnu::always_inline]] inline TBytes16 Within16(TUBytes16 v, unsigned char first, int span) {
  return reinterpret_cast<TBytes16>(v - static_cast<unsigned char>(first + 128)) <
         static_cast<signed char>(-128 + span);
}

// The index of the first byte set in seen (a comparison's result), or 16 when none is.
[[gnu::always_inline]] inline std::size_t FirstSet16(TBytes16 seen) {
#if defined(__SSE2__)
  // A bit a byte, and one past them that gives 16 when none is set: no branch on where in the
  // sixteen the byte stands, which the writers' bytes give no pattern to foresee.
  const auto bits = static_cast<unsigned>(_mm_movemask_epi8(reinterpret_cast<__m128i>(seen)));
  return static_cast<std::size_t>(std::countr_zero(bits | 0x10000u));
#else
  std::uint64_t halves[2];
  std::memcpy(halves, &seen, sizeof halves);
  if constexpr (std::endian::native == std::endian::little) {
    if (halves[0] != 0) return static_cast<std::size_t>(std::countr_zero(halves[0])) / 8;
    if (halves[1] != 0) return 8 + static_cast<std::size_t>(std::countr_zero(halves[1])) / 8;
    return 16;
  } else {
    std::size_t i = 0;
    while (i < 16 && seen[i] == 0) ++i;
    return i;
  }
#endif
}

// The index of the first of the 16 bytes at bytes that is one of kBytes, or 16 when none is.
template <char... kBytes>
std::size_t FirstOf16(const char* bytes) {
  TBytes16 v;
  std::memcpy(&v, bytes, sizeof v);
  return FirstSet16(((v == kBytes) | ...));
}

}  // namespace vellicor
