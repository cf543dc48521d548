// Tests of BITBTN.DLL through the layer: loading and releasing it, its window class, and its
// buttons, which send their ids and show faces that tell OK from Cancel.
#include <dlfcn.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QtTest>
#include <cmath>

#include "app/framework/application.h"
#include "app/framework/dialog.h"
#include "app/framework/library.h"
#include "tests/app/guitest.h"

using namespace vellicor::framework;  // NOLINT(google-build-using-namespace): test of the layer

namespace {

const TResourceModule& ButtonModule() {
  static const TResourceModule module = {
      {},
      {{"BUTTONS",
        "Buttons",
        kPopup | kCaptionBar | kSystemMenu | kModalFrame,
        {0, 0, 160, 40},
        {
            {1, "BitButton", "MyClass", kTabStop, {10, 10, 32, 20}},
            {2, "BitButton", "MyClass", kTabStop, {60, 10, 32, 20}},
            {7, "bitbutton", "MyClass", 0, {110, 10, 32, 20}},
        }}},
      {},
  };
  return module;
}

class TButtonDialog final : public TDialog {
 public:
  TButtonDialog() : TDialog(nullptr, ButtonModule(), "BUTTONS") {}
  QList<int> commands;

 protected:
  void Command(int id) override {
    commands << id;
    TDialog::Command(id);
  }
};

// How many pixels of the image are near the colour.
int PixelsLike(const QImage& image, QColor colour) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
              std::abs(c.blue() - colour.blue()) <
          60)
        ++n;
    }
  }
  return n;
}

// The folder of the C library's maths functions: a shared library that is no control library.
QString MathLibrary() {
  Dl_info info{};
  if (::dladdr(reinterpret_cast<void*>(static_cast<double (*)(double)>(&::cos)), &info) == 0)
    return {};
  return QString::fromLocal8Bit(info.dli_fname);
}

}  // namespace

class BitBtnTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
  void init() {
    vellicor::test::FreshScript();
    SetLibrarySearchPath({vellicor::test::BitBtnFolder()});
  }
  void cleanup() {
    SetLibrarySearchPath({});
    QVERIFY(FindWindowClass("BitButton") == nullptr);
  }

  // The class exists exactly while the library is loaded; loads are counted.
  void loadAndRelease() {
    QVERIFY(FindWindowClass("BitButton") == nullptr);
    const std::uint16_t module = LoadLibrary(QStringLiteral("BITBTN.DLL"));
    QVERIFY2(module >= kFirstModuleHandle, qPrintable(LibraryError()));
    QVERIFY(FindWindowClass("bitbutton") != nullptr);
    QCOMPARE(LoadLibrary(QStringLiteral("BITBTN.DLL")), module);
    FreeLibrary(module);
    QVERIFY(FindWindowClass("BitButton") != nullptr);
    FreeLibrary(module);
    QVERIFY(FindWindowClass("BitButton") == nullptr);
    FreeLibrary(module);                            // no longer loaded: nothing happens
    QVERIFY(FindWindowClass("Static") != nullptr);  // the layer's own classes stay
  }

  void loadFailures_data() {
    QTest::addColumn<QString>("content");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("why");
    QTest::newRow("no such file") << QString() << int(kLibraryNotFound)
                                  << "BITBTN.DLL is in none of these folders";
    QTest::newRow("not a shared library") << "text" << int(kLibraryInvalid) << "BITBTN.DLL:";
    QTest::newRow("no control library")
        << "maths" << int(kLibraryInvalid) << "is not a control library";
  }
  void loadFailures() {
    QFETCH(QString, content);
    QFETCH(int, code);
    QFETCH(QString, why);
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("BITBTN.DLL"));
    if (content == "text") {
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write("not a library\n");
    }
    if (content == "maths") {
      const QString maths = MathLibrary();
      if (maths.isEmpty()) QSKIP("the maths library was not found");
      QVERIFY(QFile::copy(maths, path));
    }
    SetLibrarySearchPath({dir.path()});
    QCOMPARE(int(LoadLibrary(QStringLiteral("BITBTN.DLL"))), code);
    QVERIFY2(LibraryError().contains(why), qPrintable(LibraryError()));
    QVERIFY(LibraryError().contains(dir.path()));
    QVERIFY(FindWindowClass("BitButton") == nullptr);
  }

  // A click sends the dialog the command of the button's id: 1 ends it with OK, 2 with Cancel.
  void buttonsSendTheirIds_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("keyboard");
    QTest::newRow("OK by mouse") << 1 << false;
    QTest::newRow("Cancel by mouse") << 2 << false;
    QTest::newRow("OK by the space bar") << 1 << true;
    QTest::newRow("Cancel by the space bar") << 2 << true;
  }
  void buttonsSendTheirIds() {
    QFETCH(int, id);
    QFETCH(bool, keyboard);
    const std::uint16_t module = LoadLibrary(QStringLiteral("BITBTN.DLL"));
    {
      TButtonDialog dialog;
      vellicor::test::WhenDialogRuns([id, keyboard](TDialog& d) {
        QWidget* button = d.Control(id);
        if (keyboard) {
          button->setFocus();
          QTest::keyClick(button, Qt::Key_Space);
        } else {
          QTest::mouseClick(button, Qt::LeftButton);
        }
      });
      QCOMPARE(dialog.Execute(), id);
      QCOMPARE(dialog.commands, QList<int>{id});
    }
    FreeLibrary(module);
  }

  // OK shows a green tick, Cancel a red cross, over their names; any other id its window text.
  void facesTellOkFromCancel() {
    const std::uint16_t module = LoadLibrary(QStringLiteral("BITBTN.DLL"));
    {
      TButtonDialog dialog;
      QVERIFY(dialog.Create());
      auto* ok = qobject_cast<QAbstractButton*>(dialog.Control(1));
      auto* cancel = qobject_cast<QAbstractButton*>(dialog.Control(2));
      auto* other = qobject_cast<QAbstractButton*>(dialog.Control(7));
      QVERIFY(ok != nullptr && cancel != nullptr && other != nullptr);
      QCOMPARE(ok->accessibleName(), QStringLiteral("OK"));
      QCOMPARE(cancel->accessibleName(), QStringLiteral("Cancel"));
      QCOMPARE(other->accessibleName(), QStringLiteral("MyClass"));
      QCOMPARE(ok->text(), QStringLiteral("MyClass"));  // the window text stays the template's
      QCOMPARE(ok->focusPolicy(), Qt::StrongFocus);
      QCOMPARE(other->focusPolicy(), Qt::ClickFocus);

      const QImage ok_face = ok->grab().toImage();
      const QImage cancel_face = cancel->grab().toImage();
      QVERIFY(PixelsLike(ok_face, QColor(0x2e, 0x7d, 0x32)) > 10);
      QCOMPARE(PixelsLike(ok_face, QColor(0xc6, 0x28, 0x28)), 0);
      QVERIFY(PixelsLike(cancel_face, QColor(0xc6, 0x28, 0x28)) > 10);
      QCOMPARE(PixelsLike(cancel_face, QColor(0x2e, 0x7d, 0x32)), 0);
      // The names fit the 32 units of the button.
      QVERIFY(cancel->fontMetrics().horizontalAdvance(QStringLiteral("Cancel")) < cancel->width());
    }
    FreeLibrary(module);
  }
};

QTEST_MAIN(BitBtnTest)
#include "bitbtn_test.moc"
