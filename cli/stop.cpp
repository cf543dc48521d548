/*
 * Ordinary code stores the parts of the closing message in static storage ahead of time, so the
 * signal handler installed here only reads them and need not allocate.
 */
#include "cli/stop.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <csignal>
#include <cstring>

#include "document/outputfile.h"

namespace vellicor::cli {

namespace {

constexpr std::size_t kAftermathSize = 4096;
std::array<char, kAftermathSize> g_aftermath{};
std::atomic<bool> g_progress_shown{false};

// Continues after a partial write and gives up on an error. If standard error is a broken pipe,
// the handler's full mask holds back the new SIGPIPE, so the process still reaches _exit.
void Say(const char* text) noexcept {
  std::size_t left = std::strlen(text);
  while (left > 0) {
    const ssize_t n = ::write(STDERR_FILENO, text, left);
    if (n <= 0) return;
    text += n;
    left -= static_cast<std::size_t>(n);
  }
}

const char* SignalName(int sig) noexcept {
  switch (sig) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    case SIGHUP:
      return "SIGHUP";
    case SIGPIPE:
      return "SIGPIPE";
    default:
      return "a signal";
  }
}

// SIGINT, number 2, exits with 130. _exit runs no destructors, which could meet state the
// interrupted code left half changed.
extern "C" void OnStop(int sig) {
  RemoveTemporaryFiles();
  if (g_progress_shown.load()) Say("\r\033[K");
  Say("vellicor-cli: stopped by ");
  Say(SignalName(sig));
  if (g_aftermath[0] != '\0') {
    Say("; ");
    Say(g_aftermath.data());
  }
  Say("\n");
  ::_exit(128 + sig);
}

}  // namespace

void InstallStopHandlers() noexcept {
  for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
    struct sigaction old {};
    if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = OnStop;
    sigfillset(&action.sa_mask);  // one stop at a time
    sigaction(sig, &action, nullptr);
  }
  std::signal(SIGXFSZ, SIG_IGN);
}

void SetStopAftermath(std::string_view text) noexcept {
  // Held until return, so that no stop prints a half-copied text.
  const TStopsHeld held;
  // Keeps at most 4095 bytes, leaving one for the terminator.
  const std::size_t n = std::min(text.size(), kAftermathSize - 1);
  text.copy(g_aftermath.data(), n);
  g_aftermath[n] = '\0';
}

void SetProgressShown(bool shown) noexcept { g_progress_shown.store(shown); }

}  // namespace vellicor::cli
