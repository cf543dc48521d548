// Options > Sex: the chosen sex reaches the document as vellicor-cli --sex writes it, the choice
// is remembered between runs, and tables without the name lists are refused before any draw.
#include <QAction>
#include <QApplication>
#include <QtTest>
#include <sstream>

#include "app/chargendialog.h"
#include "app/framework/filedialog.h"
#include "app/framework/messagebox.h"
#include "app/framework/settings.h"
#include "app/framework/window.h"
#include "app/resources/resources.h"
#include "app/vellicorapp.h"
#include "tests/app/guitest.h"

namespace fw = vellicor::framework;
namespace app = vellicor::app;
using vellicor::test::ChooseText;
using vellicor::test::FreshScript;
using vellicor::test::ReadBytes;
using vellicor::test::WhenDialogRuns;

class SexMenuTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
  void init() {
    FreshScript();
    docs_ = std::make_unique<QTemporaryDir>();
    fw::SetSaveDialogFolder(docs_->path());
  }
  void cleanup() {
    app_.reset();
    vellicor::test::VerifyCleanEnd();
  }

  void theChosenSexReachesTheDocument_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("sex");
    QTest::newRow("female") << int{app::kCmSexFemale} << "female";
    QTest::newRow("male") << int{app::kCmSexMale} << "male";
    QTest::newRow("random") << int{app::kCmSexRandom} << "random";
  }
  // New, the sex chosen, three times OK, Cancel, Close: the document is vellicor-cli's with
  // --sex for the same choices and seed.
  void theChosenSexReachesTheDocument() {
    QFETCH(int, command);
    QFETCH(QString, sex);
    constexpr std::uint32_t kSeed = 77;
    QVERIFY(Start(vellicor::test::ShippedOptions(kSeed)));
    Trigger(command);
    QVERIFY(Item(command)->isChecked());
    QVERIFY(!Item(app::kCmSexAsTables)->isChecked());
    FreshScript().AnswerFileDialog(QStringLiteral("party"));
    Trigger(app::kCmNew);
    int dialogs = 0;
    std::function<void(fw::TDialog&)> drive = [&](fw::TDialog& dialog) {
      if (++dialogs > 3) {
        dialog.Press(2);
        return;
      }
      ChooseText(dialog, app::kIdRaceList, "human");
      ChooseText(dialog, app::kIdClassList, "Fighter");
      WhenDialogRuns(drive);
      dialog.Press(1);
    };
    WhenDialogRuns(drive);
    Trigger(app::kCmIndividual);
    Trigger(app::kCmClose);
    const QByteArray expected =
        vellicor::test::CliGenerate({"--race", "17", "--classes", "Fighter", "--count", "3",
                                     "--seed", QString::number(kSeed), "--sex", sex, "-o", "-"});
    QVERIFY(expected.contains(" human "));
    QCOMPARE(ReadBytes(QDir(docs_->path()).filePath("party.RTF")), expected);
    if (sex != "random") QCOMPARE(expected.count(" " + sex.toLatin1() + " human "), 3);
    Trigger(app::kCmExit);
  }

  // The choice is kept in the settings and checked again at the next start; As the Tables Give
  // is the first start's.
  void theChoiceIsRemembered() {
    QVERIFY(Start(vellicor::test::ShippedOptions()));
    QVERIFY(Item(app::kCmSexAsTables)->isChecked());
    Trigger(app::kCmSexRandom);
    Trigger(app::kCmExit);
    app_.reset();
    QVERIFY(Start(vellicor::test::ShippedOptions()));
    QVERIFY(Item(app::kCmSexRandom)->isChecked());
    QVERIFY(!Item(app::kCmSexAsTables)->isChecked());
    Trigger(app::kCmSexAsTables);
    QCOMPARE(fw::ReadSetting(QStringLiteral("Options/Sex")).toString(), QStringLiteral("tables"));
    Trigger(app::kCmExit);
  }

  // Tables without table 510: Individual says what they lack and opens no dialog; As the Tables
  // Give generates as before.
  void tablesWithoutTheListsAreRefused() {
    vellicor::test::TTableCopy copy;
    copy.Replace("NAMES.TBL", "<510>", "<599>");
    app::TOptions options = vellicor::test::ShippedOptions(3);
    options.Tables = copy.Dir();
    QVERIFY(Start(options));
    Trigger(app::kCmSexFemale);
    FreshScript().AnswerFileDialog(QStringLiteral("party"));
    Trigger(app::kCmNew);
    auto& script = FreshScript();
    script.AnswerMessageBox(fw::kAnswerOk);
    Trigger(app::kCmIndividual);  // an unexpected dialog would stop the test program
    const auto boxes = script.TakeMessageBoxes();
    QCOMPARE(boxes.size(), std::size_t{1});
    QVERIFY2(boxes[0].Text.contains("NAMES.TBL has no table 510"), qPrintable(boxes[0].Text));
    Trigger(app::kCmSexAsTables);
    WhenDialogRuns([](fw::TDialog& dialog) { dialog.Press(2); });
    Trigger(app::kCmIndividual);
    Trigger(app::kCmExit);
  }

 private:
  bool Start(const app::TOptions& options) {
    std::ostringstream err;
    int code = -1;
    app_ = app::StartVellicor(options, err, code);
    if (app_ == nullptr) qWarning("%s", err.str().c_str());
    return app_ != nullptr;
  }
  QAction* Item(int command) const { return fw::FindMenuItem(app_->Window()->Menu(), command); }
  void Trigger(int command) const { Item(command)->trigger(); }

  std::unique_ptr<QTemporaryDir> docs_;
  std::unique_ptr<app::TVellicorApp> app_;
};

QTEST_MAIN(SexMenuTest)
#include "sexmenu_test.moc"
