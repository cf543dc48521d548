// The desktop program's one way into the core: the shell includes no other header of the rules
// engine, the table set or the document layer, so that what it uses of them is seen here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "choices/choices.h"
#include "document/document.h"
#include "engine/errors.h"
#include "record/record.h"
#include "record/render.h"
#include "sheet/loadtables.h"
#include "tableset/tableset.h"

namespace vellicor::app::core {

using vellicor::CombinationsFor;
using vellicor::LevelsFor;
using vellicor::LoadTableSet;
using vellicor::OpenStandardDescriptors;
using vellicor::Races;
using vellicor::RunError;
using vellicor::RunErrorCodeFromErrno;
using vellicor::RunErrorText;
using vellicor::TableDataError;
using vellicor::TCharacterRecord;
using vellicor::TClassLevels;
using vellicor::TCombination;
using vellicor::TNoticeHandler;
using vellicor::TTableSet;

// The folder of the table files, found as vellicor-cli finds it (FindTablesDir), with
// `installed_here` the data folder as installed beside the program.
std::string FindTables(const std::string& given, const std::string& installed_here);
// The problems (not the warnings) the checker finds in the tables as they were loaded, each as
// "FILE:LINE: table N: message".
std::vector<std::string> TableProblems(const TTableSet& tables);

// Seeds the random source from the time of day.
void SeedFromClock();
void SetSeed(std::uint32_t seed);
std::uint32_t Seed();

// The levels of the chosen classes joined by "/", as the level label shows them.
std::string LevelsLabel(const TClassLevels& classes);

// A stretch of a character's block as plain text (the core's rendering: one line a paragraph),
// in the style the document writes it in.
using TStyledText = vellicor::TStyledRun;
using vellicor::TStyledBlock;

// The forms File > Export writes the characters of a document in.
enum class TExportFormat { kJson, kMarkdown };

// The program's output document: an RTF file that File > New starts and File > Close ends,
// with the characters generated into it. Its notices ("Special Purpose!") go to the handler.
// Beside the file it keeps the characters as data, for File > Export.
class TDocumentFile {
 public:
  explicit TDocumentFile(TNoticeHandler notices);

  // Ends an open document first, then creates the file (emptied if it exists) with the header.
  // Raises RunError; nothing is open then.
  void Open(const std::string& path);
  // Writes the trailer and closes the file; nothing when no document is open. Raises RunError;
  // nothing is open then, and the document lacks its end (Unended).
  void Close();
  // Close() on the way out of an error, where it still can: after a failed write the document
  // is cut back to its last whole character first. True when a document was open and has been
  // ended whole; it then holds Characters() characters.
  bool EndAfterError() noexcept;
  [[nodiscard]] bool IsOpen() const { return document_.IsOpen(); }
  [[nodiscard]] const std::string& Name() const { return document_.Name(); }
  // The whole characters written since the header.
  [[nodiscard]] std::uint64_t Characters() const { return document_.Characters(); }
  // True when the last Close failed, so that the file lacks the document's end.
  [[nodiscard]] bool Unended() const { return unended_; }

  // Rolls one character and writes its block into the document, which hands it to the file at
  // once; returns the block as styled plain text for the view (the character's name is the
  // bold stretch). The character's record is kept with the choices it was rolled from: the
  // race, the line of MULTICLS.TBL table 503 and the level position (0: not known). A
  // table-data error (TableDataError) leaves nothing of the character in the document or the
  // records; a write error is a RunError.
  TStyledBlock Generate(const TTableSet& set, std::uint8_t race, const TClassLevels& classes,
                        int line = 0, int position = 0);

  // The characters written into the document since it was opened, in order; they stay after
  // Close, until the next Open.
  [[nodiscard]] const std::vector<TCharacterRecord>& Records() const { return records_; }
  // The random source's state before the first of them: vellicor-cli generate --seed with it
  // and the same choices rolls them again. None while there are none, or when a character
  // failed between them and so drew what no record shows.
  [[nodiscard]] std::optional<std::uint32_t> RecordsSeed() const { return seed_; }

  // Writes the records, with the seed, into a file. A regular file (or one that does not exist
  // yet) takes the new text only once it is whole, so that a failure leaves it as it was;
  // other files (a device, a pipe) are written directly. Raises RunError naming the file.
  void Export(const std::string& path, TExportFormat format) const;

 private:
  TOutputDocument document_;
  std::vector<TCharacterRecord> records_;
  std::optional<std::uint32_t> seed_;
  bool failed_since_record_ = false;  // a character failed after the last record
  bool unended_ = false;
};

}  // namespace vellicor::app::core
