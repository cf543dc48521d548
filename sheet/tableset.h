// All eight table files: where they are found, and loading and releasing them in order.
#pragma once

#include <string>

namespace vellicor {

// The folder of table files: the one given, else the environment variable VELLICOR_TABLES,
// else the working directory when ABILITY.TBL is there, else the installed data folder.
std::string FindTablesDir(const std::string& given = "");

// Loads the eight files from a folder in the order of start-up: ABILITY, CLASSES, MULTICLS,
// SWORDS, SPELLS, MAGIC, GEAR and NAMES. The first failure raises its error and releases what
// was loaded, so no partial table set is ever used.
void LoadTables(const std::string& dir);
// Releases the eight files.
void FreeTables();

}  // namespace vellicor
