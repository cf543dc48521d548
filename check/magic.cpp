// Magic items: the tables an item can roll on (the category tables and every table a field 12
// names), their fields, chains that loop, spell scrolls, and the item chances of GEAR.TBL table
// 611 that every row refuses. Permissions and codes are read with the rules' own functions.
#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "check/parts.h"
#include "check/texts.h"
#include "engine/numbers.h"
#include "items/magic.h"
#include "spells/spells.h"
#include "tableset/fields.h"

namespace vellicor::check {

namespace {

namespace f = fields::magic_item;

// Walks outward from the eight category tables with a worklist, checking the rows of each table it
// takes up and collecting the field 12 links and the lines of spell-scroll rows. Only when that
// walk is complete can the links be searched for cycles and the bit mask of parties be carried
// along them, row permission by row permission. Each scroll row is then judged for the parties
// that can get it, and the spell levels it can ask for are added to the shared demands. Findings
// go to the context as errors or warnings, and the walk carries on past them.
constexpr std::array<const char*, 9> kCategoryNames = {"",
                                                       "potions",
                                                       "scrolls",
                                                       "rings",
                                                       "rods, staves and wands",
                                                       "miscellaneous magic",
                                                       "armour and shields",
                                                       "swords",
                                                       "miscellaneous weapons"};

// The table of category m (1 to 8).
int CategoryTable(int m) { return 300 + m; }

// The name of an item row, or of a name prefix: a text the document writes.
TFieldDecl ItemName() {
  return {f::kName, f::kName, FieldKind::kText, [](int) { return std::string("the name"); }};
}

// Table -> (0-based line of a row, the table its field 12 leads on to).
using Edges = std::map<int, std::vector<std::pair<int, int>>>;

// The parties (bit i: party i) that may use an item row.
std::uint32_t PermitMask(const TCatalogue& cat, const TDemands& d, const TRow& row) {
  std::uint32_t mask = 0;
  // The bit is the party's index in d.Parties, so masks from different rows can be ANDed and ORed
  // as long as that list keeps its order. If parties 0 and 2 may use the row, the mask is 5.
  for (std::size_t i = 0; i < d.Parties.size(); ++i) {
    if (ClassesPermitItem(cat.Infos, d.Parties[i].Classes, row)) mask |= 1u << i;
  }
  return mask;
}

// The number and dice fields of a magic-item row.
void RowFields(TContext& ctx, const TCatalogue& cat, int line, int table) {
  const TRow row = ctx.RowAt(kMagicTbl, line);
  CheckField(ctx, kMagicTbl, line, table, row.Field(f::kNeverGiven), f::kNeverGiven,
             FieldKind::kNumber);
  // A set, because several classes may share a column, which is then checked once for the row.
  // Unknown classes are left out: their infos are default records and name no real column.
  std::set<int> columns;
  for (int c = 1; c <= kClassCount; ++c) {
    if (cat.Classes[c].Known) columns.insert(cat.Infos[c].MagicColumn);
  }
  for (const int col : columns) {
    // A column that collides with another field is reported with the class (CheckClasses).
    if (col > f::kNeverGiven && (col < f::kCode || col > f::kMagicalScrollLevels) &&
        col != f::kBaseArmourClass) {
      CheckField(ctx, kMagicTbl, line, table, row.Field(col), col, FieldKind::kNumber);
    }
  }
  for (const int n : {f::kXp, f::kGp}) {
    std::string_view v = row.Field(n);
    if (!v.empty() && v[0] == '*') v.remove_prefix(1);
    // The test for an empty field looks at the whole text, not at v. A lone "*" leaves v empty but
    // is still put to IsCleanNumber instead of being passed over as a field left blank.
    if (row.Field(n).empty() || IsCleanNumber(v)) continue;
    if (const auto goes_on = NumberThatGoesOn(v)) {
      ctx.Error(kMagicTbl, line, table,
                "field " + Str(n) + " " + Quote(Shown(row.Field(n))) + " " + *goes_on +
                    ", so it reads as 0; write the number alone (or * and the number)");
    } else {
      ctx.Warn(kMagicTbl, line, table,
               "field " + Str(n) + " " + Quote(Shown(row.Field(n))) +
                   " is not a clean number (or * and a number) and reads as 0");
    }
  }
  // The two scroll-level fields are read as dice only on a scroll row, and the armour-type check
  // further down is skipped for such a row.
  const bool scroll = ReadItemCode(row.Field(f::kCode)).What == TItemCode::kScroll;
  const std::vector<int> dice_fields =
      scroll ? std::vector<int>{f::kCharges, f::kOtherScrollLevels, f::kMagicalScrollLevels}
             : std::vector<int>{f::kCharges};
  for (const int n : dice_fields) {
    const std::string_view dice = row.Field(n);
    if (dice.empty()) continue;
    for (const auto& part : DiceOutcomes(dice).Unclean) {
      CheckDicePart(ctx, kMagicTbl, line, table, dice, " of field " + Str(n), part);
    }
  }
  CheckField(ctx, kMagicTbl, line, table, row.Field(f::kAcBonus), f::kAcBonus, FieldKind::kNumber);
  CheckField(ctx, kMagicTbl, line, table, row.Field(f::kBaseArmourClass), f::kBaseArmourClass,
             FieldKind::kNumber);
  if (!scroll) {
    CheckField(ctx, kMagicTbl, line, table, row.Field(f::kArmourType), f::kArmourType,
               FieldKind::kNumber);
  }
}

// Chains of field-12 tables that lead back to a table already on the chain.
void Loops(TContext& ctx, const Edges& edges) {
  // A table that is not in the map yet reads as 0 through operator[], which means not visited.
  std::map<int, int> colour;  // 1 on the chain, 2 done
  std::vector<int> chain;
  std::function<void(int)> visit = [&](int table) {
    colour[table] = 1;
    chain.push_back(table);
    // A table without an entry in the edges has no row that leads on, so the chain ends there.
    if (auto it = edges.find(table); it != edges.end()) {
      for (const auto& [line, next] : it->second) {
        if (colour[next] == 1) {
          std::string path;
          // The path starts at the repeated table, not at the category table. With the chain 301,
          // 320, 330 and a row of 330 that names 320, it reads "320 -> 330 -> " and the message
          // closes it with 320. A table that names itself gives "320 -> 320".
          for (auto p = std::find(chain.begin(), chain.end(), next); p != chain.end(); ++p) {
            path += Str(*p) + " -> ";
          }
          ctx.Error(kMagicTbl, line, table,
                    "field 12 leads back to table " + Str(next) +
                        ", which is already on the chain " + path + Str(next) +
                        ": an item could follow these rows for ever");
        } else if (colour[next] == 0) {
          visit(next);
        }
      }
    }
    chain.pop_back();
    // Colour 2 keeps a table that two chains share from being taken for a loop: it is off the
    // current chain, and its own links have already been followed, so each looping row is reported
    // once.
    colour[table] = 2;
  };
  for (int m = 1; m <= 8; ++m) {
    const int table = CategoryTable(m);
    // Starting from the category tables is enough, because the links were collected by a walk that
    // began at them. One that an earlier chain has already passed through is not visited again.
    if (colour[table] == 0 && ctx.State(kMagicTbl, table) != nullptr) visit(table);
  }
}

// A spell-scroll row: who can get it, the number of spells and the spell-level dice.
void Scroll(TContext& ctx, TDemands& d, const Edges& edges, int line, int table,
            std::uint32_t mask) {
  const TRow row = ctx.RowAt(kMagicTbl, line);
  std::string casters_none;
  int types = 0;
  for (std::size_t i = 0; i < d.Parties.size(); ++i) {
    // Only parties in the mask count. Their caster types are merged into one set of bits, which
    // later decides which level dice the row needs.
    if ((mask & (1u << i)) == 0) continue;
    if (d.Parties[i].CasterTypes == 0) {
      casters_none += (casters_none.empty() ? "" : ", ") + d.Parties[i].Text;
    }
    types |= d.Parties[i].CasterTypes;
  }
  if (!casters_none.empty()) {
    ctx.Error(kMagicTbl, line, table,
              "a spell-scroll row (field 12 \"**\") that characters who cast no spells can get: " +
                  casters_none + "; forbid their classes in their magic-item columns");
  }
  // No party can get the row, so its dice are never asked for and need no spell lists.
  if (mask == 0) return;
  // The number of spells is the row's charges, or those of the rows that lead to its table.
  std::vector<std::pair<int, std::string_view>> counts;  // (row, dice)
  if (!row.Field(f::kCharges).empty()) {
    counts.emplace_back(line, row.Field(f::kCharges));
  } else if (table < CategoryTable(1) || table > CategoryTable(8)) {
    for (const auto& [from, to_list] : edges) {
      for (const auto& [from_line, to] : to_list) {
        if (to == table) {
          counts.emplace_back(from_line, ctx.RowAt(kMagicTbl, from_line).Field(f::kCharges));
        }
      }
    }
  }
  // One leading row without charges is enough for the error, since an item can arrive by that row.
  // The counts that the other rows do give are still checked in the loop that follows.
  const bool unknown =
      counts.empty() ||
      std::any_of(counts.begin(), counts.end(), [](const auto& c) { return c.second.empty(); });
  if (unknown) {
    ctx.Error(kMagicTbl, line, table,
              "the spell-scroll row gives no number of spells: field 15 must give at least 1");
  }
  for (const auto& [count_line, spells] : counts) {
    if (spells.empty()) continue;
    const TDiceOutcomes n = DiceOutcomes(spells);
    bool zero = false;
    int most = 0;
    for (const int v : n.Values) {  // MakeSpellScroll takes the charges in 8 bits
      // The test is on the low byte, not on the rolled value: 256 counts as 0 spells and 257 as 1.
      zero = zero || LowByte(v) == 0;
      most = std::max<int>(most, LowByte(v));
    }
    // The line is named only when the count comes from another row. Lines are 0-based here, hence
    // the 1 added for the reader.
    const std::string where = count_line == line ? "" : " of line " + Str(count_line + 1);
    if (zero) {
      ctx.Error(kMagicTbl, line, table,
                "the number of spells " + Quote(spells) + " (field 15" + where + ") gives " +
                    n.Describe() +
                    ", and a scroll with 0 spells (counted in 8 bits) is refused; it must give "
                    "at least 1");
    }
    if (most > kMostSpellsOfALevel) {
      ctx.Warn(kMagicTbl, line, table,
               "the number of spells " + Quote(spells) + " (field 15" + where + ") can reach " +
                   Str(most) + ": more than " + Str(kMostSpellsOfALevel) + " spells of one level");
    }
  }
  // Bit t stands for caster type t, so parties with clerical and magical casters give bits 1 and 3
  // (mask 10), and only those two types are checked.
  for (int type = kClerical; type <= kIllusionist; ++type) {
    if ((types & (1 << type)) == 0) continue;
    // Magical scrolls have a level field of their own and the other three types share one, so a
    // fault in the shared field is reported once for each of those types that can get the row.
    const int field = type == kMagical ? f::kMagicalScrollLevels : f::kOtherScrollLevels;
    const std::string_view dice = row.Field(field);
    const std::string kind = kCasterNames[static_cast<std::size_t>(type)];
    if (dice.empty()) {
      ctx.Error(kMagicTbl, line, table,
                "field " + Str(field) + ", the spell-level dice of " + kind +
                    " scrolls, is empty: it must give levels 1 to 9");
      continue;
    }
    const TDiceOutcomes levels = DiceOutcomes(dice);
    if (levels.Min() < 1 || levels.Max() > 9) {
      ctx.Error(kMagicTbl, line, table,
                "the spell-level dice " + Quote(dice) + " of " + kind + " scrolls (field " +
                    Str(field) + ") give " + levels.Describe() + ": spell levels are 1 to 9");
    }
    // Every level the dice can give is recorded as a need. NeedSpells keeps the first origin for a
    // type and level, so a later row that asks for the same list does not change whom the message
    // names.
    for (const int v : levels.Values) {
      d.NeedSpells(type,
                   ScrollSpellLevel(static_cast<std::uint8_t>(type), static_cast<std::int16_t>(v)),
                   {kMagicTbl, line, table, "a " + kind + " scroll of table " + Str(table)});
    }
  }
}

// Which class sets can arrive at each row, and what that asks of the rows.
void Reach(TContext& ctx, const TCatalogue& cat, TDemands& d, const std::set<int>& item_tables,
           const Edges& edges, const std::vector<int>& scroll_rows) {
  std::map<int, std::uint32_t> arrive;
  std::vector<int> work;
  for (int m = 1; m <= 8; ++m) {
    // The starting mask of a category holds the parties that the category is rolled for. A missing
    // table or an empty mask starts nothing.
    std::uint32_t mask = 0;
    for (std::size_t i = 0; i < d.Parties.size(); ++i) {
      if (d.Parties[i].Category[static_cast<std::size_t>(m)]) mask |= 1u << i;
    }
    if (item_tables.count(CategoryTable(m)) != 0 && mask != 0) {
      arrive[CategoryTable(m)] = mask;
      work.push_back(CategoryTable(m));
    }
  }
  auto table_of = [&](int line) {
    int best = 0, best_header = -1;
    for (const int t : item_tables) {
      const int hdr = ctx.HeaderOf(kMagicTbl, t);
      if (hdr < line && hdr > best_header) best = t, best_header = hdr;
    }
    return best;
  };
  while (!work.empty()) {
    const int table = work.back();
    work.pop_back();
    auto it = edges.find(table);
    if (it == edges.end()) continue;
    for (const auto& [line, next] : it->second) {
      // A party gets through only if it can arrive at this table and may use this row, so the mask
      // can only narrow along a chain. Several rows or tables leading to the same next table add
      // their masks together.
      const std::uint32_t mask = arrive[table] & PermitMask(cat, d, ctx.RowAt(kMagicTbl, line));
      // The next table is queued again only when it gains a party. Bits are added and never
      // removed, so the loop ends even when the tables form a cycle. If 1 has arrived and the mask
      // is 3, party 1 is new and the table is worked through again.
      if ((arrive[next] | mask) != arrive[next]) {
        arrive[next] |= mask;
        work.push_back(next);
      }
    }
  }

  // This has to wait until the masks have stopped growing, or a party that arrives by a later
  // chain would be missed. The scroll row's own permissions are applied last.
  for (const int line : scroll_rows) {
    const int table = table_of(line);
    Scroll(ctx, d, edges, line, table,
           arrive[table] & PermitMask(cat, d, ctx.RowAt(kMagicTbl, line)));
  }

  // Item chances that every row of the category refuses.
  const TTableState* chances = ctx.State(kGearTbl, 611);
  if (chances == nullptr) return;
  // Classes that are in no party are passed over below, because no character could ever use their
  // chances.
  std::set<int> in_party;
  for (const auto& p : d.Parties) {
    for (int k = 0; k < p.Count; ++k) in_party.insert(p.Classes[k].ClassNo);
  }
  for (const auto& [cls, line] : chances->KeyRow) {
    // The range test comes first because cls is a key from the file and is used as an index right
    // after it.
    if (cls < 1 || cls > kClassCount || !cat.Classes[cls].Known || in_party.count(cls) == 0) {
      continue;
    }
    const TRow row = ctx.RowAt(kGearTbl, line);
    for (int m = 1; m <= 8; ++m) {
      // The chance is taken in 8 bits, so a field of 256 counts as no chance at all.
      const int chance = LowByte(row.Int(fields::gear::ItemChance(m)));
      const TTableState* category = ctx.State(kMagicTbl, CategoryTable(m));
      if (chance == 0 || category == nullptr) continue;
      bool any = false;
      // Only the rows of the category table itself are tried, and for the single class, not for a
      // party. One row that can be given and that the class may use is enough.
      for (const int r : category->Reached) {
        const TRow item = ctx.RowAt(kMagicTbl, r);
        any = any || (!NeverGiven(item) && ClassPermitsItem(cat.Infos[cls], item));
      }
      if (!any) {
        ctx.Warn(kGearTbl, line, 611,
                 cat.ClassLabel(cls) + " has a chance of " + Str(chance) + " for category " +
                     Str(m) + " (" + kCategoryNames[static_cast<std::size_t>(m)] +
                     "), but every row of MAGIC.TBL table " + Str(CategoryTable(m)) +
                     " refuses it: the chance is wasted");
      }
    }
  }
}

}  // namespace

void CheckMagicItems(TContext& ctx, const TCatalogue& cat, TDemands& d) {
  if (!ctx.Present(kMagicTbl)) return;
  // item_tables is also the record of what the walk has queued. Prefix tables are kept apart,
  // since they supply only names and their rows are not followed.
  std::set<int> item_tables, prefix_tables;
  Edges edges;
  std::vector<int> work;
  for (int m = 1; m <= 8; ++m) {
    // A missing category table is reported without a line and is not queued, but the other
    // categories are still walked.
    if (ctx.HeaderOf(kMagicTbl, CategoryTable(m)) < 0) {
      ctx.Error(kMagicTbl, -1, CategoryTable(m),
                "the table is missing (magic items of category " + Str(m) + ", " +
                    kCategoryNames[static_cast<std::size_t>(m)] + ")");
      continue;
    }
    item_tables.insert(CategoryTable(m));
    work.push_back(CategoryTable(m));
  }
  std::vector<int> scroll_rows;
  while (!work.empty()) {
    const int table = work.back();
    work.pop_back();
    CheckDeclaredTable(ctx, {kMagicTbl, table, TableAccess::kRolled, "magic items", {ItemName()}});
    const TTableState* state = ctx.State(kMagicTbl, table);
    if (state == nullptr) continue;
    for (const int line : state->Reached) {
      RowFields(ctx, cat, line, table);
      const TRow row = ctx.RowAt(kMagicTbl, line);
      // The fields of a row that is never given are checked all the same, but its field 12 is not
      // followed, so a table that only such rows name is reported at the end as never rolled.
      if (NeverGiven(row)) continue;
      const std::string_view field = row.Field(f::kCode);
      const TItemCode code = ReadItemCode(field);
      if (code.What == TItemCode::kEnd || code.What == TItemCode::kMark) continue;
      if (code.What == TItemCode::kScroll) {
        // Kept for later, because who can get the scroll and how many spells it has depend on
        // links that may not have been collected yet.
        scroll_rows.push_back(line);
        continue;
      }
      if (code.What == TItemCode::kPrefix) {
        if (ctx.HeaderOf(kMagicTbl, code.Table) < 0) {
          ctx.Error(kMagicTbl, line, table,
                    "field 12 " + Quote(field) + " names the prefix table " + Str(code.Table) +
                        ", which MAGIC.TBL does not have");
        } else if (prefix_tables.insert(code.Table).second) {
          CheckDeclaredTable(
              ctx, {kMagicTbl, code.Table, TableAccess::kRolled, "name prefixes", {ItemName()}});
        }
        continue;
      }
      if (!IsCleanNumber(field)) {
        ctx.Warn(kMagicTbl, line, table,
                 "field 12 " + Quote(field) +
                     " is neither a table number nor a code (**, ***, N*): it ends the item");
        continue;
      }
      const int next = code.Table;
      if (next == 0) continue;
      // Tables that do not exist are turned away before the link is stored, so Loops and Reach
      // meet only links to tables that have a header.
      if (ctx.HeaderOf(kMagicTbl, next) < 0) {
        ctx.Error(kMagicTbl, line, table,
                  "field 12 names table " + Str(next) + ", which MAGIC.TBL does not have");
        continue;
      }
      // The link is stored even when the next table has been seen before. Without that, Loops
      // would miss the row that closes a cycle and Reach would miss a second way in.
      edges[table].push_back({line, next});
      // Each table is queued once, which is what ends the walk when tables lead back to each
      // other.
      if (item_tables.insert(next).second) work.push_back(next);
    }
  }
  Loops(ctx, edges);
  Reach(ctx, cat, d, item_tables, edges, scroll_rows);

  // Tables nothing rolls on.
  for (const auto table : ctx.File(kMagicTbl).TableNumbers()) {
    // Table 0 is left out because header lines that read as 0 are the business of CheckHeaders.
    if (item_tables.count(table) != 0 || prefix_tables.count(table) != 0 || table == 0) continue;
    ctx.Warn(kMagicTbl, ctx.HeaderOf(kMagicTbl, table), table,
             "the table is never rolled: it is not a category table (301 to 308) and no row that "
             "can come up names it in field 12");
  }
}

}  // namespace vellicor::check
