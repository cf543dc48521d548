/*
 * Carries a program from start to exit code. The constructor publishes the object through a
 * file-level pointer, MakeMainWindow stores and creates the window, and Run then blocks in an
 * event loop until that window is destroyed. Handlers run through Dispatch, which hands an escaped
 * exception to Failure, whose default ends in Terminate. Terminate sets a flag that Dispatch, Run
 * and Terminate itself test, so the shutdown starts only once.
 */
#include "app/framework/application.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "app/framework/messagebox.h"
#include "app/framework/modalrun.h"

namespace vellicor::framework {

namespace {
TApplication* current = nullptr;
}  // namespace

TApplication::TApplication(QString name) : name_(std::move(name)) {
  current = this;
  QCoreApplication::setApplicationName(name_);
  // The program ends when its main window has gone, not when its last window closes (a
  // message box without an owner may be the last one).
  QApplication::setQuitOnLastWindowClosed(false);
}

TApplication::~TApplication() {
  DestroyMainWindow();
  if (current == this) current = nullptr;
}

// main_window_ is a QPointer, which turns null when the window dies, so a second call, as when
// ~TApplication follows a derived destructor that already called it, deletes nothing.
void TApplication::DestroyMainWindow() { delete main_window_.data(); }

TApplication* TApplication::Current() { return current; }

void TApplication::MakeMainWindow() {
  if (status_ != 0) return;
  std::unique_ptr<TWindow> window = InitMainWindow();
  if (window == nullptr) {
    status_ = kErrorInvalidWindow;
    return;
  }
  main_window_ = window.release();
  main_window_->Create();
}

int TApplication::Run() {
  if (status_ != 0) {
    Error(status_);
    // The default Error calls Terminate(code) on No: status -1 then returns -1, while Yes leaves
    // terminating_ false and returns 0.
    return terminating_ ? exit_code_ : 0;
  }
  if (terminating_ || main_window_ == nullptr) return exit_code_;
  if (main_window_->Closed()) {  // closed before the loop ran: it is as good as destroyed
    delete main_window_.data();
    return exit_code_;
  }
  QEventLoop loop;
  loop_ = &loop;
  QObject::connect(main_window_.data(), &QObject::destroyed, &loop, [&loop] { loop.exit(0); });
  loop.exec();
  // The loop is a local object: a Terminate after this point must not find its address.
  loop_ = nullptr;
  return exit_code_;
}

void TApplication::Error(int code) {
  const int answer =
      MessageBox(nullptr, QStringLiteral("Error code = %1. Continue?").arg(code),
                 QStringLiteral("Application Error"), kYesNoButtons | kIconStop | kTaskModal);
  if (answer == kAnswerNo) Terminate(code);
}

void TApplication::Failure(std::exception_ptr failure) {
  QString what = QStringLiteral("an unknown failure");
  try {
    std::rethrow_exception(std::move(failure));
  } catch (const std::exception& e) {
    what = QString::fromLocal8Bit(e.what());
  } catch (...) {  // NOLINT(bugprone-empty-catch): the text above stands for it
  }
  std::fprintf(stderr, "%s: %s\n", qPrintable(name_), qPrintable(what));
  MessageBox(nullptr, what, QStringLiteral("Application Error"),
             kOkButton | kIconStop | kTaskModal);
  Terminate(1);
}

void TApplication::Terminate(int exit_code) {
  if (terminating_) return;
  // Set before the modal runs end, so that a handler dispatched on the way out is dropped. A later
  // Terminate returns above, and the first exit code stands.
  terminating_ = true;
  exit_code_ = exit_code;
  TModalRun::EndAll();
  if (main_window_ != nullptr) {
    main_window_->hide();
    // Deferred, since Terminate may be running inside a handler of this very window.
    main_window_->deleteLater();
  }
  if (loop_ != nullptr) loop_->exit(exit_code);
}

void Dispatch(const std::function<void()>& handler) {
  TApplication* app = TApplication::Current();
  if (app != nullptr && app->Terminating()) return;
  try {
    handler();
  } catch (...) {
    if (app == nullptr) {
      std::fprintf(stderr, "a handler failed with no application object to report it\n");
      std::abort();
    }
    app->Failure(std::current_exception());
  }
}

}  // namespace vellicor::framework
