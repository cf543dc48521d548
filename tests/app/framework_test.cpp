// Tests of the windowing layer: dialog units, templates and their controls, scroll codes, the
// ends of a modal run, menus and command routing, the close query, the application's reports,
// message boxes, the Save-As dialog and the standard-output window.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "app/framework/application.h"
#include "app/framework/controls.h"
#include "app/framework/dialog.h"
#include "app/framework/dialogunits.h"
#include "app/framework/filedialog.h"
#include "app/framework/messagebox.h"
#include "app/framework/window.h"
#include "tests/app/guitest.h"

using namespace vellicor::framework;  // NOLINT(google-build-using-namespace): test of the layer

namespace {

// The frame style shared by the three dialog templates below, so the templates differ only in size
// and controls.
constexpr unsigned kFrame = kPopup | kCaptionBar | kSystemMenu | kModalFrame;

// Builds the resources once, on the first call, and returns the same object by reference
// afterwards. The tests name its entries by number: commands 11, 12 and 13 in the menu, controls
// 10 to 14 in PICK, with 1 for OK and 2 for Cancel. A changed number, rectangle or text here has
// to be changed in the expected values of the tests too. BROKEN and the icon "Nothing" are there
// to fail: the one names a control class that is not registered, the other an image that does not
// exist.
const TResourceModule& TestModule() {
  static const TResourceModule module = {
      {{"MainMenu",
        {{"File", {{"Open", 11}, {"", 0}, {"Quit", 12, true}}}, {"Help", {{"About...", 13}}}}}},
      {
          {"PICK",
           "Pick one",
           kFrame,
           {10, 10, 200, 150},
           {
               {10, kStaticClass, "&Name && more", 0, {5, 5, 60, 10}},
               {11,
                kListBoxClass,
                "",
                kSorted | kNotify | kBorder | kVerticalScroll | kTabStop,
                {5, 20, 80, 60}},
               {12, kListBoxClass, "", kNotify | kBorder | kTabStop, {90, 20, 80, 60}},
               {13, kScrollBarClass, "", kHorizontal | kTabStop, {5, 90, 150, 10}},
               {14, kStaticClass, "centred", kCentred, {5, 105, 150, 10}},
               {1, kButtonClass, "OK", kTabStop, {40, 125, 40, 14}},
               {2, kButtonClass, "Cancel", 0, {100, 125, 40, 14}},
           }},
          // A text far wider than the units its template gives it.
          {"TIGHT",
           "Tight",
           kFrame,
           {0, 0, 40, 20},
           {{1, kStaticClass, "WWWWWWWWWWWW", 0, {1, 1, 10, 3}}}},
          {"BROKEN", "Broken", kFrame, {0, 0, 40, 20}, {{1, "NoSuchClass", "", 0, {1, 1, 10, 10}}}},
      },
      {{"Nothing", ":/no/such/image.png"}},
  };
  return module;
}

// An application whose main window is a plain TWindow, and which records its reports.
class TTestApp final : public TApplication {
 public:
  // MakeMainWindow() is called here because it needs the InitMainWindow() below: while the base
  // constructor runs, a virtual call does not yet reach this class.
  TTestApp() : TApplication(QStringLiteral("Test")) { MakeMainWindow(); }
  // The code is recorded first and then handed on, so that a test sees both the call and the
  // message box the default report asks with.
  void Error(int code) override {
    errors.push_back(code);
    TApplication::Error(code);
  }
  // Counts the call and lets the default handling go on, which shows the exception's text and ends
  // the program; handlerFailureEndsTheProgram checks all of this.
  void Failure(std::exception_ptr failure) override {
    ++failures;
    TApplication::Failure(failure);
  }
  std::vector<int> errors;
  int failures = 0;

 protected:
  std::unique_ptr<TWindow> InitMainWindow() override {
    auto window = std::make_unique<TWindow>(nullptr, QStringLiteral("Main"));
    // The module spells this name "MainMenu". Asking in capitals makes each test depend on names
    // being found whatever their case.
    window->SetMenu(LoadMenu(TestModule(), "MAINMENU"));
    return window;
  }
};

// A dialog that records what reaches its handlers. Like the level bar of the program, it puts
// the bar where a scroll message says, held to the bar's range.
class TRecorder final : public TDialog {
 public:
  explicit TRecorder(const char* name = "PICK") : TDialog(nullptr, TestModule(), name) {}
  QStringList events;
  // Stays at -1 until set-up has looked at list 11, so a 0 proves both that set-up ran and that
  // the list was still empty then.
  int list_entries_at_setup = -1;
  // When false, Ok() records its event but does not call TDialog::Ok(), so the dialog stays open.
  bool ok_ends = true;
  std::function<void()> on_setup;

 protected:
  // TIGHT has no control 11, hence the check before the list is used. The count is taken before
  // "first" is added, and "setup" is recorded after it, so a notification caused by AddString
  // would stand in front of "setup" in the events. Tests that need list 11 empty must clear it
  // first.
  void SetupWindow() override {
    if (Control(11) != nullptr) {
      list_entries_at_setup = ListBox(11).GetCount();
      ListBox(11).AddString(QStringLiteral("first"));
    }
    events << QStringLiteral("setup");
    if (on_setup) on_setup();
  }
  void Notification(int id, int code) override {
    events << QStringLiteral("notify %1 %2").arg(id).arg(code);
  }
  // Records the message as "scroll code thumb id", then works out the new position: one for a
  // step, five for a page, the thumb's own value while it is dragged or released. From 10, a page
  // left gives 5; from 30 in a range of 1 to 30, a step right gives 31 and is held to 30. Codes
  // not named here, such as those for the ends and for the end of scrolling, leave the position
  // alone, since their thumb value of 0 is no position.
  void HorizontalScroll(int code, int thumb, int id) override {
    events << QStringLiteral("scroll %1 %2 %3").arg(code).arg(thumb).arg(id);
    TScrollBar& bar = ScrollBar(id);
    int p = bar.GetPosition();
    if (code == kLineLeft) p -= 1;
    if (code == kLineRight) p += 1;
    if (code == kPageLeft) p -= 5;
    if (code == kPageRight) p += 5;
    if (code == kThumbPosition || code == kThumbTrack) p = thumb;
    int min = 0;
    int max = 0;
    bar.GetRange(min, max);
    // The range is read from the bar at each message, as a test may change it. std::clamp needs
    // min to be no greater than max.
    bar.SetPosition(std::clamp(p, min, max), true);
  }
  void Ok() override {
    events << QStringLiteral("ok");
    if (ok_ends) TDialog::Ok();
  }
};

}  // namespace

