// Tests of File > Export...: when it may be chosen, the dialog it asks with, the JSON and the
// Markdown it writes, which must be the bytes vellicor-cli writes for the same seed and choices,
// the seed of a document, and an export that cannot be written.
#include <QAction>
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>
#include <sstream>

#include "app/chargendialog.h"
#include "app/core.h"
#include "app/framework/filedialog.h"
#include "app/framework/messagebox.h"
#include "app/resources/resources.h"
#include "app/vellicorapp.h"
#include "tests/app/guitest.h"

namespace fw = vellicor::framework;
namespace core = vellicor::app::core;
using vellicor::test::ChooseText;
using vellicor::test::FreshScript;
using vellicor::test::ReadBytes;
using vellicor::test::WhenDialogRuns;

namespace {

// What the Generate Character dialog is given for each character.
struct TChoice {
  QString Race;
  QString Classes;
  int Position = 1;
};

QJsonArray CharactersOf(const QByteArray& json) {
  return QJsonDocument::fromJson(json).object().value("characters").toArray();
}

QStringList NamesOf(const QJsonArray& characters) {
  QStringList names;
  for (const auto& c : characters) names << c.toObject().value("name").toString();
  return names;
}

}  // namespace

class ExportTest : public QObject {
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

  // With --seed, New and three times OK: Export is grayed until the first character and stays
  // enabled after Close until the next New; it offers the document's name with .json in the
  // document's folder, with the two types; the JSON and the Markdown are the bytes of
  // vellicor-cli generate --format json and markdown for the same seed and choices, and the
  // JSON's names are the view's.
  void exportAfterThreeCharacters() {
    constexpr std::uint32_t kSeed = 20240531;
    Start(kSeed);
    QVERIFY(!Export());
    QVERIFY(QDir(docs_->path()).mkdir("party"));
    NewDocument("party/npcs");
    QVERIFY(!Export());
    Generate({{"hill dwarf", "Fighter/Thief", 8}});
    QVERIFY(Export());
    Generate({{"hill dwarf", "Fighter/Thief", 8}, {"hill dwarf", "Fighter/Thief", 8}});
    QCOMPARE(app_->Window()->View().Characters(), 3);

    auto& script = FreshScript();
    script.AnswerFileDialog(QStringLiteral("npcs.json"));
    Trigger(vellicor::app::kCmExport);
    const auto shown = script.TakeShownFileDialogs();
    QCOMPARE(shown.size(), std::size_t{1});
    QCOMPARE(shown[0].Caption, QStringLiteral("Export"));
    QCOMPARE(shown[0].Folder, Doc("party"));
    QCOMPARE(shown[0].Name, QStringLiteral("npcs.json"));
    QCOMPARE(shown[0].Types, (QStringList{"JSON", "Markdown"}));
    QVERIFY(script.TakeMessageBoxes().empty());

    const QStringList cli_args = {
        "--race", "hill dwarf", "--classes", "Fighter/Thief", "--level",
        "8",      "--count",    "3",         "--seed",        QString::number(kSeed)};
    const QByteArray json = ReadBytes(Doc("party/npcs.json"));
    QCOMPARE(NamesOf(CharactersOf(json)), app_->Window()->View().Names());
    QCOMPARE(json, vellicor::test::CliGenerate(cli_args + QStringList{"--format", "json"}));
    QCOMPARE(QJsonDocument::fromJson(json).object().value("seed").toInteger(), qint64{kSeed});

    Trigger(vellicor::app::kCmClose);
    QVERIFY(Export());
    script.AnswerFileDialog(QStringLiteral("npcs"), 1);  // Markdown chosen in the list
    Trigger(vellicor::app::kCmExport);
    QCOMPARE(ReadBytes(Doc("party/npcs.md")),
             vellicor::test::CliGenerate(cli_args + QStringList{"--format", "markdown"}));

    NewDocument("next");
    QVERIFY(!Export());
  }

