// Tests of the Generate Character dialog: its states and transitions driven by control number,
// the level bar's steps and clamps, "Class not selected.", the errors while a character is
// generated, the view of the document, and the whole road of three characters from the menu,
// whose document must be byte for byte the one vellicor-cli writes for the same choices.
#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QtTest>
#include <algorithm>
#include <sstream>

#include "app/chargendialog.h"
#include "app/core.h"
#include "app/documentview.h"
#include "app/framework/filedialog.h"
#include "app/framework/library.h"
#include "app/framework/messagebox.h"
#include "app/resources/resources.h"
#include "app/vellicorapp.h"
#include "document/rtf.h"
#include "tests/app/guitest.h"

namespace fw = vellicor::framework;
namespace core = vellicor::app::core;
using vellicor::app::TCharGenDialog;
using vellicor::test::ChooseText;
using vellicor::test::Entries;
using vellicor::test::FreshScript;
using vellicor::test::ReadBytes;
using vellicor::test::WhenDialogRuns;

namespace {

constexpr int kRaceList = vellicor::app::kIdRaceList;
constexpr int kClassList = vellicor::app::kIdClassList;
constexpr int kLevelBar = vellicor::app::kIdLevelBar;
constexpr int kLevelLabel = vellicor::app::kIdLevelLabel;

// A record whose sheet is the name line (the name in bold after the tab, then the header in
// italics), an italic line when one is given, the end of the italic stretch, and plain lines.
vellicor::TCharacterRecord Sheet(const std::string& name, const std::vector<std::string>& lines,
                                 const std::string& header, const std::string& italic = {}) {
  using vellicor::TRunStyle;
  vellicor::TCharacterRecord record;
  vellicor::TSheet& sheet = record.Sheet;
  sheet.AddLine(TRunStyle::kPlain, false, true, {});
  sheet.AddRun(TRunStyle::kBold, true, false, name);
  sheet.AddRun(TRunStyle::kPlain, true, false);
  sheet.AddRun(TRunStyle::kItalic, true, false, header);
  if (!italic.empty()) sheet.AddLine(TRunStyle::kItalic, false, false, italic);
  sheet.AddRun(TRunStyle::kPlain, true, false);
  for (const auto& line : lines) sheet.AddLine(TRunStyle::kPlain, false, false, line);
  return record;
}

QString Latin1(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// The names of the characters of an RTF document: the text set in bold.
QStringList NamesIn(const QByteArray& rtf) {
  static const QByteArray bold = "\\plain\\b\\f8 ";
  static const QByteArray plain = "\\plain\\f8 ";
  QStringList names;
  for (qsizetype at = rtf.indexOf(bold); at >= 0; at = rtf.indexOf(bold, at + 1)) {
    const qsizetype from = at + bold.size();
    names << QString::fromLatin1(rtf.mid(from, rtf.indexOf(plain, from) - from));
  }
  return names;
}

// The lines of a text that hold more than blanks, each without its leading and trailing blanks.
QStringList Lines(const QString& text) {
  QStringList lines;
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    if (!line.trimmed().isEmpty()) lines << line.trimmed();
  }
  return lines;
}

int Position(fw::TDialog& dialog) { return dialog.ScrollBar(kLevelBar).GetPosition(); }
QString Range(fw::TDialog& dialog) {
  int min = 0;
  int max = 0;
  dialog.ScrollBar(kLevelBar).GetRange(min, max);
  return QStringLiteral("%1..%2").arg(min).arg(max);
}
QString Label(fw::TDialog& dialog) { return dialog.StaticText(kLevelLabel).text(); }

}  // namespace

