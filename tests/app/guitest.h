// Shared helpers of the desktop program's tests.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/framework/controls.h"
#include "app/framework/dialog.h"
#include "app/framework/modal.h"
#include "app/options.h"

namespace vellicor::test {

// The modal script, emptied, in unattended mode: a modal interaction a test did not answer in
// advance stops the test program instead of waiting for a person.
framework::TModalScript& FreshScript();

// Runs the action on the next of our dialogs that runs modally, as soon as it is on screen.
void WhenDialogRuns(std::function<void(framework::TDialog&)> action);
// Runs the action on the next modal widget of Qt's own (a message box, the file dialog).
void WhenModalRuns(std::function<void(QWidget&)> action);

// The entries of a list box, in order.
QStringList Entries(const framework::TListBox& list);
// Chooses the entry with that text in a list box of the dialog, as a click does.
void ChooseText(framework::TDialog& dialog, int id, const QString& text);

// The end of a test, once the program's objects are gone: every answer primed was used, no
// window is left on screen, and the file dialog's folder and the settings are forgotten. (The
// tests' settings file is a temporary one of their own.)
void VerifyCleanEnd();

// The captions of the top-level windows on screen.
QStringList VisibleWindows();

// The repository's table files and the folder of the built BITBTN.DLL.
std::string ShippedTables();
// The options of a start on the shipped tables with the built BITBTN.DLL, and the seed if given.
vellicor::app::TOptions ShippedOptions(std::optional<std::uint32_t> seed = std::nullopt);
QString BitBtnFolder();

// A folder with a copy of the shipped table files, to break on purpose.
class TTableCopy {
 public:
  TTableCopy();
  [[nodiscard]] std::string Dir() const { return dir_.path().toStdString(); }
  void Remove(const QString& file);
  // Replaces the first occurrence of a text in a file; the text must be there.
  void Replace(const QString& file, const QByteArray& from, const QByteArray& to);

 private:
  QTemporaryDir dir_;
};

QByteArray ReadBytes(const QString& path);

// What vellicor-cli generate writes to standard output on the shipped tables with these
// arguments; empty, with a warning, when it fails.
QByteArray CliGenerate(const QStringList& args);

// While it lives, no file the process writes may grow beyond a size: a write past it fails
// with "File too large", as one on a full disk fails.
class TFileSizeLimit {
 public:
  explicit TFileSizeLimit(qsizetype bytes);
  ~TFileSizeLimit();
  TFileSizeLimit(const TFileSizeLimit&) = delete;
  TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

 private:
  void (*old_handler_)(int);
  unsigned long long old_limit_ = 0;
};

}  // namespace vellicor::test
