// The desktop program's one way into the core: the shell includes no other header of the rules
// engine, the table set or the document layer, so that what it uses of them is seen here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "choices/choices.h"
#include "document/document.h"
#include "engine/errors.h"
#include "tableset/tableset.h"

namespace vellicor::app::core {

using vellicor::CombinationsFor;
using vellicor::LevelsFor;
using vellicor::Races;
using vellicor::RunError;
using vellicor::TableDataError;
using vellicor::TClassLevels;
using vellicor::TCombination;
using vellicor::TNoticeHandler;
using vellicor::TTableSet;

// The folder of the table files: the one given, else $VELLICOR_TABLES, else the working
// directory when ABILITY.TBL is there, else the installed data folder; when that has no
// ABILITY.TBL and none of the others is given, the folder `installed_here` (the data folder as
// installed beside the program) if it has one.
std::string FindTables(const std::string& given, const std::string& installed_here);
// Loads the eight table files in the order of start-up; raises RunError or TableDataError.
TTableSet LoadTables(const std::string& dir);
// The problems (not the warnings) the checker finds in the tables as they were loaded, each as
// "FILE:LINE: table N: message".
std::vector<std::string> CheckTables(const TTableSet& tables);

// Seeds the random source from the time of day.
void SeedFromClock();
void SetSeed(std::uint32_t seed);
std::uint32_t Seed();

// The levels of the chosen classes joined by "/", as the level label shows them.
std::string LevelsText(const TClassLevels& classes);

// A stretch of a character's block as plain text (the core's rendering: one line a paragraph),
// in the style the document writes it in.
struct TStyledText {
  std::string Text;
  bool Bold = false;
  bool Italic = false;
};
using TStyledBlock = std::vector<TStyledText>;

// The plain text of RTF written by the character writers, cut where they switch the style.
TStyledBlock StyledPlainText(std::string_view rtf);

// The program's output document: an RTF file that File > New starts and File > Close ends,
// with the characters generated into it. Its notices ("Special Purpose!") go to the handler.
class TDocumentFile {
 public:
  explicit TDocumentFile(TNoticeHandler notices);

  // Ends an open document first, then creates the file (emptied if it exists) with the header.
  // Raises RunError; nothing is open then.
  void Open(const std::string& path);
  // Writes the trailer and closes the file; nothing when no document is open. Raises RunError.
  void Close();
  // Close() on the way out of an error, where it still can; true when a document was open.
  bool EndAfterError() noexcept;
  [[nodiscard]] bool IsOpen() const { return document_.IsOpen(); }
  [[nodiscard]] const std::string& Name() const { return document_.Name(); }

  // Rolls one character and writes its block into the document, which hands it to the file at
  // once; returns the block as styled plain text for the view (the character's name is the
  // bold stretch). A table-data error (TableDataError) leaves nothing of the character in the
  // document; a write error is a RunError.
  TStyledBlock Generate(const TTableSet& set, std::uint8_t race, const TClassLevels& classes);

 private:
  TOutputDocument document_;
};

}  // namespace vellicor::app::core
