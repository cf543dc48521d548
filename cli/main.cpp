#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/outstream.h"
#include "cli/stop.h"
#include "document/outputfile.h"

int main(int argc, char** argv) {
  // Before anything opens a file: no file may take the place of a closed standard stream.
  const int closed = vellicor::OpenStandardDescriptors();
  vellicor::cli::InstallStopHandlers();
  std::ios::sync_with_stdio(false);
  vellicor::cli::TDescriptorStream out(STDOUT_FILENO);
  const std::vector<std::string> args(argv, argv + argc);
  vellicor::cli::TRunContext context;
  context.OutIsTerminal = isatty(STDOUT_FILENO) == 1;
  context.ErrIsTerminal = isatty(STDERR_FILENO) == 1;
  context.OutClosed = (closed & (1 << STDOUT_FILENO)) != 0;
  context.OutError = [&out] { return out.Error(); };
  return vellicor::cli::Run(args, out, std::cerr, context);
}