  // A document after the first one, with the random source seeded from the clock: its seed is
  // the source's state before its first character, from which vellicor-cli rolls the same
  // characters; each character carries the choices it was rolled from.
  void seedOfALaterDocument() {
    Start();
    NewDocument("first");
    Generate({{"human", "Cleric", 3}});
    NewDocument("second");
    const std::uint32_t seed = core::Seed();
    Generate({{"high elf", "Fighter/Magic-user", 14}, {"high elf", "Fighter/Magic-user", 14}});
    FreshScript().AnswerFileDialog(QStringLiteral("second"));
    Trigger(vellicor::app::kCmExport);

    const QJsonObject json = QJsonDocument::fromJson(ReadBytes(Doc("second.json"))).object();
    QCOMPARE(json.value("seed").toInteger(), qint64{seed});
    const QJsonArray characters = json.value("characters").toArray();
    QCOMPARE(characters.size(), 2);
    const QJsonObject choices = characters[1].toObject().value("choices").toObject();
    QCOMPARE(choices.value("race").toInt(), 6);  // high elf
    QCOMPARE(choices.value("combination_line").toInt(), 24);
    QCOMPARE(choices.value("level_position").toInt(), 14);
    QCOMPARE(characters,
             CharactersOf(vellicor::test::CliGenerate(
                 {"--race", "high elf", "--classes", "Fighter/Magic-user", "--level", "14",
                  "--count", "2", "--seed", QString::number(seed), "--format", "json"})));
  }

  // A character that fails between two others drew from the random source what no record
  // shows: the document then has no seed. One that fails before the first does not matter.
  void seedAfterAFailedCharacter() {
    const core::TTableSet tables = core::LoadTableSet(vellicor::test::ShippedTables());
    vellicor::test::TTableCopy copy;
    copy.Replace("GEAR.TBL", "<701>", "<791>");  // no appearance, which every character has
    const core::TTableSet broken = core::LoadTableSet(copy.Dir());
    const core::TClassLevels fighter = core::LevelsFor(tables, 17, 1, 5);
    core::TDocumentSession document(core::DocumentOptions(core::TNoticeHandler()));
    document.Open(Doc("npcs.rtf").toStdString());
    QVERIFY_THROWS_EXCEPTION(core::TableDataError, core::Generate(document, broken, 17, fighter));
    core::SetSeed(99);
    core::Generate(document, tables, 17, fighter, 1, 5);
    QCOMPARE(document.RecordsSeed(), std::optional<std::uint32_t>(99));
    core::Generate(document, tables, 17, fighter, 1, 5);
    QCOMPARE(document.RecordsSeed(), std::optional<std::uint32_t>(99));
    QVERIFY_THROWS_EXCEPTION(core::TableDataError, core::Generate(document, broken, 17, fighter));
    QCOMPARE(document.RecordsSeed(), std::optional<std::uint32_t>(99));  // nothing after it yet
    core::Generate(document, tables, 17, fighter, 1, 5);
    QCOMPARE(document.Records().size(), std::size_t{3});
    QCOMPARE(document.RecordsSeed(), std::nullopt);
    document.Open(Doc("again.rtf").toStdString());
    QVERIFY(document.Records().empty());
  }

  // The open document's own file is refused before any question whether to replace it, and
  // the dialog comes again; the document goes on whole.
  void exportOntoTheOpenDocument() {
    Start();
    NewDocument("npcs");
    Generate({{"human", "Thief", 2}});
    auto& script = FreshScript();
    script.AnswerFileDialog(QStringLiteral("npcs.RTF"));
    script.AnswerMessageBox(fw::kAnswerOk);
    script.AnswerFileDialog(std::nullopt);
    Trigger(vellicor::app::kCmExport);
    const auto boxes = script.TakeMessageBoxes();
    QCOMPARE(boxes.size(), std::size_t{1});
    QCOMPARE(boxes[0].Text, Doc("npcs.RTF") +
                                " is the open document. The characters are exported "
                                "into a file of their own: choose another name.");
    QCOMPARE(script.TakeFileDialogs().size(), 2);
    Generate({{"human", "Thief", 2}});
    Trigger(vellicor::app::kCmClose);
    QCOMPARE(ReadBytes(Doc("npcs.RTF")).count("\\plain\\b\\f8 "), 2);  // two names in bold
    QVERIFY(ReadBytes(Doc("npcs.RTF")).endsWith("}"));
  }

