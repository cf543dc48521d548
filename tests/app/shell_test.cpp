// Tests of the desktop program: start-up and its failures, the main window and its menu, the
// document commands, the About box, the templates' texts, the fatal stop and standard output.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QtTest>
#include <csignal>
#include <functional>
#include <iostream>
#include <new>
#include <sstream>

#include "app/core.h"
#include "app/framework/filedialog.h"
#include "app/framework/library.h"
#include "app/framework/messagebox.h"
#include "app/framework/settings.h"
#include "app/resources/resources.h"
#include "app/vellicorapp.h"
#include "document/rtf.h"
#include "record/render.h"
#include "tests/app/guitest.h"

namespace fw = vellicor::framework;
using vellicor::app::TOptions;
using vellicor::app::TVellicorApp;
using vellicor::test::FreshScript;
using vellicor::test::WhenDialogRuns;

namespace {

const QByteArray kHeader(vellicor::kRtfHeader.data(),
                         static_cast<qsizetype>(vellicor::kRtfHeader.size()));
// A document that was ended without characters is the header and just the first byte of the
// trailer text. This constant is built from kHeader and must stay below it, since constants of one
// file are initialised in order.
const QByteArray kEnded = kHeader + QByteArray(vellicor::kRtfTrailer.data(), 1);

TOptions Defaults() { return vellicor::test::ShippedOptions(); }

// Menu items by command: text and state.
QAction* Item(const TVellicorApp& app, int command) {
  // Callers use the result unchecked, so the main window must exist and the command must be in its
  // menu.
  return fw::FindMenuItem(app.Window()->Menu(), command);
}

// "&File: &New Ctrl+N, &Close Ctrl+W, -, E&xit Ctrl+Q | ..." with "(grayed)" after grayed
// items: the texts with their mnemonics, and the keys shown beside them; a pop-up within a
// pop-up as "&Sex: [...]", its radio items with "(o)", "(x)" when checked, other checkable items
// with "[ ]", "[x]".
QString ItemsOutline(QMenu* menu) {
  QStringList items;
  for (QAction* item : menu->actions()) {
    if (item->menu() != nullptr) {
      items << item->text() + ": [" + ItemsOutline(item->menu()) + "]";
      continue;
    }
    const QString key = item->shortcut().toString(QKeySequence::PortableText);
    const bool radio_item = item->actionGroup() != nullptr;
    const QString radio = !item->isCheckable() ? ""
                          : radio_item         ? (item->isChecked() ? " (x)" : " (o)")
                                               : (item->isChecked() ? " [x]" : " [ ]");
    items << (item->isSeparator() ? QStringLiteral("-")
                                  : item->text() + (key.isEmpty() ? "" : " " + key) + radio +
                                        (item->isEnabled() ? "" : " (grayed)"));
  }
  return items.join(", ");
}
QString MenuOutline(QMenuBar* menu) {
  QStringList popups;
  for (QAction* popup : menu->actions())
    popups << popup->text() + ": " + ItemsOutline(popup->menu());
  return popups.join(" | ");
}

}  // namespace

class ShellTest : public QObject {
  Q_OBJECT

 private slots:
  // By default Qt ends the event loop when the last window closes. Switched off, the loop ends
  // only when the program asks for it, so the exit codes checked here are the program's own.
  void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

  void init() {
    FreshScript();
    err_.str({});
    docs_ = std::make_unique<QTemporaryDir>();
    // Names typed without a folder, such as npcs, land in the temporary folder of this test.
    // Replacing docs_ has just deleted the folder of the test before.
    fw::SetSaveDialogFolder(docs_->path());
  }

  void cleanup() {
    // The program goes first, since VerifyCleanEnd fails on any window still visible. Its
    // documents folder stays until the next init, so files can still be written while it shuts
    // down.
    app_.reset();
    vellicor::test::VerifyCleanEnd();
  }

  void startupFailures_data() {
    QTest::addColumn<QStringList>("removed");
    QTest::addColumn<QString>("broken");  // FILE:FROM:TO
    QTest::addColumn<bool>("library");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("starts");
    QTest::addColumn<QStringList>("holds");

    const QString runtime2 = QStringLiteral("Runtime error 2 at 0000:0000.");
    QTest::newRow("ABILITY.TBL missing")
        << QStringList{"ABILITY.TBL"} << QString() << true << 2 << "Error" << runtime2
        << QStringList{"ABILITY.TBL: No such file or directory."};
    // Each file missing in turn, with every file after it in loading order: the message names it.
    const QStringList order = {"ABILITY.TBL", "CLASSES.TBL", "MULTICLS.TBL", "SWORDS.TBL",
                               "SPELLS.TBL",  "MAGIC.TBL",   "GEAR.TBL",     "NAMES.TBL"};
    // For i = 6 the row removes GEAR.TBL and NAMES.TBL, and the message must name GEAR.TBL. A
    // loader that read the files in another order would name the wrong one in some row.
    for (qsizetype i = 0; i < order.size(); ++i) {
      QTest::addRow("%s and the files after it missing", qPrintable(order[i]))
          << order.mid(i) << QString() << true << 2 << "Error" << runtime2
          << QStringList{order[i] + ": No such file or directory."};
    }
    // The files are removed in the opposite order here, to show that only the loading order
    // decides which one is named.
    QTest::newRow("the first missing file in loading order")
        << QStringList{"NAMES.TBL", "MAGIC.TBL"} << QString() << true << 2 << "Error" << runtime2
        << QStringList{"MAGIC.TBL: No such file or directory."};
    // A missing library is reported as a fatal error, yet the exit code is 0.
    QTest::newRow("BITBTN.DLL missing") << QStringList{} << QString() << false << 0 << "Fatal error"
                                        << "BITBTN.DLL not found." << QStringList{};
    // When both are missing, the table file is what gets reported, with its exit code 2.
    QTest::newRow("a table file and BITBTN.DLL missing")
        << QStringList{"SWORDS.TBL"} << QString() << false << 2 << "Error" << runtime2
        << QStringList{"SWORDS.TBL"};
    // Renaming the tag 603 to 693 leaves the file readable but takes table 603 away, so the
    // failure is the table report with code 65 and not runtime error 2.
    QTest::newRow("a table the checker finds missing")
        << QStringList{} << "GEAR.TBL:<603>:<693>" << true << 65 << "Vellicor"
        << "The table files in "
        << QStringList{"GEAR.TBL: table 603: the table is missing (weapons)\n",
                       "Run vellicor-cli check --tables "};
    QTest::newRow("a table loading needs")
        << QStringList{} << "ABILITY.TBL:<115>:<195>" << true << 65 << "Vellicor"
        << "The table files in "
        << QStringList{"ABILITY.TBL: table 115: the table is missing", "Run vellicor-cli check"};
  }
  // Each failure shows one message box, owned by no window and with no window of the program
  // on screen, and ends the program with its exit code.
  void startupFailures() {
    QFETCH(QStringList, removed);
    QFETCH(QString, broken);
    QFETCH(bool, library);
    QFETCH(int, code);
    QFETCH(QString, caption);
    QFETCH(QString, starts);
    QFETCH(QStringList, holds);
    vellicor::test::TTableCopy tables;
    for (const QString& file : removed) tables.Remove(file);
    if (!broken.isEmpty()) {
      // The three parts are split at colons, so neither the old nor the new text of a row may hold
      // one.
      const QStringList parts = broken.split(':');
      tables.Replace(parts[0], parts[1].toLatin1(), parts[2].toLatin1());
    }
    // An empty folder as the only library folder makes the search for BITBTN.DLL fail.
    QTemporaryDir no_library;
    TOptions options = Defaults();
    options.Tables = tables.Dir();
    if (!library) options.LibraryFolders = {no_library.path()};

    auto& script = FreshScript();
    // Exactly one answer is queued. A second message box would find none and stop the test
    // program, and a missing box would leave the answer unused, which cleanup reports.
    script.AnswerMessageBox(fw::kAnswerOk);
    QCOMPARE(vellicor::app::RunVellicor(options, err_), code);
    const auto boxes = script.TakeMessageBoxes();
    QCOMPARE(boxes.size(), std::size_t{1});
    QCOMPARE(boxes[0].Caption, caption);
    QVERIFY2(boxes[0].Text.startsWith(starts), qPrintable(boxes[0].Text));
    for (const QString& piece : holds)
      QVERIFY2(boxes[0].Text.contains(piece), qPrintable(boxes[0].Text));
    QCOMPARE(boxes[0].Style, unsigned{fw::kOkButton | fw::kIconStop | fw::kTaskModal});
    QVERIFY(!boxes[0].Owned);
    QVERIFY(boxes[0].Windows.isEmpty());
    // The box names just the file; the folder it was looked for in must appear on standard error.
    if (code == 2)
      QVERIFY(QString::fromStdString(err_.str()).contains(QString::fromStdString(tables.Dir())));
    if (!library && code == 0)
      QVERIFY(QString::fromStdString(err_.str()).contains(no_library.path()));
    // A failed start must leave no registered window class behind, or the next start in this
    // process would meet it.
    QVERIFY(fw::FindWindowClass("BitButton") == nullptr);
  }

