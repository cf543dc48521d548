/*
 * Finds the table folder and loads or releases the tables of all subsystems together. LoadTables
 * returns either with everything loaded or, after FreeTables, by an exception.
 */
#include "sheet/tableset.h"

#include <cstdlib>
#include <filesystem>

#include "items/magic.h"
#include "rules/catalogue.h"
#include "sheet/sheettables.h"
#include "spells/spells.h"
#include "swords/swords.h"

#ifndef VELLICOR_DATA_DIR
#define VELLICOR_DATA_DIR "/usr/local/share/vellicor"
#endif

namespace vellicor {

std::string FindTablesDir(const std::string& given) {
  if (!given.empty()) return given;
  if (const char* env = std::getenv("VELLICOR_TABLES"); env != nullptr && *env != '\0') return env;
  std::error_code ec;
  if (std::filesystem::exists("ABILITY.TBL", ec)) return ".";
  return VELLICOR_DATA_DIR;
}

void LoadTables(const std::string& dir) {
  try {
    LoadCharacterRules(dir);
    LoadSwords(dir);
    LoadSpells(dir);
    LoadMagicTable(dir);
    LoadSheetTables(dir);
  } catch (...) {
    // Runs after a failure at any stage, so each release function must cope with tables that were
    // not loaded yet. The bare throw then passes on the original error.
    FreeTables();
    throw;
  }
}

void FreeTables() {
  FreeMagicTable();
  FreeSpells();
  FreeCharacterRules();
  FreeSheetTables();
  FreeSwords();
}

}  // namespace vellicor
