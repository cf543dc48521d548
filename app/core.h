// The desktop program's one way into the core: every call the shell makes into the rules
// engine and the document goes through these functions.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/errors.h"

namespace vellicor::app::core {

using vellicor::RunError;
using vellicor::TableDataError;

// The folder of the table files: the one given, else $VELLICOR_TABLES, else the working
// directory when ABILITY.TBL is there, else the installed data folder.
std::string FindTables(const std::string& given);
// Loads the eight table files in the order of start-up; raises RunError or TableDataError.
void LoadTables(const std::string& dir);
void FreeTables();
// The problems (not the warnings) the checker finds in the loaded folder, each as
// "FILE:LINE: table N: message".
std::vector<std::string> CheckTables(const std::string& dir);

// Seeds the random source from the time of day.
void SeedFromClock();
void SetSeed(std::uint32_t seed);
std::uint32_t Seed();

// The output document. Open ends an open document first; both raise RunError.
void OpenDocument(const std::string& path);
void CloseDocument();
bool DocumentOpen();
std::string DocumentName();
// Writes the trailer of an open document after an error, if it still can, without raising;
// true when a document was open and has been ended.
bool EndDocumentAfterError() noexcept;

// Where the lines for standard output ("Special Purpose!") go; nullptr for the process's
// standard output.
void SetNoticeHandler(std::function<void(std::string_view line)> handler);

}  // namespace vellicor::app::core
