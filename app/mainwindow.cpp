/*
 * Runs the main window: it ties the menu commands to a document session, a view of the characters
 * and the dialogs that roll them. New opens a document and enables rolling; Individual and Party
 * hand their dialogs ShowCharacter, which adds a block to the view and refreshes the export and
 * print items. EndDocument is the one way the document is closed here, whether by New, Close or
 * CanClose. The sex, alignment and rules choices live in members, are restored in the constructor,
 * and reach a dialog only through the options RollOptions builds when a command starts.
 */
#include "app/mainwindow.h"

#include <QAction>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QScreen>
#include <algorithm>

#include "app/alignmentoption.h"
#include "app/chargendialog.h"
#include "app/framework/dialog.h"
#include "app/framework/filedialog.h"
#include "app/framework/messagebox.h"
#include "app/framework/printdialog.h"
#include "app/framework/settings.h"
#include "app/partydialog.h"
#include "app/printlayout.h"
#include "app/resources/resources.h"
#include "app/vellicorapp.h"

namespace vellicor::app {

namespace {

// What the program remembers between runs: the folders New and Export last wrote into, and
// the place of the Generate Character dialog.
const QString kNewFolderKey = QStringLiteral("Folders/New");
const QString kExportFolderKey = QStringLiteral("Folders/Export");
const QString kDialogPlaceKey = QStringLiteral("GenerateCharacter/Place");
const QString kSexKey = QStringLiteral("Options/Sex");
// And whether the characters are rolled under book rules (Options > Book Rules).
const QString kBookRulesKey = QStringLiteral("Options/BookRules");

// The items of Options > Sex and the words the settings keep them by.
struct TSexItem {
  core::TSexChoice Sex;
  int Command;
  const char* Setting;
};
// The words are what saved settings hold: after a change of one, an earlier choice stored under it
// is no longer recognised.
constexpr TSexItem kSexItems[] = {
    {core::TSexChoice::kNone, kCmSexAsTables, "tables"},
    {core::TSexChoice::kFemale, kCmSexFemale, "female"},
    {core::TSexChoice::kMale, kCmSexMale, "male"},
    {core::TSexChoice::kRandom, kCmSexRandom, "random"},
};

// The window as the screen shows it, with its frame.
QRect Framed(const QWidget& window) {
  return QRect(window.pos(), window.size().grownBy(framework::FrameMargins(window)));
}

}  // namespace

// Tries eight places, four heights to the right of the main window and the same four to its left,
// and returns the top left of the one that hides the least text of the view. Only a strictly lower
// cost replaces the best so far, so among equals the earliest wins: right before left, and level
// with the main window's top before the other heights.
QPoint LeastCoveringPlace(const QSize& frame, const QRect& main, const QRect& view,
                          const QRect& available) {
  // Lines start at the left: a column of the view hides more text the further left it is, up
  // to twice as much as one at the right edge.
  const auto cost = [&view](const QRect& covered) {
    if (covered.isEmpty()) return 0.0;
    const double n = covered.width();
    const double mean_x = covered.left() + (n - 1) / 2;
    // The weight is linear in x, so the weight of the middle column times the width equals the sum
    // over all columns. For a view from 100 to 699, a covered piece 100 wide and 200 high costs
    // about 100 * 1.92 * 200 = 38300 at the left edge and 100 * 1.08 * 200 = 21650 at the right
    // edge.
    const double weight = 1 + (view.right() - mean_x) / std::max(1, view.width());
    return n * weight * covered.height();
  };
  QPoint best;
  // Negative means that no place was tried yet; a real cost is 0 or more.
  double least = -1;
  for (const int x : {main.right() + 1, main.left() - frame.width()}) {
    for (const int y : {main.top(), available.top(), main.bottom() - frame.height() + 1,
                        available.bottom() - frame.height() + 1}) {
      // Fitted before it is costed: a place beyond the screen's edge is pushed back, perhaps over
      // the view, and must be judged by where the dialog would really stand.
      const QRect place = framework::FittedFrame(QRect(QPoint(x, y), frame), available);
      const double c = cost(place.intersected(view));
      if (least < 0 || c < least) {
        least = c;
        best = place.topLeft();
      }
    }
  }
  return best;
}

TMainWindow::TMainWindow(const framework::TResourceModule& resources, const core::TTableSet& tables,
                         core::TDocumentSession& document)
    : TWindow(nullptr, QStringLiteral("Vellicor")),
      resources_(resources),
      tables_(tables),
      document_(document),
      view_(new TDocumentView(this)) {
  setCentralWidget(view_);
  // The menu has to be there before the radio items are checked and SetUpBookRules looks for its
  // item.
  SetMenu(framework::LoadMenu(resources_, kMenuName));
  BindCommand(kCmNew, [this] { New(); });
  BindCommand(kCmClose, [this] { Close(); });
  BindCommand(kCmExport, [this] { Export(); });
  BindCommand(kCmPrint, [this] { Print(false); });
  BindCommand(kCmPrintPreview, [this] { Print(true); });
  BindCommand(kCmExit, [this] { CloseWindow(); });
  BindCommand(kCmIndividual, [this] { Individual(); });
  BindCommand(kCmParty, [this] { Party(); });
  BindCommand(kCmAlignment, [this] { ChooseAlignment(); });
  BindCommand(kCmAbout, [this] { About(); });
  const QString sex = framework::ReadSetting(kSexKey).toString();
  for (const TSexItem& item : kSexItems) {
    BindCommand(item.Command, [this, item] { ChooseSex(item.Sex); });
    // A missing or unknown word matches no item and leaves sex_ at its initial value; the next
    // loop checks the item for whichever value results.
    if (sex == QLatin1String(item.Setting)) sex_ = item.Sex;
  }
  for (const TSexItem& item : kSexItems) {
    if (item.Sex == sex_) framework::CheckMenuRadioItem(Menu(), item.Command);
  }
  alignments_ = RememberedAlignments();
  SetUpBookRules();
  resize(720, 520);
  // Without a stored point the member stays empty, and PlaceDialog works out a place.
  if (const QVariant place = framework::ReadSetting(kDialogPlaceKey); place.canConvert<QPoint>())
    dialog_place_ = place.toPoint();
}

QIcon TMainWindow::ClassIcon() const { return framework::LoadIcon(resources_, kPortraitIcon); }

// Never refuses: the query is used to end the document while the window still exists to own a
// message box.
bool TMainWindow::CanClose() {
  EndDocument();
  return true;
}

// Also called with no document open, by New and CanClose. A document that is gone is reported and
// then treated as ended; any other exception passes through to the caller and leaves the roll
// items as they were.
void TMainWindow::EndDocument() {
  try {
    document_.Close();
  } catch (const core::DocumentGoneError& e) {
    framework::MessageBox(this, DocumentGoneText(e), QStringLiteral("Vellicor"),
                          framework::kOkButton | framework::kIconWarning);
  }
  SetIndividual(false);
}

// Asks for a name until a document is opened or the user cancels. Cancelling the first dialog
// leaves the open document untouched, since it is ended only after a name was chosen; after a
// failed attempt it has already ended.
void TMainWindow::New() {
  if (const QString last = framework::ReadFolderSetting(kNewFolderKey); !last.isEmpty())
    framework::SetSaveDialogFolder(last);
  // Either type adds the default name's extension to a name typed without one.
  const QString extension = QFileInfo(QString::fromLatin1(kDefaultFileName)).suffix();
  QString offered = QString::fromLatin1(kDefaultFileName);
  for (;;) {
    // Taken before the dialog runs, so that a failure can return to this folder if the chosen one
    // does not exist.
    const QString folder = framework::SaveDialogFolder();
    const auto choice = framework::RunSaveAsDialog(
        this, QString::fromLatin1(kSaveAsCaption), QString(), offered,
        {{QStringLiteral("RTF documents"), extension, QStringLiteral("*.rtf")},
         {QStringLiteral("All Files"), extension, QStringLiteral("*")}});
    if (!choice) return;
    const QString path = choice->Path;
    // The open document ends first: a failure there is its own, not the new name's.
    EndDocument();
    const QFileInfo before(path);
    // Asked before Open, so that the message below speaks of the file as it stood before the
    // attempt.
    const bool existed = before.exists();
    try {
      document_.Open(QFile::encodeName(path).toStdString());
      // Written only after Open succeeded, so a folder where no document could be made is not
      // remembered.
      framework::WriteSetting(kNewFolderKey, before.absolutePath());
      break;
    } catch (const core::RunError& e) {
      if (document_.Begun()) throw;  // made, then a write failed: as any write error
      // Nothing was made: the name is asked again, where the dialog was when it can still be.
      view_->Clear();
      UpdateExport();
      if (!before.absoluteDir().exists()) framework::SetSaveDialogFolder(folder);
      offered = before.fileName();
      QString text = QStringLiteral("The document could not be made.\n\n") + RunErrorReport(e);
      if (!existed) {
        text += QStringLiteral("\n\nNo file was made.");
      } else if (before.isFile()) {
        text += QStringLiteral("\n\n%1 is as it was.").arg(QDir::toNativeSeparators(path));
      }
      framework::MessageBox(this, text, QStringLiteral("Vellicor"),
                            framework::kOkButton | framework::kIconWarning);
    }
  }
  view_->Clear();
  SetIndividual(true);
  UpdateExport();
}

// The view is not cleared, so the characters can still be printed after the document is closed;
// New is what clears them.
void TMainWindow::Close() {
  if (!document_.IsOpen()) return;
  EndDocument();
}

void TMainWindow::ChooseSex(core::TSexChoice sex) {
  sex_ = sex;
  for (const TSexItem& item : kSexItems) {
    if (item.Sex != sex) continue;
    framework::CheckMenuRadioItem(Menu(), item.Command);
    framework::WriteSetting(kSexKey, QLatin1String(item.Setting));
  }
}

// Gives nothing after telling the user why, so callers just return. The options are a snapshot:
// choices made in the menu later count from the next Individual or Party.
std::optional<core::TRollOptions> TMainWindow::RollOptions() {
  core::TRollOptions options;
  options.Sex = sex_;
  options.Alignments = alignments_;
  // Book rules are only ever chosen for tables that have the book tables (SetUpBookRules,
  // BookRules), so they need no check here.
  options.Rules = rules_;
  // Tables without the name lists by race and sex cannot give a sex: said before any draw.
  if (sex_ != core::TSexChoice::kNone) {
    if (const std::string missing = core::NameListsMissingText(tables_); !missing.empty()) {
      framework::MessageBox(
          this,
          QStringLiteral("These tables cannot give names by sex: %1.\n\nChoose Options > Sex > "
                         "As the Tables Give, or use tables with the name lists.")
              .arg(QString::fromLocal8Bit(missing.c_str())),
          QStringLiteral("Vellicor"), framework::kOkButton | framework::kIconWarning);
      return std::nullopt;
    }
  }
  return options;
}

// Opens a fresh dialog after each one that ends with anything but Cancel, all with the same
// options, so that characters can be rolled one after another.
void TMainWindow::Individual() {
  const std::optional<core::TRollOptions> options = RollOptions();
  if (!options) return;
  for (;;) {
    TCharGenDialog dialog(
        this, resources_, tables_, document_,
        [this](const core::TStyledBlock& block) { ShowCharacter(block); }, *options);
    // Created before it is placed, because PlaceDialog measures its size.
    if (!dialog.Create()) break;
    PlaceDialog(dialog);
    // The event filter is not installed yet, so the view is told of the first place here; later
    // moves reach it through eventFilter.
    view_->KeepNewestClearOf(Framed(dialog));
    dialog_ = &dialog;
    dialog.installEventFilter(this);
    const int result = dialog.Execute();
    // The dialog dies at the end of each round, so the filter and the pointer to it are taken back
    // first.
    dialog.removeEventFilter(this);
    dialog_ = nullptr;
    // Read while the dialog object still exists; the next round and the next run open it at this
    // place.
    dialog_place_ = dialog.pos();
    framework::WriteSetting(kDialogPlaceKey, *dialog_place_);
    if (result == framework::kIdCancel) break;
  }
  // An empty rectangle: no dialog covers the view any more.
  view_->KeepNewestClearOf(QRect());
  SetIndividual(document_.IsOpen());  // a document found deleted was ended
}

// Keeps the newest character clear of the dialog while it is moved. Show counts as well, because
// before the window is visible FrameMargins can only give a likely frame. The event itself goes on
// to the base class in either case.
bool TMainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (dialog_ != nullptr && watched == dialog_ &&
      (event->type() == QEvent::Move || event->type() == QEvent::Show)) {
    view_->KeepNewestClearOf(Framed(*dialog_));
  }
  return TWindow::eventFilter(watched, event);
}

