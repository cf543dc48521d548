// The character sheet's own tables: GEAR.TBL (mundane equipment, magic-item chances and the
// appearance words) and NAMES.TBL (the names).
#pragma once

#include <string>

#include "tableset/tableset.h"

namespace vellicor {

// Loads GEAR.TBL and NAMES.TBL from a folder ("." the working directory) into the set, counts
// the names, and reads what every character looks up in them, and in ABILITY.TBL and
// CLASSES.TBL when those are loaded before: the names, the appearance tables, the gear values,
// the armour limits and the hit points (each tied to the load of its file).
void LoadSheetTables(TTableSet& set, const std::string& dir = ".");

}  // namespace vellicor
