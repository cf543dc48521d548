// The signals that stop a run (SIGINT, SIGTERM, SIGHUP, SIGPIPE): each ends the process with a
// message and 128 + its number, leaving no temporary file behind.
//
// The handler does only what is safe in a signal handler: it removes the named temporary files
// (document/outputfile.h), clears the progress line, writes the message prepared beforehand and
// calls _exit. A flag checked between characters would miss a run blocked in a write (a pipe
// whose reader stalls); and whatever the handler leaves undone is what a failed run leaves too:
// a replacing file takes its name only at Close, with the signals held back meanwhile.
#pragma once

#include <string_view>

namespace vellicor::cli {

// Installs the handlers for the stopping signals that are not ignored (a signal its parent
// ignores stays ignored, as a background job's SIGINT does), and ignores SIGXFSZ, so that a
// write past the file size limit fails as on a full disk. Call it once, early in main().
void InstallStopHandlers() noexcept;
// What a stop leaves of the document, for the message ("out.rtf was left as it was"); empty:
// nothing to say.
void SetStopAftermath(std::string_view text) noexcept;
// Whether the progress line is on the terminal, to be cleared before the message.
void SetProgressShown(bool shown) noexcept;

}  // namespace vellicor::cli
