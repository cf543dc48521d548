// A whole table set: where its folder is found, and loading it. Each front holds the set it
// loaded; the rules are given the set they read.
#pragma once

#include <string>

#include "tableset/tableset.h"

namespace vellicor {

// The folder of table files: the one given, else the environment variable VELLICOR_TABLES,
// else the working directory when ABILITY.TBL is there, else the installed data folder as it
// lies from the running program (beside_program, when ABILITY.TBL is there: an installed tree
// that was moved or installed under another prefix), else the one the build was configured for.
std::string FindTablesDir(const std::string& given = "", const std::string& beside_program = "");

// Loads the eight files of a folder in the order of start-up (ABILITY, CLASSES, MULTICLS,
// SWORDS, SPELLS, MAGIC, GEAR and NAMES), each subsystem working out its part of the set as
// its files come in, and last the combinations of table 503. Returns the complete set, or
// raises the first failure.
TTableSet LoadTableSet(const std::string& dir);

}  // namespace vellicor
