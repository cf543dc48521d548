// Mundane equipment: every class may use some row of the weapon tables 603 and 604, and table
// 604 keeps the key ranges by which the program tells its launchers apart.
#include <algorithm>
#include <utility>

#include "check/parts.h"
#include "sheet/equipment.h"
#include "tableset/fields.h"

namespace vellicor::check {

// Runs two separate checks: first that each class finds at least one row it may use in both
// tables, then that the key ranges of table 604 break where the kinds of launcher do.
void CheckWeapons(TContext& ctx, const TCatalogue& cat) {
  for (const auto& [table, what] :
       {std::pair<int, const char*>{603, "weapon"}, {604, "missile weapon"}}) {
    const TTableState* state = ctx.State(kGearTbl, table);
    if (state == nullptr) continue;
    for (int c = 1; c <= kClassCount; ++c) {
      bool permitted = false;
      // One permitting row among those in Reached is enough for the class; once it is found, the
      // remaining rows are no longer asked. The error is given per class, so one table can raise
      // several.
      for (const int line : state->Reached) {
        permitted =
            permitted || WeaponPermits(ctx.RowAt(kGearTbl, line), static_cast<std::uint8_t>(c));
      }
      if (!permitted) {
        ctx.Error(kGearTbl, state->Header, table,
                  "no row permits " + cat.ClassLabel(c) + " (exactly 1 in field " +
                      Str(fields::gear::Permits(c)) + "): the " + what +
                      " draw of such a character would go on for ever");
      }
    }
  }
  if (const TTableState* missiles = ctx.State(kGearTbl, 604)) {
    const TRowIndex& ix = *ctx.Index(kGearTbl, 604, false);
    const std::pair<int, std::string> ranges[] = {
        {kLastBowKey, "bows (keys 1 to " + Str(kLastBowKey) + ")"},
        {kLastCrossbowKey,
         "crossbows (keys " + Str(kLastBowKey + 1) + " to " + Str(kLastCrossbowKey) + ")"},
        {kLastSlingKey,
         "slings (keys " + Str(kLastCrossbowKey + 1) + " to " + Str(kLastSlingKey) + ")"}};
    for (const auto& [end, kind] : ranges) {
      // A kind may be spread over several rows, and only its last key has to be the end of one. A
      // row that starts below the boundary and ends above it leaves no threshold equal to it, and
      // that is what the search notices.
      if (std::find(ix.Thresholds.begin(), ix.Thresholds.end(), end) == ix.Thresholds.end()) {
        ctx.Warn(kGearTbl, missiles->Header, 604,
                 "no row ends at " + Str(end) + ": the program takes keys by their ranges, " +
                     kind + ", so a row that spans the boundary gives the wrong ammunition");
      }
    }
  }
}

}  // namespace vellicor::check
