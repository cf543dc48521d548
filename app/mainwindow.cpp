#include "app/mainwindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/chargendialog.h"
#include "app/framework/dialog.h"
#include "app/framework/filedialog.h"
#include "app/framework/messagebox.h"
#include "app/resources/resources.h"
#include "app/vellicorapp.h"

namespace vellicor::app {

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
  BindCommand(kCmExit, [this] { CloseWindow(); });
  BindCommand(kCmIndividual, [this] { Individual(); });
  BindCommand(kCmAbout, [this] { About(); });
  resize(720, 520);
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
  QString offered = QString::fromLatin1(kDefaultFileName);
  for (;;) {
    const QString folder = framework::SaveDialogFolder();
    const auto path =
        framework::RunSaveAsDialog(this, QString::fromLatin1(kSaveAsCaption), offered);
    if (!path) return;
    // The open document ends first: a failure there is its own, not the new name's.
    EndDocument();
    const QFileInfo before(*path);
    const bool existed = before.exists();
    try {
      document_.Open(QFile::encodeName(*path).toStdString());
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
        text += QStringLiteral("\n\n%1 is as it was.").arg(QDir::toNativeSeparators(*path));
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
    if (dialog.Execute() == framework::kIdCancel) break;
  }
  SetIndividual(document_.IsOpen());  // a document found deleted was ended
}

void TMainWindow::Export() {
  if (document_.Records().empty()) return;
  const QFileInfo document(QFile::decodeName(document_.Name().c_str()));
  std::optional<framework::TSaveAsChoice> choice;
  for (;;) {
    choice = framework::RunSaveAsDialog(this, QString::fromLatin1(kExportCaption),
                                        document.absolutePath(),
                                        document.completeBaseName() + QStringLiteral(".json"),
                                        {{QStringLiteral("JSON"), QStringLiteral("json")},
                                         {QStringLiteral("Markdown"), QStringLiteral("md")}});
    if (!choice) return;
    // The open document's file taken over by the export would lose every character written
    // into it from then on.
    const QString chosen = QFileInfo(choice->Path).canonicalFilePath();
    if (!document_.IsOpen() || chosen.isEmpty() || chosen != document.canonicalFilePath()) break;
    framework::MessageBox(this,
                          QStringLiteral("%1 is the open document. The characters are exported "
                                         "into a file of their own: choose another name.")
                              .arg(QDir::toNativeSeparators(choice->Path)),
                          QString::fromLatin1(kExportCaption),
                          framework::kOkButton | framework::kIconWarning);
  }
  const QFileInfo before(choice->Path);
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

void TMainWindow::About() {
  framework::TDialog about(this, resources_, kAboutDialog);
  about.Execute();
}

void TMainWindow::SetIndividual(bool enabled) {
  framework::ModifyMenu(Menu(), kCmIndividual, enabled, QStringLiteral("Individual"));
}

void TMainWindow::UpdateExport() {
  framework::ModifyMenu(Menu(), kCmExport, !document_.Records().empty(),
                        QStringLiteral("Export..."));
}

}  // namespace vellicor::app
