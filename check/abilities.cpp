// The tables of ABILITY.TBL with meanings of their own: turning undead (116) and the psionic
// discipline counts and names (153 to 155).
#include <map>
#include <utility>

#include "check/parts.h"
#include "engine/numbers.h"
#include "spells/psionics.h"
#include "tableset/fields.h"

namespace vellicor::check {

// Groups the keys of table 116 by the row they reach, so that a row without any kind of undead is
// reported once with its whole range of levels instead of once for each level.
void CheckTurning(TContext& ctx) {
  const TTableState* state = ctx.State(kAbilityTbl, 116);
  if (state == nullptr) return;
  std::map<int, std::pair<int, int>> levels;  // row -> lowest and highest turning level
  for (const auto& [level, line] : state->KeyRow) {
    auto [it, added] = levels.emplace(line, std::pair{level, level});
    // Relies on the keys coming in ascending order: levels 3, 4 and 5 on one row leave the pair
    // (3, 5).
    if (!added) it->second.second = level;
  }
  for (const auto& [line, range] : levels) {
    const TRow row = ctx.RowAt(kAbilityTbl, line);
    bool any = false;
    for (int k = 1; k <= fields::turning::kUndeadKinds; ++k) any = any || !row.Field(k).empty();
    if (!any) {
      ctx.Warn(kAbilityTbl, line, 116,
               "the row lists no kind of undead (fields 1 to 13 are empty), so characters of "
               "turning level " +
                   (range.first == range.second ? Str(range.first)
                                                : Str(range.first) + " to " + Str(range.second)) +
                   " get no turning line");
    }
  }
}

// Looks at the discipline counts in the rows of table 153 that can be reached, then at the rows of
// tables 154 and 155 that more than one number reaches. A table with no recorded state is passed
// over.
void CheckPsionics(TContext& ctx) {
  if (const TTableState* counts = ctx.State(kAbilityTbl, 153)) {
    for (const int line : counts->Reached) {
      const TRow row = ctx.RowAt(kAbilityTbl, line);
      for (const auto& [field, what] :
           {std::pair<int, const char*>{fields::psionics::kDevotions, "devotions"},
            {fields::psionics::kSciences, "sciences"}}) {
        // The count is taken as one byte, so it is the low byte that is compared with the limit: a
        // field of 256 counts as 0.
        const int n = LowByte(row.Int(field));
        if (n > kMaxDisciplines) {
          ctx.Error(kAbilityTbl, line, 153,
                    "field " + Str(field) + " gives " + Str(n) + " " + what +
                        ": a character holds at most " + Str(kMaxDisciplines));
        }
      }
    }
  }
  for (const auto& [table, name] :
       {std::pair<int, const char*>{154, "devotion"}, {155, "science"}}) {
    const TTableState* state = ctx.State(kAbilityTbl, table);
    if (state == nullptr) continue;
    std::map<int, int> first_key;
    for (const auto& [key, line] : state->KeyRow) {
      // The first key to reach a row stays in the map, and each later one is reported against it:
      // keys 4, 5 and 6 on one row give two warnings, both naming 4.
      auto [it, added] = first_key.emplace(line, key);
      if (!added) {
        ctx.Warn(kAbilityTbl, line, table,
                 "the numbers " + Str(it->second) + " and " + Str(key) +
                     " both reach this row: a character could list the same " + name +
                     " twice; give every number its own row");
      }
    }
  }
}

}  // namespace vellicor::check
