/*
 * Turns a race, a class combination and a level position into one generated character. Choosing a
 * race refills the class list and drops the class chosen before; choosing a class sets line_ and
 * the levels at the first position; moving the level bar works the levels out again. A nonzero
 * first class in class_levels_ is the sign that a class is chosen, so whatever makes the choice
 * void must clear that field. Ok checks the choices, generates, and passes the text to the
 * callback before the dialog ends.
 */
#include "app/chargendialog.h"

#include <utility>

#include "app/framework/messagebox.h"
#include "app/resources/resources.h"
#include "front/frontrules.h"

namespace vellicor::app {

namespace {

using framework::kLineLeft;
using framework::kLineRight;
using framework::kPageLeft;
using framework::kPageRight;
using framework::kThumbPosition;
using framework::kThumbTrack;

constexpr int kPageSize = 5;

// Table texts are bytes; each one shows as one character, so a text chosen in a list gives
// back the bytes it came from.
QString FromTable(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}
std::string ToTable(const QString& text) { return text.toLatin1().toStdString(); }

}  // namespace

QString GenerateErrorText(const core::TableDataError& error) {
  // Both texts go in with one arg call, so a percent sign in the file name is not taken for a
  // place marker.
  return QStringLiteral(
             "The character cannot be generated: the table file %1 has data the rules cannot "
             "use.\n\n%2\n\nNothing of this character was written into the document. Mend the "
             "table file (vellicor-cli check lists every such problem) and start the program "
             "again.")
      .arg(QString::fromLocal8Bit(error.File().c_str()), QString::fromLocal8Bit(error.what()));
}

QString DocumentGoneText(const core::DocumentGoneError& gone) {
  const std::uint64_t n = gone.Characters();
  QString text =
      QStringLiteral("The file of the document %1 was deleted while the document was open")
          .arg(QString::fromLocal8Bit(gone.Name().c_str()));
  if (n == 0) {
    text += QStringLiteral(".\n\nThe document has been ended. File > New starts a new document.");
  } else {
    // For n = 3 this reads "the 3 characters written into it"; for n = 1 the number is left out.
    text += QStringLiteral(
                ": the %1 written into it cannot be read anywhere.\n\nThe document has been "
                "ended. File > Export still saves the characters the window shows; File > New "
                "starts a new document.")
                .arg(n == 1 ? QStringLiteral("character") : QStringLiteral("%1 characters").arg(n));
  }
  return text;
}

QString AlignmentRefusedText(const core::TTableSet& tables, int line,
                             const core::TAlignments& wanted) {
  const core::TCombination& row = tables.Combinations.at(static_cast<std::size_t>(line - 1));
  return QStringLiteral(
             "A %1 may not be %2: the classes allow only %3.\n\nNothing was written into the "
             "document. Choose other classes, or another alignment under Options > Alignment.")
      .arg(FromTable(row.Name.view()), QString::fromStdString(core::AlignmentsText(wanted)),
           QString::fromStdString(
               core::AlignmentsText(core::AllowedAlignments(tables, row.Classes))));
}

QString PositionText(int position, bool class_chosen) {
  if (!class_chosen) return QStringLiteral("Choose a race and a class, then the level position.");
  // One arg call fills both markers, so position 8 shows as the position and as the --level
  // argument.
  return QStringLiteral("Level position %1 (vellicor-cli generate --level %1)").arg(position);
}

// The tables and the document are held by reference and must outlive the dialog; the options are a
// copy, which SetAlignments can change without touching the caller's.
TCharGenDialog::TCharGenDialog(QWidget* parent, const framework::TResourceModule& resources,
                               const core::TTableSet& tables, core::TDocumentSession& document,
                               TGenerated generated, core::TRollOptions options)
    : TDialog(parent, resources, kCharGenDialog),
      tables_(tables),
      document_(document),
      generated_(std::move(generated)),
      options_(options) {}

void TCharGenDialog::SetupWindow() {
  race_ = 0;
  line_ = 0;
  class_levels_ = {};
  framework::TListBox& races = ListBox(kIdRaceList);
  for (const auto& race : core::Races(tables_)) races.AddString(FromTable(race.Name));
  // A range of 1 to 1 leaves the bar nowhere to go until a class is chosen.
  ScrollBar(kIdLevelBar).SetRange(1, 1, false);
  ScrollBar(kIdLevelBar).SetPosition(1, true);
  ShowPosition();
}

void TCharGenDialog::Notification(int id, int code) {
  if (code != framework::kSelectionChanged) return;  // double-clicks and the like do nothing
  if (id == kIdRaceList) RaceChosen();
  if (id == kIdClassList) ClassChosen();
}

void TCharGenDialog::RaceChosen() {
  const framework::TListBox& races = ListBox(kIdRaceList);
  if (races.GetSelIndex() < 0) return;
  // Cleared before ResetLevelBar runs below, because ShowPosition reads it to decide whether the
  // tooltip asks for a class. Choosing the same race again drops the class too.
  class_levels_ = {};
  line_ = 0;
  const std::string chosen = ToTable(races.GetString(races.GetSelIndex()));
  // The race is found by its name, not its row number; 0 remains if no name matches.
  race_ = 0;
  for (const auto& race : core::Races(tables_)) {
    if (race.Name == chosen) {
      race_ = race.Race;
      break;
    }
  }
  framework::TListBox& classes = ListBox(kIdClassList);
  classes.ClearList();
  for (const auto& combination : core::CombinationsFor(tables_, race_)) {
    classes.AddString(FromTable(combination.Name.view()));
  }
  ResetLevelBar(kFirstLevelPosition);
  StaticText(kIdLevelLabel).SetText(QStringLiteral("1"));
}

void TCharGenDialog::ClassChosen() {
  const framework::TListBox& classes = ListBox(kIdClassList);
  if (classes.GetSelIndex() < 0) return;
  const std::string chosen = ToTable(classes.GetString(classes.GetSelIndex()));
  // The first line with that text, whether the race may take it or not: only the text counts.
  const core::TCombination* row = nullptr;
  for (const auto& combination : tables_.Combinations) {
    if (combination.Name.view() == chosen) {
      row = &combination;
      break;
    }
  }
  if (row == nullptr) return;  // cannot be: the list was filled from these texts
  // AlignmentRefusedText finds this row again as Combinations[line - 1], so the table's rows must
  // stand in the order of their Line numbers.
  line_ = row->Line;
  ResetLevelBar(kLastLevelPosition);
  class_levels_ = core::LevelsFor(tables_, race_, line_, kFirstLevelPosition);
  StaticText(kIdLevelLabel).SetText(QString::fromStdString(core::LevelsLabel(class_levels_)));
}

void TCharGenDialog::ResetLevelBar(int max) {
  framework::TScrollBar& bar = ScrollBar(kIdLevelBar);
  bar.SetRange(kFirstLevelPosition, max, false);
  bar.SetPosition(kFirstLevelPosition, true);
  // Comes last, since the tooltip text is made from the position read back from the bar.
  ShowPosition();
}

void TCharGenDialog::ShowPosition() {
  const QString tip = PositionText(ScrollBar(kIdLevelBar).GetPosition(), ClassChosenYet());
  ScrollBar(kIdLevelBar).setToolTip(tip);
  StaticText(kIdLevelLabel).setToolTip(tip);
}

void TCharGenDialog::HorizontalScroll(int code, int thumb, int id) {
  framework::TScrollBar& bar = ScrollBar(id);
  int p = bar.GetPosition();
  int min = 0;
  int max = 0;
  bar.GetRange(min, max);
  switch (code) {
    case kLineLeft:
      p -= 1;
      break;
    case kLineRight:
      p += 1;
      break;
    case kPageLeft:
      p -= kPageSize;
      break;
    case kPageRight:
      p += kPageSize;
      break;
    // Both codes bring the new position itself, not a step; tracking arrives during the drag, so
    // the level label follows the thumb.
    case kThumbPosition:
    case kThumbTrack:
      p = thumb;
      break;
    default:  // to the ends, end of scrolling: the bar stays where it is
      break;
  }
  // Steps may overshoot: a page left from position 3 gives -2, which becomes 1 on the level bar.
  if (p < min) {
    p = min;
  } else if (p > max) {
    p = max;
  }
  bar.SetPosition(p, true);
  if (id == kIdLevelBar) ShowPosition();
  if (id == kIdLevelBar && ClassChosenYet()) {
    // The levels are worked out afresh from the position, not stepped from the previous ones. The
    // clamp above keeps p within the bar's range, so the cast loses nothing while
    // kLastLevelPosition is at most 255.
    class_levels_ = core::LevelsFor(tables_, race_, line_, static_cast<std::uint8_t>(p));
    StaticText(kIdLevelLabel).SetText(QString::fromStdString(core::LevelsLabel(class_levels_)));
  }
}

void TCharGenDialog::Ok() {
  if (!ClassChosenYet()) {
    framework::MessageBox(this, QStringLiteral("Class not selected."), QString(),
                          framework::kOkButton);
    return;
  }
  // One shared alignment is enough to go on. Classes that allow only 1, with "Any evil" (7, 8, 9)
  // wanted, share none. Generate leaves this check to its caller, so it must come first.
  if ((core::AllowedAlignments(tables_, class_levels_) & options_.Alignments).none()) {
    framework::MessageBox(this, AlignmentRefusedText(tables_, line_, options_.Alignments),
                          QStringLiteral("Vellicor"),
                          framework::kOkButton | framework::kIconWarning);
    return;
  }
  // Declared outside the try so that the callback runs after it: an exception thrown there is not
  // mistaken for a failure to generate.
  core::TStyledBlock text;
  // Only bad table data and a deleted document are handled here; a RunError from writing passes on
  // to the caller of Ok.
  try {
    text = core::Generate(document_, tables_, race_, class_levels_, line_,
                          ScrollBar(kIdLevelBar).GetPosition(), options_);
  } catch (const core::TableDataError& e) {
    // Nothing of the character is in the document; the choices stay for another try.
    framework::MessageBox(this, GenerateErrorText(e), QStringLiteral("Vellicor"),
                          framework::kOkButton | framework::kIconWarning);
    return;
  } catch (const core::DocumentGoneError& e) {
    // The document is ended: no character more can go into it.
    framework::MessageBox(this, DocumentGoneText(e), QStringLiteral("Vellicor"),
                          framework::kOkButton | framework::kIconWarning);
    EndDialog(framework::kIdCancel);
    return;
  }
  // Calling an empty std::function would throw, so a dialog made without a callback skips this
  // step.
  if (generated_) generated_(text);
  framework::MessageBeep(0);
  EndDialog(framework::kIdOk);
}

}  // namespace vellicor::app