  void tableFilesThatAreNoRegularFiles_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("what");  // fifo, zero (a link to /dev/zero), large
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("why");
    QTest::newRow("a FIFO") << "MAGIC.TBL"
                            << "fifo" << 5 << "a FIFO (named pipe), not a regular file";
    QTest::newRow("a link to /dev/zero") << "NAMES.TBL"
                                         << "zero" << 5 << "a character device, not a regular file";
    QTest::newRow("a file above the limit")
        << "GEAR.TBL"
        << "large" << 203 << "the file holds 100.0 MiB, more than the 64 MiB";
  }
  // Refused at once with the run-time error's report naming the file; an alarm ends the test
  // if the start-up blocks or reads on.
  void tableFilesThatAreNoRegularFiles() {
    QFETCH(QString, file);
    QFETCH(QString, what);
    QFETCH(int, code);
    QFETCH(QString, why);
    vellicor::test::TTableCopy tables;
    tables.Remove(file);
    const std::string path = tables.Dir() + "/" + file.toStdString();
    if (what == "fifo") {
      QCOMPARE(mkfifo(path.c_str(), 0600), 0);
    } else if (what == "zero") {
      QCOMPARE(symlink("/dev/zero", path.c_str()), 0);
    } else {
      const int fd = open(path.c_str(), O_WRONLY | O_CREAT, 0600);
      QVERIFY(fd >= 0 && ftruncate(fd, off_t{100} << 20) == 0);
      close(fd);
    }
    TOptions options = Defaults();
    options.Tables = tables.Dir();
    auto& script = FreshScript();
    script.AnswerMessageBox(fw::kAnswerOk);
    alarm(20);
    QCOMPARE(vellicor::app::RunVellicor(options, err_), code);
    alarm(0);
    const auto boxes = script.TakeMessageBoxes();
    QCOMPARE(boxes.size(), std::size_t{1});
    QCOMPARE(boxes[0].Caption, QStringLiteral("Error"));
    QVERIFY2(boxes[0].Text.startsWith(QStringLiteral("Runtime error %1 at 0000:0000.").arg(code)),
             qPrintable(boxes[0].Text));
    QVERIFY2(boxes[0].Text.contains(QString::fromStdString(path) + ": " + why),
             qPrintable(boxes[0].Text));
    QVERIFY(boxes[0].Windows.isEmpty());
  }

  // The start-up message lists the first five problems and counts the others.
  void manyTableProblems() {
    vellicor::test::TTableCopy tables;
    // Seven tags are spoilt, for example <601> becomes <9601>. The box lists 601, 602, 603, 604
    // and 611 and counts 701 and 702 as "2 more". The line break in the search text makes sure
    // that a tag at the start of a line is hit.
    for (const char* t : {"601", "602", "603", "604", "611", "701", "702"}) {
      tables.Replace(QStringLiteral("GEAR.TBL"), QByteArray("\n<") + t + ">",
                     QByteArray("\n<9") + t + ">");
    }
    TOptions options = Defaults();
    options.Tables = tables.Dir();
    auto& script = FreshScript();
    script.AnswerMessageBox(fw::kAnswerOk);
    QCOMPARE(vellicor::app::RunVellicor(options, err_), 65);
    const QString text = script.TakeMessageBoxes().at(0).Text;
    QVERIFY2(text.contains("(missile weapons)\nGEAR.TBL: table 611: the table is missing "
                           "(magic-item chances)\n... and 2 more."),
             qPrintable(text));
    // Table 701 is the sixth problem, the first one that the box leaves out.
    QVERIFY(!text.contains("table 701"));
    QVERIFY(QString::fromStdString(err_.str())
                .contains("table 702"));  // every problem on standard error
  }

  // Level rows that all leave out the thief-skill fields, which read as empty, are sound: the
  // program starts.
  void startsOnLevelRowsWithoutThiefSkills() {
    vellicor::test::TTableCopy tables;
    for (int row = 1; row <= 30; ++row) {  // the Fighter's rows, the first of CLASSES.TBL
      tables.Replace(QStringLiteral("CLASSES.TBL"), "\t\t\t\t\t\t\t\t\r\n", "\r\n");
    }
    TOptions options = Defaults();
    options.Tables = tables.Dir();
    Start(options);
    QVERIFY(FreshScript().TakeMessageBoxes().empty());
  }

  void mainWindowAfterStartUp() {
    Start();
    vellicor::app::TMainWindow* window = app_->Window();
    QVERIFY(window != nullptr && window->isVisible());
    QCOMPARE(window->windowTitle(), QStringLiteral("Vellicor"));
    const QIcon portrait = fw::LoadIcon(vellicor::app::VellicorResources(), "Portrait");
    QVERIFY(!portrait.isNull());
    QCOMPARE(window->windowIcon().pixmap(32).toImage(), portrait.pixmap(32).toImage());
    QCOMPARE(MenuOutline(window->Menu()),
             QStringLiteral(
                 "&File: &New Ctrl+N, &Close Ctrl+W, &Export... Ctrl+E (grayed), &Print... Ctrl+P "
                 "(grayed), Print Pre&view... (grayed), -, E&xit Ctrl+Q | "
                 "&Item: &Individual Ctrl+G (grayed), &Party... Ctrl+Shift+G (grayed) | "
                 "&Options: &Sex: [As the &Tables Give (x), &Female (o), &Male (o), &Random (o)], "
                 "&Alignment..., &Book Rules [ ] | &Help: &About... F1"));
    QVERIFY(app_->BitBtnModule() >= fw::kFirstModuleHandle);
    QVERIFY(fw::FindWindowClass("BitButton") != nullptr);
    QCOMPARE(vellicor::test::VisibleWindows(), QStringList{"Vellicor"});
    QVERIFY(FreshScript().TakeMessageBoxes().empty());
    app_.reset();
    QVERIFY(fw::FindWindowClass("BitButton") == nullptr);  // released at shutdown
  }

  // The keyboard on the main window: Alt+F and F10 open the File menu, Alt+O the Options menu,
  // Alt+H the Help menu,
  // Alt alone shows the armed menu title,
  // and the items' keys run their commands (Ctrl+G only while a document is open).
  void menuKeys() {
    Start();
    vellicor::app::TMainWindow* window = app_->Window();
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
    const QList<QAction*> popups = window->Menu()->actions();
    struct TOpening {
      QKeyCombination Keys;
      int Popup;
    };
    for (const TOpening& opening : {TOpening{Qt::ALT | Qt::Key_F, 0},
                                    {Qt::Key_F10, 0},
                                    TOpening{Qt::ALT | Qt::Key_O, 2},
                                    TOpening{Qt::ALT | Qt::Key_H, 3}}) {
      QTest::keyClick(window, opening.Keys.key(), opening.Keys.keyboardModifiers());
      QMenu* opened = popups[opening.Popup]->menu();
      QTRY_VERIFY(opened->isVisible());
      QTest::keyClick(opened, Qt::Key_Escape);
      QTRY_VERIFY(!opened->isVisible());
      if (window->Menu()->activeAction() != nullptr)
        QTest::keyClick(window->Menu(), Qt::Key_Escape);
    }

    // Alt alone arms the bar at File, and shows it: the title in the highlight colour.
    QMenuBar& bar = *window->Menu();
    const QRect file = bar.actionGeometry(popups[0]);
    const QColor plain = bar.grab().toImage().pixelColor(file.left() + 2, file.center().y());
    QTest::keyClick(window, Qt::Key_Alt);
    QTRY_COMPARE(bar.activeAction(), popups[0]);
    QTRY_COMPARE(bar.grab().toImage().pixelColor(file.left() + 2, file.center().y()),
                 bar.palette().color(QPalette::Highlight));
    QVERIFY(plain != bar.palette().color(QPalette::Highlight));
    QTest::keyClick(&bar, Qt::Key_Escape);

    auto& script = FreshScript();
    script.AnswerFileDialog(QStringLiteral("keys"));
    QTest::keyClick(window, Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(script.TakeFileDialogs(), QStringList{"File Save As"});
    QVERIFY(Individual());
    bool ran = false;
    WhenDialogRuns([&ran](fw::TDialog& d) {
      ran = true;
      d.Press(2);
    });
    QTest::keyClick(window, Qt::Key_G, Qt::ControlModifier);
    QVERIFY(ran);
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier);
    QVERIFY(!Individual());
    QCOMPARE(vellicor::test::ReadBytes(Doc("keys.RTF")), kEnded);
    QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier);
    QCOMPARE(app_->Run(), 0);
  }

  // What the next run remembers: the folder New last wrote into, the folder of the last
  // export, and the place of the Generate Character dialog; all in the tests' own settings
  // file, never the user's.
  void rememberedBetweenRuns() {
    QVERIFY(fw::SettingsFile().startsWith(QDir::tempPath()));
    const QDir docs(docs_->path());
    QVERIFY(docs.mkdir("party") && docs.mkdir("exports"));
    const QPoint place(60, 45);
    {
      Start();
      auto& script = FreshScript();
      script.AnswerFileDialog(Doc("party/npcs"));
      Trigger(vellicor::app::kCmNew);
      WhenDialogRuns([&](fw::TDialog& dialog) {
        vellicor::test::ChooseText(dialog, vellicor::app::kIdRaceList, "human");
        vellicor::test::ChooseText(dialog, vellicor::app::kIdClassList, "Fighter");
        dialog.move(place);
        WhenDialogRuns([](fw::TDialog& next) { next.Press(2); });
        dialog.Press(1);
      });
      Trigger(vellicor::app::kCmIndividual);
      script.AnswerFileDialog(Doc("exports/npcs.json"));
      Trigger(vellicor::app::kCmExport);
      QVERIFY(QFileInfo::exists(Doc("exports/npcs.json")));
      Trigger(vellicor::app::kCmExit);
      QCOMPARE(app_->Run(), 0);
      script.TakeShownFileDialogs();
    }

    fw::SetSaveDialogFolder(QDir::tempPath());  // as a new run starts, elsewhere
    Start();
    auto& script = FreshScript();
    script.AnswerFileDialog(QStringLiteral("again"));
    Trigger(vellicor::app::kCmNew);
    QCOMPARE(script.TakeShownFileDialogs().at(0).Folder, Doc("party"));
    QPoint shown;
    WhenDialogRuns([&](fw::TDialog& dialog) {
      shown = dialog.pos();
      vellicor::test::ChooseText(dialog, vellicor::app::kIdRaceList, "human");
      vellicor::test::ChooseText(dialog, vellicor::app::kIdClassList, "Fighter");
      WhenDialogRuns([](fw::TDialog& next) { next.Press(2); });
      dialog.Press(1);
    });
    Trigger(vellicor::app::kCmIndividual);
    QCOMPARE(shown, place);
    script.AnswerFileDialog(std::nullopt);
    Trigger(vellicor::app::kCmExport);
    QCOMPARE(script.TakeShownFileDialogs().at(0).Folder, Doc("exports"));
    Trigger(vellicor::app::kCmExit);
    QCOMPARE(app_->Run(), 0);
  }

  // New's real file dialog offers RTF documents first, then all files; a name typed without
  // an extension still gets .RTF, under either type.
  void newOffersRtfDocuments() {
    Start();
    FreshScript().SetUnattended(false);
    vellicor::test::WhenModalRuns([](QWidget& w) {
      auto& dialog = dynamic_cast<QFileDialog&>(w);
      QCOMPARE(dialog.nameFilters(), (QStringList{"RTF documents (*.rtf)", "All Files (*)"}));
      QCOMPARE(dialog.selectedNameFilter(), QStringLiteral("RTF documents (*.rtf)"));
      dialog.selectNameFilter(QStringLiteral("All Files (*)"));
      auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      QVERIFY(name != nullptr);
      name->setText(QStringLiteral("npcs"));
      QMetaObject::invokeMethod(&dialog, "accept");
    });
    Trigger(vellicor::app::kCmNew);
    QVERIFY(Individual());
    Trigger(vellicor::app::kCmClose);
    QCOMPARE(vellicor::test::ReadBytes(Doc("npcs.RTF")), kEnded);
  }

  // --seed sets the random source once the start-up seedings are done.
  void seedAfterStartUp() {
    TOptions options = Defaults();
    options.Seed = 12345;
    Start(options);
    // The value must match exactly, so no start-up step after the seeding may change what Seed
    // returns.
    QCOMPARE(vellicor::app::core::Seed(), 12345u);
  }

  void commandLine_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");  // -1: the program runs
    // The column is 64 bits wide so that -1 can mean "no seed set" without clashing with
    // 4294967295, the largest seed.
    QTest::addColumn<qint64>("seed");
    QTest::addColumn<QString>("said");
    QTest::newRow("nothing") << QStringList{} << -1 << qint64(-1) << QString();
    QTest::newRow("a decimal seed") << QStringList{"--seed", "42"} << -1 << qint64(42) << QString();
    // 0x2A is 2 * 16 + 10 = 42. The row also covers a value joined to its option by an equals
    // sign.
    QTest::newRow("a hexadecimal seed")
        << QStringList{"--seed=0x2A"} << -1 << qint64(42) << QString();
    QTest::newRow("the largest seed")
        << QStringList{"--seed", "4294967295"} << -1 << qint64(4294967295) << QString();
    // This is one more than the largest 32-bit number, 4294967295, so it must be refused and not
    // wrap round to 0.
    QTest::newRow("a seed too large") << QStringList{"--seed", "4294967296"} << 64 << qint64(-1)
                                      << "the seed \"4294967296\" is not a 32-bit number";
    QTest::newRow("a seed that is no number")
        << QStringList{"--seed", "12a"} << 64 << qint64(-1) << "is not a 32-bit";
    QTest::newRow("tables") << QStringList{"--tables", "/tables"} << -1 << qint64(-1) << QString();
    QTest::newRow("help") << QStringList{"--help"} << 0 << qint64(-1) << "--tables <DIR>";
    QTest::newRow("version") << QStringList{"--version"} << 0 << qint64(-1) << "vellicor 0.";
    QTest::newRow("an unknown option")
        << QStringList{"--bogus"} << 64 << qint64(-1) << "Unknown option 'bogus'";
    QTest::newRow("an argument") << QStringList{"npcs.rtf"} << 64 << qint64(-1)
                                 << "unexpected argument 'npcs.rtf'";
    QTest::newRow("an empty seed")
        << QStringList{"--seed", ""} << 64 << qint64(-1) << "the seed \"\" is not a 32-bit number";
    QTest::newRow("a seed with a sign")
        << QStringList{"--seed", "-1"} << 64 << qint64(-1) << "the seed \"-1\" is not";
    QTest::newRow("no value") << QStringList{"--seed"} << 64 << qint64(-1)
                              << "Missing value after '--seed'.";
    QTest::newRow("an empty folder of tables")
        << QStringList{"--tables", ""} << 64 << qint64(-1)
        << "vellicor: the value of --tables may not be empty\n";
    // Huge texts are shown by their start.
    const QString huge(100000, QLatin1Char('9'));
    // Of the 100000 digits 57 are shown, and the three dots bring the quoted text to 60
    // characters.
    QTest::newRow("a huge seed") << QStringList{"--seed", huge} << 64 << qint64(-1)
                                 << "the seed \"" + huge.left(57) + "...\" is not";
    QTest::newRow("a huge argument") << QStringList{huge} << 64 << qint64(-1)
                                     << "unexpected argument '" + huge.left(57) + "...'\n";
    QTest::newRow("a huge option") << QStringList{"--" + huge} << 64 << qint64(-1)
                                   << "Unknown option '" + huge.left(57) + "...'.\n";
  }
  void commandLine() {
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(qint64, seed);
    QFETCH(QString, said);
    TOptions options;
    std::ostringstream out;
    const auto result =
        vellicor::app::ParseOptions(QStringList{"vellicor"} + args, options, out, err_);
    // An empty result means that the program should run, and it is mapped to the -1 of the rows.
    QCOMPARE(result.value_or(-1), code);
    // In the rows with a refused seed this also checks that the option stays unset.
    QCOMPARE(options.Seed ? qint64(*options.Seed) : qint64(-1), seed);
    // The row with an empty folder has two arguments as well, but its code 64 keeps it out of this
    // check.
    if (code == -1 && args.size() == 2 && args[0] == "--tables")
      QCOMPARE(options.Tables, std::string("/tables"));
    // Both streams are joined, so a row does not say which of them carries the text. Rows without
    // an expected text pass here, since every string contains the empty one.
    const QString text = QString::fromStdString(out.str() + err_.str());
    QVERIFY2(text.contains(said), qPrintable(text));
    // Each refused command line must be answered with the usage line besides its own message.
    if (code == 64)
      QVERIFY(text.contains("Usage: vellicor [--tables DIR] [--seed S] [--help] [--version]"));
  }

  void answerToHelp_data() {
    QTest::addColumn<QString>("to");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("said");
    QTest::newRow("a pipe") << "pipe" << 0 << QString();
    QTest::newRow("standard output closed at the start")
        << "closed" << 105
        << "vellicor: standard output is closed (Runtime error 105 at 0000:0000.)\n";
    QTest::newRow("a full disk")
        << "/dev/full" << 101
        << "vellicor: standard output: No space left on device (Runtime error 101 at 0000:0000.)\n";
    QTest::newRow("a reader that went away")
        << "broken pipe" << 101
        << "vellicor: standard output: the reader went away, the pipe is broken (Runtime error 101 "
           "at 0000:0000.)\n";
  }
  // The text of --help or --version that cannot be written is a write error like any other.
  void answerToHelp() {
    QFETCH(QString, to);
    QFETCH(int, code);
    QFETCH(QString, said);
    int ends[2] = {-1, -1};
    QVERIFY(::pipe(ends) == 0);
    int fd = ends[1];
    // Writes to /dev/full fail with "No space left on device", which imitates a full disk without
    // filling one.
    if (to == "/dev/full") fd = ::open("/dev/full", O_WRONLY);
    // The read end is closed so that the write finds no reader. Its entry becomes -1, which keeps
    // the loop at the end from closing the same descriptor twice.
    if (to == "broken pipe") ::close(std::exchange(ends[0], -1));
    // A write to a pipe without a reader raises SIGPIPE, which would end the test program.
    // Ignored, it leaves the write to fail with an error that WriteAnswer can report.
    void (*old)(int) = std::signal(SIGPIPE, SIG_IGN);
    // In the "closed" row the descriptor itself is still a working pipe; only the flag tells
    // WriteAnswer that standard output was closed at the start.
    const int result = vellicor::app::WriteAnswer(fd, "vellicor 1.0\n", to == "closed", err_);
    std::signal(SIGPIPE, old);
    QCOMPARE(result, code);
    QCOMPARE(QString::fromStdString(err_.str()), said);
    if (to == "pipe") {
      char read[32] = {};
      // The text has 13 bytes with its line break. The buffer is larger and zeroed, so it can be
      // read as a terminated string afterwards.
      QCOMPARE(::read(ends[0], read, sizeof read), ssize_t{13});
      QCOMPARE(QByteArray(read), QByteArray("vellicor 1.0\n"));
    }
    // Only the /dev/full row has a descriptor of its own; in the others fd is the write end, which
    // the loop closes.
    if (fd != ends[1]) ::close(fd);
    for (const int end : ends) {
      if (end >= 0) ::close(end);
    }
  }

  void closeAtOnceDoesNothing() {
    Start();
    // No answer is queued, so a dialog or message box opened by Close would stop the test program.
    Item(*app_, vellicor::app::kCmClose)->trigger();
    QVERIFY(!Item(*app_, vellicor::app::kCmIndividual)->isEnabled());
    QVERIFY(FreshScript().TakeFileDialogs().isEmpty());
  }

  // New with Cancel changes nothing; New with a name opens the document, whole with its header
  // and trailer from the start, and enables Individual; Close leaves those bytes and grays
  // Individual again.
  void newCancelAndClose() {
    Start();
    auto& script = FreshScript();
    script.AnswerFileDialog(std::nullopt);
    Trigger(vellicor::app::kCmNew);
    QVERIFY(!Individual());
    QVERIFY(QDir(docs_->path()).isEmpty());

    script.AnswerFileDialog(QStringLiteral("npcs"));
    Trigger(vellicor::app::kCmNew);
    QVERIFY(Individual());
    const QString npcs = Doc("npcs.RTF");
    QCOMPARE(vellicor::test::ReadBytes(npcs), kEnded);

    script.AnswerFileDialog(std::nullopt);
    Trigger(vellicor::app::kCmNew);
    QVERIFY(Individual());
    QVERIFY(app_->Document().IsOpen());

    Trigger(vellicor::app::kCmClose);
    QVERIFY(!Individual());
    QCOMPARE(vellicor::test::ReadBytes(npcs), kEnded);
    Trigger(vellicor::app::kCmClose);
    QCOMPARE(vellicor::test::ReadBytes(npcs), kEnded);
    QCOMPARE(script.TakeFileDialogs(), QStringList(3, QStringLiteral("File Save As")));
  }

  void newWhileOpenEndsTheOldDocument() {
    Start();
    NewDocument("first");
    NewDocument("second.rtf");
    QVERIFY(Individual());
    QCOMPARE(vellicor::test::ReadBytes(Doc("first.RTF")), kEnded);
    QCOMPARE(vellicor::test::ReadBytes(Doc("second.rtf")), kEnded);
  }

  // Choosing the open document's file again: Yes starts it over, No asks for another name.
  void newOnAFileThatExists() {
    Start();
    NewDocument("npcs");
    auto& script = FreshScript();
    script.AnswerFileDialog(QStringLiteral("npcs"));
    script.AnswerMessageBox(fw::kAnswerNo);
    script.AnswerFileDialog(std::nullopt);
    Trigger(vellicor::app::kCmNew);
    QVERIFY(Individual());
    QCOMPARE(vellicor::test::ReadBytes(Doc("npcs.RTF")), kEnded);  // still open, untouched

    script.AnswerFileDialog(QStringLiteral("npcs.RTF"));
    script.AnswerMessageBox(fw::kAnswerYes);
    Trigger(vellicor::app::kCmNew);
    QCOMPARE(vellicor::test::ReadBytes(Doc("npcs.RTF")), kEnded);  // ended, then started over
    const auto boxes = script.TakeMessageBoxes();
    QCOMPARE(boxes.size(), std::size_t{2});
    QVERIFY(boxes[0].Text.startsWith(Doc("npcs.RTF") + " already exists."));
    Trigger(vellicor::app::kCmClose);
    QCOMPARE(vellicor::test::ReadBytes(Doc("npcs.RTF")), kEnded);
  }

  void pathsLongerThan79Characters() {
    Start();
    // The folder's name alone has 100 characters, so the whole path is beyond 79 wherever the
    // temporary folder lies.
    const QString folder = docs_->path() + '/' + QString(100, QLatin1Char('f'));
    QVERIFY(QDir().mkpath(folder));
    NewDocument(folder + "/party");
    Trigger(vellicor::app::kCmClose);
    QCOMPARE(vellicor::test::ReadBytes(folder + "/party.RTF"), kEnded);
  }

  void leavingEndsTheDocument_data() {
    QTest::addColumn<bool>("closed");  // by Close before leaving
    QTest::addColumn<bool>("menu");    // by File > Exit, else by the window's close button
    QTest::newRow("File > Exit") << false << true;
    QTest::newRow("the window's close button") << false << false;
    QTest::newRow("Close, then File > Exit") << true << true;
  }
  // The close query ends the document (one trailer, also after Close) and grays Individual;
  // then the window goes and the message loop ends with exit code 0.
  void leavingEndsTheDocument() {
    QFETCH(bool, closed);
    QFETCH(bool, menu);
    Start();
    NewDocument("npcs");
    if (closed) Trigger(vellicor::app::kCmClose);
    // The action is fetched while the window is certain to exist. QPointer turns null if the
    // action is destroyed, where a plain pointer would dangle.
    QPointer<QAction> individual = Item(*app_, vellicor::app::kCmIndividual);
    if (menu) {
      Trigger(vellicor::app::kCmExit);
    } else {
      app_->Window()->close();
    }
    // Leaving only hides the window at first. The checks on the window and its menu must come
    // before Run, after which Window returns null.
    QVERIFY(!app_->Window()->isVisible());
    QVERIFY(!individual->isEnabled());
    QCOMPARE(vellicor::test::ReadBytes(Doc("npcs.RTF")), kEnded);
    QCOMPARE(app_->Run(), 0);
    QVERIFY(app_->Window() == nullptr);
  }

  // The About box, with its texts, any number of times, with or without a document; it
  // changes nothing.
  // Options > Book Rules: checkable, remembered, and refused on tables that lack what book
  // rules read.
  void bookRulesItem() {
    {
      Start();
      QAction* item = Item(*app_, vellicor::app::kCmBookRules);
      QVERIFY(item->isCheckable());
      QVERIFY(!item->isChecked());
      QCOMPARE(app_->Window()->Rules(), vellicor::TRules::kClassic);
      Trigger(vellicor::app::kCmBookRules);
      QVERIFY(item->isChecked());
      QCOMPARE(app_->Window()->Rules(), vellicor::TRules::kBook);
      QVERIFY(FreshScript().TakeMessageBoxes().empty());
      Trigger(vellicor::app::kCmExit);
      QCOMPARE(app_->Run(), 0);
    }
    {
      Start();
      QVERIFY(Item(*app_, vellicor::app::kCmBookRules)->isChecked());
      QCOMPARE(app_->Window()->Rules(), vellicor::TRules::kBook);
      Trigger(vellicor::app::kCmBookRules);
      QCOMPARE(app_->Window()->Rules(), vellicor::TRules::kClassic);
      Trigger(vellicor::app::kCmExit);
      QCOMPARE(app_->Run(), 0);
    }
    // The block tests' tables have no book tables: the item stays unchecked and says why.
    TOptions older = Defaults();
    older.Tables = std::string(VELLICOR_SOURCE_DIR) + "/tests/sheet/fixtures-full";
    Start(older);
    auto& script = FreshScript();
    script.AnswerMessageBox(fw::kAnswerOk);
    Trigger(vellicor::app::kCmBookRules);
    QVERIFY(!Item(*app_, vellicor::app::kCmBookRules)->isChecked());
    QCOMPARE(app_->Window()->Rules(), vellicor::TRules::kClassic);
    const auto shown = script.TakeMessageBoxes();
    QCOMPARE(shown.size(), std::size_t{1});
    QVERIFY(shown[0].Text.contains(QStringLiteral("book rules need table 113")));
    Trigger(vellicor::app::kCmExit);
    QCOMPARE(app_->Run(), 0);
  }

  void aboutBox() {
    Start();
    for (const bool document : {false, true}) {
      if (document) NewDocument("npcs");
      for (const char* how : {"OK", "Escape", "close"}) {
        QStringList texts;
        WhenDialogRuns([&texts, how](fw::TDialog& about) {
          QCOMPARE(about.windowTitle(), QStringLiteral("About Vellicor"));
          for (const int id : {101, 102, 106, 104, 105}) texts << about.StaticText(id).text();
          QCOMPARE(about.Control(1)->accessibleName(), QStringLiteral("OK"));
          QCOMPARE(about.Control(1)->focusPolicy(), Qt::ClickFocus);  // no tab stop
          if (QString(how) == "OK") about.Press(1);
          if (QString(how) == "Escape") QTest::keyClick(&about, Qt::Key_Escape);
          if (QString(how) == "close") about.close();
        });
        Trigger(vellicor::app::kCmAbout);
        QCOMPARE(texts, (QStringList{"Vellicor", "Advanced Dungeons & Dragons", "Game Playing Aid",
                                     "For Windows", "By the Vellicor team"}));
        QCOMPARE(Individual(), document);
        QCOMPARE(app_->Document().IsOpen(), document);
        QCOMPARE(vellicor::test::VisibleWindows(), QStringList{"Vellicor"});
      }
    }
    QCOMPARE(vellicor::test::ReadBytes(Doc("npcs.RTF")), kEnded);
  }

  // Every dialog of the program can be made, and every text of its template shows whole (the
  // "Level: " label of 19 units among them).
  void templateTextsShowWhole() {
    Start();
    for (const auto& dialog_template : vellicor::app::VellicorResources().Dialogs) {
      // The dialogs are created but not run, so no event loop starts and nothing has to answer
      // them.
      fw::TDialog dialog(app_->Window(), vellicor::app::VellicorResources(), dialog_template.Name);
      QVERIFY(dialog.Create());
      for (const auto& control : dialog_template.Controls) {
        // Controls that are no static text give a null pointer and are passed over.
        auto* text = dynamic_cast<fw::TStaticText*>(dialog.Control(control.Id));
        if (text == nullptr) continue;
        const QString what =
            QString::fromUtf8(dialog_template.Name.data(), qsizetype(dialog_template.Name.size())) +
            ": \"" + text->text() + "\"";
        // A size hint larger than the control would mean that the text is cut off at its edge.
        QVERIFY2(text->sizeHint().width() <= text->width(), qPrintable(what));
        QVERIFY2(text->sizeHint().height() <= text->height(), qPrintable(what));
      }
    }
    fw::TDialog chargen(app_->Window(), vellicor::app::VellicorResources(), "chargen");
    QVERIFY(chargen.Create());
    QCOMPARE(chargen.StaticText(vellicor::app::kIdLevelCaption).text(), QStringLiteral("Level: "));
    // A sorted list box places entries by text and not by order of adding, so the two lists must
    // not be mixed up when an index is used.
    QVERIFY(chargen.ListBox(vellicor::app::kIdRaceList).Sorted());
    QVERIFY(!chargen.ListBox(vellicor::app::kIdClassList).Sorted());
  }

  // A write error while a document is open (a character that does not fit): the report names
  // the file and the cause, and says that the document was ended after its last whole
  // character; the program ends with the error number.
  void writeErrorWhileADocumentIsOpen() {
    Start();
    NewDocument("npcs");
    auto& script = FreshScript();
    script.AnswerMessageBox(fw::kAnswerOk);
    app_->Window()->BindCommand(900, [this] {
      vellicor::app::core::Generate(app_->Document(), app_->Tables(), 17,
                                    vellicor::app::core::LevelsFor(app_->Tables(), 17, 1, 30));
    });
    {
      // The file may hold its header and trailer, no character.
      const vellicor::test::TFileSizeLimit limit(kEnded.size());
      app_->Window()->Command(900);
    }
    const auto boxes = script.TakeMessageBoxes();
    QCOMPARE(boxes.size(), std::size_t{1});
    QCOMPARE(boxes[0].Text, "Runtime error 101 at 0000:0000.\n\n" + Doc("npcs.RTF") +
                                ": File too large.\n\nThe document " + Doc("npcs.RTF") +
                                " has been ended after its last whole character, so that it can "
                                "be read: it holds no characters.");
    QCOMPARE(boxes[0].Caption, QStringLiteral("Error"));
    QCOMPARE(boxes[0].Style, unsigned{fw::kOkButton | fw::kIconStop | fw::kTaskModal});
    QVERIFY(app_->Terminating());
    QCOMPARE(app_->Run(), 101);
    QVERIFY(QString::fromStdString(err_.str()).contains(Doc("npcs.RTF") + ": File too large"));
    QCOMPARE(vellicor::test::ReadBytes(Doc("npcs.RTF")), kEnded);
  }

  void newOnAnOutputThatCannotBeWritten_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("make");  // what stands at that name first
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("cause");
    QTest::newRow("a full disk") << "npcs"
                                 << "/dev/full" << 101 << "No space left on device";
  }
  // A document that is made but cannot be written (one that cannot be made: below): the report
  // names the file and the cause, the program ends with the error number, and the document
  // open before is ended whole.
  void newOnAnOutputThatCannotBeWritten() {
    QFETCH(QString, typed);
    QFETCH(QString, make);
    QFETCH(int, code);
    QFETCH(QString, cause);
    const QString path = Doc(typed + ".RTF");
    // The dialog adds .RTF: a link of that name stands for /dev/full.
    if (make == "/dev/full") QVERIFY(QFile::link(make, path));
    Start();
    NewDocument("before");
    auto& script = FreshScript();
    script.AnswerFileDialog(typed);
    if (!make.isEmpty()) script.AnswerMessageBox(fw::kAnswerYes);  // replace it
    script.AnswerMessageBox(fw::kAnswerOk);
    Trigger(vellicor::app::kCmNew);
    const auto boxes = script.TakeMessageBoxes();
    QCOMPARE(
        boxes.back().Text,
        QStringLiteral("Runtime error %1 at 0000:0000.\n\n%2: %3.").arg(code).arg(path, cause));
    QCOMPARE(app_->Run(), code);
    QVERIFY(QString::fromStdString(err_.str()).contains(path + ": " + cause));
    QCOMPARE(vellicor::test::ReadBytes(Doc("before.RTF")), kEnded);
  }

  void newOnANameThatCannotBeMade_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("make");  // what stands at that name first
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("cause");
    QTest::addColumn<QString>("left");  // the message's last line
    QTest::newRow("a folder that does not exist") << "no-such-folder/more"
                                                  << "" << 3 << "No such file or directory"
                                                  << "No file was made.";
    QTest::newRow("a folder of that name") << "npcs"
                                           << "folder" << 5 << "Is a directory"
                                           << "";
    QTest::newRow("a read-only file") << "npcs"
                                      << "read-only" << 5 << "Permission denied"
                                      << "%1 is as it was.";
  }
  // A file that cannot be made: the message says so and why, and the name is asked again (the
  // dialog in the folder it was in, with the name typed); the document open before is ended
  // whole, and the program goes on.
  void newOnANameThatCannotBeMade() {
    QFETCH(QString, typed);
    QFETCH(QString, make);
    QFETCH(int, code);
    QFETCH(QString, cause);
    QFETCH(QString, left);
    const QString path = Doc(typed + ".RTF");
    if (make == "folder") QVERIFY(QDir().mkdir(path));
    if (make == "read-only") {
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write("kept");
      file.close();
      QVERIFY(file.setPermissions(QFile::ReadOwner));
      if (QFileInfo(path).isWritable()) QSKIP("the file stays writable: run as root");
    }
    Start();
    NewDocument("before");
    auto& script = FreshScript();
    script.AnswerFileDialog(typed);
    if (!make.isEmpty()) script.AnswerMessageBox(fw::kAnswerYes);  // replace it
    script.AnswerMessageBox(fw::kAnswerOk);
    script.AnswerFileDialog(std::nullopt);
    Trigger(vellicor::app::kCmNew);
    QVERIFY(!app_->Terminating());
    const auto boxes = script.TakeMessageBoxes();
    QString text = QStringLiteral(
                       "The document could not be made.\n\nRuntime error %1 at 0000:0000.\n\n%2: "
                       "%3.")
                       .arg(code)
                       .arg(path, cause);
    if (!left.isEmpty()) text += "\n\n" + left.arg(path);
    QCOMPARE(boxes.back().Text, text);
    QCOMPARE(boxes.back().Style, unsigned{fw::kOkButton | fw::kIconWarning});
    const auto dialogs = script.TakeShownFileDialogs();
    QCOMPARE(dialogs.size(), std::size_t{2});
    QCOMPARE(dialogs[1].Folder, docs_->path());
    QCOMPARE(dialogs[1].Name, QFileInfo(path).fileName());
    QVERIFY(!Individual());
    QVERIFY(!app_->Document().IsOpen());
    QCOMPARE(vellicor::test::ReadBytes(Doc("before.RTF")), kEnded);
    if (make == "read-only") QCOMPARE(vellicor::test::ReadBytes(path), QByteArray("kept"));
    NewDocument("after");
    Trigger(vellicor::app::kCmExit);
    QCOMPARE(app_->Run(), 0);
    QCOMPARE(vellicor::test::ReadBytes(Doc("after.RTF")), kEnded);
  }

  void signalEndsTheProgram_data() {
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGHUP") << SIGHUP;
  }
  // A signal that asks the program to end, while the Generate Character dialog is open: the
  // message loop ends the dialog, ends the document as File > Exit does, and the program ends
  // with 128 + the signal's number. The document is vellicor-cli's for the same choices.
  void signalEndsTheProgram() {
    QFETCH(int, signal);
    constexpr std::uint32_t kSeed = 41;
    Start(vellicor::test::ShippedOptions(kSeed));
    NewDocument("party");
    int dialogs = 0;
    std::function<void(fw::TDialog&)> drive = [&](fw::TDialog& dialog) {
      if (++dialogs == 3) {
        ::raise(signal);  // its handler only wakes the loop, which runs the ending
        return;
      }
      vellicor::test::ChooseText(dialog, vellicor::app::kIdRaceList, "human");
      vellicor::test::ChooseText(dialog, vellicor::app::kIdClassList, "Magic-user");
      dialog.DragThumb(vellicor::app::kIdLevelBar, {12});
      WhenDialogRuns(drive);
      dialog.Press(1);
    };
    WhenDialogRuns(drive);
    Trigger(vellicor::app::kCmIndividual);
    QCOMPARE(dialogs, 3);
    QVERIFY(app_->Terminating());
    QCOMPARE(app_->Run(), 128 + signal);
    QVERIFY(!app_->Document().IsOpen());
    QVERIFY(FreshScript().TakeMessageBoxes().empty());
    QVERIFY(QString::fromStdString(err_.str()).contains(Doc("party.RTF") + " has been ended"));
    QCOMPARE(
        vellicor::test::ReadBytes(Doc("party.RTF")),
        vellicor::test::CliGenerate({"--race", "human", "--classes", "Magic-user", "--level", "12",
                                     "--count", "2", "--seed", QString::number(kSeed), "-o", "-"}));
  }

  void documentDeletedWhileOpen_data() {
    QTest::addColumn<QString>("when");
    QTest::newRow("at the next character") << "character";
    QTest::newRow("at File > Close") << "close";
    QTest::newRow("at File > Exit") << "exit";
  }
  // The folder of the open document removed: the next character, File > Close or File > Exit
  // finds the file deleted and says that the characters written into it cannot be read
  // anywhere; the document is ended, Individual grayed, and the characters stay in the view for
  // File > Export. The program goes on, and ends with 0.
  void documentDeletedWhileOpen() {
    QFETCH(QString, when);
    Start();
    const QString folder = Doc("party");
    QVERIFY(QDir().mkdir(folder));
    NewDocument(folder + "/npcs");
    int dialogs = 0;
    std::function<void(fw::TDialog&)> drive = [&](fw::TDialog& dialog) {
      ++dialogs;
      if (dialogs == 2 && when != "character") {
        dialog.Press(2);
        return;
      }
      vellicor::test::ChooseText(dialog, vellicor::app::kIdRaceList, "human");
      vellicor::test::ChooseText(dialog, vellicor::app::kIdClassList, "Fighter");
      if (dialogs == 2) QVERIFY(QDir(folder).removeRecursively());
      if (dialogs < 3) WhenDialogRuns(drive);  // a third would mean the dialog went on
      dialog.Press(1);
    };
    auto& script = FreshScript();
    script.AnswerMessageBox(fw::kAnswerOk);
    WhenDialogRuns(drive);
    Trigger(vellicor::app::kCmIndividual);
    if (when != "character") {
      QVERIFY(QDir(folder).removeRecursively());
      Trigger(when == "close" ? vellicor::app::kCmClose : vellicor::app::kCmExit);
    }
    QCOMPARE(dialogs, 2);
    const auto boxes = script.TakeMessageBoxes();
    QCOMPARE(boxes.size(), std::size_t{1});
    QCOMPARE(boxes[0].Text, "The file of the document " + folder +
                                "/npcs.RTF was deleted while the document was open: the "
                                "character written into it cannot be read anywhere.\n\nThe "
                                "document has been ended. File > Export still saves the "
                                "characters the window shows; File > New starts a new document.");
    QCOMPARE(boxes[0].Style, unsigned{fw::kOkButton | fw::kIconWarning});
    QVERIFY(!app_->Document().IsOpen());
    QCOMPARE(app_->Document().Records().size(), std::size_t{1});
    if (when != "exit") {
      QVERIFY(!Individual());
      QVERIFY(Item(*app_, vellicor::app::kCmExport)->isEnabled());
      QCOMPARE(app_->Window()->View().Characters(), 1);
      Trigger(vellicor::app::kCmExit);
    }
    QCOMPARE(app_->Run(), 0);
    QVERIFY(!QFileInfo::exists(folder));
  }

  // A fatal stop that is not the document's own ends the document, and the report says so.
  void fatalStopEndsTheOpenDocument() {
    Start();
    NewDocument("npcs");
    auto& script = FreshScript();
    script.AnswerMessageBox(fw::kAnswerOk);
    // A command made for this test throws from inside its handler, to stand for a failure that has
    // nothing to do with the document's file.
    app_->Window()->BindCommand(900, [] { throw std::bad_alloc(); });
    app_->Window()->Command(900);
    QCOMPARE(vellicor::test::ReadBytes(Doc("npcs.RTF")), kEnded);
    QCOMPARE(script.TakeMessageBoxes().at(0).Text,
             "Runtime error 203 at 0000:0000.\n\nout of memory.\n\nThe document " +
                 Doc("npcs.RTF") +
                 " has been ended after its last whole character, so that it can be read: it "
                 "holds no characters.");
    QCOMPARE(app_->Run(), 203);
  }

  // "Special Purpose!" of a generated sword shows the standard-output window where it is
  // seen (on the screen, against the main window) and goes to standard output, naming the
  // character and the sword as vellicor-cli does on a terminal, once for each such sword; the
  // document does not hold it.
  void specialPurposeLines() {
    TOptions options = Defaults();
    options.Seed = 3;  // such swords are rare (one in a few thousand): the same run every time
    Start(options);
    NewDocument("npcs");
    QVERIFY(app_->StandardOutput().Window() == nullptr);
    std::ostringstream captured;
    std::streambuf* const old = std::cout.rdbuf(captured.rdbuf());
    const vellicor::app::core::TClassLevels fighter = vellicor::app::core::LevelsFor(
        app_->Tables(), 17, 1, 30);  // a human fighter at the highest position
    int characters = 0;
    while (app_->StandardOutput().Window() == nullptr && characters < 20000) {
      vellicor::app::core::Generate(app_->Document(), app_->Tables(), 17, fighter);
      ++characters;
    }
    std::cout.rdbuf(old);
    QWidget* window = app_->StandardOutput().Window();
    QVERIFY2(window != nullptr, "no sword with a special purpose in 20000 characters");
    QVERIFY(window->isVisible());
    const auto labels = vellicor::SpecialPurposeLabels(app_->Document().Records().back());
    QCOMPARE(labels.size(), std::size_t{1});
    QVERIFY2(labels[0].find(": ") != std::string::npos, labels[0].c_str());
    const std::string line = "Special Purpose! (" + labels[0] + ")";
    QCOMPARE(captured.str(), line + "\n");
    QCOMPARE(app_->StandardOutput().Text(), QString::fromStdString(line));
    QCOMPARE(vellicor::test::VisibleWindows().size(), 2);
    const QRect shown(window->pos(), window->size().grownBy(fw::FrameMargins(*window)));
    QVERIFY(window->screen()->availableGeometry().contains(shown));
    QVERIFY(shown.intersects(app_->Window()->frameGeometry().adjusted(-1, -1, 1, 1)));
    Trigger(vellicor::app::kCmClose);
    QVERIFY(!vellicor::test::ReadBytes(Doc("npcs.RTF")).contains("Special Purpose!"));
  }

 private:
  void Start(const TOptions& options = Defaults()) {
    int code = -1;
    // The program is kept even when a check below fails, so cleanup can still end it. The checks
    // leave only this function, and their message is what the program wrote to err_.
    app_ = vellicor::app::StartVellicor(options, err_, code);
    QVERIFY2(app_ != nullptr && app_->Status() == 0, err_.str().c_str());
  }
  // The handler runs inside this call, along with any modal window it opens. Answers and watchers
  // must therefore be in place before it.
  void Trigger(int command) { Item(*app_, command)->trigger(); }
  bool Individual() { return Item(*app_, vellicor::app::kCmIndividual)->isEnabled(); }
  // An absolute name comes back unchanged.
  QString Doc(const QString& name) const { return QDir(docs_->path()).filePath(name); }
  void NewDocument(const QString& typed) {
    // This empties the script, so a test must queue its own answers after the call. Only the file
    // dialog is answered: the name must not exist yet, or the question about replacing it would
    // stop the test program.
    FreshScript().AnswerFileDialog(typed);
    Trigger(vellicor::app::kCmNew);
    QVERIFY(Individual());
  }

  // Empty until Start has run. Cleanup destroys the program while the folder and the stream below
  // still exist.
  std::unique_ptr<TVellicorApp> app_;
  std::unique_ptr<QTemporaryDir> docs_;
  std::ostringstream err_;
};

// The macro supplies main with a QApplication and runs the private slots as tests. The class is
// declared in a source file, so the code moc generates for it has to be included below.
QTEST_MAIN(ShellTest)
#include "shell_test.moc"
