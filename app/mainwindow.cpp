#include "app/mainwindow.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QScreen>

#include "app/chargendialog.h"
#include "app/framework/dialog.h"
#include "app/framework/filedialog.h"
#include "app/framework/messagebox.h"
#include "app/framework/printdialog.h"
#include "app/framework/settings.h"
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
// And whether the characters are rolled under book rules (Options > Book Rules).
const QString kBookRulesKey = QStringLiteral("Options/BookRules");

}  // namespace

TMainWindow::TMainWindow(const framework::TResourceModule& resources, const core::TTableSet& tables,
                         core::TDocumentSession& document)
    : TWindow(nullptr, QStringLiteral("Vellicor")),
      resources_(resources),
      tables_(tables),
      document_(document),
      view_(new TDocumentView(this)) {
  setCentralWidget(view_);
  SetMenu(framework::LoadMenu(resources_, kMenuName));
  BindCommand(kCmNew, [this] { New(); });
  BindCommand(kCmClose, [this] { Close(); });
  BindCommand(kCmExport, [this] { Export(); });
  BindCommand(kCmPrint, [this] { Print(false); });
  BindCommand(kCmPrintPreview, [this] { Print(true); });
  BindCommand(kCmExit, [this] { CloseWindow(); });
  BindCommand(kCmIndividual, [this] { Individual(); });
  BindCommand(kCmAbout, [this] { About(); });
  SetUpBookRules();
  resize(720, 520);
  if (const QVariant place = framework::ReadSetting(kDialogPlaceKey); place.canConvert<QPoint>())
    dialog_place_ = place.toPoint();
}

QIcon TMainWindow::ClassIcon() const { return framework::LoadIcon(resources_, kPortraitIcon); }

bool TMainWindow::CanClose() {
  EndDocument();
  return true;
}

void TMainWindow::EndDocument() {
  try {
    document_.Close();
  } catch (const core::DocumentGoneError& e) {
    framework::MessageBox(this, DocumentGoneText(e), QStringLiteral("Vellicor"),
                          framework::kOkButton | framework::kIconWarning);
  }
  SetIndividual(false);
}

void TMainWindow::New() {
  if (const QString last = framework::ReadFolderSetting(kNewFolderKey); !last.isEmpty())
    framework::SetSaveDialogFolder(last);
  // Either type adds the default name's extension to a name typed without one.
  const QString extension = QFileInfo(QString::fromLatin1(kDefaultFileName)).suffix();
  QString offered = QString::fromLatin1(kDefaultFileName);
  for (;;) {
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
    const bool existed = before.exists();
    try {
      document_.Open(QFile::encodeName(path).toStdString());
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

void TMainWindow::Close() {
  if (!document_.IsOpen()) return;
  EndDocument();
}

void TMainWindow::Individual() {
  for (;;) {
    TCharGenDialog dialog(this, resources_, tables_, document_,
                          [this](const core::TStyledBlock& block) {
                            view_->AddCharacter(block);
                            UpdateExport();
                          });
    if (!dialog.Create()) break;
    PlaceDialog(dialog);
    const int result = dialog.Execute();
    dialog_place_ = dialog.pos();
    framework::WriteSetting(kDialogPlaceKey, *dialog_place_);
    if (result == framework::kIdCancel) break;
  }
  SetIndividual(document_.IsOpen());  // a document found deleted was ended
}

void TMainWindow::PlaceDialog(framework::TDialog& dialog) const {
  if (dialog_place_) {
    dialog.move(*dialog_place_);
  } else {
    const QRect main = frameGeometry();
    const QSize size = dialog.size().grownBy(framework::FrameMargins(dialog));
    const QRect available = screen()->availableGeometry();
    for (const QPoint beside :
         {QPoint(main.right() + 1, main.top()), QPoint(main.left() - size.width(), main.top())}) {
      if (available.contains(QRect(beside, size))) {
        dialog.move(beside);
        break;
      }
    }
  }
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
  if (item == nullptr) return;
  item->setCheckable(true);
  const bool wanted = framework::ReadSetting(kBookRulesKey).toBool();
  const bool book = wanted && core::BookRulesRefusal(tables_).empty();
  item->setChecked(book);
  core::SetRules(book ? core::TRules::kBook : core::TRules::kClassic);
  BindCommand(kCmBookRules, [this] { BookRules(); });
}

void TMainWindow::BookRules() {
  QAction* item = framework::FindMenuItem(Menu(), kCmBookRules);
  bool book = item->isChecked();
  if (book) {
    if (const std::string refusal = core::BookRulesRefusal(tables_); !refusal.empty()) {
      framework::MessageBox(this, QString::fromStdString(refusal), QStringLiteral("Vellicor"),
                            framework::kOkButton | framework::kIconWarning);
      book = false;
      item->setChecked(false);
    }
  }
  core::SetRules(book ? core::TRules::kBook : core::TRules::kClassic);
  framework::WriteSetting(kBookRulesKey, book);
}

void TMainWindow::About() {
  framework::TDialog about(this, resources_, kAboutDialog);
  about.Execute();
}

void TMainWindow::SetIndividual(bool enabled) {
  framework::ModifyMenu(Menu(), kCmIndividual, enabled, QStringLiteral("&Individual"));
}

void TMainWindow::UpdateExport() {
  framework::ModifyMenu(Menu(), kCmExport, !document_.Records().empty(),
                        QStringLiteral("&Export..."));
  const bool printable = view_->Characters() > 0;
  framework::ModifyMenu(Menu(), kCmPrint, printable, QStringLiteral("&Print..."));
  framework::ModifyMenu(Menu(), kCmPrintPreview, printable, QStringLiteral("Print Pre&view..."));
}

}  // namespace vellicor::app