  void exportThatCannotBeWritten_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("setup");  // "limit": the file may grow no further; "full": /dev/full
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("after");
    QTest::newRow("a file too large") << "old.json"
                                      << "limit"
                                      << "Runtime error 101 at 0000:0000.\n\n%1: File too large."
                                      << "\n\n%1 is as it was.";
    QTest::newRow("a full disk")
        << "full.json"
        << "full"
        << "Runtime error 101 at 0000:0000.\n\n%1: No space left on device."
        << "";
    QTest::newRow("a folder that does not exist")
        << "no-such-folder/npcs.json"
        << ""
        << "Runtime error 3 at 0000:0000.\n\n%1: No such file or directory."
        << "\n\nNo file was made.";
  }
  // The export fails with a message that names the file and the cause; a file that was there is
  // as it was, no temporary file is left, and the program goes on with its document.
  void exportThatCannotBeWritten() {
    QFETCH(QString, typed);
    QFETCH(QString, setup);
    QFETCH(QString, report);
    QFETCH(QString, after);
    Start();
    NewDocument("npcs");
    Generate({{"human", "Thief", 2}});
    const QString path = Doc(typed);
    QByteArray old = "the notes of last week\n";
    if (setup == "limit") {
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(old);
    }
    if (setup == "full") QVERIFY(QFile::link(QStringLiteral("/dev/full"), path));
    const QStringList before = QDir(docs_->path()).entryList(QDir::AllEntries | QDir::Hidden);

    auto& script = FreshScript();
    script.AnswerFileDialog(typed);
    if (!setup.isEmpty()) script.AnswerMessageBox(fw::kAnswerYes);  // replace it
    script.AnswerMessageBox(fw::kAnswerOk);
    {
      std::optional<vellicor::test::TFileSizeLimit> limit;
      if (setup == "limit") limit.emplace(old.size());
      Trigger(vellicor::app::kCmExport);
    }
    const auto boxes = script.TakeMessageBoxes();
    QCOMPARE(boxes.size(), std::size_t(setup.isEmpty() ? 1 : 2));
    QCOMPARE(boxes.back().Text, "The characters could not be exported.\n\n" +
                                    report.replace("%1", path) + after.replace("%1", path));
    QCOMPARE(boxes.back().Caption, QStringLiteral("Vellicor"));
    QCOMPARE(boxes.back().Style, unsigned{fw::kOkButton | fw::kIconWarning});
    QVERIFY(boxes.back().Owned);
    QVERIFY(!app_->Terminating());
    if (setup == "limit") QCOMPARE(ReadBytes(path), old);
    QCOMPARE(QDir(docs_->path()).entryList(QDir::AllEntries | QDir::Hidden), before);

    // The document goes on, and another export succeeds.
    QVERIFY(Individual() && Export());
    Generate({{"human", "Thief", 2}});
    script.AnswerFileDialog(QStringLiteral("npcs"));
    Trigger(vellicor::app::kCmExport);
    QCOMPARE(CharactersOf(ReadBytes(Doc("npcs.json"))).size(), 2);
    Trigger(vellicor::app::kCmClose);
    QVERIFY(ReadBytes(Doc("npcs.RTF")).endsWith("}"));
  }

 private:
  void Start(std::optional<std::uint32_t> seed = std::nullopt) {
    const vellicor::app::TOptions options = vellicor::test::ShippedOptions(seed);
    int code = -1;
    app_ = vellicor::app::StartVellicor(options, err_, code);
    QVERIFY2(app_ != nullptr && app_->Status() == 0, err_.str().c_str());
  }
  QAction* Item(int command) const { return fw::FindMenuItem(app_->Window()->Menu(), command); }
  void Trigger(int command) { Item(command)->trigger(); }
  bool Export() const { return Item(vellicor::app::kCmExport)->isEnabled(); }
  bool Individual() const { return Item(vellicor::app::kCmIndividual)->isEnabled(); }
  QString Doc(const QString& name) const { return QDir(docs_->path()).filePath(name); }
  void NewDocument(const QString& typed) {
    FreshScript().AnswerFileDialog(typed);
    Trigger(vellicor::app::kCmNew);
  }
  // Item > Individual, OK once for each choice, then Cancel.
  void Generate(const std::vector<TChoice>& choices) {
    std::size_t done = 0;
    std::function<void(fw::TDialog&)> drive = [&](fw::TDialog& dialog) {
      if (done == choices.size()) {
        dialog.Press(2);
        return;
      }
      const TChoice& choice = choices[done++];
      ChooseText(dialog, vellicor::app::kIdRaceList, choice.Race);
      ChooseText(dialog, vellicor::app::kIdClassList, choice.Classes);
      dialog.DragThumb(vellicor::app::kIdLevelBar, {choice.Position});
      WhenDialogRuns(drive);
      dialog.Press(1);
    };
    WhenDialogRuns(drive);
    Trigger(vellicor::app::kCmIndividual);
    QCOMPARE(done, choices.size());
  }

  std::unique_ptr<vellicor::app::TVellicorApp> app_;
  std::unique_ptr<QTemporaryDir> docs_;
  std::ostringstream err_;
};

QTEST_MAIN(ExportTest)
#include "export_test.moc"