void TMainWindow::Party() {
  const std::optional<core::TRollOptions> options = RollOptions();
  if (!options) return;
  TPartyDialog dialog(this, resources_, tables_, document_, *options,
                      [this](const core::TStyledBlock& block) { ShowCharacter(block); });
  dialog.Execute();
  SetIndividual(document_.IsOpen());  // a document found deleted was ended
}

void TMainWindow::ChooseAlignment() {
  TAlignmentDialog dialog(this, resources_, alignments_);
  // Leaving the dialog in any other way keeps both the current and the remembered alignments.
  if (dialog.Execute() != framework::kIdOk) return;
  alignments_ = dialog.Chosen();
  RememberAlignments(alignments_);
}

// Takes the last record of the document as the one that belongs to the block, so it has to be
// called after the character was recorded and before the next one is. The alignment text stays
// empty when any alignment is allowed.
void TMainWindow::ShowCharacter(const core::TStyledBlock& block) {
  const QString alignment = alignments_ == core::kAnyAlignment
                                ? QString()
                                : QString::fromStdString(core::AlignmentArgument(alignments_));
  view_->AddCharacter(block, document_.Records().empty()
                                 ? QString()
                                 : SeedToolTip(document_.Records().back(), alignment));
  UpdateExport();
}

void TMainWindow::PlaceDialog(framework::TDialog& dialog) const {
  if (dialog_place_) {
    dialog.move(*dialog_place_);
  } else {
    // Translated to screen coordinates, since the main window's frame and the available area are
    // given in them.
    const QRect view(view_->viewport()->mapToGlobal(QPoint()), view_->viewport()->size());
    dialog.move(LeastCoveringPlace(dialog.size().grownBy(framework::FrameMargins(dialog)),
                                   frameGeometry(), view, screen()->availableGeometry()));
  }
  // A remembered place may come from a larger screen or another arrangement of screens, so it is
  // fitted as well.
  framework::FitToScreen(dialog);
}

