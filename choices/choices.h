// What a front offers to choose from, worked out from a table set: the races, the class
// combinations a race may take, and the levels a choice gives.
#pragma once

#include <cstdint>
#include <vector>

#include "tableset/tableset.h"

namespace vellicor {

// The lines of MULTICLS.TBL table 503 that a race may take, in table order.
std::vector<TCombination> CombinationsFor(const TTableSet& set, std::uint8_t race);

}  // namespace vellicor