// QtTest runs the private slots as tests, with init() before and cleanup() after each, and a test
// with a _data slot once for each of its rows. Most checks follow one path: answers are queued in
// the modal script, or a step is registered with WhenDialogRuns or WhenModalRuns, then the call
// that would block is made, and what was shown is read back from the script or from the dialog's
// events. The answers and steps must be in place before that call, because it returns only when
// the modal run is over.
class FrameworkTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    vellicor::test::FreshScript();
    app_ = std::make_unique<TTestApp>();
  }
  // An answer left in the script means that a box or dialog the test expected never came, so this
  // fails the test even when its own checks passed.
  void cleanup() {
    QVERIFY(TModalScript::Instance().AllAnswersUsed());
    app_.reset();
    // Objects given to deleteLater() go only when their DeferredDelete event is handled, and no
    // event loop runs here to do it. Sending those events by hand removes such windows before the
    // visible ones are listed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY2(vellicor::test::VisibleWindows().isEmpty(),
             qPrintable(vellicor::test::VisibleWindows().join(", ")));
  }

  // A horizontal unit is a quarter of the base and a vertical one an eighth, rounded to the
  // nearest pixel. For 212 units and a base of 6, x is 212 * 6 / 4 = 318 and y is 212 * 6 / 8 =
  // 159. The rows use one base for both axes, so a swap of the two divisors shows at once.
  void unitsToPixels_data() {
    QTest::addColumn<int>("units");
    QTest::addColumn<int>("base");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::newRow("zero") << 0 << 7 << 0 << 0;
    QTest::newRow("whole") << 8 << 8 << 16 << 8;
    QTest::newRow("half rounds up") << 2 << 7 << 4 << 2;           // 3.5 -> 4; 1.75 -> 2
    QTest::newRow("below half rounds down") << 5 << 9 << 11 << 6;  // 11.25; 5.625
    QTest::newRow("a dialog wide") << 212 << 6 << 318 << 159;
  }
  void unitsToPixels() {
    QFETCH(int, units);
    QFETCH(int, base);
    QFETCH(int, x);
    QFETCH(int, y);
    QCOMPARE(UnitsToPixelsX(units, {base, base}), x);
    QCOMPARE(UnitsToPixelsY(units, {base, base}), y);
  }

  // The font's own base units would clip the tight text; the dialog's are wider, so it shows.
  void baseUnitsLetEveryTextShowWhole() {
    const QFont font = QApplication::font();
    const TBaseUnits plain = FontBaseUnits(font);
    const TBaseUnits dialog = DialogBaseUnits(font, TestModule());
    const QSize needed = TextSize(font, "WWWWWWWWWWWW");
    // This is the premise of the test: with the plain units the text does not fit into its 10
    // units. Were it to fit, the checks on the wider units would prove nothing.
    QVERIFY(UnitsToPixelsX(10, plain) < needed.width());
    QVERIFY(UnitsToPixelsX(10, dialog) >= needed.width());
    QVERIFY(UnitsToPixelsY(3, dialog) >= needed.height());
    QVERIFY(dialog.X >= plain.X && dialog.Y >= plain.Y);

    // The same text in a real dialog: the label's size hint, the room it needs for its text, must
    // lie within the size the dialog gave it.
    TRecorder tight("TIGHT");
    QVERIFY(tight.Create());
    const TStaticText& text = tight.StaticText(1);
    QVERIFY(text.sizeHint().width() <= text.width());
    QVERIFY(text.sizeHint().height() <= text.height());
  }

  void dialogFromTemplate() {
    TRecorder dialog;
    QVERIFY(dialog.Create());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Pick one"));
    QCOMPARE(dialog.size(), QSize(UnitsToPixelsX(200, dialog.BaseUnits()),
                                  UnitsToPixelsY(150, dialog.BaseUnits())));
    // Compares place and size together, relative to the dialog, with the rectangle the template
    // gives control 13.
    QCOMPARE(dialog.Control(13)->geometry(), UnitsToPixels({5, 90, 150, 10}, dialog.BaseUnits()));
    QVERIFY(dialog.Control(99) == nullptr);
    // Set-up ran once, with the controls there and empty.
    QCOMPARE(dialog.events, QStringList{QStringLiteral("setup")});
    QCOMPARE(dialog.list_entries_at_setup, 0);

    // The template has "&Name && more": a single ampersand is a mark and is dropped, a doubled one
    // stands for one that is shown. SetText follows the same rule below.
    QCOMPARE(dialog.StaticText(10).text(), QStringLiteral("Name & more"));
    QVERIFY(dialog.StaticText(10).alignment() & Qt::AlignLeft);
    QVERIFY(dialog.StaticText(14).alignment() & Qt::AlignHCenter);
    dialog.StaticText(14).SetText(QStringLiteral("5/6 && more"));
    QCOMPARE(dialog.StaticText(14).text(), QStringLiteral("5/6 & more"));
    // Tab stops as the template gives them; the Cancel button has none.
    QCOMPARE(dialog.Control(13)->focusPolicy(), Qt::StrongFocus);
    QCOMPARE(dialog.Control(1)->focusPolicy(), Qt::StrongFocus);
    // ClickFocus lets a mouse click give the button the focus but leaves it out of the Tab order;
    // StrongFocus allows both.
    QCOMPARE(dialog.Control(2)->focusPolicy(), Qt::ClickFocus);
    QCOMPARE(dialog.StaticText(10).focusPolicy(), Qt::NoFocus);
  }

  // Two different causes, a name the module does not have and a template with a control of an
  // unknown class, must end in the same report.
  void dialogThatCannotBeMade_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("no such template") << QStringLiteral("NOSUCH");
    QTest::newRow("class not registered") << QStringLiteral("BROKEN");
  }
  // The error report is called with a negative code, Yes goes on, and the run counts as Cancel.
  void dialogThatCannotBeMade() {
    QFETCH(QString, name);
    auto& script = vellicor::test::FreshScript();
    script.AnswerMessageBox(kAnswerYes);
    TRecorder dialog(qPrintable(name));
    QCOMPARE(dialog.Execute(), int(kIdCancel));
    QCOMPARE(app_->errors, std::vector<int>{kErrorInvalidWindow});
    const auto boxes = script.TakeMessageBoxes();
    QCOMPARE(boxes.size(), std::size_t{1});
    QCOMPARE(boxes[0].Text, QStringLiteral("Error code = -1. Continue?"));
    QCOMPARE(boxes[0].Caption, QStringLiteral("Application Error"));
    QCOMPARE(boxes[0].Style, unsigned{kYesNoButtons | kIconStop | kTaskModal});
    QVERIFY(!app_->Terminating());
    // Not even "setup" was recorded: set-up is not reached when the dialog could not be made.
    QVERIFY(dialog.events.isEmpty());
  }

  // After No the reported code becomes the exit code. Run() then returns it at once; a message
  // loop would wait here, as nothing closes the main window.
  void defaultErrorReportNoEndsTheProgram() {
    vellicor::test::FreshScript().AnswerMessageBox(kAnswerNo);
    app_->Error(-4);
    QVERIFY(app_->Terminating());
    QCOMPARE(app_->ExitCode(), -4);
    QCOMPARE(app_->Run(), -4);
  }

  void sortedAndUnsortedListBoxes() {
    TRecorder dialog;
    QVERIFY(dialog.Create());
    TListBox& sorted = dialog.ListBox(11);
    TListBox& plain = dialog.ListBox(12);
    // Set-up has put "first" into this list, which would shift the indexes expected below.
    sorted.ClearList();
    QVERIFY(sorted.Sorted() && !plain.Sorted());
    const QStringList names = {"delta", "Alpha", "charlie", "Bravo", "alpha"};
    // Holds the index each entry got at the moment it was added, not its final place. "delta" goes
    // to 0, "Alpha" before it to 0, "charlie" between the two to 1, "Bravo" before "charlie" to 1,
    // and "alpha" next to "Alpha" to 1. Upper and lower case do not part the entries: compared by
    // character code, "alpha" would come after "Bravo".
    QList<int> sorted_at;
    for (const QString& n : names) {
      sorted_at << sorted.AddString(n);
      plain.AddString(n);
    }
    QCOMPARE(sorted_at, (QList<int>{0, 0, 1, 1, 1}));
    QStringList shown;
    for (int i = 0; i < sorted.GetCount(); ++i) shown << sorted.GetString(i);
    QCOMPARE(shown, (QStringList{"Alpha", "alpha", "Bravo", "charlie", "delta"}));
    QCOMPARE(plain.GetString(0), QStringLiteral("delta"));
    QCOMPARE(plain.GetString(4), QStringLiteral("alpha"));
    // Five entries have the indexes 0 to 4; one past the end gives an empty string. With no entry
    // chosen the selected index is -1.
    QCOMPARE(plain.GetString(5), QString());
    QCOMPARE(plain.GetSelIndex(), -1);
    // Adding and clearing are the program's own changes: no notification.
    QCOMPARE(dialog.events, QStringList{"setup"});
  }

  // A selection the user makes is notified with code 1; removing the entries is not.
  void listBoxSelectionNotifications() {
    TRecorder dialog;
    QVERIFY(dialog.Create());
    dialog.show();
    // The clicks below are aimed at the rectangles of the entries, so the window has to be on the
    // screen and laid out first.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    TListBox& list = dialog.ListBox(12);
    for (const char* n : {"one", "two", "three"}) list.AddString(QString::fromLatin1(n));
    dialog.Choose(12, 1);
    QCOMPARE(list.GetSelIndex(), 1);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                      list.visualItemRect(list.item(2)).center());
    QCOMPARE(list.GetSelIndex(), 2);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {},
                       list.visualItemRect(list.item(2)).center());
    // Once the user has chosen an entry, one stays chosen: Ctrl+click does not take it away.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ControlModifier,
                      list.visualItemRect(list.item(2)).center());
    QCOMPARE(list.GetSelIndex(), 2);
    list.ClearList();
    QCOMPARE(list.GetSelIndex(), -1);
    // The first code 1 comes from Choose, the second from the click on "three", and code 2 from
    // the double-click. The double-click and the Ctrl+click on an entry already chosen add no
    // further code 1, and neither does ClearList, though it takes the selection away.
    QCOMPARE(dialog.events, (QStringList{"setup", "notify 12 1", "notify 12 1", "notify 12 2"}));
    dialog.hide();
  }

  // Each row starts from position 10 in a range of 1 to 30, as the test sets it. Steps of one give
  // 9 and 11, pages of five give 5 and 15. The middle number of the message is the thumb position,
  // which is 0 for these codes.
  void scrollCodes_data() {
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("position");
    QTest::newRow("one step left")
        << int(QAbstractSlider::SliderSingleStepSub) << "scroll 0 0 13" << 9;
    QTest::newRow("one step right")
        << int(QAbstractSlider::SliderSingleStepAdd) << "scroll 1 0 13" << 11;
    QTest::newRow("page left") << int(QAbstractSlider::SliderPageStepSub) << "scroll 2 0 13" << 5;
    QTest::newRow("page right") << int(QAbstractSlider::SliderPageStepAdd) << "scroll 3 0 13" << 15;
    QTest::newRow("to the left end")
        << int(QAbstractSlider::SliderToMinimum) << "scroll 6 0 13" << 10;
    QTest::newRow("to the right end")
        << int(QAbstractSlider::SliderToMaximum) << "scroll 7 0 13" << 10;
  }
  // Each of Qt's actions reaches the dialog as its scroll code; the bar moves only as far as
  // the dialog moves it (the codes for the ends change nothing in this dialog).
  void scrollCodes() {
    QFETCH(int, action);
    QFETCH(QString, message);
    QFETCH(int, position);
    TRecorder dialog;
    QVERIFY(dialog.Create());
    TScrollBar& bar = dialog.ScrollBar(13);
    bar.SetRange(1, 30, false);
    bar.SetPosition(10, true);
    dialog.Scroll(13, static_cast<QAbstractSlider::SliderAction>(action));
    QCOMPARE(dialog.events, (QStringList{"setup", message}));
    QCOMPARE(bar.GetPosition(), position);
  }

  // The position goes 30, 30 (held at the end), 29 for Left, 24 for Page Up, 25 for Right, 30 for
  // Page Down; Home and End are told to the dialog but move nothing. The first message matters
  // most: the bar cannot go further, yet the dialog must still hear of the step.
  void scrollBarAtItsEndsAndFromTheKeyboard() {
    TRecorder dialog;
    QVERIFY(dialog.Create());
    TScrollBar& bar = dialog.ScrollBar(13);
    bar.SetRange(1, 30, false);
    bar.SetPosition(30, true);
    dialog.Scroll(13, QAbstractSlider::SliderSingleStepAdd);  // told, though Qt's bar is at its end
    QCOMPARE(bar.GetPosition(), 30);
    QTest::keyClick(&bar, Qt::Key_Left);
    QTest::keyClick(&bar, Qt::Key_PageUp);
    QCOMPARE(bar.GetPosition(), 24);
    QTest::keyClick(&bar, Qt::Key_Right);
    QTest::keyClick(&bar, Qt::Key_PageDown);
    QTest::keyClick(&bar, Qt::Key_Home);
    QTest::keyClick(&bar, Qt::Key_End);
    QCOMPARE(dialog.events,
             (QStringList{"setup", "scroll 1 0 13", "scroll 0 0 13", "scroll 2 0 13",
                          "scroll 1 0 13", "scroll 3 0 13", "scroll 6 0 13", "scroll 7 0 13"}));
    QCOMPARE(bar.GetPosition(), 30);
    int min = 0;
    int max = 0;
    bar.GetRange(min, max);
    QCOMPARE(min, 1);
    QCOMPARE(max, 30);
    // Narrowing the range to 1 alone pulls the position from 30 to 1, so a position outside the
    // range does not survive SetRange.
    bar.SetRange(1, 1, false);
    QCOMPARE(bar.GetPosition(), 1);
  }

  // Dragging tells each position (code 5), then the release (4) and the end of scrolling (8).
  void draggingTheThumb() {
    TRecorder dialog;
    QVERIFY(dialog.Create());
    TScrollBar& bar = dialog.ScrollBar(13);
    bar.SetRange(1, 30, false);
    bar.SetPosition(3, true);
    // The bar follows to 12 and then to 17. The release repeats the last position, and the closing
    // message carries 0, which must not be taken for a position: the bar stays at 17.
    dialog.DragThumb(13, {12, 17});
    QCOMPARE(dialog.events, (QStringList{"setup", "scroll 5 12 13", "scroll 5 17 13",
                                         "scroll 4 17 13", "scroll 8 0 13"}));
    QCOMPARE(bar.GetPosition(), 17);
  }

  // Qt reports a drag and a plain move to a position as the same action, SliderMove; the second
  // argument tells them apart. SliderNoAction stands for the end of scrolling.
  void scrollCodeOfEveryAction() {
    QCOMPARE(ScrollCodeOf(QAbstractSlider::SliderMove, true), int(kThumbTrack));
    QCOMPARE(ScrollCodeOf(QAbstractSlider::SliderMove, false), int(kThumbPosition));
    QCOMPARE(ScrollCodeOf(QAbstractSlider::SliderNoAction, false), int(kEndScroll));
  }

  // The result is the number of the button, 1 for OK and 2 for Cancel, also when no button was
  // pressed: Escape and the title bar both count as Cancel.
  void endsOfAModalRun_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("result");
    QTest::newRow("OK button") << "press 1" << 1;
    QTest::newRow("Cancel button") << "press 2" << 2;
    QTest::newRow("Escape key") << "escape" << 2;
    QTest::newRow("title bar's close button") << "close" << 2;
    QTest::newRow("Enter key on a list") << "enter" << 1;
    QTest::newRow("Enter key on the Cancel button") << "enter on 2" << 2;
  }
  void endsOfAModalRun() {
    QFETCH(QString, how);
    QFETCH(int, result);
    TRecorder dialog;
    // Registered before Execute(), which does not return until the dialog ends; the step runs
    // inside that modal run and has to end it.
    vellicor::test::WhenDialogRuns([how](TDialog& d) {
      QCOMPARE(TDialog::Running(), &d);
      if (how == "press 1") d.Press(1);
      if (how == "press 2") d.Press(2);
      if (how == "escape") QTest::keyClick(&d, Qt::Key_Escape);
      if (how == "close") d.close();
      // Enter depends on the focus: on a list it acts as OK and gives 1, on the Cancel button it
      // presses that button and gives 2. The focus is therefore set before the key is sent.
      if (how == "enter") {
        d.Control(12)->setFocus();
        QTest::keyClick(d.Control(12), Qt::Key_Return);
      }
      if (how == "enter on 2") {
        d.Control(2)->setFocus();
        QTest::keyClick(d.Control(2), Qt::Key_Return);
      }
    });
    QCOMPARE(dialog.Execute(), result);
    QVERIFY(!dialog.isVisible());
    // Running() names a dialog only during its modal run and is null again as soon as Execute()
    // has returned.
    QVERIFY(TDialog::Running() == nullptr);
  }

  // OK runs the dialog's own handler, which may keep the dialog open.
  void okHandlerThatKeepsTheDialog() {
    TRecorder dialog;
    dialog.ok_ends = false;
    vellicor::test::WhenDialogRuns([](TDialog& d) {
      // With ok_ends false the handler only records "ok", so the dialog is still visible. Cancel
      // then ends the run and leaves no event, as the recorder does not override it.
      d.Press(1);
      QVERIFY(d.isVisible());
      d.Press(2);
    });
    QCOMPARE(dialog.Execute(), 2);
    QCOMPARE(dialog.events, (QStringList{"setup", "ok"}));
  }

  // A dialog has no minimize box; minimized all the same (as a window manager with a button
  // of its own does), it comes back at once and still runs.
  void minimizedDialogComesBack() {
    TRecorder dialog;
    vellicor::test::WhenDialogRuns([](TDialog& d) {
      QVERIFY((d.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)) ==
              0);
      d.setWindowState(Qt::WindowMinimized);
      // The window comes back through the event loop, so the condition is tried again while events
      // are handled, until it holds or the time runs out.
      QTRY_VERIFY(!d.isMinimized() && d.isVisible());
      d.Press(2);
    });
    QCOMPARE(dialog.Execute(), 2);
  }

  void menuFromResource() {
    QMenuBar* menu = app_->MainWindow()->Menu();
    QVERIFY(menu != nullptr);
    const QList<QAction*> popups = menu->actions();
    QCOMPARE(popups.size(), 2);
    QCOMPARE(popups[0]->text(), QStringLiteral("File"));
    const QList<QAction*> items = popups[0]->menu()->actions();
    QCOMPARE(items.size(), 3);
    QCOMPARE(items[0]->text(), QStringLiteral("Open"));
    // The entry with no text and the number 0 becomes the separator. "Quit" starts disabled
    // because of the true in its template.
    QVERIFY(items[1]->isSeparator());
    QCOMPARE(FindMenuItem(menu, 12), items[2]);
    QVERIFY(!items[2]->isEnabled());
    QVERIFY(FindMenuItem(menu, 99) == nullptr);
    QVERIFY(LoadMenu(TestModule(), "NoSuchMenu") == nullptr);

    // ModifyMenu sets both the state and the text of the item in place, so the action fetched
    // earlier shows the change. It returns false for a number the menu does not have.
    QVERIFY(ModifyMenu(menu, 12, true, QStringLiteral("Leave")));
    QVERIFY(items[2]->isEnabled());
    QCOMPARE(items[2]->text(), QStringLiteral("Leave"));
    QVERIFY(ModifyMenu(menu, 12, false, QStringLiteral("Leave")));
    QVERIFY(!items[2]->isEnabled());
    QVERIFY(!ModifyMenu(menu, 99, true, QStringLiteral("None")));
  }

  // The order of the numbers in ran is the order of the triggers, not of the binding. The handlers
  // hold a reference to this local list while the window lives until cleanup(), so no command may
  // be given after the body has ended.
  void commandsRoutedByNumber() {
    TWindow* window = app_->MainWindow();
    QList<int> ran;
    window->BindCommand(11, [&] { ran << 11; });
    window->BindCommand(13, [&] { ran << 13; });
    FindMenuItem(window->Menu(), 13)->trigger();
    FindMenuItem(window->Menu(), 11)->trigger();
    window->Command(12);  // bound to nothing
    QCOMPARE(ran, (QList<int>{13, 11}));
  }

  void iconsByName() {
    QVERIFY(LoadIcon(TestModule(), "nothing").isNull());  // found, but its image is not there
    // An unknown name gives a null icon just as a missing image does, so a caller cannot tell the
    // two apart by the result.
    QVERIFY(LoadIcon(TestModule(), "Other").isNull());
    QVERIFY(SameName("PORTRAIT", "Portrait"));
    // Case is ignored but the whole name counts: a name that is only the beginning of another does
    // not match.
    QVERIFY(!SameName("PORTRAIT", "PORTRAITS"));
  }

  // The close query decides; once the main window has gone the message loop ends.
  void closeQueryAndTheMessageLoop() {
    struct TGuarded final : TWindow {
      TGuarded() : TWindow(nullptr, QStringLiteral("Guarded")) {}
      // Answers no until the test sets agree, which lets one window show both outcomes of the
      // query.
      bool CanClose() override {
        ++asked;
        return agree;
      }
      int asked = 0;
      bool agree = false;
    };
    struct TGuardedApp final : TApplication {
      TGuardedApp() : TApplication(QStringLiteral("Guarded")) { MakeMainWindow(); }
      std::unique_ptr<TWindow> InitMainWindow() override { return std::make_unique<TGuarded>(); }
    };
    // Takes the fixture's application and its main window away before another application is made.
    // The reset in cleanup() then finds nothing to do.
    app_.reset();
    TGuardedApp app;
    auto* window = static_cast<TGuarded*>(app.MainWindow());
    QVERIFY(window->isVisible());
    // A timer of 0 fires once Run() has started the message loop. The first CloseWindow() is
    // refused and the window stays visible; the second is agreed to and ends the loop. The main
    // window is gone by the time Run() returns, so the pointer is not used after it.
    QTimer::singleShot(0, window, [window] {
      window->CloseWindow();
      QVERIFY(window->isVisible());
      window->agree = true;
      window->CloseWindow();
    });
    QCOMPARE(app.Run(), 0);
    QVERIFY(app.MainWindow() == nullptr);
  }

  // An exception from a handler reaches Failure; the program ends, every modal run with it, and
  // no handler runs after.
  void handlerFailureEndsTheProgram() {
    TWindow* window = app_->MainWindow();
    int after = 0;
    window->BindCommand(11, [] { throw std::runtime_error("the disk is on fire"); });
    window->BindCommand(13, [&] { ++after; });
    auto& script = vellicor::test::FreshScript();
    script.AnswerMessageBox(kAnswerOk);
    TRecorder dialog;
    // Command() has to catch what the handler throws, since Qt does not support exceptions passing
    // through its event loop. Here the failure comes while a dialog runs: the box with the
    // exception's text is answered, the dialog ends as Cancel with 2, and Run() later returns 1.
    vellicor::test::WhenDialogRuns([window](TDialog&) { window->Command(11); });
    QCOMPARE(dialog.Execute(), 2);
    QCOMPARE(app_->failures, 1);
    QVERIFY(app_->Terminating());
    // The handler is bound and would count, but once the program is ending the command does not
    // reach it, and after stays 0.
    window->Command(13);
    QCOMPARE(after, 0);
    QCOMPARE(app_->Run(), 1);
    const auto boxes = script.TakeMessageBoxes();
    QCOMPARE(boxes.size(), std::size_t{1});
    QCOMPARE(boxes[0].Text, QStringLiteral("the disk is on fire"));
    TRecorder later;
    QCOMPARE(later.Execute(), 2);  // nothing runs once the program ends
    QVERIFY(later.events.isEmpty());
  }

  void messageBoxesAnsweredInAdvance() {
    auto& script = vellicor::test::FreshScript();
    // Answers are used in the order they were queued, No for the first box and OK for the second.
    script.AnswerMessageBox(kAnswerNo);
    script.AnswerMessageBox(kAnswerOk);
    QWidget owner;
    QCOMPARE(MessageBox(&owner, QStringLiteral("Go on?"), QStringLiteral("Question"),
                        kYesNoButtons | kIconQuestion),
             int(kAnswerNo));
    QCOMPARE(MessageBox(nullptr, QStringLiteral("Class not selected."), QString(), kOkButton),
             int(kAnswerOk));
    const auto boxes = script.TakeMessageBoxes();
    QCOMPARE(boxes.size(), std::size_t{2});
    QCOMPARE(boxes[0].Caption, QStringLiteral("Question"));
    QVERIFY(boxes[0].Owned);
    QCOMPARE(boxes[1].Caption, QStringLiteral("Error"));  // no caption of its own
    QCOMPARE(boxes[1].Text, QStringLiteral("Class not selected."));
    QCOMPARE(boxes[1].Style, unsigned{kOkButton});
    QVERIFY(!boxes[1].Owned);
    // The owner widget is never shown, so the main window is the only one listed as visible when
    // the second box came.
    QCOMPARE(boxes[1].Windows, QStringList{"Main"});
  }

  // A style is a set of buttons joined with an icon and, where wanted, a default button. Without
  // kDefaultButton2 Enter presses the first button, Yes or OK; with it the second, No or Cancel.
  void messageBoxFaces_data() {
    QTest::addColumn<unsigned>("style");
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("enter");  // the button Enter presses
    QTest::newRow("OK, no icon") << unsigned{kOkButton} << int(QMessageBox::NoIcon)
                                 << int(QMessageBox::Ok) << int(QMessageBox::Ok);
    QTest::newRow("OK, stop") << unsigned{kOkButton | kIconStop} << int(QMessageBox::Critical)
                              << int(QMessageBox::Ok) << int(QMessageBox::Ok);
    QTest::newRow("Yes and No, question")
        << unsigned{kYesNoButtons | kIconQuestion} << int(QMessageBox::Question)
        << int(QMessageBox::Yes | QMessageBox::No) << int(QMessageBox::Yes);
    QTest::newRow("Yes and No, No by default")
        << unsigned{kYesNoButtons | kIconWarning | kDefaultButton2} << int(QMessageBox::Warning)
        << int(QMessageBox::Yes | QMessageBox::No) << int(QMessageBox::No);
    QTest::newRow("OK and Cancel, warning")
        << unsigned{kOkCancelButtons | kIconWarning} << int(QMessageBox::Warning)
        << int(QMessageBox::Ok | QMessageBox::Cancel) << int(QMessageBox::Ok);
    QTest::newRow("OK and Cancel, Cancel by default")
        << unsigned{kOkCancelButtons | kDefaultButton2} << int(QMessageBox::NoIcon)
        << int(QMessageBox::Ok | QMessageBox::Cancel) << int(QMessageBox::Cancel);
  }
  void messageBoxFaces() {
    QFETCH(unsigned, style);
    QFETCH(int, icon);
    QFETCH(int, buttons);
    QFETCH(int, enter);
    // MakeMessageBox only builds the box and the caller owns it, so its face can be looked at
    // without a modal run.
    const std::unique_ptr<QMessageBox> box(
        MakeMessageBox(nullptr, QStringLiteral("Text"), QString(), style));
    QCOMPARE(int(box->icon()), icon);
    QCOMPARE(int(box->standardButtons()), buttons);
    // Where there is a choice of buttons, the default one is compared; the mask takes the button
    // set out of the style.
    if ((style & kButtonMask) != kOkButton) {
      QCOMPARE(int(box->standardButton(box->defaultButton())), enter);
    }
    QCOMPARE(box->windowTitle(), QStringLiteral("Error"));
    QCOMPARE(box->windowModality(), Qt::ApplicationModal);
  }

  // A box that really runs returns the button a person presses.
  void messageBoxRunsModally() {
    // Turns the scripted answers off for message boxes, so that the real box opens. The cast to a
    // reference throws if some other widget is running.
    vellicor::test::FreshScript().SetUnattended(false);
    vellicor::test::WhenModalRuns([](QWidget& w) {
      auto& box = dynamic_cast<QMessageBox&>(w);
      QCOMPARE(box.text(), QStringLiteral("Replace it?"));
      box.button(QMessageBox::No)->click();
    });
    QCOMPARE(MessageBox(nullptr, QStringLiteral("Replace it?"), QStringLiteral("File Save As"),
                        kYesNoButtons),
             int(kAnswerNo));
  }

  void beeps() {
    // The count runs on from one test to the next, so only the difference is compared.
    const int before = BeepCount();
    MessageBeep(0);
    QCOMPARE(BeepCount(), before + 1);
  }

  // A relative name is joined to the folder /games, and a name with no extension takes the one of
  // the default name, TEST.RTF. "../npcs.rtf" is reduced to "/npcs.rtf" and keeps its small
  // letters, because an extension that was typed is left as it is.
  void savePaths_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("path");
    QTest::newRow("no extension") << "npcs"
                                  << "/games/npcs.RTF";
    QTest::newRow("an extension of its own") << "notes.txt"
                                             << "/games/notes.txt";
    QTest::newRow("a dot and no extension") << "npcs."
                                            << "/games/npcs.RTF";
    QTest::newRow("a subfolder") << "party/npcs"
                                 << "/games/party/npcs.RTF";
    QTest::newRow("a full path") << "/tmp/npcs"
                                 << "/tmp/npcs.RTF";
    QTest::newRow("up a folder") << "../npcs.rtf"
                                 << "/npcs.rtf";
    // This path is 7 + 120 + 9 = 136 characters long and must come back uncut.
    const QString deep =
        QStringLiteral("/games/") + QString(120, QLatin1Char('d')) + QStringLiteral("/npcs.RTF");
    QTest::newRow("longer than 79 characters") << deep << deep;
  }
  void savePaths() {
    QFETCH(QString, typed);
    QFETCH(QString, path);
    QCOMPARE(SavePath(typed, QStringLiteral("/games"), QStringLiteral("TEST.RTF")), path);
  }

  // The Save-As dialog answered in advance: Cancel, a name, and a name of a file that exists,
  // which is only replaced when the user says Yes.
  void saveAsDialog() {
    QTemporaryDir dir;
    SetSaveDialogFolder(dir.path());
    const QString existing = QDir(dir.path()).filePath(QStringLiteral("old.RTF"));
    QFile file(existing);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    auto& script = vellicor::test::FreshScript();
    script.AnswerFileDialog(std::nullopt);
    QCOMPARE(RunSaveAsDialog(nullptr, QStringLiteral("File Save As"), QStringLiteral("TEST.RTF")),
             std::nullopt);

    script.AnswerFileDialog(QStringLiteral("new"));
    QCOMPARE(RunSaveAsDialog(nullptr, QStringLiteral("File Save As"), QStringLiteral("TEST.RTF")),
             std::optional(QDir(dir.path()).filePath(QStringLiteral("new.RTF"))));
    QVERIFY(script.TakeMessageBoxes().empty());

    // The first "old" meets the existing file and is answered with No, which brings the dialog
    // again; the second "old" is answered with Yes and gives the path. The answers for dialogs and
    // boxes are queued in the order they are needed.
    script.AnswerFileDialog(QStringLiteral("old"));
    script.AnswerMessageBox(kAnswerNo);
    script.AnswerFileDialog(QStringLiteral("old"));
    script.AnswerMessageBox(kAnswerYes);
    QCOMPARE(RunSaveAsDialog(nullptr, QStringLiteral("File Save As"), QStringLiteral("TEST.RTF")),
             std::optional(existing));
    const auto boxes = script.TakeMessageBoxes();
    QCOMPARE(boxes.size(), std::size_t{2});
    QVERIFY(boxes[0].Text.startsWith(existing + QStringLiteral(" already exists.")));
    QCOMPARE(boxes[0].Caption, QStringLiteral("File Save As"));
    QCOMPARE(boxes[0].Style, unsigned{kYesNoButtons | kIconWarning | kDefaultButton2});
    // One dialog was cancelled, one took "new" and two took "old", which makes four.
    QCOMPARE(script.TakeFileDialogs(), QStringList(4, QStringLiteral("File Save As")));
    // The folder is a setting that outlives the test, while the temporary folder is removed on
    // return. Clearing it keeps the next test from starting in a folder that is gone.
    SetSaveDialogFolder(QString());
  }

  // Enter on the real replace question answers No: the file stays, and the name is asked again.
  void replaceQuestionDefaultsToNo() {
    QTemporaryDir dir;
    SetSaveDialogFolder(dir.path());
    const QString existing = QDir(dir.path()).filePath(QStringLiteral("old.RTF"));
    QFile file(existing);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("kept");
    file.close();
    auto& script = vellicor::test::FreshScript();
    // Message boxes now run for real, but the file dialog still takes its queued answers, so the
    // replace question is the only window the step below meets.
    script.SetUnattended(false);
    script.AnswerFileDialog(QStringLiteral("old"));
    // Ends the second dialog, the one that comes after No; the result is then that of a cancelled
    // dialog.
    script.AnswerFileDialog(std::nullopt);
    QString shown;
    vellicor::test::WhenModalRuns([&shown](QWidget& w) {
      auto& box = dynamic_cast<QMessageBox&>(w);
      shown = box.text();
      QTest::keyClick(&box, Qt::Key_Return);
    });
    QCOMPARE(RunSaveAsDialog(nullptr, QStringLiteral("File Save As"), QStringLiteral("TEST.RTF")),
             std::nullopt);
    QVERIFY(shown.startsWith(existing + QStringLiteral(" already exists.")));
    QCOMPARE(script.TakeFileDialogs(), QStringList(2, QStringLiteral("File Save As")));
    // The content shows that asking did not already empty or replace the file.
    QCOMPARE(vellicor::test::ReadBytes(existing), QByteArray("kept"));
    SetSaveDialogFolder(QString());
  }

  // The real dialog: its caption, the name it offers, and what a typed name gives.
  void saveAsDialogRunsModally() {
    QTemporaryDir dir;
    SetSaveDialogFolder(dir.path());
    vellicor::test::FreshScript().SetUnattended(false);
    vellicor::test::WhenModalRuns([](QWidget& w) {
      auto& dialog = dynamic_cast<QFileDialog&>(w);
      QCOMPARE(dialog.windowTitle(), QStringLiteral("File Save As"));
      // This is the object name of the edit line within Qt's own file dialog, so the test needs
      // that dialog and not the platform's native one.
      auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      QVERIFY(name != nullptr);
      QCOMPARE(name->text(), QStringLiteral("TEST.RTF"));
      name->setText(QStringLiteral("npcs"));
      // accept() is protected in QFileDialog, so it is called by name through the meta-object.
      QMetaObject::invokeMethod(&dialog, "accept");  // as the Save button does
    });
    const auto path =
        RunSaveAsDialog(nullptr, QStringLiteral("File Save As"), QStringLiteral("TEST.RTF"));
    QCOMPARE(path, std::optional(QDir(dir.path()).filePath(QStringLiteral("npcs.RTF"))));
    SetSaveDialogFolder(QString());
  }

  // An extension that belongs to a listed type decides the type, over the choice in the list:
  // "npcs.md" with JSON chosen gives type 1. Its case does not matter and is kept in the file
  // name. Without an extension the chosen type adds its own, and an extension of no listed type is
  // left alone along with the chosen type.
  void saveAsWithTypes_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("chosen");  // the type chosen in the list
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("type");
    QTest::newRow("no extension, the first type") << "npcs" << 0 << "npcs.json" << 0;
    QTest::newRow("no extension, the second type") << "npcs" << 1 << "npcs.md" << 1;
    QTest::newRow("the extension of the other type") << "npcs.md" << 0 << "npcs.md" << 1;
    QTest::newRow("the extension in capitals") << "NPCS.JSON" << 1 << "NPCS.JSON" << 0;
    QTest::newRow("another extension keeps the type chosen") << "npcs.txt" << 1 << "npcs.txt" << 1;
  }
  // The Save-As dialog with two types: the name typed and the type chosen give the file and
  // the type; it opens in the folder it is given, with the name, and lists the types.
  void saveAsWithTypes() {
    QFETCH(QString, typed);
    QFETCH(int, chosen);
    QFETCH(QString, file);
    QFETCH(int, type);
    QTemporaryDir dir;
    // A remembered folder different from the one passed in, to show that the argument is the one
    // used.
    SetSaveDialogFolder(QStringLiteral("/elsewhere"));
    auto& script = vellicor::test::FreshScript();
    script.AnswerFileDialog(typed, chosen);
    const auto choice =
        RunSaveAsDialog(nullptr, QStringLiteral("Export"), dir.path(), QStringLiteral("npcs.json"),
                        {{"JSON", "json"}, {"Markdown", "md"}});
    QCOMPARE(choice, std::optional(TSaveAsChoice{QDir(dir.path()).filePath(file), type}));
    const auto shown = script.TakeShownFileDialogs();
    QCOMPARE(shown.size(), std::size_t{1});
    QCOMPARE(shown[0].Caption, QStringLiteral("Export"));
    QCOMPARE(shown[0].Folder, dir.path());
    QCOMPARE(shown[0].Name, QStringLiteral("npcs.json"));
    QCOMPARE(shown[0].Types, (QStringList{"JSON", "Markdown"}));
    QCOMPARE(SaveDialogFolder(), dir.path());  // the folder of the file chosen, from now on
    SetSaveDialogFolder(QString());
  }

  // A file of the name with the extension the type gives, that exists, is only replaced on Yes;
  // after No the dialog comes again with that name.
  void saveAsWithTypesAsksBeforeReplacing() {
    QTemporaryDir dir;
    const QString existing = QDir(dir.path()).filePath(QStringLiteral("npcs.md"));
    QFile file(existing);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    auto& script = vellicor::test::FreshScript();
    // "npcs" with type 1 becomes npcs.md, which exists. It is this completed name, not the one
    // typed, that the question is about and that the dialog offers again after No.
    script.AnswerFileDialog(QStringLiteral("npcs"), 1);
    script.AnswerMessageBox(kAnswerNo);
    script.AnswerFileDialog(std::nullopt);
    QCOMPARE(RunSaveAsDialog(nullptr, QStringLiteral("Export"), dir.path(),
                             QStringLiteral("npcs.json"), {{"JSON", "json"}, {"Markdown", "md"}}),
             std::nullopt);
    const auto boxes = script.TakeMessageBoxes();
    QCOMPARE(boxes.size(), std::size_t{1});
    QVERIFY(boxes[0].Text.startsWith(existing + QStringLiteral(" already exists.")));
    const auto shown = script.TakeShownFileDialogs();
    QCOMPARE(shown.size(), std::size_t{2});
    QCOMPARE(shown[1].Name, QStringLiteral("npcs.md"));

    // No type is given with this answer; the extension .md alone makes the result type 1.
    script.AnswerFileDialog(QStringLiteral("npcs.md"));
    script.AnswerMessageBox(kAnswerYes);
    QCOMPARE(RunSaveAsDialog(nullptr, QStringLiteral("Export"), dir.path(),
                             QStringLiteral("npcs.json"), {{"JSON", "json"}, {"Markdown", "md"}}),
             std::optional(TSaveAsChoice{existing, 1}));
    // Taking the boxes empties the record, so this counts only the question of the second call.
    QCOMPARE(script.TakeMessageBoxes().size(), std::size_t{1});
    SetSaveDialogFolder(QString());
  }

  void saveAsWithTypesRunsModally_data() {
    QTest::addColumn<QString>("typed");  // empty: the name offered is kept
    QTest::addColumn<QString>("file");
    QTest::newRow("the name offered") << QString() << "npcs.md";
    QTest::newRow("a name without an extension") << "party"
                                                 << "party.md";
  }
  // The real dialog lists the types; choosing another one changes the extension of the name
  // offered (as Qt's dialog does), so that the name does not decide against the type the person
  // chose, and the type chosen gives a name without one its extension.
  void saveAsWithTypesRunsModally() {
    QFETCH(QString, typed);
    QFETCH(QString, file);
    QTemporaryDir dir;
    vellicor::test::FreshScript().SetUnattended(false);
    vellicor::test::WhenModalRuns([&dir, &typed](QWidget& w) {
      auto& dialog = dynamic_cast<QFileDialog&>(w);
      QCOMPARE(dialog.nameFilters(), (QStringList{"JSON (*.json)", "Markdown (*.md)"}));
      QCOMPARE(dialog.directory().absolutePath(), dir.path());
      auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
      QVERIFY(name != nullptr && types != nullptr);
      QCOMPARE(name->text(), QStringLiteral("npcs.json"));
      // A key press makes the combo box send activated(), which the file dialog listens to;
      // setting its index from code would change the list without telling the dialog.
      QTest::keyClick(types, Qt::Key_Down);  // as a person chooses Markdown
      QCOMPARE(dialog.selectedNameFilter(), QStringLiteral("Markdown (*.md)"));
      QCOMPARE(name->text(), QStringLiteral("npcs.md"));
      // In the row with no typed name the field keeps npcs.md, the name as changed by the choice
      // of type.
      if (!typed.isEmpty()) name->setText(typed);
      QMetaObject::invokeMethod(&dialog, "accept");
    });
    const auto choice =
        RunSaveAsDialog(nullptr, QStringLiteral("Export"), dir.path(), QStringLiteral("npcs.json"),
                        {{"JSON", "json"}, {"Markdown", "md"}});
    QCOMPARE(choice, std::optional(TSaveAsChoice{QDir(dir.path()).filePath(file), 1}));
    SetSaveDialogFolder(QString());
  }

  // The first line shows the window; every line also goes to standard output.
  void standardOutputWindow() {
    std::ostringstream captured;
    // Lines written to std::cout land in captured from here on. The old buffer is put back before
    // captured is destroyed, as std::cout would otherwise be left with a buffer that no longer
    // exists.
    std::streambuf* const old = std::cout.rdbuf(captured.rdbuf());
    TStandardOutput& out = app_->StandardOutput();
    // The window is made by the first line written, not with the application.
    QVERIFY(out.Window() == nullptr);
    out.WriteLine(QStringLiteral("Special Purpose!"));
    out.WriteLine(QStringLiteral("Special Purpose!"));
    std::cout.rdbuf(old);
    QVERIFY(out.Window() != nullptr && out.Window()->isVisible());
    // The text of the window has a line break between the lines only, while standard output gets
    // one after each line.
    QCOMPARE(out.Text(), QStringLiteral("Special Purpose!\nSpecial Purpose!"));
    QCOMPARE(captured.str(), std::string("Special Purpose!\nSpecial Purpose!\n"));
  }

 private:
  // Made anew by init() for each test and dropped by cleanup(); closeQueryAndTheMessageLoop drops
  // it earlier to use an application of its own.
  std::unique_ptr<TTestApp> app_;
};

// Supplies main() with a QApplication, which the widgets need. The generated file is included
// after it because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(FrameworkTest)
#include "framework_test.moc"
