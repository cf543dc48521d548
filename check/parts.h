// The parts of the checker, one file each, in the order the check runs them (checker.cpp).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "check/context.h"
#include "check/model.h"
#include "tableset/tableset.h"

namespace vellicor::check {

// ---- the declaration of a table the rules read (structure.cpp)

// How the rules read a table.
enum class TableAccess { kKeyed, kRolled, kCounted };
// What a field holds: a number, a "yes" flag (exactly 1), or a text that the document writes.
enum class FieldKind { kNumber, kFlag, kText };

// Fields First to Last of every row hold one kind of value; Meaning(n) says what field n holds,
// e.g. "the movement rate". A field that reads soundly as empty (a count, a bonus or a chance of
// 0, no turning) may be left out at the end of a row: a field the rules read beyond a row's end
// reads as empty.
struct TFieldDecl {
  int First;
  int Last;
  FieldKind Kind;
  std::function<std::string(int)> Meaning;
  bool MayBeLeftOut = false;
};

// A table the rules read: where, how, what it holds (for messages) and every field the rules
// read. The keys a keyed table is asked for are worked out from the data (demands.cpp).
struct TTableDecl {
  TableFileId File;
  int Table;
  TableAccess Access;
  std::string What;
  std::vector<TFieldDecl> Fields;
  // Read by book rules alone: a set without it is sound for the classic rules, and its absence
  // is a warning.
  bool BookRulesOnly = false;

  // The fields of a full row: up to the last one the rules read.
  [[nodiscard]] int FieldCount() const;
  // The fields a row must have at least: up to the last one the rules read that may not be left
  // out (0 when every field may be).
  [[nodiscard]] int FewestFields() const;
  // What field n holds, or "" when the rules do not read it.
  [[nodiscard]] std::string MeaningOf(int n) const;
};

// Checks a declared table: that it is there, that its keys or rolls reach rows or its list ends,
// and the fields of the rows reached.
void CheckDeclaredTable(TContext& ctx, const TTableDecl& decl);
// Checks field n of a row (or of a line of table 503), whose text is `value`.
void CheckField(TContext& ctx, TableFileId f, int line, int table, std::string_view value, int n,
                FieldKind kind);
// A part of a dice expression that is not a clean number (`where` says which field holds the
// dice, e.g. " of field 15"): a problem when it starts as a number and goes on.
void CheckDicePart(TContext& ctx, TableFileId f, int line, int table, std::string_view dice,
                   const std::string& where, const std::string& part);
// A row (or a line of table 503) with fewer fields than `need`, the fields that `meaning` names:
// reported, and true. `others` says whose count `need` is: the rows of the table (a full row), or
// the rows around it.
bool CheckFieldCount(TContext& ctx, TableFileId f, int line, int table, int have, int need,
                     const std::function<std::string(int)>& meaning,
                     const std::string& others = "the rows of the table");

// ---- files and lines (lines.cpp)

// Reads the eight files of a folder into the set: a file that is missing or cannot be read is
// a problem of that file; what only the bytes show (line ends, lines over 127 characters, a
// byte 26 before the end) is checked as each one is read.
void ReadFolder(TContext& ctx, TTableSet& set, const std::string& dir);
// For a set that was loaded elsewhere: its loaded files are present, and their lines are
// checked for the line ends that the bytes would show.
void CheckLoadedLines(TContext& ctx);
// Header lines that read as table 0, and second headers of one number.
void CheckHeaders(TContext& ctx);

// ---- the catalogue (catalogue.cpp)

TCatalogue ReadCatalogue(TContext& ctx);
// Table 115: alignments, magic-item columns, levels.
void CheckClasses(TContext& ctx, const TCatalogue& cat);
// Table 503: 27 lines in the layout the level rule and the dialog read.
void CheckCombinations(TContext& ctx, const TCatalogue& cat);
// Table 502: level limits that wrap round.
void CheckRaceLimits(TContext& ctx, const TCatalogue& cat);

// ---- what the rules can ask for (demands.cpp), and its tables' structure (declarations.cpp)

TDemands WorkOutDemands(TContext& ctx, const TCatalogue& cat);
void CheckStructure(TContext& ctx, const TCatalogue& cat, TDemands& demands);

// ---- the kinds of data

// Memorised spells: the lists they draw on (spells.cpp, part of the demands).
void NeedMemorisedSpells(TContext& ctx, const TCatalogue& cat, TDemands& demands);
// Every spell list that spells and scrolls pick from has spells (spells.cpp).
void CheckSpellLists(TContext& ctx, const TDemands& demands);
// Table 116 (turning) and tables 153 to 155 (psionics) (abilities.cpp).
void CheckTurning(TContext& ctx);
void CheckPsionics(TContext& ctx);
// Tables 603 and 604 (equipment.cpp).
void CheckWeapons(TContext& ctx, const TCatalogue& cat);
// MAGIC.TBL, and the item chances of GEAR.TBL table 611 (magic.cpp).
void CheckMagicItems(TContext& ctx, const TCatalogue& cat, TDemands& demands);
// SWORDS.TBL (swords.cpp).
void CheckSwords(TContext& ctx, const TDemands& demands);
// NAMES.TBL (names.cpp).
void CheckNames(TContext& ctx);

}  // namespace vellicor::check
