// Intelligent swords: the alignment roll of table 902 ends for every owner, and the numbers of
// tables 903 and 904 are in range with a row that ends the rolls.
#include <tuple>

#include "check/parts.h"
#include "engine/numbers.h"
#include "rules/catalogue.h"
#include "swords/swords.h"
#include "tableset/fields.h"

namespace vellicor::check {

namespace {

// Maps A to Z by hand, so the result does not depend on the locale; other bytes pass unchanged.
std::string LowerCase(std::string_view s) {
  std::string t(s);
  for (auto& c : t) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return t;
}

// Goes over the reached rows of table 902 twice: first each alignment an owner may have needs a
// row that ends the roll, then the rows that permit some owner have their sword alignment checked.
void Alignments(TContext& ctx, const TDemands& d) {
  const TTableState* state = ctx.State(kSwordsTbl, 902);
  if (state == nullptr) return;
  namespace f = fields::sword;
  int owners = 0;
  // Bit a of AlignmentMask stands for alignment a, counted from 1: parties of alignments 1 and 9
  // together give 0x202.
  for (const auto& p : d.Parties) owners |= p.AlignmentMask;
  auto alignment_of = [&](const TRow& row) { return LowByte(row.Int(f::kAlignment)); };
  for (int a = 1; a <= kAlignmentCount; ++a) {
    if ((owners & (1 << a)) == 0) continue;
    bool permitted = false;
    for (const int line : state->Reached) {
      const TRow row = ctx.RowAt(kSwordsTbl, line);
      const int alignment = alignment_of(row);
      // Both halves must hold in the same row. A row that permits the owner but gives alignment 0
      // or 10 does not end the roll, so it cannot count.
      permitted = permitted || (SwordPermitsOwner(row, static_cast<std::uint8_t>(a)) &&
                                alignment >= 1 && alignment <= kAlignmentCount);
    }
    if (!permitted) {
      ctx.Error(kSwordsTbl, state->Header, 902,
                "no row permits an owner of alignment " + Str(a) + " (" +
                    LowerCase(AlignmentNames[static_cast<std::size_t>(a)]) +
                    ", exactly 1 in field " + Str(f::Owner(a)) + " and a sword alignment 1 to " +
                    Str(kAlignmentCount) + " in field " + Str(f::kAlignment) +
                    "): the alignment roll of such a sword would go on for ever");
    }
  }
  for (const int line : state->Reached) {
    const TRow row = ctx.RowAt(kSwordsTbl, line);
    bool permits = false;
    for (int a = 1; a <= kAlignmentCount; ++a) {
      permits = permits || SwordPermitsOwner(row, static_cast<std::uint8_t>(a));
    }
    // A row that permits no owner cannot end a roll whatever its alignment is, so a bad alignment
    // there is not reported.
    if (!permits) continue;
    const int alignment = alignment_of(row);
    if (alignment > kAlignmentCount) {
      ctx.Error(kSwordsTbl, line, 902,
                "field 2 gives the sword alignment " + Str(alignment) + ": alignments are 1 to 9");
    } else if (alignment == 0) {
      ctx.Warn(kSwordsTbl, line, 902,
               "field 2 gives the sword alignment 0, so the row is always rolled again; "
               "alignments are 1 to 9");
    }
  }
}

}  // namespace

void CheckSwords(TContext& ctx, const TDemands& d) {
  Alignments(ctx, d);
  // Table 903: 1 to 10 give an ability, 12 a power (both end a roll), 11 rolls twice more;
  // table 904: 1 to 14 give a power, 15 to 17 roll again.
  for (const auto& [table, highest, slots, ends_too, what, a_what] :
       {std::tuple<int, int, int, int, const char*, const char*>{
            903, kPrimaryGivesPower, kPrimarySlots, kPrimaryGivesPower, "primary ability",
            "a primary ability"},
        {904, kSpecialPurpose, kPowerSlots, 0, "extraordinary power", "an extraordinary power"}}) {
    const TTableState* state = ctx.State(kSwordsTbl, table);
    // Goes on to the next table rather than returning, so that table 904 is still checked when 903
    // has no state.
    if (state == nullptr) continue;
    bool ends = false;
    for (const int line : state->Reached) {
      const int n = ctx.RowAt(kSwordsTbl, line).Int(fields::sword::kNumber);
      if (n < 1 || n > highest) {
        ctx.Error(kSwordsTbl, line, table,
                  "field 1 gives the " + std::string(what) + " number " + Str(n) +
                      ": it must be 1 to " + Str(highest));
      }
      // In table 903 an 11 is in range yet leaves ends false, while 12 equals ends_too and sets
      // it. Testing ends_too against 0 keeps a 0 in table 904 from counting as a row that ends the
      // rolls.
      ends = ends || (n >= 1 && n <= slots) || (ends_too != 0 && n == ends_too);
    }
    // With no reached rows, ends is false merely because nothing was looked at, so that case draws
    // no message here.
    if (!state->Reached.empty() && !ends) {
      ctx.Error(kSwordsTbl, state->Header, table,
                "every row rolls again: with no row that gives " + std::string(a_what) + " (1 to " +
                    Str(slots) + ") the rolls for a sword never end");
    }
  }
}

}  // namespace vellicor::check
