#include "app/framework/filedialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <memory>

#include "app/framework/messagebox.h"
#include "app/framework/modal.h"
#include "app/framework/modalrun.h"

namespace vellicor::framework {

namespace {

QString& Folder() {
  static QString folder;
  return folder;
}

// What the user typed, as the dialog gives it, or nothing for Cancel.
std::optional<QString> AskForName(QWidget* parent, const QString& caption,
                                  const QString& initial_name) {
  if (const auto answer = TModalScript::Instance().NextFileDialogAnswer(caption)) {
    if (!answer->Ok) return std::nullopt;
    return answer->Typed;
  }
  const auto dialog = std::make_unique<QFileDialog>(parent, caption, SaveDialogFolder());
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setFileMode(QFileDialog::AnyFile);
  // Replacing is asked below, with the extension added first.
  dialog->setOption(QFileDialog::DontConfirmOverwrite);
  dialog->selectFile(initial_name);
  const TModalRun run(dialog.get());
  if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return std::nullopt;
  return dialog->selectedFiles().constFirst();
}

}  // namespace

QString SavePath(const QString& typed, const QString& folder, const QString& initial_name) {
  QString name = typed;
  const QString extension = QFileInfo(initial_name).suffix();
  if (QFileInfo(name).suffix().isEmpty() && !extension.isEmpty() &&
      !name.endsWith(QLatin1Char('/'))) {
    if (!name.endsWith(QLatin1Char('.'))) name += QLatin1Char('.');
    name += extension;
  }
  return QDir::cleanPath(QDir(folder).absoluteFilePath(name));
}

QString SaveDialogFolder() { return Folder().isEmpty() ? QDir::currentPath() : Folder(); }
void SetSaveDialogFolder(const QString& folder) { Folder() = folder; }

std::optional<QString> RunSaveAsDialog(QWidget* parent, const QString& caption,
                                       const QString& initial_name) {
  QString offered = initial_name;
  for (;;) {
    const std::optional<QString> typed = AskForName(parent, caption, offered);
    if (!typed) return std::nullopt;
    const QString path = SavePath(*typed, SaveDialogFolder(), initial_name);
    const QFileInfo chosen(path);
    if (chosen.exists()) {
      const int answer =
          MessageBox(parent,
                     QStringLiteral("%1 already exists.\nDo you want to replace it? The "
                                    "characters in it will be lost.")
                         .arg(QDir::toNativeSeparators(path)),
                     caption, kYesNoButtons | kIconWarning);
      if (answer != kAnswerYes) {
        offered = chosen.fileName();
        continue;
      }
    }
    SetSaveDialogFolder(chosen.absolutePath());
    return path;
  }
}

}  // namespace vellicor::framework
