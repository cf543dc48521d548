// Everything the rules can ask of the tables: the levels of every race, allowed line and level
// position as ChooseLevels gives them, the range of every score, the class sets that items and
// swords are rolled for, and the keys of the keyed tables.
#include <algorithm>
#include <tuple>

#include "check/parts.h"
#include "engine/errors.h"
#include "engine/numbers.h"
#include "items/magic.h"
#include "rules/bookrules.h"
#include "rules/catalogue.h"
#include "rules/levels.h"
#include "rules/saves.h"
#include "sheet/equipment.h"
#include "spells/psionics.h"
#include "spells/spells.h"
#include "swords/swords.h"
#include "tableset/fields.h"

namespace vellicor::check {

namespace {

constexpr std::array<const char*, 7> kScoreNames = {
    "", "strength", "intelligence", "wisdom", "dexterity", "constitution", "charisma"};

std::string Who(const TCatalogue& cat, const TSelection& s) {
  return cat.WhoRaceCombo(s.Race, s.Combo) + " at level position " + Str(s.Position);
}

// The levels of one choice, or false when the data fail the level rule (the keys it misses are
// reported by the structure checks of its tables).
bool ChooseLevelsOf(TContext& ctx, TSelection& s) {
  try {
    ChooseLevels(ctx.Set(), static_cast<std::uint8_t>(s.Race), s.Classes,
                 static_cast<std::uint8_t>(s.Position));
    return true;
  } catch (const TableDataError&) {
    return false;
  }
}

// Levels of 0 that a choice comes to: a class alone whose highest level is 0, or a level of
// table 501 that is 0 itself or cut to 0 by table 502.
void WarnLevelZero(TContext& ctx, const TCatalogue& cat, const TComboLine& c, const TSelection& s,
                   int limits_line) {
  const int j = c.SameAs;
  if (j <= 13) {
    if (s.Classes[0].Level == 0 && cat.Infos[j].MaxLevel == 0) {
      ctx.Warn(kAbilityTbl, cat.Classes[j].Line, 115,
               "the highest level of " + cat.ClassLabel(j) + " (field " +
                   Str(fields::class_info::kMaxLevel) +
                   ") is 0, so the class alone is always at level 0");
    }
    return;
  }
  const int row_line = ctx.LookupLine(kMultiClsTbl, 501, s.Position);
  for (int k = 0; k < c.Count; ++k) {
    if (s.Classes[k].Level != 0) continue;
    const int cls = c.ClassNo(k);
    const int field = fields::combination_levels::Level(j, k);
    if (LowByte(ctx.RowAt(kMultiClsTbl, row_line).Int(field)) == 0) {
      ctx.Warn(kMultiClsTbl, row_line, 501,
               "field " + Str(field) + " gives " + cat.ClassName(cls) + " of line " +
                   Str(c.Number()) + " (" + c.Text + ") of table 503 level 0; levels start at 1");
    } else {
      ctx.Warn(kMultiClsTbl, limits_line, 502,
               "field " + Str(fields::race_limits::Class(cls)) + " limits " + cat.ClassName(cls) +
                   " of the " + cat.RaceName(s.Race) + " to level 0, which line " +
                   Str(c.Number()) + " (" + c.Text + ") of table 503 then has");
    }
  }
}

// Every level a class can reach, the effective and turning levels, for every line, race and
// level position.
void Levels(TContext& ctx, const TCatalogue& cat, TDemands& d) {
  for (std::size_t ci = 0; ci < cat.Combos.size(); ++ci) {
    const TComboLine& c = cat.Combos[ci];
    if (!c.Usable) continue;
    for (int race = 1; race <= kRaceCount; ++race) {
      if (!c.Combination.Races[race]) continue;
      const int limits_line = ctx.LookupLine(kMultiClsTbl, 502, race);
      if (limits_line < 0) continue;
      for (int pos = 1; pos <= kLevelPositions; ++pos) {
        TSelection s;
        s.Race = race;
        s.Combo = static_cast<int>(ci);
        s.Position = pos;
        s.Classes = c.Combination.Classes;
        if (!ChooseLevelsOf(ctx, s)) continue;
        WarnLevelZero(ctx, cat, c, s, limits_line);
        s.Effective = EffectiveLevel(s.Classes);
        d.Selections.push_back(s);
      }
    }
  }

  for (const auto& s : d.Selections) {
    const TComboLine& c = cat.Combos[static_cast<std::size_t>(s.Combo)];
    for (int k = 0; k < c.Count; ++k) {
      const int cls = c.ClassNo(k);
      const int level = s.Classes[k].Level;
      AddKey(d.LevelKeys[cls], level,
             [&] { return cat.ClassName(cls) + " level " + Str(level) + ": " + Who(cat, s); });
    }
    AddKey(d.EffectiveKeys, s.Effective,
           [&] { return "effective level " + Str(s.Effective) + ": " + Who(cat, s); });
    if (const int turning = TurningLevel(s.Classes); turning != 0) {
      AddKey(d.TurningKeys, turning,
             [&] { return "turning level " + Str(turning) + ": " + Who(cat, s); });
    }
    auto& best = d.BestEffective[{s.Race, s.Combo}];
    best = std::max(best, s.Effective);
  }
}

// The range of every score after adjustments and limits, for every race and combination, and
// the keys of the ability tables that they give.
void Scores(TContext& ctx, const TCatalogue& cat, TDemands& d) {
  namespace limits = fields::score_limits;
  for (const auto& [rc, best] : d.BestEffective) {
    const auto [race, ci] = rc;
    const TComboLine& c = cat.Combos[static_cast<std::size_t>(ci)];
    const auto race_row = ctx.Lookup(kAbilityTbl, 111, race);
    if (!race_row) continue;
    // The row of each used pair (Count is 1 to 3; bounded by the array, GCC 12 at -O3 sees so
    // and gives no false warning of a write past its end).
    std::array<TRow, 3> class_rows{};
    const int pairs = std::min(c.Count, static_cast<int>(class_rows.size()));
    bool rows_ok = true;
    for (int k = 0; k < pairs; ++k) {
      const auto row = ctx.Lookup(kAbilityTbl, 112, c.ClassNo(k));
      if (row) class_rows[static_cast<std::size_t>(k)] = *row;
      rows_ok = rows_ok && row.has_value();
    }
    if (!rows_ok) continue;

    TRanges r;
    const int bonus = std::max(best - 1, 0);  // a point per effective level above the first
    for (int k = 1; k <= limits::kScores; ++k) {
      int lo = 3, hi = 18 + bonus;
      // Adjustments add up in 8 bits: where they can pass the limits of a signed byte the
      // score can wrap round to anything, and only the limits after it still hold.
      auto add = [&](const TRow& row) {
        const int adj = row.Int(limits::Adjustment(k));
        lo += adj;
        hi += adj;
        if (lo < -128 || hi > 127 || lo > 127 || hi < -128) {
          lo = -128;
          hi = 127;
        }
      };
      if (hi > 127) lo = -128, hi = 127;
      add(*race_row);
      for (int i = 0; i < pairs; ++i) add(class_rows[static_cast<std::size_t>(i)]);
      auto limit = [&](const TRow& row, int table, int line) {
        const int l = row.Int(limits::Minimum(k));
        const int h = row.Int(limits::Maximum(k));
        if (l < -128 || l > 127 || h < -128 || h > 127) {
          ctx.Warn(kAbilityTbl, line, table,
                   "the " + std::string(kScoreNames[static_cast<std::size_t>(k)]) + " limits " +
                       Str(l) + " and " + Str(h) +
                       " lie outside -128 to 127, where scores are kept; they wrap round");
          lo = -128;
          hi = 127;
          return;
        }
        lo = std::min(std::max(lo, l), h);
        hi = std::min(std::max(hi, l), h);
      };
      limit(*race_row, 111, race_row->LineIndex());
      for (int i = 0; i < pairs; ++i) {
        const TRow& row = class_rows[static_cast<std::size_t>(i)];
        limit(row, 112, row.LineIndex());
      }
      r.Lo[static_cast<std::size_t>(k)] = lo;
      r.Hi[static_cast<std::size_t>(k)] = hi;
    }

    // Cms: the roll, the race's adjustment and the charisma table's, never limited.
    int lo4 = 0, hi4 = 0;
    bool any = false;
    for (int chr = r.Lo[6]; chr <= r.Hi[6]; ++chr) {
      if (auto row = ctx.Lookup(kAbilityTbl, 106, chr)) {
        const int v = row->Int(fields::charisma::kComeliness);
        lo4 = any ? std::min(lo4, v) : v;
        hi4 = any ? std::max(hi4, v) : v;
        any = true;
      }
    }
    const int cms_adj = race_row->Int(fields::race::kComeliness);
    r.Lo[7] = 3 + cms_adj + lo4;
    r.Hi[7] = 18 + cms_adj + hi4;
    if (r.Lo[7] < -128 || r.Hi[7] > 127) {
      r.Lo[7] = -128;
      r.Hi[7] = 127;
    }
    d.Ranges[rc] = r;

    const std::string who = cat.WhoRaceCombo(race, ci);
    for (int k = 1; k <= 7; ++k) {
      // The ability table of score k is table 100 + k.
      TKeySet& keys = ctx.Keys(kAbilityTbl, 100 + k);
      for (int v = r.Lo[static_cast<std::size_t>(k)]; v <= r.Hi[static_cast<std::size_t>(k)]; ++v) {
        AddKey(keys, v, [&] {
          return (k == 7 ? std::string("Cms")
                         : std::string(kScoreNames[static_cast<std::size_t>(k)])) +
                 " " + Str(v) + " of " + who;
        });
      }
    }
    // Exceptional strength: 0 for everyone, 1 up to the race's highest for warriors of 18.
    TKeySet& percent = ctx.Keys(kAbilityTbl, 100);
    AddKey(percent, 0, [&] { return "no exceptional strength: " + who; });
    if (HasWarriorClass(c.Combination.Classes, c.Count) && r.Lo[1] <= 18 && r.Hi[1] >= 18) {
      const int cap = race_row->Int(fields::race::kStrengthPercentCap);
      const int top = std::min(cap, 100);
      if (top < 1) {
        AddKey(percent, LowSignedByte(cap), [&] { return "exceptional strength of " + who; });
      }
      for (int p = 1; p <= top; ++p) {
        AddKey(percent, p, [&] { return "exceptional strength " + Str(p) + " of " + who; });
      }
    }
  }
}

// The distinct class sets that some race may take.
void Parties(TContext& ctx, const TCatalogue& cat, TDemands& d) {
  std::set<std::tuple<int, int, int>> seen;
  for (const auto& c : cat.Combos) {
    if (!c.Usable || !c.Offered) continue;
    if (!seen.insert({c.ClassNo(0), c.ClassNo(1), c.ClassNo(2)}).second) continue;
    TParty p;
    p.Classes = c.Combination.Classes;
    p.Count = c.Count;
    p.Text = c.Text;
    p.AlignmentMask = 0x3FE;
    for (int k = 0; k < c.Count; ++k) {
      const int cls = c.ClassNo(k);
      const TClassInfo& info = cat.Infos[cls];
      p.AlignmentMask &= cat.Classes[cls].AlignmentMask;
      for (const int t : {info.PriestList, info.WizardList}) {
        if (IsCasterType(t)) p.CasterTypes |= 1 << t;
      }
      if (auto chances = ctx.Lookup(kGearTbl, 611, cls)) {
        for (int m = 1; m <= 8; ++m) {
          if (LowByte(chances->Int(fields::gear::ItemChance(m))) > 0) {
            p.Category[static_cast<std::size_t>(m)] = true;
          }
        }
      }
    }
    d.Parties.push_back(p);
  }
}

// The keys that do not depend on the levels, and those that the levels gave.
void FixedKeys(TContext& ctx, const TCatalogue& cat, const TDemands& d) {
  auto range = [&](TableFileId f, int table, int lo, int hi, const std::string& what) {
    TKeySet& keys = ctx.Keys(f, table);
    for (int k = lo; k <= hi; ++k) AddKey(keys, k, [&] { return what + " " + Str(k); });
  };
  range(kAbilityTbl, 111, 1, kRaceCount, "race");
  range(kAbilityTbl, 112, 1, kClassCount, "class");
  range(kAbilityTbl, 115, 1, kClassCount, "class");
  range(kAbilityTbl, 154, 1, kDevotionCount, "devotion");
  range(kAbilityTbl, 155, 1, kScienceCount, "science");
  range(kMultiClsTbl, 501, 1, kLevelPositions, "level position");
  range(kMultiClsTbl, 502, 1, kRaceCount, "race");
  range(kAbilityTbl, kRacesByTheBook, 1, kRaceCount, "race");
  range(kAbilityTbl, kMonkTable, 1, 17, "monk level");
  range(kAbilityTbl, kLevelLimitsByAbility, 1, kRaceCount, "race");
  range(kAbilityTbl, kThiefSkillsBook, 1, 1, "row");
  range(kSwordsTbl, 901, kFirstIntelligentRoll, kLastIntelligentRoll, "intelligence roll");
  range(kGearTbl, 603, 1, kWeaponKeys, "weapon draw");
  range(kGearTbl, 604, 1, kMissileKeys, "missile-weapon draw");
  range(kGearTbl, 611, 1, kClassCount, "class");
  ctx.Keys(kAbilityTbl, 116) = d.TurningKeys;
  ctx.Keys(kGearTbl, 601) = d.EffectiveKeys;

  // Armour values: between the lowest and highest of the classes, or 0.
  TKeySet& armour = ctx.Keys(kGearTbl, 602);
  AddKey(armour, 0, [] { return std::string("armour value 0 (no armour, or magic armour)"); });
  for (const auto& c : cat.Combos) {
    if (!c.Usable || !c.Offered) continue;
    TArmourLimits limits;
    try {
      limits = ArmourLimits(ctx.Set(), c.Combination.Classes);
    } catch (const TableDataError&) {
      continue;  // the class's row is missing: reported with table 112
    }
    const int lowest = limits.Lowest, highest = limits.Highest;
    // RollGearValues holds the armour within the limits, and makes 1 none.
    const int from = lowest <= highest ? lowest : highest;
    for (int v = from; v <= highest; ++v) {
      const int value = LowSignedByte(v) == 1 ? 0 : LowSignedByte(v);
      AddKey(armour, value, [&] { return "armour value " + Str(value) + " of a " + c.Text; });
    }
  }
}

}  // namespace

TDemands WorkOutDemands(TContext& ctx, const TCatalogue& cat) {
  TDemands d;
  Levels(ctx, cat, d);
  Scores(ctx, cat, d);
  NeedMemorisedSpells(ctx, cat, d);
  Parties(ctx, cat, d);
  FixedKeys(ctx, cat, d);
  return d;
}

}  // namespace vellicor::check
