// vellicor-cli: batch generation, listing and the checker of the table files.
//
// Every subcommand is a function of its arguments and two streams, so the tool runs in-process
// in the tests exactly as it does from the shell.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "front/frontrules.h"

namespace vellicor::cli {

// Exit statuses besides 0 and the run-time error numbers, as both fronts have them.
using vellicor::kExitDataError;
using vellicor::kExitUsage;

// What a run needs to know of its process beyond the arguments and the two streams.
struct TRunContext {
  bool OutIsTerminal = false;              // the streams are terminals, where notices say more
  bool ErrIsTerminal = false;              // and long runs show their progress
  bool OutClosed = false;                  // standard output was closed when the process began
  std::function<int()> OutError;           // the errno of a failed write to out; empty: unknown
  std::function<std::uint32_t()> NewSeed;  // the seed of a run without --seed; empty: the system's
                                           // random source
  // generate refuses tables with problems before its first character; the tests turn it off
  // to reach a character that fails half-way, which the checker keeps sound tables from.
  bool CheckTables = true;
};

// Runs the tool with its arguments (args[0] is the program's name); returns the exit status.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
        const TRunContext& context);
// Run with streams that are not terminals.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace vellicor::cli
