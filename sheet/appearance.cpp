#include "sheet/appearance.h"

#include <string_view>

#include "engine/tables.h"
#include "tableset/fields.h"

namespace vellicor {

namespace {

// The words in place, in the loaded file: no copy until the sentence takes them.
std::string_view Rolled(const TTableSet& set, std::int16_t table) {
  return RollRow(set.GearFile, table).Field(fields::gear::kWords);
}

}  // namespace

Text DescribeAppearance(const TTableSet& set, std::int8_t cms) {
  Text s = Rolled(set, 701);
  s += ", ";
  s += LookupRow(set.AbilityFile, 107, cms).Field(fields::comeliness::kLooks);
  s += ", ";
  s += Rolled(set, 702);
  s += " appearance; ";
  std::string_view manner = Rolled(set, 703);
  if (manner == "insane" || manner == "maniacal") manner = Rolled(set, 703);
  s += manner;
  s += ", ";
  s += Rolled(set, 704);
  s += ".";
  return s;
}

}  // namespace vellicor
