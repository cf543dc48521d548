// NAMES.TBL: the list of names that the name line draws from, and the name lists by race and
// sex that a roll with a sex draws from (tables 510 and the lists it names; a set may lack them);
// with them, the appearance words that GEAR.TBL bars for a race or a sex.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <set>

#include "check/parts.h"
#include "check/texts.h"
#include "sheet/appearance.h"
#include "sheet/names.h"
#include "tableset/fields.h"

namespace vellicor::check {

namespace {

namespace lists = fields::name_lists;

// One list of names: its count and every name in it.
void CheckNameList(TContext& ctx, int table) {
  const TTableState* names = ctx.State(kNamesTbl, table);
  if (names == nullptr || names->Count < 0) return;
  if (names->Count == 0) {
    ctx.Error(kNamesTbl, names->Header, table,
              "the list holds no name: every character would be named \"[END]\"");
  }
  // The count is a signed 16-bit number (TTableSet::NameCount).
  constexpr int kMostNames = std::numeric_limits<std::int16_t>::max();
  if (names->Count > kMostNames) {
    const auto wrapped = static_cast<std::int16_t>(static_cast<std::uint16_t>(names->Count));
    ctx.Error(kNamesTbl, names->Header, table,
              "the list holds " + Str(names->Count) +
                  " names, but the program counts them in a "
                  "signed 16-bit number, which holds at most " +
                  Str(kMostNames) +
                  ": the count "
                  "wraps round to " +
                  Str(wrapped) +
                  (wrapped > 0    ? ", so only the first " + Str(wrapped) + " are ever drawn"
                   : wrapped == 0 ? ", so only the first is ever drawn"
                                  : ", so a draw past the " + Str(kMostNames) +
                                        "th name stops the character with an error") +
                  "; keep at most " + Str(kMostNames) + " names");
  }
  for (int i = 1; i <= names->Count; ++i) {
    const int line = names->Header + i;
    const std::string_view name = ctx.Line(kNamesTbl, line);
    if (name.empty()) {
      ctx.Warn(kNamesTbl, line, table,
               "an empty line in the list counts as a name and gives an empty name");
    } else if (name.find('\t') != std::string_view::npos) {
      ctx.Warn(kNamesTbl, line, table,
               "the name holds a TAB, which is written into the document as it is");
    }
    CheckDocumentText(ctx, kNamesTbl, line, table, name, "the name");
  }
}

// Table 510: a row for every race, each naming at least one people with both lists, bounds that
// rise and reach 100; and every list it names.
void CheckNameLists(TContext& ctx) {
  const TableFileId f = kNamesTbl;
  const int table = kNameListsTable;
  TKeySet& keys = ctx.Keys(f, table);
  for (int race = 1; race <= kRaceCount; ++race) {
    AddKey(keys, race, [race] { return "the names of race " + Str(race) + " by sex"; });
  }
  const auto meaning = [](int n) {
    const char* what[] = {"the d% bound", "the female list", "the male list"};
    return std::string(what[(n - 1) % 3]) + " of people " + Str((n - 1) / 3 + 1);
  };
  // The first people's fields are declared; the others may be left out, row by row, without
  // the pattern of the rows around (a race takes one people or several), and are checked below.
  CheckDeclaredTable(ctx, {f,
                           table,
                           TableAccess::kKeyed,
                           "the name lists of each race and sex",
                           {{lists::UpTo(0), lists::Male(0), FieldKind::kNumber, meaning}}});
  const TTableState* state = ctx.State(f, table);
  if (state == nullptr) return;
  std::set<int> named;
  for (const auto& [race, line] : state->KeyRow) {
    const TRow row = ctx.RowAt(f, line);
    int peoples = 0;
    int bound = 0;
    bool faulty = false;
    for (int k = 0; k < lists::kPeoples; ++k) {
      for (int n = lists::UpTo(k); k > 0 && n <= lists::Male(k); ++n) {
        CheckField(ctx, f, line, table, row.Field(n), n, FieldKind::kNumber);
      }
      const int female = row.Int(lists::Female(k));
      const int male = row.Int(lists::Male(k));
      if (female == 0 && male == 0) break;
      ++peoples;
      for (const int list : {female, male}) {
        if (list == 0) {
          ctx.Error(f, line, table,
                    "people " + Str(k + 1) + " of race " + Str(race) +
                        " has no list for one sex: give both a female and a male list");
        } else if (named.insert(list).second && ctx.HeaderOf(f, list) < 0) {
          ctx.Error(f, line, table,
                    "the list table " + Str(list) + " that race " + Str(race) +
                        " names is missing: --sex would stop on it");
        }
      }
      const int up_to = row.Int(lists::UpTo(k));
      if (up_to <= bound || up_to > 100) {
        faulty = true;
        ctx.Error(f, line, table,
                  "the d% bound " + Str(up_to) + " of people " + Str(k + 1) + " of race " +
                      Str(race) + " must be above " + Str(bound) + " and at most 100");
      }
      bound = up_to;
    }
    if (peoples == 0) {
      ctx.Error(f, line, table,
                "race " + Str(race) +
                    " names no people: fields 2 and 3 must give its lists of "
                    "female and male names");
    } else if (bound != 100 && !faulty) {
      ctx.Warn(f, line, table,
               "the last d% bound of race " + Str(race) + " is " + Str(bound) +
                   ", not 100: the rolls above it take its last people");
    }
  }
  for (const int list : named) {
    if (ctx.HeaderOf(f, list) < 0) continue;
    CheckDeclaredTable(ctx, {f, list, TableAccess::kCounted, "a list of names", {}});
    CheckNameList(ctx, list);
  }
}

// Field 2 of tables 701 to 704: whom a word is barred for, in its form, and never every word of
// a table for one race and sex (the roll would give up).
void CheckBarredWords(TContext& ctx) {
  const TableFileId f = kGearTbl;
  for (const int table : {701, 702, 703, 704}) {
    const TTableState* state = ctx.State(f, table);
    if (state == nullptr) continue;
    std::vector<TBarred> rows;
    for (const int line : state->Reached) {
      const std::string_view text = ctx.RowAt(f, line).Field(fields::gear::kBarred);
      const std::optional<TBarred> barred = ReadBarred(text);
      if (!barred) {
        ctx.Error(f, line, table,
                  "field 2 " + Quote(Shown(text)) +
                      " is not a list of whom the word is barred for (race numbers 1 to 18, "
                      "ranges such as 13-15, female, male, parted by commas without blanks): "
                      "the word is drawn for everyone");
        continue;
      }
      rows.push_back(*barred);
    }
    if (rows.empty()) continue;
    for (int race = 1; race <= kRaceCount; ++race) {
      for (const TSex sex : {TSex::kFemale, TSex::kMale}) {
        const bool any = std::any_of(rows.begin(), rows.end(), [&](const TBarred& b) {
          return !b.Bars(static_cast<std::uint8_t>(race), sex);
        });
        if (!any) {
          ctx.Error(f, state->Header, table,
                    "every word is barred for race " + Str(race) + ", " +
                        std::string(SexText(sex)) + ": a character with a sex stops on it");
        }
      }
    }
  }
}

}  // namespace

void CheckNames(TContext& ctx) {
  CheckNameList(ctx, 501);
  if (ctx.Present(kNamesTbl) && ctx.HeaderOf(kNamesTbl, kNameListsTable) >= 0) {
    CheckNameLists(ctx);
  }
  CheckBarredWords(ctx);
}

}  // namespace vellicor::check