void TMainWindow::Export() {
  if (document_.Records().empty()) return;
  const QFileInfo document(QFile::decodeName(document_.Name().c_str()));
  // Beside the document, until the user has exported somewhere.
  QString folder = framework::ReadFolderSetting(kExportFolderKey);
  if (folder.isEmpty()) folder = document.absolutePath();
  // The open document's file taken over by the export would lose every character written
  // into it from then on: refused before replacing it is asked.
  const auto not_the_document = [this, &document](const QString& path) {
    // The canonical path resolves symbolic links, so the document is recognised under another name
    // too. It is empty for a file that does not exist, and such a name is accepted.
    const QString chosen = QFileInfo(path).canonicalFilePath();
    if (!document_.IsOpen() || chosen.isEmpty() || chosen != document.canonicalFilePath())
      return true;
    framework::MessageBox(this,
                          QStringLiteral("%1 is the open document. The characters are exported "
                                         "into a file of their own: choose another name.")
                              .arg(QDir::toNativeSeparators(path)),
                          QString::fromLatin1(kExportCaption),
                          framework::kOkButton | framework::kIconWarning);
    return false;
  };
  const std::optional<framework::TSaveAsChoice> choice =
      framework::RunSaveAsDialog(this, QString::fromLatin1(kExportCaption), folder,
                                 document.completeBaseName() + QStringLiteral(".json"),
                                 {{QStringLiteral("JSON"), QStringLiteral("json")},
                                  {QStringLiteral("Markdown"), QStringLiteral("md")}},
                                 not_the_document);
  if (!choice) return;
  const QFileInfo before(choice->Path);
  // Remembered before the export is tried, unlike in New, so the folder is kept even when writing
  // fails.
  framework::WriteSetting(kExportFolderKey, before.absolutePath());
  try {
    document_.Export(
        QFile::encodeName(choice->Path).toStdString(),
        choice->Type == 1 ? core::TExportFormat::kMarkdown : core::TExportFormat::kJson);
  } catch (const core::RunError& e) {
    // Only the export failed: the document and the characters are as they were.
    QString text = QStringLiteral("The characters could not be exported.\n\n") + RunErrorReport(e);
    if (!before.exists()) {
      text += QStringLiteral("\n\nNo file was made.");
    } else if (before.isFile()) {
      text += QStringLiteral("\n\n%1 is as it was.").arg(QDir::toNativeSeparators(choice->Path));
    }
    framework::MessageBox(this, text, QStringLiteral("Vellicor"),
                          framework::kOkButton | framework::kIconWarning);
  }
}

