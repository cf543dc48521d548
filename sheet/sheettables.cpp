#include "sheet/sheettables.h"

#include "rules/hitpoints.h"
#include "sheet/appearance.h"
#include "sheet/equipment.h"
#include "sheet/names.h"

namespace vellicor {

void LoadSheetTables(TTableSet& set, const std::string& dir) {
  LoadSetFile(set, kGearTbl, dir);
  WorkOutWeaponPermits(set);
  LoadSetFile(set, kNamesTbl, dir);
  set.NameCount = CountTableRows(set.NamesFile, 501);
  ReadNames(set);
  ReadAppearanceTables(set);
  // ABILITY.TBL and CLASSES.TBL come before (LoadTableSet); figures of a file loaded since are
  // not taken.
  ReadGearFigures(set);
  ReadHitPointFigures(set);
}

}  // namespace vellicor
