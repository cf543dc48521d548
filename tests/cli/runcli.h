// Running vellicor-cli in-process in the tests, as it runs from the shell.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"

namespace vellicor::test {

// The block tests' eight files.
inline std::string Fixture() {
  return std::string(VELLICOR_SOURCE_DIR) + "/tests/sheet/fixtures-full";
}

struct Result {
  int status;
  std::string out, err;
};

// Runs the tool with the arguments after its name.
inline Result RunCli(std::vector<std::string> args, const cli::TRunContext& context = {}) {
  args.insert(args.begin(), "vellicor-cli");
  std::ostringstream out, err;
  const int status = cli::Run(args, out, err, context);
  return {status, out.str(), err.str()};
}

}  // namespace vellicor::test
