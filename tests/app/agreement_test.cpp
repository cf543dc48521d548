// The desktop program against vellicor-cli over every choice of the shipped tables: for each
// race, each class combination the dialog offers it and each level position, the program is
// started with --seed, File > New, two times OK in the Generate Character dialog and File > Close
// make a document, whose bytes must be those of vellicor-cli generate for the same choices and
// seed; for every 10th choice File > Export's JSON and Markdown are compared too. Item > Party...
// is compared with vellicor-cli generate --mix for every race of its list (and random) at a few
// level positions.
//
// Slow, so CTest has it only with -DVELLICOR_AGREEMENT=ON (label agreement).
// VELLICOR_AGREEMENT_EVERY=k takes every k-th choice only, for a quick try;
// VELLICOR_AGREEMENT_JOBS=n runs n of vellicor-cli at a time (4).
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>
#include <cstdio>
#include <deque>
#include <functional>
#include <sstream>
#include <vector>

#include "app/framework/filedialog.h"
#include "app/resources/resources.h"
#include "app/vellicorapp.h"
#include "tests/app/guitest.h"

namespace fw = vellicor::framework;
using vellicor::test::Entries;
using vellicor::test::FreshScript;
using vellicor::test::ReadBytes;
using vellicor::test::WhenDialogRuns;

namespace {

constexpr int kCharacters = 2;    // in each document
constexpr int kExportEvery = 10;  // of the choices taken, every 10th is exported too
constexpr int kShownDifferences = 5;

struct TChoice {
  QString Race;  // as the dialog lists it
  QString Classes;
  int Position = 1;
};

// Each choice has a seed of its own, from its text, so that it stays with the choice when the
// tables gain or lose other choices.
std::uint32_t SeedOf(const TChoice& choice) {
  const QByteArray text =
      QStringLiteral("%1|%2|%3").arg(choice.Race, choice.Classes).arg(choice.Position).toLatin1();
  std::uint32_t hash = 2166136261u;  // FNV-1a
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  return hash;
}

QString Quoted(const QString& text) {
  return text.contains(QLatin1Char(' ')) ? QLatin1Char('\'') + text + QLatin1Char('\'') : text;
}

QStringList CliChoices(const TChoice& choice) {
  return {"--race",    choice.Race,
          "--classes", choice.Classes,
          "--level",   QString::number(choice.Position),
          "--count",   QString::number(kCharacters),
          "--seed",    QString::number(SeedOf(choice))};
}

// The formats compared: the document, and File > Export's two.
enum TFormat { kRtf, kJson, kMarkdown };
constexpr const char* kFormatNames[] = {"RTF", "JSON", "Markdown"};
const QStringList kCliFormats[] = {{"-o", "-"}, {"--format", "json"}, {"--format", "markdown"}};

// Runs of vellicor-cli generate on the shipped tables, several at a time. They go on whenever an
// event loop runs, so also while the desktop program's dialogs are driven.
class TCliRuns {
 public:
  explicit TCliRuns(int parallel) : parallel_(parallel) {}

  // Queues a run; its standard output goes into *out, which must live until WaitAll, or a
  // message into *failure when it fails.
  void Add(const QStringList& args, QByteArray* out, QString* failure) {
    queue_.push_back({QStringList{"generate", "--tables",
                                  QString::fromStdString(vellicor::test::ShippedTables())} +
                          args,
                      out, failure});
    StartMore();
  }

