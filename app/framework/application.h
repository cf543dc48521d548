// The application object: its name, its start-up status, the message loop of its main window,
// its error report and the step that destroys it.
#pragma once

#include <QEventLoop>
#include <QPointer>
#include <QString>
#include <exception>
#include <functional>
#include <memory>

#include "app/framework/stdout.h"
#include "app/framework/window.h"

namespace vellicor::framework {

// The status the framework sets when it cannot make a window or a dialog.
inline constexpr int kErrorInvalidWindow = -1;

class TApplication {
 public:
  // Made with the application's name and a status of 0. A derived class's constructor does its
  // own start-up and then calls MakeMainWindow.
  explicit TApplication(QString name);
  // The destroy step: a derived class releases what it holds in its destructor.
  virtual ~TApplication();
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  // The application object of the program, or nullptr.
  static TApplication* Current();

  [[nodiscard]] const QString& Name() const { return name_; }
  [[nodiscard]] int Status() const { return status_; }
  void SetStatus(int status) { status_ = status; }

  // With status 0, runs the message loop until the main window is gone (closed, or never
  // made); with another status, calls the error report with it instead. Returns the program's
  // exit code: 0, or the code given to Terminate.
  int Run();

  // Reports a nonzero status. The default shows "Error code = N. Continue?" with the caption
  // "Application Error", a stop icon and Yes and No; No ends the program with the code.
  virtual void Error(int code);
  // A handler raised an exception: the default reports it and ends the program with code 1.
  virtual void Failure(std::exception_ptr failure);

  // Ends the program with an exit code: every modal run ends as a Cancel, the main window goes
  // without its close query, and Run returns the code. Handlers of commands and notifications
  // no longer run.
  void Terminate(int exit_code);
  [[nodiscard]] bool Terminating() const { return terminating_; }
  [[nodiscard]] int ExitCode() const { return exit_code_; }

  [[nodiscard]] TWindow* MainWindow() const { return main_window_.data(); }
  // The text window of standard output (see stdout.h).
  TStandardOutput& StandardOutput() { return standard_output_; }

 protected:
  // The main-window step: with status 0, InitMainWindow makes the main window object, which is
  // then created (with its class's icon) and shown.
  void MakeMainWindow();
  virtual std::unique_ptr<TWindow> InitMainWindow() = 0;
  // Destroys the main window, if it is still there: a derived class's destroy step does this
  // before it releases what the window shows.
  void DestroyMainWindow();

 private:
  QString name_;
  int status_ = 0;
  QPointer<TWindow> main_window_;
  QEventLoop* loop_ = nullptr;
  bool terminating_ = false;
  int exit_code_ = 0;
  TStandardOutput standard_output_;
};

// Runs a handler of a command or a notification. An exception it raises goes to the
// application's Failure; after Terminate no handler runs.
void Dispatch(const std::function<void()>& handler);

}  // namespace vellicor::framework
