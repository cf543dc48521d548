// The character sheet's own tables: GEAR.TBL (mundane equipment, magic-item chances and the
// appearance words) and NAMES.TBL (the names).
#pragma once

#include <cstdint>
#include <string>

#include "engine/tables.h"

namespace vellicor {

extern TTableFile GearFile;
extern TTableFile NamesFile;
// The number of names in NAMES.TBL table 501.
extern std::int16_t NameCount;

// Loads GEAR.TBL and NAMES.TBL from a folder ("." the working directory) and counts the names.
void LoadSheetTables(const std::string& dir = ".");
void FreeSheetTables();

}  // namespace vellicor
