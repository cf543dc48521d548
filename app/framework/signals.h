// Signals that ask the program to end (SIGTERM, SIGINT, SIGHUP) reach the message loop: their
// handler only writes the signal's number into a pipe, which wakes the loop, and the loop runs
// the action. Whatever the action does (end a document, show nothing, stop) runs as any other
// handler of the program, never inside the signal handler.
#pragma once

#include <functional>
#include <initializer_list>
#include <vector>

class QSocketNotifier;

namespace vellicor::framework {

class TSignalWatch {
 public:
  // Catches the signals from now on; the action gets the number of each one caught, through
  // Dispatch. One watch at a time.
  TSignalWatch(std::initializer_list<int> numbers, std::function<void(int number)> action);
  // The signals get the handlers they had before.
  ~TSignalWatch();
  TSignalWatch(const TSignalWatch&) = delete;
  TSignalWatch& operator=(const TSignalWatch&) = delete;

  // False when the pipe could not be made: the signals then keep their handlers.
  [[nodiscard]] bool Watching() const { return notifier_ != nullptr; }

 private:
  struct TOld;
  void Caught();

  std::function<void(int)> action_;
  int pipe_[2] = {-1, -1};
  QSocketNotifier* notifier_ = nullptr;
  std::vector<TOld> old_;
};

}  // namespace vellicor::framework
