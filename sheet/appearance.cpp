#include "sheet/appearance.h"

#include "engine/tables.h"
#include "rules/catalogue.h"
#include "sheet/sheettables.h"

namespace vellicor {

namespace {

Text Rolled(std::int16_t table) { return Text(RollRow(GearFile, table).Field(1)); }

}  // namespace

Text DescribeAppearance(std::int8_t cms) {
  Text s = Rolled(701);
  s += ", ";
  s += LookupRow(AbilityFile, 107, cms).Field(1);
  s += ", ";
  s += Rolled(702);
  s += " appearance; ";
  Text manner = Rolled(703);
  if (manner == "insane" || manner == "maniacal") manner = Rolled(703);
  s += manner;
  s += ", ";
  s += Rolled(704);
  s += ".";
  return s;
}

}  // namespace vellicor
