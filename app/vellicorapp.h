// The application object of the desktop program: start-up in its order, the error reports,
// the fatal stop, and shutdown.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>

#include "app/core.h"
#include "app/framework/application.h"
#include "app/framework/signals.h"
#include "app/mainwindow.h"
#include "app/options.h"

namespace vellicor::app {

// The control library of the OK and Cancel buttons.
inline constexpr const char* kBitBtnLibrary = "BITBTN.DLL";

class TVellicorApp final : public framework::TApplication {
 public:
  // Made after the tables have loaded: seeds the random source, loads BITBTN.DLL (status 1 when
  // it cannot be loaded) and, with status 0, seeds again and makes and shows the main window.
  // Then the seed of the options, if any, is set. Causes of failures go to err.
  TVellicorApp(const TOptions& options, core::TTableSet tables, std::ostream& err);
  // Releases BITBTN.DLL, if it was loaded, then the table files.
  ~TVellicorApp() override;

  // Code 1: "BITBTN.DLL not found." (caption "Fatal error", stop icon); others as the framework.
  void Error(int code) override;
  // A run-time error or a lack of memory stops the program (FatalStop); table data that break
  // the rules stop it with exit code 65.
  void Failure(std::exception_ptr failure) override;
  // Stops the program on a run-time error: the open document is ended where it still can be,
  // the report shows the error, the file and the cause, and the program ends with the error
  // number.
  void FatalStop(const core::RunError& error);
  // SIGTERM, SIGINT or SIGHUP, in the message loop: the open document is ended as File > Exit
  // ends it, without a question, and the program ends with 128 + the signal's number.
  void EndOnSignal(int signal);

  [[nodiscard]] TMainWindow* Window() const;
  [[nodiscard]] std::uint16_t BitBtnModule() const { return bitbtn_module_; }
  [[nodiscard]] const core::TTableSet& Tables() const { return tables_; }
  [[nodiscard]] core::TDocumentSession& Document() { return document_; }

 protected:
  std::unique_ptr<framework::TWindow> InitMainWindow() override;

 private:
  std::ostream& err_;
  core::TTableSet tables_;
  // The output document, open between File > New and File > Close.
  core::TDocumentSession document_;
  std::uint16_t bitbtn_module_ = 0;
  std::unique_ptr<framework::TSignalWatch> signals_;
};

// Start-up up to the application object: seeds the random source, loads the table files and
// checks them. When a step fails the user is told, the exit code is set and nullptr returned.
std::unique_ptr<TVellicorApp> StartVellicor(const TOptions& options, std::ostream& err,
                                            int& exit_code);

// The whole program after its command line: start-up, the message loop, shutdown. Returns the
// exit code.
int RunVellicor(const TOptions& options, std::ostream& err);

// The text of the run-time error report: "Runtime error N at 0000:0000.", then the cause.
QString RunErrorReport(const core::RunError& error);

}  // namespace vellicor::app