void TMainWindow::Print(bool preview) {
  if (view_->Characters() == 0) return;
  const QString name = QFileInfo(QFile::decodeName(document_.Name().c_str())).fileName();
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(name);
  // Shared by preview and printing, so both lay out the same blocks with the same font. It refers
  // to the local name and must not outlive this call.
  const auto paint = [this, &name](QPrinter& on) {
    PrintCharacters(on, view_->Blocks(), name, view_->font());
  };
  if (preview) {
    framework::RunPrintPreview(this, QString::fromLatin1(kPrintPreviewCaption), printer, paint);
  } else if (framework::RunPrintDialog(this, QString::fromLatin1(kPrintCaption), printer)) {
    paint(printer);
  }
}

void TMainWindow::SetUpBookRules() {
  QAction* item = framework::FindMenuItem(Menu(), kCmBookRules);
  // Without the item the command stays unbound, which is why BookRules can use the item it finds
  // without a check.
  if (item == nullptr) return;
  item->setCheckable(true);
  const bool wanted = framework::ReadSetting(kBookRulesKey).toBool();
  // A remembered wish that these tables cannot meet is not applied, but the setting is left alone,
  // so it takes effect again with tables that have what is needed.
  const bool book = wanted && core::BookRulesRefusal(tables_).empty();
  item->setChecked(book);
  rules_ = book ? core::TRules::kBook : core::TRules::kClassic;
  BindCommand(kCmBookRules, [this] { BookRules(); });
}

