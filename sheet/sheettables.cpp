#include "sheet/sheettables.h"

namespace vellicor {

TTableFile GearFile;
TTableFile NamesFile;
std::int16_t NameCount = 0;

void LoadSheetTables(const std::string& dir) {
  LoadTableFile(TablePath(dir, "GEAR.TBL"), GearFile);
  LoadTableFile(TablePath(dir, "NAMES.TBL"), NamesFile);
  NameCount = CountTableRows(NamesFile, 501);
}

void FreeSheetTables() {
  FreeTableFile(GearFile);
  FreeTableFile(NamesFile);
  NameCount = 0;
}

}  // namespace vellicor
