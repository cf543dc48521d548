// Looks for a few given bytes sixteen at a time, in a vector of the compiler's: the writers of
// text scan every byte of a character's block for the few they must treat apart.
#pragma once

#include <cstdint>
#include <cstring>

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

}  // namespace vellicor