void TMainWindow::BookRules() {
  QAction* item = framework::FindMenuItem(Menu(), kCmBookRules);
  // Qt switches a checkable item before it reports the trigger, so this is already the new choice.
  bool book = item->isChecked();
  if (book) {
    if (const std::string refusal = core::BookRulesRefusal(tables_); !refusal.empty()) {
      framework::MessageBox(this, QString::fromStdString(refusal), QStringLiteral("Vellicor"),
                            framework::kOkButton | framework::kIconWarning);
      book = false;
      // Takes back the check mark Qt has just set; the refused choice is then stored as off below.
      item->setChecked(false);
    }
  }
  rules_ = book ? core::TRules::kBook : core::TRules::kClassic;
  framework::WriteSetting(kBookRulesKey, book);
}

void TMainWindow::About() {
  framework::TDialog about(this, resources_, kAboutDialog);
  about.Execute();
}

// ModifyMenu sets the text along with the state, so the captions are repeated here and must match
// the menu resource.
void TMainWindow::SetIndividual(bool enabled) {
  framework::ModifyMenu(Menu(), kCmIndividual, enabled, QStringLiteral("&Individual"));
  framework::ModifyMenu(Menu(), kCmParty, enabled, QStringLiteral("&Party..."));
}

// Export depends on the document's records and printing on the characters in the view, so this has
// to follow each change of either.
void TMainWindow::UpdateExport() {
  framework::ModifyMenu(Menu(), kCmExport, !document_.Records().empty(),
                        QStringLiteral("&Export..."));
  const bool printable = view_->Characters() > 0;
  framework::ModifyMenu(Menu(), kCmPrint, printable, QStringLiteral("&Print..."));
  framework::ModifyMenu(Menu(), kCmPrintPreview, printable, QStringLiteral("Print Pre&view..."));
}

}  // namespace vellicor::app
