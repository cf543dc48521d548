#include "sheet/sheettables.h"

#include "sheet/equipment.h"

namespace vellicor {

void LoadSheetTables(TTableSet& set, const std::string& dir) {
  LoadSetFile(set, kGearTbl, dir);
  WorkOutWeaponPermits(set);
  LoadSetFile(set, kNamesTbl, dir);
  set.NameCount = CountTableRows(set.NamesFile, 501);
}

}  // namespace vellicor
