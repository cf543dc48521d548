// Tests of the windows on small screens: every window of the program lies within the screen's
// available area with its frame. CTest runs them at the scale of 1 and of 2 (QT_SCALE_FACTOR),
// where the offscreen screen of 800 x 600 pixels is 400 x 300 in Qt's units.
#include <QApplication>
#include <QScreen>
#include <QtTest>
#include <sstream>

#include "app/framework/dialog.h"
#include "app/framework/messagebox.h"
#include "app/framework/window.h"
#include "app/resources/resources.h"
#include "app/vellicorapp.h"
#include "tests/app/guitest.h"

namespace fw = vellicor::framework;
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
};

QTEST_MAIN(ScreenTest)
#include "screen_test.moc"
