/*
 * Runs the checks over one shared context and turns their findings into a result and into text. A
 * loaded set and a folder differ only in how the context is prepared; both then go through the
 * same sequence. The catalogue is read first, the demands are worked out from it, and the later
 * checks use both.
 */
#include "check/checker.h"

#include <algorithm>

#include "check/context.h"
#include "check/parts.h"
#include "check/texts.h"

namespace vellicor {

namespace {

// The checks of a set whose files are read: the order matters only for problems of one line,
// which come out in the order found.
TCheckResult RunChecks(check::TContext& ctx) {
  using namespace check;
  CheckHeaders(ctx);
  const TCatalogue cat = ReadCatalogue(ctx);
  // Not const, since the check of the magic items still adds to the demands after the structure
  // has been checked.
  TDemands demands = WorkOutDemands(ctx, cat);
  CheckStructure(ctx, cat, demands);
  CheckClasses(ctx, cat);
  CheckCombinations(ctx, cat);
  // This check, like those of turning and psionics, reads states already recorded in the context
  // and skips a table that has none, so it must come after the steps that record them.
  CheckRaceLimits(ctx, cat);
  CheckTurning(ctx);
  CheckPsionics(ctx);
  CheckWeapons(ctx, cat);
  CheckMagicItems(ctx, cat, demands);
  CheckSpellLists(ctx, demands);  // after the magic items, which add the lists scrolls pick from
  CheckSwords(ctx, demands);
  CheckNames(ctx);
  ReportNonAscii(ctx);
  return ctx.Result();
}

}  // namespace

int TCheckResult::ErrorCount() const {
  return static_cast<int>(std::count_if(Problems.begin(), Problems.end(),
                                        [](const TCheckProblem& p) { return !p.Warning; }));
}

int TCheckResult::WarningCount() const { return static_cast<int>(Problems.size()) - ErrorCount(); }

bool TCheckResult::Sound(bool strict) const {
  return ErrorCount() == 0 && (!strict || WarningCount() == 0);
}

TCheckResult CheckTables(const TTableSet& set) {
  check::TContext ctx(set);
  check::CheckLoadedLines(ctx);
  return RunChecks(ctx);
}

// The context is built on the set while that is still empty; ReadFolder then fills the set before
// any check runs.
TCheckResult CheckTableFiles(const std::string& dir) {
  TTableSet set;
  check::TContext ctx(set);
  check::ReadFolder(ctx, set, dir);
  return RunChecks(ctx);
}

std::string FormatProblem(const TCheckProblem& p) {
  std::string s = p.File;
  // For a folded run this is its first line; the range stands in the message.
  if (p.Line > 0) s.append(":").append(std::to_string(p.Line));
  s += ": ";
  if (p.Table != 0) s += "table " + std::to_string(p.Table) + ": ";
  if (p.Warning) s += "warning: ";
  return s + p.Message;
}

std::string CheckSummary(const TCheckResult& r) {
  auto plural = [](int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
  };
  std::string s = plural(r.FilesRead, "file", "files") + ", " +
                  plural(r.TablesChecked, "table", "tables") + " checked";
  if (r.FilesWithoutTables > 0) {
    s += " (the tables of " + plural(r.FilesWithoutTables, "file", "files") + " cannot be found)";
  }
  return s + ": " + plural(r.ErrorCount(), "problem", "problems") + ", " +
         plural(r.WarningCount(), "warning", "warnings") + ".";
}

}  // namespace vellicor
