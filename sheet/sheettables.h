// The character sheet's own tables: GEAR.TBL (mundane equipment, magic-item chances and the
// appearance words) and NAMES.TBL (the names).
#pragma once

#include <string>

#include "tableset/tableset.h"

namespace vellicor {

// Loads GEAR.TBL and NAMES.TBL from a folder ("." the working directory) into the set and
// counts the names.
void LoadSheetTables(TTableSet& set, const std::string& dir = ".");

}  // namespace vellicor
