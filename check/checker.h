// The checker of the eight table files.
//
// The rules trust their table data: a table that is missing, a key that no row covers, a roll
// the last row does not reach, a class with no allowed alignment or no weapon it may use would
// stop a character half-way or make a draw go on for ever. The checker works out from a set's
// data every key, roll and line the rules can ask for, with the rules' own functions, and
// reports every place where the data fall short, each with the file, the line and the table
// concerned. The command-line tool runs it as `vellicor-cli check`; the desktop program runs it
// on the tables it has loaded and refuses to start with the list of problems.
#pragma once

#include <string>
#include <vector>

#include "tableset/tableset.h"

namespace vellicor {

struct TCheckProblem {
  std::string File;      // the table file, e.g. "GEAR.TBL"
  int Line = 0;          // 1-based line of the file; 0 when no single line is concerned
  int Table = 0;         // the table concerned; 0 when the problem is the file's as a whole
  std::string Message;   // what is wrong and what was expected, starting in lower case
  bool Warning = false;  // sound but suspicious data: never stops a character
  // The last line of a run of rows with the same finding, reported once; Line when there is
  // one line (or 0).
  int LastLine = 0;
};

struct TCheckResult {
  // Errors and warnings together, file by file in the order of start-up, in line order.
  std::vector<TCheckProblem> Problems;
  int FilesRead = 0;           // of the eight
  int FilesWithoutTables = 0;  // of those read, the files none of whose tables can be found
  int TablesChecked = 0;       // tables the rules read that were found and checked

  [[nodiscard]] int ErrorCount() const;
  [[nodiscard]] int WarningCount() const;
  // True when there is no error, and with strict no warning either.
  [[nodiscard]] bool Sound(bool strict = false) const;
};

// Checks a loaded set. Its files are checked as they were loaded (a file whose lines all end in
// LF alone is still found; a line's length and a byte 26 are no longer known).
TCheckResult CheckTables(const TTableSet& set);
// Checks the eight table files of a folder ("" or "." the working directory): loads each file
// that can be read into a set, with what only its bytes show (line ends, lines longer than 127
// characters, a byte 26 before the end), then checks the set. A file that is missing or cannot
// be read is reported as a problem of that file; the others are still checked.
TCheckResult CheckTableFiles(const std::string& dir);

// "FILE:LINE: table N: message", with "warning: " before the message of a warning; the line and
// the table are left out when they are 0 ("FILE: table N: message", "FILE: message").
std::string FormatProblem(const TCheckProblem& problem);
// "8 files, 146 tables checked: 2 problems, 1 warning."; files whose tables cannot be found are
// said after the tables: "8 files, 91 tables checked (the tables of 1 file cannot be found): ...".
std::string CheckSummary(const TCheckResult& result);

}  // namespace vellicor
