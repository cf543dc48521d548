// The desktop program's command line.
#pragma once

#include <QStringList>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "front/frontrules.h"

namespace vellicor::app {

struct TOptions {
  std::string Tables;                 // --tables DIR; empty: found as vellicor-cli finds it
  std::optional<std::uint32_t> Seed;  // --seed S: the random source's seed after start-up
  QStringList LibraryFolders;         // where BITBTN.DLL is looked for; empty: the default
};

// Reads the arguments (the first is the program's name). For --help and --version it writes
// the text to out and returns 0; for a bad argument it writes the reason and the usage to err
// and returns 64; otherwise it fills the options and returns nothing.
std::optional<int> ParseOptions(const QStringList& arguments, TOptions& options, std::ostream& out,
                                std::ostream& err);

// Writes the text of --help or --version to a descriptor (standard output; closed when the
// program started, if closed) and returns 0, or, when it cannot be written, says why on err and
// returns the run-time error number: 105 for a closed descriptor, 101 for a reader that went
// away, else the number of the system's error.
int WriteAnswer(int fd, std::string_view text, bool closed, std::ostream& err);

}  // namespace vellicor::app
