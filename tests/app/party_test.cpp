// Tests of Item > Party... and Options > Alignment: the party's rows, the refusals said before
// any draw, and the whole road from the menus, whose document must be byte for byte the one
// vellicor-cli generate --mix writes for the same choices and seed.
#include <QAction>
#include <QApplication>
#include <QScrollBar>
#include <QtTest>
#include <sstream>

#include "app/alignmentoption.h"
#include "app/core.h"
#include "app/documentview.h"
#include "app/framework/filedialog.h"
#include "app/framework/library.h"
#include "app/framework/messagebox.h"
#include "app/partydialog.h"
#include "app/resources/resources.h"
#include "app/vellicorapp.h"
#include "document/rtf.h"
#include "tests/app/guitest.h"

namespace fw = vellicor::framework;
namespace core = vellicor::app::core;
using vellicor::app::TPartyDialog;
using vellicor::test::ChooseText;
using vellicor::test::Entries;
using vellicor::test::FreshScript;
using vellicor::test::ReadBytes;
using vellicor::test::WhenDialogRuns;

namespace {

using namespace vellicor::app;

// Adds the combinations to the party, each as many times as given.
void AddRows(fw::TDialog& dialog, const std::vector<std::pair<QString, int>>& rows) {
  for (const auto& [classes, count] : rows) {
    ChooseText(dialog, kIdPartyClassList, classes);
    for (int i = 0; i < count; ++i) dialog.Press(kIdPartyAdd);
  }
}

core::TAlignments Good() {
  core::TAlignments good;
  for (const int a : {1, 2, 3}) good.set(static_cast<std::size_t>(a));
  return good;
}

}  // namespace

class PartyTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QApplication::setQuitOnLastWindowClosed(false);
    fw::SetLibrarySearchPath({vellicor::test::BitBtnFolder()});
    bitbtn_ = fw::LoadLibrary(QStringLiteral("BITBTN.DLL"));
    QVERIFY(bitbtn_ >= fw::kFirstModuleHandle);
    tables_ = core::LoadTableSet(vellicor::test::ShippedTables());
  }
  void cleanupTestCase() { fw::FreeLibrary(bitbtn_); }

  void init() {
    FreshScript();
    docs_ = std::make_unique<QTemporaryDir>();
    fw::SetSaveDialogFolder(docs_->path());
    document_ =
        std::make_unique<core::TDocumentSession>(core::DocumentOptions(core::TNoticeHandler()));
    document_->Open(Doc("npcs.rtf").toStdString());
    generated_ = 0;
  }
  void cleanup() {
    document_.reset();
    vellicor::test::VerifyCleanEnd();
  }

  // Add puts one more of the chosen combination in its row, or a new row at the end; Remove
  // takes one from the chosen row, and a row of none goes.
  void rowsGrowAndShrink() {
    auto dialog = Dialog(core::kAnyAlignment);
    QCOMPARE(Entries(dialog->ListBox(kIdPartyRaceList)).first(), QStringLiteral("random"));
    QCOMPARE(dialog->ListBox(kIdPartyRaceList).GetSelIndex(), 0);
    AddRows(*dialog, {{"Fighter", 2}, {"Cleric", 1}, {"Fighter", 1}, {"Fighter/Thief", 1}});
    QCOMPARE(Entries(dialog->ListBox(kIdPartyList)),
             (QStringList{"Fighter: 3", "Cleric: 1", "Fighter/Thief: 1"}));
    dialog->Choose(kIdPartyList, 1);
    dialog->Press(kIdPartyRemove);
    QCOMPARE(Entries(dialog->ListBox(kIdPartyList)),
             (QStringList{"Fighter: 3", "Fighter/Thief: 1"}));
    dialog->Choose(kIdPartyList, 0);
    dialog->Press(kIdPartyRemove);
    QCOMPARE(dialog->Mix().front().Count, 2);
    QCOMPARE(dialog->Mix().front().Line, 1);
    QCOMPARE(dialog->Mix().back().Line, 21);
  }

  // A party that cannot be rolled is refused with the reason before any draw: nothing goes
  // into the document, and the dialog stays.
  void refusedBeforeAnyDraw_data() {
    QTest::addColumn<QString>("race");
    QTest::addColumn<QString>("classes");
    QTest::addColumn<bool>("good");
    QTest::addColumn<QString>("message");
    QTest::newRow("none") << "random"
                          << "" << false << "The party has no one yet: choose a class and Add it.";
    QTest::newRow("race") << "hill dwarf"
                          << "Paladin" << false
                          << "The party cannot be rolled: The hill dwarf (race 2) may not take "
                             "line 2 Paladin.";
    QTest::newRow("alignment")
        << "random"
        << "Assassin" << true
        << "The party cannot be rolled: Line 11 Assassin may not be Lawful good, Neutral good or "
           "Chaotic good: its classes allow only Lawful evil, Neutral evil or Chaotic evil.";
  }
  void refusedBeforeAnyDraw() {
    QFETCH(QString, race);
    QFETCH(QString, classes);
    QFETCH(bool, good);
    QFETCH(QString, message);
    auto dialog = Dialog(good ? Good() : core::kAnyAlignment);
    ChooseText(*dialog, kIdPartyRaceList, race);
    if (!classes.isEmpty()) AddRows(*dialog, {{"Fighter", 1}, {classes, 1}});
    auto& script = FreshScript();
    script.AnswerMessageBox(fw::kAnswerOk);
    const std::uint32_t before = core::Seed();
    dialog->Press(1);
    const auto boxes = script.TakeMessageBoxes();
    QCOMPARE(boxes.size(), std::size_t{1});
    QVERIFY2(boxes[0].Text.startsWith(message), qPrintable(boxes[0].Text));
    QVERIFY(dialog->result() == 0);  // not ended
    QCOMPARE(generated_, 0);
    QCOMPARE(core::Seed(), before);  // nothing drawn
    QCOMPARE(document_->Characters(), std::uint64_t{0});
  }

  // Options > Alignment, then Item > Party... with a random race and with one race: each
  // document is byte for byte vellicor-cli's for --mix, the same choices and seed, the view shows
  // each character's seed in its tooltip, and the alignment is remembered.
  void partyAsTheCommandLineToolWritesIt_data() {
    QTest::addColumn<QString>("race");
    QTest::addColumn<QString>("alignment");  // the entry of Options > Alignment
    QTest::addColumn<QStringList>("cli");
    QTest::newRow("random") << "random"
                            << "Any" << QStringList{};
    QTest::newRow("one race, good")
        << "human"
        << "Any good" << QStringList{"--race", "17", "--alignment", "good"};
  }
  void partyAsTheCommandLineToolWritesIt() {
    QFETCH(QString, race);
    QFETCH(QString, alignment);
    QFETCH(QStringList, cli);
    constexpr std::uint32_t kSeed = 8642;
    std::ostringstream err;
    int code = -1;
    auto app = vellicor::app::StartVellicor(vellicor::test::ShippedOptions(kSeed), err, code);
    QVERIFY2(app != nullptr, err.str().c_str());
    auto trigger = [&](int command) {
      fw::FindMenuItem(app->Window()->Menu(), command)->trigger();
    };
    WhenDialogRuns([&](fw::TDialog& dialog) {
      ChooseText(dialog, kIdAlignmentList, alignment);
      dialog.Press(1);
    });
    trigger(kCmAlignment);
    FreshScript().AnswerFileDialog(QStringLiteral("evening"));
    trigger(kCmNew);
    WhenDialogRuns([&](fw::TDialog& dialog) {
      ChooseText(dialog, kIdPartyRaceList, race);
      AddRows(dialog, {{"Fighter", 2}, {"Cleric", 1}, {"Magic-user", 1}, {"Thief", 1}});
      dialog.DragThumb(kIdPartyLevelBar, {9, 8});
      QCOMPARE(dialog.StaticText(kIdPartyLevelLabel).text(), QStringLiteral("8"));
      dialog.Press(1);
    });
    const int beeps = fw::BeepCount();
    trigger(kCmParty);
    QCOMPARE(fw::BeepCount(), beeps + 1);
    trigger(kCmClose);

    const QStringList choices = QStringList{"--mix",   "Fighter:2,Cleric,Magic-user,Thief",
                                            "--level", "8",
                                            "--seed",  QString::number(kSeed)} +
                                cli;
    const QByteArray expected = vellicor::test::CliGenerate(choices + QStringList{"-o", "-"});
    QVERIFY(expected.size() > 1000);
    QCOMPARE(ReadBytes(Doc("evening.RTF")), expected);
    TDocumentView& view = app->Window()->View();
    QCOMPARE(view.Characters(), 5);
    // The first character's tooltip: its seed is the run's, and it says how to roll it again.
    view.verticalScrollBar()->setValue(0);
    const QString tip = view.SeedAt(QPoint(5, 5));
    QVERIFY2(tip.startsWith(QStringLiteral("Seed %1 (--race ").arg(kSeed)), qPrintable(tip));
    QVERIFY2(tip.contains(QStringLiteral("vellicor-cli generate --seed %1 --race ").arg(kSeed)),
             qPrintable(tip));
    QCOMPARE(tip.contains(QStringLiteral("--alignment LG,NG,CG")), alignment != "Any");
    QCOMPARE(view.SeedAt(QPoint(5, view.viewport()->height() - 2)).isEmpty(),
             view.document()->size().height() < view.viewport()->height());
    QCOMPARE(AlignmentChoiceName(RememberedAlignments()), alignment);
    trigger(kCmExit);
    QCOMPARE(app->Run(), 0);
    RememberAlignments(core::kAnyAlignment);
  }

  // Options > Alignment holds for Item > Individual too: classes that allow none of it are
  // refused with what they allow, and a character is rolled only with the alignments chosen.
  void individualKeepsTheAlignment() {
    vellicor::app::TCharGenDialog dialog(nullptr, VellicorResources(), tables_, *document_,
                                         [this](const core::TStyledBlock&) { ++generated_; });
    core::TAlignments evil;
    evil.set(9);
    dialog.SetAlignments(evil);
    QVERIFY(dialog.Create());
    ChooseText(dialog, kIdRaceList, "human");
    ChooseText(dialog, kIdClassList, "Paladin");
    auto& script = FreshScript();
    script.AnswerMessageBox(fw::kAnswerOk);
    dialog.Press(1);
    const auto boxes = script.TakeMessageBoxes();
    QCOMPARE(boxes.size(), std::size_t{1});
    QVERIFY2(boxes[0].Text.startsWith("A Paladin may not be Chaotic evil: the classes allow only "
                                      "Lawful good."),
             qPrintable(boxes[0].Text));
    QCOMPARE(generated_, 0);
    ChooseText(dialog, kIdClassList, "Thief");
    dialog.Press(1);
    QCOMPARE(generated_, 1);
    QCOMPARE(document_->Records().back().Alignment.Number, 9);
  }

 private:
  std::unique_ptr<TPartyDialog> Dialog(const core::TAlignments& alignments) {
    core::TRollOptions options;
    options.Alignments = alignments;
    auto dialog =
        std::make_unique<TPartyDialog>(nullptr, VellicorResources(), tables_, *document_, options,
                                       [this](const core::TStyledBlock&) { ++generated_; });
    [&] { QVERIFY(dialog->Create()); }();
    return dialog;
  }
  QString Doc(const QString& name) const { return QDir(docs_->path()).filePath(name); }

  std::uint16_t bitbtn_ = 0;
  core::TTableSet tables_;
  std::unique_ptr<QTemporaryDir> docs_;
  std::unique_ptr<core::TDocumentSession> document_;
  int generated_ = 0;
};

QTEST_MAIN(PartyTest)
#include "party_test.moc"
