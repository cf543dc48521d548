#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  const std::vector<std::string> args(argv, argv + argc);
  vellicor::cli::TRunContext context;
  context.OutIsTerminal = isatty(STDOUT_FILENO) == 1;
  context.ErrIsTerminal = isatty(STDERR_FILENO) == 1;
  return vellicor::cli::Run(args, std::cout, std::cerr, context);
}
