/*
 * Wraps the rules engine and the document layer for the desktop program. Most functions only pass
 * a call on; Generate joins the two sides by rolling a record, adding it to the document and
 * returning its styled text.
 */
#include "app/core.h"

#include <cstdlib>
#include <filesystem>
#include <utility>

#include "engine/dice.h"
#include "record/render.h"
#include "rules/bookrules.h"
#include "rules/levels.h"
#include "sheet/generator.h"
#include "sheet/loadtables.h"

namespace vellicor::app::core {

std::string FindTables(const std::string& given, const std::string& installed_here) {
  return FindTablesDir(given, installed_here);
}

void SeedFromClock() { Randomize(); }
void SetSeed(std::uint32_t seed) { SetRandomSeed(seed); }

// Turns the checker's exception into its message; an empty string means the check passed.
std::string BookRulesRefusal(const TTableSet& set) {
  try {
    CheckBookTables(set);
  } catch (const TableDataError& e) {
    return e.what();
  }
  return {};
}
std::uint32_t Seed() { return RandSeed; }

std::string LevelsLabel(const TClassLevels& classes) { return vellicor::LevelsText(classes).str(); }

vellicor::TSessionOptions DocumentOptions(TNoticeHandler notices) {
  vellicor::TSessionOptions options;
  options.Format = vellicor::TDocumentFormat::kRtf;
  options.Writing = vellicor::TFileWriting::kInPlace;
  options.FlushEachCharacter = true;
  options.WholeEachCharacter = true;
  options.KeepRecords = true;
  // A user reads the notice in a window of its own, away from the character: it names both.
  options.LabelNotices = true;
  options.Notices = std::move(notices);
  return options;
}

TStyledBlock Generate(TDocumentSession& document, const TTableSet& set, std::uint8_t race,
                      const TClassLevels& classes, int line, int position,
                      const TRollOptions& options) {
  // Read before the roll, which draws on the random source: this is the seed that repeats the
  // character.
  const std::uint32_t seed = Seed();
  TCharacterRecord record;
  // A copy, so that this document's cache is not left in the caller's options.
  TRollOptions roll = options;
  roll.Cache = &document.ChoiceFigures();
  try {
    record = RollCharacter(set, race, classes, roll);
  } catch (const TableDataError&) {
    // The document is told of the loss, then the error goes on to the caller, which shows the
    // message.
    document.LostCharacter();
    throw;
  }
  // Set before Add, so that the document receives the record complete with its choices.
  record.Choices = {race, line, position};
  document.Add(record, seed);
  return StyledBlock(record);
}

}  // namespace vellicor::app::core
