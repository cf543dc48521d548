/*
 * Picks the table folder from a falling order of candidates, then fills one local set from it,
 * which an exception discards whole.
 */
#include "sheet/loadtables.h"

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

std::string FindTablesDir(const std::string& given, const std::string& beside_program) {
  if (!given.empty()) return given;
  // A variable set to the empty string counts as unset.
  if (const char* env = std::getenv("VELLICOR_TABLES"); env != nullptr && *env != '\0') return env;
  // With an error code, a failed lookup gives false instead of throwing, and the search goes on.
  std::error_code ec;
  if (std::filesystem::exists("ABILITY.TBL", ec)) return ".";
  if (!beside_program.empty() &&
      std::filesystem::exists(std::filesystem::path(beside_program) / "ABILITY.TBL", ec)) {
    return beside_program;
  }
  return VELLICOR_DATA_DIR;
}

TTableSet LoadTableSet(const std::string& dir) {
  TTableSet set;
  LoadCharacterRules(set, dir);
  LoadSwords(set, dir);
  LoadSpells(set, dir);
  LoadMagicTable(set, dir);
  // Needs ABILITY.TBL and CLASSES.TBL loaded already for its hit point figures.
  LoadSheetTables(set, dir);
  ReadCombinations(set);
  // One file with high bytes clears this for the whole set; RollBlock hands it to each sheet.
  set.Ascii = true;
  for (int i = 0; i < kTableFileCount; ++i) {
    if (set.File(static_cast<TableFileId>(i)).HasHighBytes()) set.Ascii = false;
  }
  return set;
}

}  // namespace vellicor
