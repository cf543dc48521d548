#include "choices/choices.h"

namespace vellicor {

std::vector<TCombination> CombinationsFor(const TTableSet& set, std::uint8_t race) {
  std::vector<TCombination> allowed;
  if (race < 1 || race > kRaceCount) return allowed;
  for (const auto& c : set.Combinations) {
    if (c.Races[race]) allowed.push_back(c);
  }
  return allowed;
}

}  // namespace vellicor
