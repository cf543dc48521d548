#include "sheet/sheettables.h"

#include "sheet/appearance.h"
#include "sheet/names.h"

namespace vellicor {

void LoadSheetTables(TTableSet& set, const std::string& dir) {
  LoadSetFile(set, kGearTbl, dir);
  LoadSetFile(set, kNamesTbl, dir);
  set.NameCount = CountTableRows(set.NamesFile, 501);
  ReadNames(set);
  ReadAppearanceTables(set);
}

}  // namespace vellicor