class CharGenTest : public QObject {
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
    generated_.clear();
  }
  void cleanup() {
    document_.reset();
    vellicor::test::VerifyCleanEnd();
  }

  // Set-up: every race in alphabetical order, no class, the bar fixed at 1; each race chosen
  // is the index of its name, wherever the name stands in the list.
  void nothingChosenThenEachRace() {
    auto dialog = Dialog();
    const QStringList races = Entries(dialog->ListBox(kRaceList));
    QCOMPARE(races.size(), 18);
    QStringList sorted = races;
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
      return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    QCOMPARE(races, sorted);
    QCOMPARE(int{dialog->Race()}, 0);
    QVERIFY(dialog->ListBox(kClassList).GetCount() == 0);
    QCOMPARE(Range(*dialog), QStringLiteral("1..1"));
    QCOMPARE(Position(*dialog), 1);
    QCOMPARE(Label(*dialog), QStringLiteral("1"));

    for (int i = 0; i < races.size(); ++i) {
      dialog->Choose(kRaceList, i);
      QCOMPARE(Latin1(tables_.RaceNames[dialog->Race()].view()), races[i]);
      QStringList allowed;  // the lines of table 503 the race may take, in table order
      for (const auto& c : tables_.Combinations) {
        if (c.Races[dialog->Race()]) allowed << Latin1(c.Name.view());
      }
      QCOMPARE(Entries(dialog->ListBox(kClassList)), allowed);
      QCOMPARE(dialog->ClassLevels()[0].ClassNo, std::uint8_t{0});
    }
  }

  // Race chosen, class chosen, the bar moved, a race chosen again (the class choice goes), a
  // class chosen again (the bar goes back to 1).
  void transitions() {
    auto dialog = Dialog();
    ChooseText(*dialog, kRaceList, "grey dwarf");
    QCOMPARE(int{dialog->Race()}, 1);
    // Before a class is chosen the bar cannot move.
    dialog->Scroll(kLevelBar, QAbstractSlider::SliderPageStepAdd);
    QCOMPARE(Position(*dialog), 1);
    QCOMPARE(Label(*dialog), QStringLiteral("1"));

    ChooseText(*dialog, kClassList, "Fighter/Thief");
    QCOMPARE(dialog->ClassLevels()[0].ClassNo, std::uint8_t{1});
    QCOMPARE(dialog->ClassLevels()[1].ClassNo, std::uint8_t{14});
    QCOMPARE(dialog->ClassLevels()[2].ClassNo, std::uint8_t{0});
    QCOMPARE(Range(*dialog), QStringLiteral("1..30"));
    QCOMPARE(Position(*dialog), 1);
    QCOMPARE(Label(*dialog), Levels(1, "Fighter/Thief", 1));

    dialog->DragThumb(kLevelBar, {17});
    QCOMPARE(Position(*dialog), 17);
    QCOMPARE(Label(*dialog), Levels(1, "Fighter/Thief", 17));
    // Another class while the bar stands at 17: back to 1, with the levels of position 1.
    ChooseText(*dialog, kClassList, "Thief");
    QCOMPARE(Position(*dialog), 1);
    QCOMPARE(Label(*dialog), Levels(1, "Thief", 1));

    dialog->DragThumb(kLevelBar, {9});
    ChooseText(*dialog, kRaceList, "hill dwarf");
    QCOMPARE(int{dialog->Race()}, 2);
    QCOMPARE(dialog->ClassLevels()[0].ClassNo, std::uint8_t{0});
    QCOMPARE(dialog->ClassLevels()[0].Level, std::uint8_t{0});
    QCOMPARE(Range(*dialog), QStringLiteral("1..1"));
    QCOMPARE(Position(*dialog), 1);
    QCOMPARE(Label(*dialog), QStringLiteral("1"));
    // OK without a class now answers "Class not selected.".
    auto& script = FreshScript();
    script.AnswerMessageBox(fw::kAnswerOk);
    dialog->Press(1);
    QCOMPARE(script.TakeMessageBoxes().size(), std::size_t{1});
  }

  void levelBar_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("to");
    QTest::newRow("page left from 3") << 3 << int(QAbstractSlider::SliderPageStepSub) << 1;
    QTest::newRow("page left from 10") << 10 << int(QAbstractSlider::SliderPageStepSub) << 5;
    QTest::newRow("page right from 28") << 28 << int(QAbstractSlider::SliderPageStepAdd) << 30;
    QTest::newRow("page right from 5") << 5 << int(QAbstractSlider::SliderPageStepAdd) << 10;
    QTest::newRow("step right at 30") << 30 << int(QAbstractSlider::SliderSingleStepAdd) << 30;
    QTest::newRow("step left at 1") << 1 << int(QAbstractSlider::SliderSingleStepSub) << 1;
    QTest::newRow("step left from 12") << 12 << int(QAbstractSlider::SliderSingleStepSub) << 11;
    QTest::newRow("to the left end") << 12 << int(QAbstractSlider::SliderToMinimum) << 12;
    QTest::newRow("to the right end") << 12 << int(QAbstractSlider::SliderToMaximum) << 12;
  }
  // The steps, pages and clamps of the bar, with the level label following it.
  void levelBar() {
    QFETCH(int, from);
    QFETCH(int, action);
    QFETCH(int, to);
    auto dialog = Dialog();
    ChooseText(*dialog, kRaceList, "high elf");
    ChooseText(*dialog, kClassList, "Fighter/Magic-user/Thief");
    dialog->DragThumb(kLevelBar, {from});
    QCOMPARE(Position(*dialog), from);
    dialog->Scroll(kLevelBar, static_cast<QAbstractSlider::SliderAction>(action));
    QCOMPARE(Position(*dialog), to);
    QCOMPARE(Label(*dialog), Levels(dialog->Race(), "Fighter/Magic-user/Thief", to));
    // The position itself, as vellicor-cli's --level takes it, in the tooltips.
    const QString tip =
        QStringLiteral("Level position %1 (vellicor-cli generate --level %1)").arg(to);
    QCOMPARE(dialog->ScrollBar(kLevelBar).toolTip(), tip);
    QCOMPARE(dialog->StaticText(kLevelLabel).toolTip(), tip);
  }

  // While the thumb is dragged the label follows it; the bar stays in its range.
  void labelFollowsTheThumb() {
    auto dialog = Dialog();
    ChooseText(*dialog, kRaceList, "hill dwarf");
    ChooseText(*dialog, kClassList, "Fighter");
    fw::TScrollBar& bar = dialog->ScrollBar(kLevelBar);
    bar.setSliderDown(true);
    for (const int p : {4, 15, 30}) {
      bar.setSliderPosition(p);
      QCOMPARE(Position(*dialog), p);
      QCOMPARE(Label(*dialog), Levels(2, "Fighter", p));
    }
    bar.setSliderDown(false);
    QCOMPARE(Position(*dialog), 30);
  }

  // The keyboard in the dialog as it comes: Down, Up, Home or Page Up in a list with nothing
  // chosen choose its first entry (and only then do the keys move on from it); the list with
  // the focus shows its choice in another colour than the other list, far apart; the level bar
  // shows that it has the focus.
  void keyboardInAFreshDialog_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Down") << int(Qt::Key_Down);
    QTest::newRow("Up") << int(Qt::Key_Up);
    QTest::newRow("Home") << int(Qt::Key_Home);
    QTest::newRow("Page Up") << int(Qt::Key_PageUp);
  }
  void keyboardInAFreshDialog() {
    QFETCH(int, key);
    auto dialog = Dialog();
    dialog->show();
    QApplication::setActiveWindow(dialog.get());
    QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
    fw::TListBox& races = dialog->ListBox(kRaceList);
    fw::TListBox& classes = dialog->ListBox(kClassList);
    races.setFocus();
    QTest::keyClick(&races, static_cast<Qt::Key>(key));
    QCOMPARE(races.GetSelIndex(), 0);
    QCOMPARE(Latin1(tables_.RaceNames[dialog->Race()].view()), races.GetString(0));
    QVERIFY(classes.GetCount() > 1);
    classes.setFocus();
    QTest::keyClick(&classes, static_cast<Qt::Key>(key));
    QCOMPARE(classes.GetSelIndex(), 0);
    QVERIFY(dialog->ClassLevels()[0].ClassNo != 0);
    QTest::keyClick(&classes, Qt::Key_Down);  // from the first entry on, as usual
    QCOMPARE(classes.GetSelIndex(), 1);

    // The chosen entries as drawn: blue-ish and grey-ish are far apart, whichever has focus.
    auto chosen_colour = [](fw::TListBox& list) {
      const QRect row = list.visualItemRect(list.item(list.GetSelIndex()));
      return list.viewport()->grab().toImage().pixelColor(row.right() - 2, row.center().y());
    };
    auto distance = [](const QColor& a, const QColor& b) {
      return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
             std::abs(a.blue() - b.blue());
    };
    QVERIFY(classes.hasFocus());
    const QColor focused = chosen_colour(classes);
    const QColor unfocused = chosen_colour(races);
    QVERIFY2(distance(focused, unfocused) > 120,
             qPrintable(focused.name() + " against " + unfocused.name()));
    races.setFocus();
    QCOMPARE(chosen_colour(races), focused);
    QCOMPARE(chosen_colour(classes), unfocused);

    fw::TScrollBar& bar = dialog->ScrollBar(kLevelBar);
    const QImage plain = bar.grab().toImage();
    bar.setFocus();
    QVERIFY(bar.hasFocus());
    QVERIFY(bar.grab().toImage() != plain);
  }

  // OK without a class: "Class not selected.", owned by the dialog, with the default caption,
  // no icon and one OK button; nothing is written and the dialog stays as it was.
  void okWithoutAClass() {
    auto dialog = Dialog();
    for (const char* race : {"", "deep gnome"}) {
      if (*race != '\0') ChooseText(*dialog, kRaceList, race);
      auto& script = FreshScript();
      script.AnswerMessageBox(fw::kAnswerOk);
      dialog->Press(1);
      const auto boxes = script.TakeMessageBoxes();
      QCOMPARE(boxes.size(), std::size_t{1});
      QCOMPARE(boxes[0].Text, QStringLiteral("Class not selected."));
      QCOMPARE(boxes[0].Caption, QStringLiteral("Error"));
      QCOMPARE(boxes[0].Style, unsigned{fw::kOkButton});
      QVERIFY(boxes[0].Owned);
      QVERIFY(dialog->result() == 0);  // not ended
    }
    QVERIFY(generated_.empty());
    document_->Close();
    QCOMPARE(ReadBytes(Doc("npcs.rtf")), Header() + "}");
  }

  // Table 503 as edited: a race no line allows has no classes, and OK always answers "Class
  // not selected."; of two lines with the same text, choosing it takes the first, even where
  // the race may take only the second.
  void tableQuirks() {
    core::TTableSet edited = core::LoadTableSet(vellicor::test::ShippedTables());
    for (auto& c : edited.Combinations) c.Races[1] = false;     // grey dwarves
    edited.Combinations[9].Name = edited.Combinations[1].Name;  // Thief shown as "Paladin"
    TCharGenDialog dialog(nullptr, vellicor::app::VellicorResources(), edited, *document_, {});
    QVERIFY(dialog.Create());
    ChooseText(dialog, kRaceList, "grey dwarf");
    QVERIFY(dialog.ListBox(kClassList).GetCount() == 0);
    auto& script = FreshScript();
    script.AnswerMessageBox(fw::kAnswerOk);
    dialog.Press(1);
    QCOMPARE(script.TakeMessageBoxes().at(0).Text, QStringLiteral("Class not selected."));

    ChooseText(dialog, kRaceList, "hill dwarf");
    QVERIFY(Entries(dialog.ListBox(kClassList)).contains("Paladin"));
    QVERIFY(!edited.Combinations[1].Races[2]);  // hill dwarves may not be paladins
    ChooseText(dialog, kClassList, "Paladin");
    QCOMPARE(dialog.ClassLevels()[0].ClassNo, std::uint8_t{2});
  }

  // A table-data error while the character is generated: a message naming the file, the
  // table and the problem; nothing of the character in the document; the dialog stays open
  // with its choices.
  void tableDataErrorWhileGenerating() {
    vellicor::test::TTableCopy copy;
    copy.Replace("GEAR.TBL", "<603>", "<693>");  // no weapons
    const core::TTableSet broken = core::LoadTableSet(copy.Dir());
    TCharGenDialog dialog(nullptr, vellicor::app::VellicorResources(), broken, *document_,
                          [this](const core::TStyledBlock& b) { generated_.push_back(b); });
    QVERIFY(dialog.Create());
    ChooseText(dialog, kRaceList, "hill dwarf");
    ChooseText(dialog, kClassList, "Fighter");
    dialog.DragThumb(kLevelBar, {6});
    auto& script = FreshScript();
    script.AnswerMessageBox(fw::kAnswerOk);
    const int beeps = fw::BeepCount();
    dialog.Press(1);
    const auto boxes = script.TakeMessageBoxes();
    QCOMPARE(boxes.size(), std::size_t{1});
    QVERIFY2(boxes[0].Text.contains("GEAR.TBL") && boxes[0].Text.contains("table 603") &&
                 boxes[0].Text.contains("vellicor-cli check"),
             qPrintable(boxes[0].Text));
    QVERIFY(boxes[0].Owned);
    QCOMPARE(fw::BeepCount(), beeps);
    QVERIFY(dialog.result() == 0);
    QCOMPARE(int{dialog.Race()}, 2);
    QCOMPARE(Position(dialog), 6);
    QCOMPARE(Label(dialog), Levels(2, "Fighter", 6));
    QVERIFY(generated_.empty());
    document_->Close();
    QCOMPARE(ReadBytes(Doc("npcs.rtf")), Header() + "}");
  }

  // The plain text of a block, cut where the document switches the style.
  void styledPlainText() {
    const auto block = vellicor::StyledBlock(Sheet("Ann", {"A \\{x\\}"}, " (Fi1", "Str 9)"));
    QCOMPARE(block.size(), std::size_t{4});
    QCOMPARE(block[0].Text, std::string("\n\t"));
    QCOMPARE(block[1].Text, std::string("Ann"));
    QVERIFY(block[1].Bold && !block[1].Italic);
    QCOMPARE(block[2].Text, std::string(" (Fi1\nStr 9)"));
    QVERIFY(block[2].Italic && !block[2].Bold);
    QCOMPARE(block[3].Text, std::string("\nA {x}\n"));
    QVERIFY(!block[3].Bold && !block[3].Italic);
  }

  // The view: names in bold, the blank first line and the name's indent left out, and the
  // newest character scrolled into view: whole when it fits, else from its name on.
  void viewShowsTheNewestCharacter() {
    vellicor::app::TDocumentView view;
    view.resize(400, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    auto block = [](const char* name, int lines) {
      std::vector<std::string> texts;
      for (int i = 0; i < lines; ++i) texts.push_back("line " + std::to_string(i));
      return vellicor::StyledBlock(Sheet(name, texts, " (Fi1)"));
    };
    auto name_top = [&view](const QString& name) {
      const QTextBlock b = view.document()->find(name).block();
      return static_cast<int>(view.document()->documentLayout()->blockBoundingRect(b).top());
    };
    QScrollBar& bar = *view.verticalScrollBar();
    view.AddCharacter(block("Ann", 3));
    QCOMPARE(view.toPlainText().left(9), QStringLiteral("Ann (Fi1)"));
    view.AddCharacter(block("Bo", 40));
    QVERIFY(bar.maximum() > 0);
    QCOMPARE(bar.value(), name_top("Bo"));  // too long: its name at the top
    view.AddCharacter(block("Cy", 2));
    QCOMPARE(bar.value(), bar.maximum());  // fits: the end at the bottom
    QVERIFY(name_top("Cy") >= bar.value());
    QCOMPARE(view.Names(), (QStringList{"Ann", "Bo", "Cy"}));
    QCOMPARE(view.Characters(), 3);
    view.Clear();
    QCOMPARE(view.Characters(), 0);
    QVERIFY(view.Names().isEmpty());
  }

  // The whole road from the menu with --seed: New, three times OK with the same race,
  // combination and level position, Cancel, Close. The document holds exactly the bytes of
  // vellicor-cli generate for the same choices and seed, each dialog came back empty, the beep
  // sounded three times, and the view shows the three names, newest last.
  void threeCharactersAsTheCommandLineToolWritesThem() {
    constexpr std::uint32_t kSeed = 20240531;
    const vellicor::app::TOptions options = vellicor::test::ShippedOptions(kSeed);
    std::ostringstream err;
    int code = -1;
    auto app = vellicor::app::StartVellicor(options, err, code);
    QVERIFY2(app != nullptr, err.str().c_str());
    auto trigger = [&](int command) {
      fw::FindMenuItem(app->Window()->Menu(), command)->trigger();
    };
    FreshScript().AnswerFileDialog(QStringLiteral("party"));
    trigger(vellicor::app::kCmNew);

    int dialogs = 0;
    QStringList fresh;  // what each dialog showed when it came
    std::function<void(fw::TDialog&)> drive = [&](fw::TDialog& d) {
      auto& dialog = static_cast<TCharGenDialog&>(d);
      fresh << QStringLiteral("%1 %2 %3")
                   .arg(dialog.Race())
                   .arg(Label(dialog))
                   .arg(dialog.ListBox(kClassList).GetCount());
      if (++dialogs > 3) {
        dialog.Press(2);
        return;
      }
      ChooseText(dialog, kRaceList, "hill dwarf");
      ChooseText(dialog, kClassList, "Fighter/Thief");
      dialog.Scroll(kLevelBar, QAbstractSlider::SliderPageStepAdd);    // 6
      dialog.Scroll(kLevelBar, QAbstractSlider::SliderSingleStepAdd);  // 7
      dialog.DragThumb(kLevelBar, {9, 8});
      WhenDialogRuns(drive);
      dialog.Press(1);
    };
    WhenDialogRuns(drive);
    const int beeps = fw::BeepCount();
    trigger(vellicor::app::kCmIndividual);
    QCOMPARE(dialogs, 4);
    QCOMPARE(fresh, QStringList(4, QStringLiteral("0 1 0")));
    QCOMPARE(fw::BeepCount(), beeps + 3);
    trigger(vellicor::app::kCmClose);

    const QStringList choices = {"--race",  "2", "--classes", "Fighter/Thief",       "--level", "8",
                                 "--count", "3", "--seed",    QString::number(kSeed)};
    const QByteArray expected = vellicor::test::CliGenerate(choices + QStringList{"-o", "-"});
    QVERIFY(expected.size() > 1000);
    QCOMPARE(ReadBytes(Doc("party.RTF")), expected);

    const QStringList names = NamesIn(expected);
    QCOMPARE(names.size(), 3);
    QCOMPARE(app->Window()->View().Names(), names);
    // The view reads as vellicor-cli's plain text, line for line.
    QCOMPARE(Lines(app->Window()->View().toPlainText()),
             Lines(QString::fromLatin1(vellicor::test::CliGenerate(choices))));
    // The view keeps the characters after Close, until the next New.
    QCOMPARE(app->Window()->View().Characters(), 3);
    FreshScript().AnswerFileDialog(QStringLiteral("next"));
    trigger(vellicor::app::kCmNew);
    QCOMPARE(app->Window()->View().Characters(), 0);
    QVERIFY(app->Window()->View().toPlainText().isEmpty());
    trigger(vellicor::app::kCmExit);
    QCOMPARE(app->Run(), 0);
  }

  // The dialog first opens beside the main window, where it covers no character of the view;
  // moved by the user, the next dialog after OK comes where it was left, and so does the
  // dialog of the next Item > Individual. Where there is no room beside the window, the
  // dialog opens on the screen, over the window (where it covers least of the view: see
  // screen_test.cpp).
  void dialogKeepsItsPlace() {
    const vellicor::app::TOptions options = vellicor::test::ShippedOptions(5);
    std::ostringstream err;
    int code = -1;
    auto app = vellicor::app::StartVellicor(options, err, code);
    QVERIFY2(app != nullptr, err.str().c_str());
    QWidget& window = *app->Window();
    window.resize(300, 240);
    window.move(10, 10);
    auto trigger = [&](int command) {
      fw::FindMenuItem(app->Window()->Menu(), command)->trigger();
    };
    FreshScript().AnswerFileDialog(QStringLiteral("placed"));
    trigger(vellicor::app::kCmNew);

    QList<QPoint> places;
    const QPoint moved(120, 60);
    std::function<void(fw::TDialog&)> drive = [&](fw::TDialog& dialog) {
      places << dialog.pos();
      if (places.size() != 1) {
        dialog.Press(2);
        return;
      }
      ChooseText(dialog, kRaceList, "human");
      ChooseText(dialog, kClassList, "Cleric");
      dialog.move(moved);  // as the user drags it by its title bar
      WhenDialogRuns(drive);
      dialog.Press(1);
    };
    WhenDialogRuns(drive);
    trigger(vellicor::app::kCmIndividual);
    WhenDialogRuns(drive);
    trigger(vellicor::app::kCmIndividual);
    QCOMPARE(places.size(), 3);
    QVERIFY2(places[0].x() > window.frameGeometry().right() && places[0].y() == 10,
             qPrintable(QStringLiteral("%1,%2").arg(places[0].x()).arg(places[0].y())));
    QCOMPARE(places[1], moved);
    QCOMPARE(places[2], moved);
    QCOMPARE(app->Window()->View().Characters(), 1);
    trigger(vellicor::app::kCmExit);
    QCOMPARE(app->Run(), 0);

    // A window as wide as the screen leaves no room: over the window, on the screen.
    app = vellicor::app::StartVellicor(options, err, code);
    QVERIFY(app != nullptr);
    app->Window()->setGeometry(app->Window()->screen()->availableGeometry());
    FreshScript().AnswerFileDialog(QStringLiteral("wide"));
    fw::FindMenuItem(app->Window()->Menu(), vellicor::app::kCmNew)->trigger();
    QPoint place;
    WhenDialogRuns([&place](fw::TDialog& dialog) {
      place = dialog.pos();
      dialog.Press(2);
    });
    fw::FindMenuItem(app->Window()->Menu(), vellicor::app::kCmIndividual)->trigger();
    QVERIFY(app->Window()->geometry().contains(place));
    QVERIFY(app->Window()->screen()->availableGeometry().contains(place));
    fw::FindMenuItem(app->Window()->Menu(), vellicor::app::kCmExit)->trigger();
    QCOMPARE(app->Run(), 0);
  }

  // A write error while a character is written (the file may grow no further, as on a full
  // disk): the document is cut back to its last whole character and ended, so it holds the
  // first characters exactly as vellicor-cli writes them; the report names the file, the cause
  // and how many characters it holds; the dialog ends and the program stops with the error
  // number.
  void writeErrorWhileGenerating() {
    constexpr std::uint32_t kSeed = 77;
    const vellicor::app::TOptions options = vellicor::test::ShippedOptions(kSeed);
    std::ostringstream err;
    int code = -1;
    auto app = vellicor::app::StartVellicor(options, err, code);
    QVERIFY(app != nullptr);
    auto& script = FreshScript();
    script.AnswerFileDialog(QStringLiteral("full"));
    fw::FindMenuItem(app->Window()->Menu(), vellicor::app::kCmNew)->trigger();
    script.AnswerMessageBox(fw::kAnswerOk);

    int dialogs = 0;
    std::optional<vellicor::test::TFileSizeLimit> limit;
    std::function<void(fw::TDialog&)> drive = [&](fw::TDialog& dialog) {
      ChooseText(dialog, kRaceList, "human");
      ChooseText(dialog, kClassList, "Magic-user");
      dialog.DragThumb(kLevelBar, {12});
      // The third character finds the file full a little way into its block, and the program
      // stops: no dialog comes after it.
      if (++dialogs == 3) {
        limit.emplace(QFileInfo(Doc("full.RTF")).size() + 100);
      } else {
        WhenDialogRuns(drive);
      }
      dialog.Press(1);
    };
    WhenDialogRuns(drive);
    fw::FindMenuItem(app->Window()->Menu(), vellicor::app::kCmIndividual)->trigger();
    limit.reset();

    QCOMPARE(dialogs, 3);
    const auto boxes = script.TakeMessageBoxes();
    QCOMPARE(boxes.size(), std::size_t{1});
    QCOMPARE(boxes[0].Text, "Runtime error 101 at 0000:0000.\n\n" + Doc("full.RTF") +
                                ": File too large.\n\nThe document " + Doc("full.RTF") +
                                " has been ended after its last whole character, so that it can "
                                "be read: it holds 2 characters.");
    QCOMPARE(boxes[0].Caption, QStringLiteral("Error"));
    QCOMPARE(app->Run(), 101);
    QCOMPARE(app->Window()->View().Characters(), 2);
    QVERIFY(QString::fromStdString(err.str()).contains("holds 2 characters"));

    QCOMPARE(
        ReadBytes(Doc("full.RTF")),
        vellicor::test::CliGenerate({"--race", "human", "--classes", "Magic-user", "--level", "12",
                                     "--count", "2", "--seed", QString::number(kSeed), "-o", "-"}));
  }

 private:
  std::unique_ptr<TCharGenDialog> Dialog() {
    auto dialog = std::make_unique<TCharGenDialog>(
        nullptr, vellicor::app::VellicorResources(), tables_, *document_,
        [this](const core::TStyledBlock& b) { generated_.push_back(b); });
    [&] { QVERIFY(dialog->Create()); }();
    return dialog;
  }
  // The level label for a race, a combination by its text and a level position.
  QString Levels(int race, const QString& combination, int position) const {
    for (const auto& c : tables_.Combinations) {
      if (Latin1(c.Name.view()) == combination) {
        return QString::fromStdString(
            core::LevelsLabel(core::LevelsFor(tables_, static_cast<std::uint8_t>(race), c.Line,
                                              static_cast<std::uint8_t>(position))));
      }
    }
    return QStringLiteral("no such combination");
  }
  static QByteArray Header() {
    return QByteArray(vellicor::kRtfHeader.data(), qsizetype(vellicor::kRtfHeader.size()));
  }
  QString Doc(const QString& name) const { return QDir(docs_->path()).filePath(name); }

  std::uint16_t bitbtn_ = 0;
  core::TTableSet tables_;
  std::unique_ptr<QTemporaryDir> docs_;
  std::unique_ptr<core::TDocumentSession> document_;
  std::vector<core::TStyledBlock> generated_;
};

QTEST_MAIN(CharGenTest)
#include "chargen_test.moc"
