/*
 * Lets a test drive modal windows and compare the program's output with known files. A modal call
 * blocks the code that makes it, so a test arms WhenDialogRuns or WhenModalRuns first, and a timer
 * ticking in the modal event loop then acts on the window. Answers primed in advance live in the
 * single TModalScript instance, which FreshScript empties and VerifyCleanEnd checks. Other helpers
 * copy and alter table files, run the command-line tool and cap file sizes for the whole process.
 */
#include "tests/app/guitest.h"

#include <sys/resource.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QtTest>
#include <csignal>
#include <memory>

#include "app/framework/filedialog.h"
#include "app/framework/settings.h"

namespace vellicor::test {

namespace {

// The tests' settings go to a file of their own, never to the user's.
QTemporaryDir& SettingsFolder() {
  // Built on the first call, so it is ready for the initializer below, which runs before main.
  static QTemporaryDir folder;
  return folder;
}
[[maybe_unused]] const bool kOwnSettings = [] {
  QStandardPaths::setTestModeEnabled(true);
  framework::SetSettingsFile(
      QDir(SettingsFolder().path()).filePath(QStringLiteral("settings.ini")));
  return true;
}();

// Polls every few milliseconds until the widget is there, for at most ten seconds.
void WhenThere(std::function<QWidget*()> find, std::function<void(QWidget&)> action) {
  auto* timer = new QTimer(QCoreApplication::instance());
  auto clock = std::make_shared<QElapsedTimer>();
  clock->start();
  QObject::connect(timer, &QTimer::timeout, timer,
                   [timer, clock, find = std::move(find), action = std::move(action)] {
                     if (QWidget* w = find(); w != nullptr && w->isVisible()) {
                       // Stopped before the action runs: the action may open another modal window,
                       // whose event loop would tick this timer and run the action again. It is
                       // deleted later because its own signal is still being emitted.
                       timer->stop();
                       timer->deleteLater();
                       action(*w);
                     } else if (clock->elapsed() > 10000) {
                       timer->stop();
                       timer->deleteLater();
                       qWarning("the modal window the test waited for never came");
                     }
                   });
  timer->start(5);
}

}  // namespace

framework::TModalScript& FreshScript() {
  auto& script = framework::TModalScript::Instance();
  script.Reset();
  script.SetUnattended(true);
  return script;
}

void WhenDialogRuns(std::function<void(framework::TDialog&)> action) {
  // The cast back to TDialog is sound because this finder returns nothing else.
  WhenThere(
      [] { return static_cast<QWidget*>(framework::TDialog::Running()); },
      [action = std::move(action)](QWidget& w) { action(static_cast<framework::TDialog&>(w)); });
}

void WhenModalRuns(std::function<void(QWidget&)> action) {
  WhenThere([] { return QApplication::activeModalWidget(); }, std::move(action));
}

QStringList Entries(const framework::TListBox& list) {
  QStringList entries;
  for (int i = 0; i < list.GetCount(); ++i) entries << list.GetString(i);
  return entries;
}

void ChooseText(framework::TDialog& dialog, int id, const QString& text) {
  const int index = static_cast<int>(Entries(dialog.ListBox(id)).indexOf(text));
  // A failed check returns from this function only, so Choose never gets -1 but the calling test
  // runs on.
  QVERIFY2(index >= 0, qPrintable(text + " is not in the list"));
  dialog.Choose(id, index);
}

void VerifyCleanEnd() {
  QVERIFY(framework::TModalScript::Instance().AllAnswersUsed());
  // Objects given to deleteLater are destroyed here, or their windows could still count as visible
  // in the next check.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QVERIFY2(VisibleWindows().isEmpty(), qPrintable(VisibleWindows().join(", ")));
  framework::SetSaveDialogFolder(QString());
  QFile::remove(framework::SettingsFile());
}

QStringList VisibleWindows() {
  QStringList captions;
  for (const QWidget* w : QApplication::topLevelWidgets()) {
    // An untitled window still adds an entry, an empty one, so an empty list really means no
    // window.
    if (w->isVisible()) captions << w->windowTitle();
  }
  return captions;
}

std::string ShippedTables() { return VELLICOR_SOURCE_DIR "/data"; }

vellicor::app::TOptions ShippedOptions(std::optional<std::uint32_t> seed) {
  vellicor::app::TOptions options;
  options.Tables = ShippedTables();
  options.LibraryFolders = {BitBtnFolder()};
  options.Seed = seed;
  return options;
}

QString BitBtnFolder() { return QStringLiteral(VELLICOR_BITBTN_DIR); }

TTableCopy::TTableCopy() {
  const QDir shipped(QString::fromStdString(ShippedTables()));
  for (const QString& name : shipped.entryList({QStringLiteral("*.TBL")}, QDir::Files)) {
    QFile::copy(shipped.filePath(name), QDir(dir_.path()).filePath(name));
  }
}

void TTableCopy::Remove(const QString& file) { QFile::remove(QDir(dir_.path()).filePath(file)); }

void TTableCopy::Replace(const QString& file, const QByteArray& from, const QByteArray& to) {
  const QString path = QDir(dir_.path()).filePath(file);
  QByteArray bytes = ReadBytes(path);
  const qsizetype at = bytes.indexOf(from);
  QVERIFY2(at >= 0,
           qPrintable(file + QStringLiteral(" does not hold ") + QString::fromLatin1(from)));
  // The lengths may differ: putting 5 bytes in place of 3 moves the rest of the file up by 2.
  bytes.replace(at, from.size(), to);
  QFile out(path);
  QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
  out.write(bytes);
}

QByteArray CliGenerate(const QStringList& args) {
  QProcess cli;
  cli.start(QStringLiteral(VELLICOR_CLI),
            QStringList{"generate", "--tables", QString::fromStdString(ShippedTables())} + args);
  // The exit code means something only after a normal exit, so that is tested first.
  if (!cli.waitForFinished(30000) || cli.exitStatus() != QProcess::NormalExit ||
      cli.exitCode() != 0) {
    qWarning("vellicor-cli failed: %s", cli.readAllStandardError().constData());
    return {};
  }
  return cli.readAllStandardOutput();
}

QByteArray ReadBytes(const QString& path) {
  QFile in(path);
  if (!in.open(QIODevice::ReadOnly)) return {};
  return in.readAll();
}

// By default SIGXFSZ ends the process; ignored, it lets the write return an error instead.
TFileSizeLimit::TFileSizeLimit(qsizetype bytes) : old_handler_(std::signal(SIGXFSZ, SIG_IGN)) {
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  old_limit_ = limit.rlim_cur;
  // Only the soft limit drops. The hard limit stays, so the destructor may raise the soft one
  // again without privileges.
  limit.rlim_cur = static_cast<rlim_t>(bytes);
  if (setrlimit(RLIMIT_FSIZE, &limit) != 0) qFatal("the file size limit could not be set");
}

TFileSizeLimit::~TFileSizeLimit() {
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = static_cast<rlim_t>(old_limit_);
  setrlimit(RLIMIT_FSIZE, &limit);
  // The handler comes back last, once the old limit is in force.
  std::signal(SIGXFSZ, old_handler_);
}

}  // namespace vellicor::test
