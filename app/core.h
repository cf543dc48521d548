// The desktop program's one way into the core: the shell includes no other header of the rules
// engine, the table set or the document layer, so that what it uses of them is seen here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "choices/choices.h"
#include "engine/errors.h"
#include "front/frontrules.h"
#include "front/session.h"
#include "record/record.h"
#include "record/render.h"
#include "rules/catalogue.h"
#include "sheet/generator.h"
#include "sheet/loadtables.h"
#include "sheet/names.h"
#include "tableset/tableset.h"

namespace vellicor::app::core {

using vellicor::AlignmentArgument;
using vellicor::AlignmentNames;
using vellicor::AlignmentsText;
using vellicor::AllowedAlignments;
using vellicor::CombinationsFor;
using vellicor::DocumentGoneError;
using vellicor::kAnyAlignment;
using vellicor::LevelsFor;
using vellicor::LoadTableSet;
using vellicor::MixProblem;
using vellicor::NameListsMissingText;  // why the tables cannot give names by sex, or ""
using vellicor::OpenStandardDescriptors;
using vellicor::Races;
using vellicor::RunError;
using vellicor::RunErrorCodeFromErrno;
using vellicor::RunErrorText;
using vellicor::SeedText;
using vellicor::TableDataError;
using vellicor::TAlignments;
using vellicor::TMixChoices;
using vellicor::TMixEntry;
using vellicor::TWeighted;
// The problems (not the warnings) the checker finds in the tables as they were loaded, as
// vellicor-cli finds them before it generates.
using vellicor::TableProblems;
using vellicor::TCharacterRecord;
using vellicor::TClassLevels;
using vellicor::TCombination;
using vellicor::TDocumentLeft;
using vellicor::TDocumentSession;
using vellicor::TFailureEnd;
using vellicor::TNoticeHandler;
using vellicor::TRollOptions;
using vellicor::TSexChoice;
using vellicor::TTableSet;

// The folder of the table files, found as vellicor-cli finds it (FindTablesDir), with
// `installed_here` the data folder as installed beside the program.
std::string FindTables(const std::string& given, const std::string& installed_here);

// Seeds the random source from the time of day.
void SeedFromClock();
void SetSeed(std::uint32_t seed);
std::uint32_t Seed();

using vellicor::TRules;
// Why book rules cannot run on the tables (what they lack), or empty when they can.
std::string BookRulesRefusal(const TTableSet& set);

// The levels of the chosen classes joined by "/", as the level label shows them.
std::string LevelsLabel(const TClassLevels& classes);

// A stretch of a character's block as plain text (the core's rendering: one line a paragraph),
// in the style the document writes it in.
using TStyledText = vellicor::TStyledRun;
using vellicor::TStyledBlock;

// The forms File > Export writes the characters of a document in.
using TExportFormat = vellicor::TRecordFormat;

// The program's output document: an RTF file that File > New starts (written in place, emptied
// if it exists) and File > Close ends, each character handed to the file at once. The file is
// a whole document after each character, so that a program killed with it open leaves it
// readable; a file deleted while it is open is noticed (DocumentGoneError). Its notices
// ("Special Purpose! (NAME: SWORD)") go to the handler. Beside the file it keeps the characters
// as data, for File > Export.
vellicor::TSessionOptions DocumentOptions(TNoticeHandler notices);

// Rolls one character and writes its block into the document; returns the block as styled
// plain text for the view (the character's name is the bold stretch). The character's record is
// kept with the choices it was rolled from: the race, the line of MULTICLS.TBL table 503 and
// the level position (0: not known), and rolled as the options ask (Options > Sex, Options >
// Alignment). A table-data error (TableDataError) leaves nothing of the character in the
// document or the records; a write error is a RunError. A choice of alignments is the front's
// to check first against the classes.
TStyledBlock Generate(TDocumentSession& document, const TTableSet& set, std::uint8_t race,
                      const TClassLevels& classes, int line = 0, int position = 0,
                      const TRollOptions& options = {});

}  // namespace vellicor::app::core
