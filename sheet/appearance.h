// The appearance sentence of the character block.
#pragma once

#include <cstdint>

#include "engine/text.h"
#include "tableset/tableset.h"

namespace vellicor {

// "<build>, <looks for the Cms score>, <look> appearance; <manner>, <habit>." from GEAR.TBL
// tables 701 to 704 and ABILITY.TBL table 107; the manner is rolled once more when it is
// exactly "insane" or "maniacal".
Text DescribeAppearance(const TTableSet& set, std::int8_t cms);

}  // namespace vellicor
