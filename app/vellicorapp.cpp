/*
 * Carries the desktop program from its parsed options to its exit code. RunVellicor calls
 * StartVellicor, which loads and checks the tables before the application object exists, so a
 * failure there yields a null pointer and an exit code instead of a message loop. The application
 * object then owns the tables and the document session, and hands both to the main window.
 * Exceptions that reach Failure and signals that reach EndOnSignal both end the open document
 * before they call Terminate. Causes are written to the err stream, and the failures other than
 * signals also show a message box.
 */
#include "app/vellicorapp.h"

#include <QCoreApplication>
#include <QDir>
#include <csignal>
#include <ostream>

#include "app/framework/library.h"
#include "app/framework/messagebox.h"
#include "app/resources/resources.h"
#include "front/frontrules.h"

#ifndef VELLICOR_LIBRARY_FROM_BIN
// Used only when the build defines no folder of its own. Beside joins it to the program's folder,
// while VELLICOR_LIBRARY_DIR is taken as it stands.
#define VELLICOR_LIBRARY_FROM_BIN "../lib/vellicor"
#endif
#ifndef VELLICOR_LIBRARY_DIR
#define VELLICOR_LIBRARY_DIR "/usr/local/lib/vellicor"
#endif

namespace vellicor::app {

namespace {

using framework::kIconStop;
using framework::kOkButton;
using framework::kTaskModal;

// A folder given relative to the program's own.
QString Beside(const QString& relative) {
  // cleanPath folds the "..": a program in /opt/v/bin with ../lib/vellicor gives
  // /opt/v/lib/vellicor. Without it, InstalledLibraryFolders could not recognise two spellings of
  // one folder as duplicates.
  return QDir::cleanPath(QDir(QCoreApplication::applicationDirPath()).filePath(relative));
}

// Where BITBTN.DLL is looked for: beside the program (as the build puts it), where it is
// installed relative to the program, and where it is installed.
QStringList InstalledLibraryFolders() {
  QStringList folders = {QCoreApplication::applicationDirPath(),
                         Beside(QStringLiteral(VELLICOR_LIBRARY_FROM_BIN)),
                         QStringLiteral(VELLICOR_LIBRARY_DIR)};
  // With the default folders, a program in /usr/local/bin gets /usr/local/lib/vellicor twice; the
  // first one stays, so the order of search is kept.
  folders.removeDuplicates();
  return folders;
}

// For text in the system's 8-bit encoding, such as file names and error details. The fixed texts
// of the code go through fromLatin1 or QStringLiteral instead.
QString Local(const std::string& text) {
  return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

// Table data that break the rules: the first few problems, and where to see them all.
void ReportTableProblems(const std::string& dir, const std::vector<std::string>& problems,
                         std::ostream& err) {
  for (const auto& p : problems) err << "vellicor: " << p << '\n';
  const QString text = Local(TableProblemsText(dir, problems));
  framework::MessageBox(nullptr, text, QStringLiteral("Vellicor"),
                        kOkButton | kIconStop | kTaskModal);
}

// Shared by start-up and FatalStop. The err stream gets the detail first and the error text in
// brackets; the box has them the other way round, followed by more, which brings its own blank
// line or is empty.
void ShowRunError(const core::RunError& error, const QString& more, std::ostream& err) {
  err << "vellicor: " << error.Detail() << " (" << error.what() << ")\n";
  // No caption of the program's own: the report gets the default caption.
  framework::MessageBox(nullptr, RunErrorReport(error) + more, QString(),
                        kOkButton | kIconStop | kTaskModal);
}

}  // namespace

QString RunErrorReport(const core::RunError& error) {
  QString text = QString::fromLatin1(error.what());
  if (!error.Detail().empty()) {
    text += QStringLiteral("\n\n") + Local(error.Detail());
    // A detail such as "disk full" gains a full stop, and one that already ends in a full stop
    // gets no second. With no detail the text is the error's own line alone.
    if (!text.endsWith(QLatin1Char('.'))) text += QLatin1Char('.');
  }
  return text;
}

TVellicorApp::TVellicorApp(const TOptions& options, core::TTableSet tables, std::ostream& err)
    : TApplication(QStringLiteral("Vellicor")),
      err_(err),
      tables_(std::move(tables)),
      document_(core::DocumentOptions([this](std::string_view line) {
        // The length is passed because a string_view need not end in a null byte.
        StandardOutput().WriteLine(
            QString::fromLocal8Bit(line.data(), static_cast<qsizetype>(line.size())));
      })) {
  // Must come before LoadLibrary below, which searches these folders. Folders given in the options
  // replace the installed ones; they are not added to them.
  framework::SetLibrarySearchPath(options.LibraryFolders.isEmpty() ? InstalledLibraryFolders()
                                                                   : options.LibraryFolders);

  core::SeedFromClock();
  bitbtn_module_ = framework::LoadLibrary(QString::fromLatin1(kBitBtnLibrary));
  // A value below kFirstModuleHandle is no module. The destructor makes the same test, so a failed
  // load is never freed.
  if (bitbtn_module_ < framework::kFirstModuleHandle) {
    err_ << "vellicor: " << framework::LibraryError().toStdString() << '\n';
    SetStatus(1);
  }
  // With status 1 neither the window nor the signal watch is made, so signals_ stays null.
  if (Status() == 0) {
    core::SeedFromClock();
    MakeMainWindow();
    signals_ = std::make_unique<framework::TSignalWatch>(
        std::initializer_list<int>{SIGTERM, SIGINT, SIGHUP},
        [this](int signal) { EndOnSignal(signal); });
  }
  // Comes last, so that a given seed replaces the clock seeds and the same seed starts the same
  // sequence of rolls.
  if (options.Seed) core::SetSeed(*options.Seed);
}

TVellicorApp::~TVellicorApp() {
  // The watch's callback uses this object and its document, so it goes before either is taken
  // apart.
  signals_.reset();
  // The close query has ended the document, unless the program stopped without it.
  document_.EndAfterFailure();
  // The main window goes before what it shows.
  DestroyMainWindow();
  if (bitbtn_module_ >= framework::kFirstModuleHandle) framework::FreeLibrary(bitbtn_module_);
  tables_ = core::TTableSet();
}

std::unique_ptr<framework::TWindow> TVellicorApp::InitMainWindow() {
  return std::make_unique<TMainWindow>(VellicorResources(), tables_, document_);
}

// Null when there is no main window, as after a failed load of the library.
TMainWindow* TVellicorApp::Window() const { return dynamic_cast<TMainWindow*>(MainWindow()); }

// Code 1 is the status the constructor sets when the library cannot be loaded.
void TVellicorApp::Error(int code) {
  if (code == 1) {
    framework::MessageBox(nullptr, QStringLiteral("BITBTN.DLL not found."),
                          QStringLiteral("Fatal error"), kOkButton | kIconStop | kTaskModal);
    return;
  }
  TApplication::Error(code);
}

// Rethrows the stored exception to sort it by type. Types not listed here go on to the framework's
// own handling.
void TVellicorApp::Failure(std::exception_ptr failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const core::RunError& e) {
    FatalStop(e);
  } catch (const std::bad_alloc&) {
    // Wrapped as a run-time error, so that a lack of memory takes the same path and ends with
    // kOutOfMemory as exit code.
    FatalStop(core::RunError(vellicor::kOutOfMemory, "out of memory"));
  } catch (const core::TableDataError& e) {
    document_.EndAfterFailure();
    err_ << "vellicor: " << e.what() << '\n';
    framework::MessageBox(
        nullptr,
        QStringLiteral("%1\n\nRun vellicor-cli check to find every problem of the table files.")
            .arg(Local(e.what())),
        QStringLiteral("Vellicor"), kOkButton | kIconStop | kTaskModal);
    Terminate(kExitDataError);
  } catch (...) {
    TApplication::Failure(std::current_exception());
  }
}

void TVellicorApp::FatalStop(const core::RunError& error) {
  // The document is ended before the box is shown, because the report tells what became of it.
  // When it is neither whole nor unended, nothing is added to the report.
  const core::TFailureEnd end = document_.EndAfterFailure();
  const std::string& document = end.Name;
  QString more;
  if (end.Left == core::TDocumentLeft::kWhole) {
    const std::uint64_t n = end.Characters;
    const QString held = n == 0   ? QStringLiteral("no characters")
                         : n == 1 ? QStringLiteral("1 character")
                                  : QStringLiteral("%1 characters").arg(n);
    err_ << "vellicor: the document " << document << " has been ended after its last whole "
         << "character and holds " << held.toStdString() << '\n';
    // Both values go into one arg call, so a "%2" inside a document name is left as it is.
    more = QStringLiteral(
               "\n\nThe document %1 has been ended after its last whole character, so that it can "
               "be read: it holds %2.")
               .arg(Local(document), held);
  } else if (end.Left == core::TDocumentLeft::kUnended) {
    err_ << "vellicor: the document " << document << " could not be ended\n";
    more = QStringLiteral(
               "\n\nThe document %1 could not be ended, so a word processor may not open it.")
               .arg(Local(document));
  }
  ShowRunError(error, more, err_);
  Terminate(error.Code());
}

void TVellicorApp::EndOnSignal(int signal) {
  // The signal by its name, which no locale translates.
  const char* signal_name = signal == SIGTERM  ? "SIGTERM"
                            : signal == SIGINT ? "SIGINT"
                            : signal == SIGHUP ? "SIGHUP"
                                               : "a signal";
  err_ << "vellicor: " << signal_name << ": ending\n";
  // Name and state are read before Close, for the message that follows it.
  const std::string name = document_.Name();
  const bool open = document_.IsOpen();
  try {
    document_.Close();
    if (open) err_ << "vellicor: the document " << name << " has been ended\n";
  } catch (const core::RunError& e) {
    const std::string left = document_.EndAfterFailure().Text();
    err_ << "vellicor: " << e.Detail() << " (" << e.what() << ")\n";
    if (!left.empty()) err_ << "vellicor: " << left << '\n';
  } catch (const core::DocumentGoneError& e) {
    err_ << "vellicor: " << e.what() << "; the characters written into it are lost\n";
  }
  // SIGINT, number 2, gives 130 and SIGTERM, number 15, gives 143. This is reached also when one
  // of the two errors above was caught.
  Terminate(128 + signal);
}

std::unique_ptr<TVellicorApp> StartVellicor(const TOptions& options, std::ostream& err,
                                            int& exit_code) {
  exit_code = 0;
  core::SeedFromClock();
  const std::string dir = core::FindTables(options.Tables, InstalledTablesBesideProgram());
  core::TTableSet tables;
  try {
    tables = core::LoadTableSet(dir);
  } catch (const core::RunError& e) {
    // The hint is only for a user who named no folder in the options.
    const QString hint = options.Tables.empty()
                             ? QStringLiteral(
                                   "\n\nName the folder of the table files with --tables DIR or "
                                   "$VELLICOR_TABLES.")
                             : QString();
    ShowRunError(e, hint, err);
    exit_code = e.Code();
    return nullptr;
  } catch (const std::bad_alloc&) {
    ShowRunError(core::RunError(vellicor::kOutOfMemory, "out of memory"), QString(), err);
    exit_code = vellicor::kOutOfMemory;
    return nullptr;
  } catch (const core::TableDataError& e) {
    ReportTableProblems(dir, {e.what()}, err);
    exit_code = kExitDataError;
    return nullptr;
  }
  // Loading stops at the first error it throws; this check works on the loaded set and can return
  // several problems at once. The tables are moved into the application only when it returns none.
  if (const auto problems = core::TableProblems(tables); !problems.empty()) {
    ReportTableProblems(dir, problems, err);
    exit_code = kExitDataError;
    return nullptr;
  }
  return std::make_unique<TVellicorApp>(options, std::move(tables), err);
}

int RunVellicor(const TOptions& options, std::ostream& err) {
  int exit_code = 0;
  const auto app = StartVellicor(options, err, exit_code);
  if (app == nullptr) return exit_code;
  // The result of Run is taken before app is destroyed, so the shutdown in the destructor follows
  // the message loop and cannot change the exit code returned.
  return app->Run();
}

}  // namespace vellicor::app
