/*
 * Carries signals from their handler to the message loop through a pipe: WriteSignal puts in one
 * byte per signal, the notifier wakes the loop, and Caught empties the pipe and passes each number
 * to Dispatch. The handler finds the pipe through a file-wide variable.
 */
#include "app/framework/signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <utility>

#include "app/framework/application.h"

namespace vellicor::framework {

namespace {

// The write end of the watch's pipe, for the handler; -1 without a watch.
volatile std::sig_atomic_t signal_pipe = -1;

extern "C" void WriteSignal(int number) {
  // The interrupted code may be about to read errno, which write can change.
  const int saved = errno;
  const auto byte = static_cast<unsigned char>(number);
  // A full pipe already holds enough to wake the loop.
  (void)!::write(static_cast<int>(signal_pipe), &byte, 1);
  errno = saved;
}

}  // namespace

struct TSignalWatch::TOld {
  int Signal;
  struct sigaction Action;
};

TSignalWatch::TSignalWatch(std::initializer_list<int> numbers, std::function<void(int)> action)
    : action_(std::move(action)) {
  if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
    pipe_[0] = pipe_[1] = -1;
    return;
  }
  // Set before any handler is installed, so that the first signal already finds the pipe.
  signal_pipe = pipe_[1];
  notifier_ = new QSocketNotifier(pipe_[0], QSocketNotifier::Read);
  QObject::connect(notifier_, &QSocketNotifier::activated, notifier_, [this] { Caught(); });
  for (const int number : numbers) {
    struct sigaction caught {};
    caught.sa_handler = WriteSignal;
    sigemptyset(&caught.sa_mask);
    caught.sa_flags = SA_RESTART;
    TOld old{number, {}};
    if (::sigaction(number, &caught, &old.Action) == 0) old_.push_back(old);
  }
}

TSignalWatch::~TSignalWatch() {
  // Old handlers first, so that new signals no longer reach WriteSignal when its pipe is closed.
  for (const TOld& old : old_) ::sigaction(old.Signal, &old.Action, nullptr);
  signal_pipe = -1;
  delete notifier_;
  for (const int fd : pipe_) {
    if (fd >= 0) ::close(fd);
  }
}

void TSignalWatch::Caught() {
  unsigned char byte = 0;
  // The read end is non-blocking: an empty pipe ends the loop instead of holding up the program.
  while (::read(pipe_[0], &byte, 1) == 1) {
    const int number = byte;
    Dispatch([this, number] { action_(number); });
  }
}

}  // namespace vellicor::framework
