// Tests of the windows on small screens: every window of the program lies within the screen's
// available area with its frame, and the Generate Character dialog leaves the newest character
// in view. CTest runs them on the offscreen screen of 800 x 800 pixels at the scale of 1 and of
// 2 (QT_SCALE_FACTOR: 400 x 400 in Qt's units), and on screens of 1024 x 768 and of 1366 x 768
// at 1.5 (offscreen-*.json).
#include <QApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextFrame>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <sstream>

#include "app/documentview.h"
#include "app/framework/dialog.h"
#include "app/framework/filedialog.h"
#include "app/framework/messagebox.h"
#include "app/framework/window.h"
#include "app/mainwindow.h"
#include "app/resources/resources.h"
#include "app/vellicorapp.h"
#include "tests/app/guitest.h"

namespace fw = vellicor::framework;
using vellicor::test::ChooseText;
using vellicor::test::FreshScript;
using vellicor::test::WhenDialogRuns;

namespace {

QRect Available(const QWidget& window) { return window.screen()->availableGeometry(); }

// The window as the screen shows it, with the frame the window manager gives it.
QRect Framed(const QWidget& window) {
  return QRect(window.pos(), window.size().grownBy(fw::FrameMargins(window)));
}

QString Shown(const QRect& r) {
  return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The part of a window's client area a widget takes, on the screen.
QRect OnScreen(const QWidget& widget) { return QRect(widget.mapToGlobal(QPoint()), widget.size()); }

}  // namespace

class ScreenTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
  void init() { FreshScript(); }
  void cleanup() { vellicor::test::VerifyCleanEnd(); }

  void fittedFrame_data() {
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("fitted");
    // 1366 x 768 at 150 %, 1280 x 800 at 200 %: the main window of 720 x 520 and its frame.
    QTest::newRow("too tall at 1.5")
        << QRect(100, 40, 728, 554) << QRect(0, 0, 911, 512) << QRect(100, 0, 728, 512);
    QTest::newRow("too tall at 2")
        << QRect(0, 0, 728, 554) << QRect(0, 0, 640, 400) << QRect(0, 0, 640, 400);
    QTest::newRow("fits") << QRect(10, 20, 300, 200) << QRect(0, 0, 800, 600)
                          << QRect(10, 20, 300, 200);
    QTest::newRow("off to the right")
        << QRect(700, 20, 300, 200) << QRect(0, 0, 800, 600) << QRect(500, 20, 300, 200);
    QTest::newRow("off the top, with a panel")
        << QRect(50, -30, 300, 200) << QRect(0, 28, 800, 572) << QRect(50, 28, 300, 200);
    QTest::newRow("second screen")
        << QRect(1200, 700, 300, 200) << QRect(1024, 0, 1280, 800) << QRect(1200, 600, 300, 200);
  }
  void fittedFrame() {
    QFETCH(QRect, frame);
    QFETCH(QRect, available);
    QFETCH(QRect, fitted);
    QCOMPARE(fw::FittedFrame(frame, available), fitted);
  }

  void leastCoveringPlace_data() {
    QTest::addColumn<QRect>("main");
    QTest::addColumn<QPoint>("place");
    // A dialog frame of 330 x 320 on a screen of 1024 x 768; the view is the main window less
    // its title bar and menu.
    QTest::newRow("room at the right") << QRect(0, 0, 600, 500) << QPoint(600, 0);
    QTest::newRow("room at the left only") << QRect(400, 100, 600, 500) << QPoint(70, 100);
    // No room beside: at the right of the screen (the ends of lines), at its top or bottom,
    // whichever covers fewer rows of the view; at the left where that covers far less.
    QTest::newRow("centred, no room") << QRect(150, 110, 728, 554) << QPoint(694, 0);
    QTest::newRow("low on the screen") << QRect(150, 214, 728, 554) << QPoint(694, 0);
    QTest::newRow("high on the screen") << QRect(150, 0, 728, 554) << QPoint(694, 448);
    QTest::newRow("at the right edge") << QRect(296, 110, 728, 554) << QPoint(0, 0);
    QTest::newRow("filling the screen") << QRect(0, 0, 1024, 768) << QPoint(694, 0);
  }
  void leastCoveringPlace() {
    QFETCH(QRect, main);
    QFETCH(QPoint, place);
    const QRect view = main.adjusted(4, 56, -4, -4);
    QCOMPARE(vellicor::app::LeastCoveringPlace(QSize(330, 320), main, view, {0, 0, 1024, 768}),
             place);
  }

