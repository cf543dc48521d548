#include "app/mainwindow.h"

#include <QFile>

#include "app/chargendialog.h"
#include "app/framework/dialog.h"
#include "app/framework/filedialog.h"
#include "app/resources/resources.h"

namespace vellicor::app {

TMainWindow::TMainWindow(const framework::TResourceModule& resources,
                         const core::TTableSet& tables, core::TDocumentFile& document)
    : TWindow(nullptr, QStringLiteral("Vellicor")),
      resources_(resources),
      tables_(tables),
      document_(document),
      view_(new TDocumentView(this)) {
  setCentralWidget(view_);
  SetMenu(framework::LoadMenu(resources_, kMenuName));
  BindCommand(kCmNew, [this] { New(); });
  BindCommand(kCmClose, [this] { Close(); });
  BindCommand(kCmExit, [this] { CloseWindow(); });
  BindCommand(kCmIndividual, [this] { Individual(); });
  BindCommand(kCmAbout, [this] { About(); });
  resize(720, 520);
}

QIcon TMainWindow::ClassIcon() const { return framework::LoadIcon(resources_, kPortraitIcon); }

bool TMainWindow::CanClose() {
  document_.Close();
  SetIndividual(false);
  return true;
}

void TMainWindow::New() {
  const auto path = framework::RunSaveAsDialog(this, QString::fromLatin1(kSaveAsCaption),
                                               QString::fromLatin1(kDefaultFileName));
  if (!path) return;
  document_.Open(QFile::encodeName(*path).toStdString());
  view_->Clear();
  SetIndividual(true);
}

void TMainWindow::Close() {
  if (!document_.IsOpen()) return;
  document_.Close();
  SetIndividual(false);
}

void TMainWindow::Individual() {
  for (;;) {
    TCharGenDialog dialog(this, resources_, tables_, document_,
                          [this](const core::TStyledBlock& block) { view_->AddCharacter(block); });
    if (dialog.Execute() == framework::kIdCancel) return;
  }
}

void TMainWindow::About() {
  framework::TDialog about(this, resources_, kAboutDialog);
  about.Execute();
}

void TMainWindow::SetIndividual(bool enabled) {
  framework::ModifyMenu(Menu(), kCmIndividual, enabled, QStringLiteral("Individual"));
}

}  // namespace vellicor::app
