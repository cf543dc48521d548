// Spells: the lists that memorised spells draw on, worked out with the rules' spell counts and
// cuts, the caster types of the classes, and the spell lists of SPELLS.TBL.
#include <algorithm>
#include <tuple>

#include "check/parts.h"
#include "check/texts.h"
#include "engine/numbers.h"
#include "spells/spells.h"
#include "tableset/fields.h"

namespace vellicor::check {

namespace {

// A class with spells on one side needs a caster type of 1 to 4 there (ideally lo or hi).
bool CasterTypeOk(TContext& ctx, const TCatalogue& cat, int cls, int type, int field, int lo,
                  int hi, const char* side) {
  const TClassEntry& d = cat.Classes[cls];
  // Leaving here also protects the lookups below: kCasterNames has entries for 0 to 4 only, and
  // the warning indexes it with the type itself.
  if (!IsCasterType(type)) {
    ctx.Error(kAbilityTbl, d.Line, 115,
              cat.ClassLabel(cls) + " has " + side + "-side spells in CLASSES.TBL table " +
                  Str(300 + cls) + ", but field " + Str(field) + " gives caster type " + Str(type) +
                  ": it must be " + Str(lo) + " (" + kCasterNames[static_cast<std::size_t>(lo)] +
                  ") or " + Str(hi) + " (" + kCasterNames[static_cast<std::size_t>(hi)] + ")");
    return false;
  }
  // This is only a warning and the result stays true, because a type from the other side still
  // names real lists. A class with a magical type on its clerical side therefore has its needs
  // recorded against the magical lists.
  if (type != lo && type != hi) {
    ctx.Warn(kAbilityTbl, d.Line, 115,
             cat.ClassLabel(cls) + " casts its " + side + "-side spells from the " +
                 kCasterNames[static_cast<std::size_t>(type)] + " lists (field " + Str(field) +
                 " is " + Str(type) + "), but writes them under the heading of " +
                 kCasterNames[static_cast<std::size_t>(hi)] + " spells; " + Str(lo) + " or " +
                 Str(hi) + " was expected");
  }
  return true;
}

// Only reports. The callers test the limit and use TooMany to keep it to one report for each row
// and spell level.
void TooManySpells(TContext& ctx, const TCatalogue& cat, int line, int cls, int type, int level,
                   int n, const std::string& where) {
  ctx.Error(kClassesTbl, line, 300 + cls,
            "the row gives " + cat.ClassLabel(cls) + " " + Str(n) + " " +
                kCasterNames[static_cast<std::size_t>(type)] + " spells of level " + Str(level) +
                " (" + where + "): at most " + Str(kMostSpellsOfALevel) + " spells of one level");
}

}  // namespace

// Turns each selection into the spell lists its classes draw on. For each class of the combination
// it finds the row for the level, has the rules count the spells, and records every level with a
// positive count in SpellNeeds. Selections and Ranges must be filled before this runs, and
// CheckSpellLists reads the result afterwards.
void NeedMemorisedSpells(TContext& ctx, const TCatalogue& cat, TDemands& d) {
  namespace f = fields::class_level;
  // Holds what the outcome depends on: class, level, lowest and highest wisdom, and highest
  // intelligence. Selections that agree on all five would give the same needs and reports, so only
  // the first is worked out, and it is the one that messages name.
  std::set<std::tuple<int, int, int, int, int>> done;
  for (const auto& s : d.Selections) {
    auto rit = d.Ranges.find({s.Race, s.Combo});
    if (rit == d.Ranges.end()) continue;
    const TRanges& r = rit->second;
    const TComboLine& c = cat.Combos[static_cast<std::size_t>(s.Combo)];
    for (int k = 0; k < c.Count; ++k) {
      const int cls = c.ClassNo(k);
      const int level = s.Classes[k].Level;
      if (!done.insert({cls, level, r.Lo[3], r.Hi[3], r.Hi[2]}).second) continue;
      const int table = 300 + cls;
      const int line = ctx.LookupLine(kClassesTbl, table, level);
      if (line < 0) continue;
      const TRow row = ctx.RowAt(kClassesTbl, line);
      const std::string who = cat.ClassName(cls) + " level " + Str(level) + " (" +
                              cat.WhoRaceCombo(s.Race, s.Combo) + " at level position " +
                              Str(s.Position) + ")";

      // Clerical side: only with enough wisdom; wisdom adds bonus spells.
      if (HasClericalSpells(row) && r.Hi[3] >= kLeastClericalWisdom) {
        const int type = cat.Infos[cls].PriestList;
        if (CasterTypeOk(ctx, cat, cls, type, fields::class_info::kPriestList, kClerical,
                         kDruidical, "clerical")) {
          // Every wisdom the character can end with is tried, since each may have its own bonus
          // row in table 103. Going down from the highest means that a report of too many spells
          // names the highest wisdom that causes it. A wisdom with no row is passed over, and the
          // others still count.
          for (int wis = r.Hi[3]; wis >= std::max(kLeastClericalWisdom, r.Lo[3]); --wis) {
            const auto bonus = ctx.Lookup(kAbilityTbl, 103, wis);
            if (!bonus) continue;
            const auto count = ClericalSpells(row, *bonus, static_cast<std::int8_t>(wis));
            for (int l = 1; l <= 7; ++l) {
              const int n = count[static_cast<std::size_t>(l)];
              // The sign is taken from the low byte alone, so a count of 256 is 0 here and asks
              // for no list, although the number itself is positive.
              if (LowSignedByte(n) <= 0) continue;
              // The insert runs only when the limit is exceeded, so a harmless count at one wisdom
              // does not use up the single report for this row and level.
              if (n > kMostSpellsOfALevel && d.TooMany.insert({line, l}).second) {
                const int field = f::ClericalSpells(l);
                // Splits the total for the message: if the row's field gives 9 and the total is
                // 12, the remaining 3 are put down to wisdom.
                const int own = LowByte(row.Int(field));
                TooManySpells(ctx, cat, line, cls, type, l, n,
                              Str(own) + " from field " + Str(field) + " and " + Str(n - own) +
                                  " for wisdom " + Str(wis) + " from table 103");
              }
              // NeedSpells keeps the first origin for a pair of type and level, so later calls
              // with the same pair change nothing.
              d.NeedSpells(type, l, {kClassesTbl, line, table, who});
            }
          }
        }
      }
      // Magical side: intelligence cuts the highest levels.
      if (HasMagicalSpells(row)) {
        const int type = cat.Infos[cls].WizardList;
        if (CasterTypeOk(ctx, cat, cls, type, fields::class_info::kWizardList, kMagical,
                         kIllusionist, "magical")) {
          // One call is enough here, unlike for wisdom: intelligence only cuts levels away, so the
          // highest score leaves the most levels and covers the needs of all lower scores.
          const auto count = MagicalSpells(row, static_cast<std::int8_t>(r.Hi[2]));
          for (int l = 1; l <= 9; ++l) {
            const int n = count[static_cast<std::size_t>(l)];
            if (LowSignedByte(n) <= 0) continue;
            // Adding 10 keeps the magical keys (11 to 19) apart from the clerical ones (1 to 7),
            // so a row with too many spells on both sides is reported for each.
            if (n > kMostSpellsOfALevel && d.TooMany.insert({line, 10 + l}).second) {
              TooManySpells(ctx, cat, line, cls, type, l, n, "field " + Str(f::MagicalSpells(l)));
            }
            d.NeedSpells(type, l, {kClassesTbl, line, table, who});
          }
        }
      }
    }
  }
}

void CheckSpellLists(TContext& ctx, const TDemands& d) {
  for (const auto& [tl, need] : d.SpellNeeds) {
    const auto [type, level] = tl;
    const std::string caster = kCasterNames[static_cast<std::size_t>(type)];
    // A level can lack a list even though the loops that record needs stop at 7 and 9. An
    // illusionist type on the magical side with spells of level 8 ends up here, as those lists
    // stop at 7. Skipping the rest keeps SpellTable from being asked for a list that does not
    // exist.
    if (!HasSpellList(type, level)) {
      ctx.Error(need.File, need.Line, need.Table,
                "the row gives " + need.Who + " " + caster + " spells of level " + Str(level) +
                    ", but there are " + caster + " spell lists for levels 1 to " +
                    (type == kMagical ? "9" : "7") + " only");
      continue;
    }
    const int table = SpellTable(static_cast<std::uint8_t>(type), static_cast<std::uint8_t>(level));
    const TTableState* state = ctx.State(kSpellsTbl, table);
    if (state == nullptr || state->Count < 0) continue;  // reported as missing or unended
    // The spell counts are kept in 8 bits (TTableSet::SpellCounts).
    if (LowByte(state->Count) == 0) {
      ctx.Error(
          kSpellsTbl, state->Header, table,
          std::string(state->Count == 0 ? "the list holds no spell"
                                        : "the list holds " + Str(state->Count) +
                                              " spells, a count that wraps round to 0 in 8 bits") +
              ", but " + need.Who + " picks " + caster + " spells of level " + Str(level) +
              " from it");
    }
  }
  // The second pass takes every list that exists, whether or not a class was found to need it, and
  // looks at its size and its entries.
  for (std::uint8_t type = kClerical; type <= kIllusionist; ++type) {
    for (std::uint8_t level = 1; level <= 9; ++level) {
      if (!HasSpellList(type, level)) continue;
      const int table = SpellTable(type, level);
      const TTableState* state = ctx.State(kSpellsTbl, table);
      if (state == nullptr || state->Count < 0) continue;
      // A multiple of 256 is left to the first pass, which reports it when something picks from
      // the list. Any other count above 255 loses its tail: with 300 spells the low byte is 44, so
      // the last 256 are out of reach.
      if (state->Count > 255 && LowByte(state->Count) != 0) {
        ctx.Error(kSpellsTbl, state->Header, table,
                  "the list holds " + Str(state->Count) +
                      " spells, but the count is kept in 8 bits: only the first " +
                      Str(LowByte(state->Count)) + " are ever picked");
      }
      for (int i = 1; i <= state->Count; ++i) {
        const int line = state->Header + i;
        if (ctx.Line(kSpellsTbl, line).empty()) {
          ctx.Warn(kSpellsTbl, line, table,
                   "an empty line in the list counts as a spell with no name");
        }
        const TFields spell(ctx.Line(kSpellsTbl, line));
        CheckDocumentText(ctx, kSpellsTbl, line, table, spell[fields::spell::kName],
                          "the spell's name");
        CheckDocumentText(ctx, kSpellsTbl, line, table, spell[fields::spell::kReversed],
                          "the name of the reversed spell");
      }
    }
  }
}

}  // namespace vellicor::check