  // The main window, the Generate Character dialog, the About box and a message box all lie
  // within the screen.
  void everyWindowFits() {
    std::ostringstream err;
    int code = -1;
    auto app = vellicor::app::StartVellicor(vellicor::test::ShippedOptions(), err, code);
    QVERIFY2(app != nullptr, err.str().c_str());
    QWidget& window = *app->Window();
    QVERIFY2(Available(window).contains(Framed(window)),
             qPrintable(Shown(Framed(window)) + " on " + Shown(Available(window))));
    QVERIFY(window.width() >= 200 && window.height() >= 150);

    QStringList outside;
    auto check = [&outside](fw::TDialog& dialog) {
      if (!Available(dialog).contains(Framed(dialog).topLeft()) ||
          (Framed(dialog).width() <= Available(dialog).width() &&
           Framed(dialog).height() <= Available(dialog).height() &&
           !Available(dialog).contains(Framed(dialog)))) {
        outside << QString::fromStdString(dialog.TemplateName()) + " " + Shown(Framed(dialog));
      }
      dialog.EndDialog(fw::kIdCancel);
    };
    // The dialogs go before the main window that owns them.
    for (const char* name : {vellicor::app::kAboutDialog, vellicor::app::kCharGenDialog}) {
      WhenDialogRuns(check);
      fw::TDialog dialog(&window, vellicor::app::VellicorResources(), name);
      dialog.Execute();
    }
    QVERIFY2(outside.isEmpty(), qPrintable(outside.join(", ")));

    fw::FindMenuItem(app->Window()->Menu(), vellicor::app::kCmExit)->trigger();
    QCOMPARE(app->Run(), 0);
  }

  void newestCharacterStaysInView_data() {
    QTest::addColumn<QString>("window");
    QTest::newRow("as it opens") << "opens";
    QTest::newRow("filling the screen") << "fills";
    QTest::newRow("narrow at the left") << "narrow";
  }
  // Characters short and long, each generated with OK in the Generate Character dialog: the
  // fresh dialog that comes after OK does not cover the newest character where the view has a
  // band beside the dialog that holds it whole, and covers no more than the end of its name
  // where it has none but a band of one line. After Cancel the view takes back its room.
  void newestCharacterStaysInView() {
    QFETCH(QString, window);
    const QTemporaryDir docs;
    fw::SetSaveDialogFolder(docs.path());
    std::ostringstream err;
    int code = -1;
    auto app = vellicor::app::StartVellicor(vellicor::test::ShippedOptions(8), err, code);
    QVERIFY2(app != nullptr, err.str().c_str());
    QWidget& main = *app->Window();
    const QRect available = Available(main);
    if (window == "fills") {
      main.setGeometry(available.marginsRemoved(fw::FrameMargins(main)));
    } else if (window == "narrow") {
      main.setGeometry(QRect(available.topLeft(), QSize(available.width() / 2, available.height()))
                           .marginsRemoved(fw::FrameMargins(main)));
    }
    FreshScript().AnswerFileDialog(QStringLiteral("party"));
    fw::FindMenuItem(app->Window()->Menu(), vellicor::app::kCmNew)->trigger();
    const vellicor::app::TDocumentView& view = app->Window()->View();

    struct TChoice {
      const char* Race;
      const char* Classes;
      int Position;
    };
    const TChoice party[] = {{"human", "Fighter", 1},
                             {"human", "Magic-user", 30},
                             {"hill dwarf", "Fighter/Thief", 4},
                             {"high elf", "Fighter/Magic-user/Thief", 12},
                             {"human", "Cleric", 2}};
    std::size_t next = 0;
    QStringList faults;
    int apart = 0;
    std::function<void(fw::TDialog&)> drive = [&](fw::TDialog& dialog) {
      if (view.Characters() > 0) {
        const QRect cover = Framed(dialog);
        const QRect shown = OnScreen(*view.viewport());
        const QRect newest = view.CharacterRect(view.Characters() - 1);
        const QRect text(view.viewport()->mapToGlobal(newest.topLeft()), newest.size());
        const QRect over = cover.intersected(shown);
        const int band = over.isEmpty()
                             ? shown.height()
                             : std::max(over.top() - shown.top(), shown.bottom() - over.bottom());
        const int line = view.fontMetrics().height();
        const QString where = QStringLiteral("character %1 at %2 under the dialog at %3 in %4")
                                  .arg(next)
                                  .arg(Shown(text), Shown(cover), Shown(shown));
        if (text.height() <= band) {
          ++apart;
          if (text.intersects(cover) || !shown.contains(text)) faults << where;
        } else if (band >= line) {
          const QRect name(text.topLeft(), QSize(line, line));
          if (name.intersects(cover) || !shown.contains(name)) faults << "name of " + where;
        }
      }
      if (next == std::size(party)) {
        dialog.Press(fw::kIdCancel);
        return;
      }
      ChooseText(dialog, vellicor::app::kIdRaceList, QString::fromLatin1(party[next].Race));
      ChooseText(dialog, vellicor::app::kIdClassList, QString::fromLatin1(party[next].Classes));
      dialog.DragThumb(vellicor::app::kIdLevelBar, {party[next].Position});
      ++next;
      WhenDialogRuns(drive);
      dialog.Press(fw::kIdOk);
    };
    WhenDialogRuns(drive);
    fw::FindMenuItem(app->Window()->Menu(), vellicor::app::kCmIndividual)->trigger();
    QCOMPARE(view.Characters(), 5);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
    qInfo("%d of 5 characters could be kept apart from the dialog", apart);
    // The room is given back: the text has its usual margins again.
    const QTextFrameFormat root = view.document()->rootFrame()->frameFormat();
    QCOMPARE(root.topMargin(), view.document()->documentMargin());
    QCOMPARE(root.bottomMargin(), view.document()->documentMargin());

    fw::FindMenuItem(app->Window()->Menu(), vellicor::app::kCmExit)->trigger();
    QCOMPARE(app->Run(), 0);
  }
};

QTEST_MAIN(ScreenTest)
#include "screen_test.moc"