  void WaitAll() {
    QEventLoop loop;
    done_ = [&loop] { loop.quit(); };
    if (running_ > 0 || !queue_.empty()) loop.exec();
    done_ = nullptr;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

 private:
  struct TRun {
    QStringList Args;
    QByteArray* Out;
    QString* Failure;
  };

  void StartMore() {
    while (running_ < parallel_ && !queue_.empty()) {
      const TRun run = queue_.front();
      queue_.pop_front();
      ++running_;
      auto* cli = new QProcess;
      QObject::connect(cli, &QProcess::finished, cli, [this, cli, run](int code, auto status) {
        *run.Out = cli->readAllStandardOutput();
        if (status != QProcess::NormalExit || code != 0) {
          *run.Failure = QStringLiteral("vellicor-cli failed (%1): %2")
                             .arg(code)
                             .arg(QString::fromLocal8Bit(cli->readAllStandardError())
                                      .section(QLatin1Char('\n'), 0, 0));
        }
        Ended(cli);
      });
      QObject::connect(cli, &QProcess::errorOccurred, cli, [this, cli, run](auto error) {
        if (error != QProcess::FailedToStart) return;
        *run.Failure = QStringLiteral("vellicor-cli did not start: ") + cli->errorString();
        Ended(cli);
      });
      cli->start(QStringLiteral(VELLICOR_CLI), run.Args);
    }
  }

  void Ended(QProcess* cli) {
    cli->deleteLater();
    --running_;
    StartMore();
    if (running_ == 0 && queue_.empty() && done_) done_();
  }

  int parallel_;
  int running_ = 0;
  std::deque<TRun> queue_;
  std::function<void()> done_;
};

// Qt's offscreen platform says this at each start of the program; thousands of starts would
// bury what matters.
QtMessageHandler previous_handler = nullptr;
void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.contains(QLatin1String("does not support propagateSizeHints"))) return;
  previous_handler(type, context, message);
}

int FromEnvironment(const char* name, int fallback) {
  bool ok = false;
  const int value = qEnvironmentVariableIntValue(name, &ok);
  return ok && value > 0 ? value : fallback;
}

}  // namespace

class AgreementTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QApplication::setQuitOnLastWindowClosed(false);
    previous_handler = qInstallMessageHandler(QuietHandler);
  }
  void cleanupTestCase() { qInstallMessageHandler(previous_handler); }

  void init() {
    FreshScript();
    docs_ = std::make_unique<QTemporaryDir>();
    fw::SetSaveDialogFolder(docs_->path());
  }
  void cleanup() { vellicor::test::VerifyCleanEnd(); }

  // The choices are those the dialog offers, which are those vellicor-cli list shows.
  void theDialogOffersWhatTheCommandLineToolLists() {
    const std::vector<TChoice> choices = DialogChoices();
    QVERIFY(!choices.empty());
    QStringList from_dialog;
    for (const TChoice& c : choices) {
      if (c.Position == 1) from_dialog << c.Race + QLatin1Char(' ') + c.Classes;
    }
    QStringList from_cli;
    static const QRegularExpression line(QStringLiteral(R"(^\s*\d+\s+(.+?)\s+\S+ to \S+\s*$)"));
    QStringList races;
    for (const TChoice& c : choices) {
      if (!races.contains(c.Race)) races << c.Race;
    }
    for (const QString& race : races) {
      const QString listed = QString::fromLatin1(Cli({"list", "--race", race}));
      for (const QString& text : listed.split(QLatin1Char('\n'))) {
        if (const auto m = line.match(text); m.hasMatch()) {
          from_cli << race + QLatin1Char(' ') + m.captured(1);
        }
      }
    }
    QCOMPARE(from_dialog, from_cli);
  }

  // Every choice: the document, and for a sample the exports, as vellicor-cli writes them.
  void everyChoiceAsTheCommandLineToolWritesIt() {
    QElapsedTimer clock;
    clock.start();
    const int every = FromEnvironment("VELLICOR_AGREEMENT_EVERY", 1);
    std::vector<TChoice> taken;
    {
      const std::vector<TChoice> all = DialogChoices();
      QVERIFY(!all.empty());
      for (std::size_t i = 0; i < all.size(); i += static_cast<std::size_t>(every)) {
        taken.push_back(all[i]);
      }
    }

    // What each front wrote, by format; vellicor-cli's runs go on while the program is driven.
    struct TCompared {
      QByteArray App[3];
      QByteArray Cli[3];
      QString Failure[3];
    };
    std::vector<TCompared> compared(taken.size());
    TCliRuns cli(FromEnvironment("VELLICOR_AGREEMENT_JOBS", 4));
    for (std::size_t i = 0; i < taken.size(); ++i) {
      for (const TFormat f : {kRtf, kJson, kMarkdown}) {
        if (f != kRtf && i % kExportEvery != 0) continue;
        cli.Add(CliChoices(taken[i]) + kCliFormats[f], &compared[i].Cli[f],
                &compared[i].Failure[f]);
      }
    }

    std::uint64_t characters = 0;
    for (std::size_t i = 0; i < taken.size(); ++i) {
      characters += RunProgram(taken[i], i % kExportEvery == 0, compared[i].App);
      if (QTest::currentTestFailed()) break;
    }
    const qint64 program_ms = clock.elapsed();
    cli.WaitAll();  // also after a failure: the runs write into `compared`
    if (QTest::currentTestFailed()) return;

    int differences = 0;
    QStringList shown;
    for (std::size_t i = 0; i < taken.size(); ++i) {
      for (const TFormat f : {kRtf, kJson, kMarkdown}) {
        if (f != kRtf && i % kExportEvery != 0) continue;
        const TCompared& c = compared[i];
        if (c.Failure[f].isEmpty() && c.App[f] == c.Cli[f]) continue;
        if (++differences > kShownDifferences) continue;
        shown << Difference(taken[i], f, c.App[f], c.Cli[f], c.Failure[f]);
      }
    }
    std::printf("agreement: %zu choices, %llu characters, %d differences\n", taken.size(),
                static_cast<unsigned long long>(characters), differences);
    std::printf("agreement: %.1f s, of which the desktop program %.1f s\n",
                double(clock.elapsed()) / 1000.0, double(program_ms) / 1000.0);
    std::fflush(stdout);
    if (differences > 0) {
      QFAIL(qPrintable(QStringLiteral("%1 differences; the first:\n").arg(differences) +
                       shown.join(QLatin1Char('\n'))));
    }
  }

  // Item > Party... for each entry of its race list, a party of two combinations the race may
  // take (of four classes for random), at both ends of the level scale and between: the
  // document is vellicor-cli generate --mix's for the same choices and seed.
  void everyRaceOfAPartyAsTheCommandLineToolWritesIt() {
    const vellicor::app::core::TTableSet tables =
        vellicor::app::core::LoadTableSet(vellicor::test::ShippedTables());
    struct TParty {
      TChoice Choice;  // the race, the mix as --mix takes it, the level position
      std::vector<std::pair<QString, int>> Rows;
    };
    std::vector<TParty> parties;
    for (const int position : {1, 8, 30}) {
      parties.push_back({{"random", "Fighter:2,Cleric,Magic-user,Thief", position},
                         {{"Fighter", 2}, {"Cleric", 1}, {"Magic-user", 1}, {"Thief", 1}}});
      for (const auto& race : vellicor::app::core::Races(tables)) {
        const auto lines = vellicor::app::core::CombinationsFor(tables, race.Race);
        std::vector<std::pair<QString, int>> rows;
        QStringList mix;
        for (std::size_t k = 0; k < lines.size() && k < 2; ++k) {
          const QString name = QString::fromLatin1(lines[k].Name.view().data(),
                                                   qsizetype(lines[k].Name.view().size()));
          rows.emplace_back(name, k == 0 ? 2 : 1);
          mix << (k == 0 ? name + QStringLiteral(":2") : name);
        }
        const QString name =
            QString::fromLatin1(race.Name.data(), static_cast<qsizetype>(race.Name.size()));
        parties.push_back({{name, mix.join(QLatin1Char(',')), position}, rows});
      }
    }
    std::vector<QByteArray> from_cli(parties.size());
    std::vector<QString> failures(parties.size());
    TCliRuns cli(FromEnvironment("VELLICOR_AGREEMENT_JOBS", 4));
    for (std::size_t i = 0; i < parties.size(); ++i) {
      const TChoice& c = parties[i].Choice;
      QStringList args = {"--mix",   c.Classes,
                          "--level", QString::number(c.Position),
                          "--seed",  QString::number(SeedOf(c)),
                          "-o",      "-"};
      if (c.Race != QStringLiteral("random")) args << "--race" << c.Race;
      cli.Add(args, &from_cli[i], &failures[i]);
    }
    std::vector<QByteArray> from_app(parties.size());
    for (std::size_t i = 0; i < parties.size(); ++i) {
      const TParty& party = parties[i];
      auto app = Start(SeedOf(party.Choice));
      if (!app) break;
      NewDocument(*app, "party");
      WhenDialogRuns([&](fw::TDialog& dialog) {
        vellicor::test::ChooseText(dialog, vellicor::app::kIdPartyRaceList, party.Choice.Race);
        for (const auto& [classes, count] : party.Rows) {
          vellicor::test::ChooseText(dialog, vellicor::app::kIdPartyClassList, classes);
          for (int n = 0; n < count; ++n) dialog.Press(vellicor::app::kIdPartyAdd);
        }
        dialog.DragThumb(vellicor::app::kIdPartyLevelBar, {party.Choice.Position});
        dialog.Press(fw::kIdOk);
      });
      Trigger(*app, vellicor::app::kCmParty);
      Trigger(*app, vellicor::app::kCmClose);
      from_app[i] = Take(QStringLiteral("party.RTF"));
      Stop(app);
      if (QTest::currentTestFailed()) break;
    }
    cli.WaitAll();
    if (QTest::currentTestFailed()) return;
    int differences = 0;
    QStringList shown;
    for (std::size_t i = 0; i < parties.size(); ++i) {
      if (failures[i].isEmpty() && from_app[i] == from_cli[i] && !from_app[i].isEmpty()) continue;
      if (++differences > kShownDifferences) continue;
      shown << QStringLiteral("  %1, --mix %2, level position %3, seed %4: %5")
                   .arg(parties[i].Choice.Race, parties[i].Choice.Classes)
                   .arg(parties[i].Choice.Position)
                   .arg(SeedOf(parties[i].Choice))
                   .arg(failures[i].isEmpty() ? QStringLiteral("the documents differ")
                                              : failures[i]);
    }
    std::printf("agreement: %zu parties, %d differences\n", parties.size(), differences);
    std::fflush(stdout);
    if (differences > 0) {
      QFAIL(qPrintable(QStringLiteral("%1 differences; the first:\n").arg(differences) +
                       shown.join(QLatin1Char('\n'))));
    }
  }

 private:
  // Every race, every combination the dialog offers it, every level position of its bar, as
  // the dialog of a fresh document shows them.
  std::vector<TChoice> DialogChoices() {
    auto app = Start(std::nullopt);
    if (!app) return {};
    NewDocument(*app, "choices");
    std::vector<TChoice> choices;
    WhenDialogRuns([&](fw::TDialog& dialog) {
      const QStringList races = Entries(dialog.ListBox(vellicor::app::kIdRaceList));
      for (int r = 0; r < races.size(); ++r) {
        dialog.Choose(vellicor::app::kIdRaceList, r);
        const QStringList classes = Entries(dialog.ListBox(vellicor::app::kIdClassList));
        for (int c = 0; c < classes.size(); ++c) {
          dialog.Choose(vellicor::app::kIdClassList, c);
          int min = 0;
          int max = 0;
          dialog.ScrollBar(vellicor::app::kIdLevelBar).GetRange(min, max);
          for (int p = min; p <= max; ++p) choices.push_back({races[r], classes[c], p});
        }
      }
      dialog.Press(fw::kIdCancel);
    });
    Trigger(*app, vellicor::app::kCmIndividual);
    Trigger(*app, vellicor::app::kCmClose);
    Stop(app);
    return choices;
  }

  // The program with --seed for the choice: New, OK for each character, Cancel, Close, and the
  // exports when asked for. Returns the characters the view shows.
  int RunProgram(const TChoice& choice, bool exports, QByteArray (&out)[3]) {
    auto app = Start(SeedOf(choice));
    if (!app) return 0;
    NewDocument(*app, "npcs");
    int done = 0;
    std::function<void(fw::TDialog&)> drive = [&](fw::TDialog& dialog) {
      if (done == kCharacters) {
        dialog.Press(fw::kIdCancel);
        return;
      }
      ++done;
      const int race = static_cast<int>(
          Entries(dialog.ListBox(vellicor::app::kIdRaceList)).indexOf(choice.Race));
      if (race >= 0) dialog.Choose(vellicor::app::kIdRaceList, race);
      const int classes = static_cast<int>(
          Entries(dialog.ListBox(vellicor::app::kIdClassList)).indexOf(choice.Classes));
      if (race < 0 || classes < 0) {  // shown as a difference: the document lacks characters
        dialog.Press(fw::kIdCancel);
        return;
      }
      dialog.Choose(vellicor::app::kIdClassList, classes);
      dialog.DragThumb(vellicor::app::kIdLevelBar, {choice.Position});
      WhenDialogRuns(drive);
      dialog.Press(fw::kIdOk);
    };
    WhenDialogRuns(drive);
    Trigger(*app, vellicor::app::kCmIndividual);
    Trigger(*app, vellicor::app::kCmClose);
    out[kRtf] = Take(QStringLiteral("npcs.RTF"));
    if (exports) {
      FreshScript().AnswerFileDialog(QStringLiteral("npcs.json"));
      Trigger(*app, vellicor::app::kCmExport);
      out[kJson] = Take(QStringLiteral("npcs.json"));
      FreshScript().AnswerFileDialog(QStringLiteral("npcs"), 1);  // Markdown chosen in the list
      Trigger(*app, vellicor::app::kCmExport);
      out[kMarkdown] = Take(QStringLiteral("npcs.md"));
    }
    const int characters = app->Window()->View().Characters();
    Stop(app);
    return characters;
  }

  std::unique_ptr<vellicor::app::TVellicorApp> Start(std::optional<std::uint32_t> seed) {
    std::ostringstream err;
    int code = -1;
    auto app = vellicor::app::StartVellicor(vellicor::test::ShippedOptions(seed), err, code);
    [&] { QVERIFY2(app != nullptr && app->Status() == 0, err.str().c_str()); }();
    if (app != nullptr && app->Status() != 0) app.reset();
    return app;
  }
  static void Stop(std::unique_ptr<vellicor::app::TVellicorApp>& app) {
    Trigger(*app, vellicor::app::kCmExit);
    [&] { QCOMPARE(app->Run(), 0); }();
    app.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  static void Trigger(const vellicor::app::TVellicorApp& app, int command) {
    fw::FindMenuItem(app.Window()->Menu(), command)->trigger();
  }
  static void NewDocument(const vellicor::app::TVellicorApp& app, const QString& typed) {
    FreshScript().AnswerFileDialog(typed);
    Trigger(app, vellicor::app::kCmNew);
  }
  // The bytes of a file the program wrote, and the file gone, so that the next start makes it
  // afresh without asking to replace it.
  QByteArray Take(const QString& name) const {
    const QString path = QDir(docs_->path()).filePath(name);
    QByteArray bytes = ReadBytes(path);
    QFile::remove(path);
    return bytes;
  }

  static QString Difference(const TChoice& choice, TFormat format, const QByteArray& app,
                            const QByteArray& cli, const QString& failure) {
    QString what = failure;
    if (what.isEmpty()) {
      qsizetype at = 0;
      while (at < app.size() && at < cli.size() && app[at] == cli[at]) ++at;
      what = QStringLiteral(
                 "the %1 bytes of the program and the %2 of vellicor-cli differ from "
                 "byte %3")
                 .arg(app.size())
                 .arg(cli.size())
                 .arg(at);
    }
    QStringList repeat = CliChoices(choice) + kCliFormats[format];
    for (QString& arg : repeat) arg = Quoted(arg);
    return QStringLiteral(
               "  %1, %2, level position %3, %4: %5\n"
               "    vellicor --seed %6 (New, OK %7 times with these choices, Close); "
               "vellicor-cli generate %8")
        .arg(choice.Race, choice.Classes)
        .arg(choice.Position)
        .arg(QLatin1String(kFormatNames[format]), what)
        .arg(SeedOf(choice))
        .arg(kCharacters)
        .arg(repeat.join(QLatin1Char(' ')));
  }

  static QByteArray Cli(const QStringList& args) {
    QProcess cli;
    cli.start(
        QStringLiteral(VELLICOR_CLI),
        args + QStringList{"--tables", QString::fromStdString(vellicor::test::ShippedTables())});
    cli.waitForFinished(30000);
    return cli.readAllStandardOutput();
  }

  std::unique_ptr<QTemporaryDir> docs_;
};

QTEST_MAIN(AgreementTest)
#include "agreement_test.moc"
