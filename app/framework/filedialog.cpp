#include "app/framework/filedialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <algorithm>
#include <memory>

#include "app/framework/messagebox.h"
#include "app/framework/modal.h"
#include "app/framework/modalrun.h"

namespace vellicor::framework {

namespace {

// One folder shared by the whole program, empty until a file is chosen or SetSaveDialogFolder is
// called.
QString& Folder() {
  static QString folder;
  return folder;
}

// A type as the dialog's list shows it: "JSON (*.json)".
QString Filter(const TFileType& type) {
  return QStringLiteral("%1 (%2)").arg(
      type.Name, type.Pattern.isEmpty() ? QStringLiteral("*.") + type.Extension : type.Pattern);
}

// What the user typed and the type chosen, as the dialog gives them, or nothing for Cancel.
std::optional<TModalScript::TFileAnswer> AskForName(QWidget* parent, const QString& caption,
                                                    const QString& folder,
                                                    const QString& initial_name,
                                                    const std::vector<TFileType>& types) {
  TShownFileDialog shown{caption, folder, initial_name, {}};
  for (const auto& type : types) shown.Types << type.Name;
  // A scripted answer takes the dialog's place, so no window is made; one without Ok counts as
  // Cancel.
  if (auto answer = TModalScript::Instance().NextFileDialogAnswer(shown)) {
    if (!answer->Ok) return std::nullopt;
    return answer;
  }
  const auto dialog = std::make_unique<QFileDialog>(parent, caption, folder);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setFileMode(QFileDialog::AnyFile);
  // Replacing is asked below, with the extension added first.
  dialog->setOption(QFileDialog::DontConfirmOverwrite);
  QStringList filters;
  for (const auto& type : types) filters << Filter(type);
  if (!filters.isEmpty()) dialog->setNameFilters(filters);
  dialog->selectFile(initial_name);
  const TModalRun run(dialog.get());
  if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return std::nullopt;
  // The type index is -1 when the selected filter is not in the list, as when no types were given;
  // the caller has to bring it into range.
  return TModalScript::TFileAnswer{true, dialog->selectedFiles().constFirst(),
                                   static_cast<int>(filters.indexOf(dialog->selectedNameFilter()))};
}

// The full path of a typed name with the extension when it has none of its own.
QString PathWithExtension(const QString& typed, const QString& folder, const QString& extension) {
  QString name = typed;
  // With extension "json", "report" becomes "report.json", and "report." gets no second dot.
  // "report.v2" already has a suffix and stays as it is, as does a name ending in a slash, which
  // denotes a folder.
  if (QFileInfo(name).suffix().isEmpty() && !extension.isEmpty() &&
      !name.endsWith(QLatin1Char('/'))) {
    if (!name.endsWith(QLatin1Char('.'))) name += QLatin1Char('.');
    name += extension;
  }
  // An absolute name ignores the folder; cleanPath then resolves "." and ".." parts.
  return QDir::cleanPath(QDir(folder).absoluteFilePath(name));
}

}  // namespace

QString SavePath(const QString& typed, const QString& folder, const QString& initial_name) {
  return PathWithExtension(typed, folder, QFileInfo(initial_name).suffix());
}

QString SaveDialogFolder() { return Folder().isEmpty() ? QDir::currentPath() : Folder(); }
void SetSaveDialogFolder(const QString& folder) { Folder() = folder; }

std::optional<QString> RunSaveAsDialog(QWidget* parent, const QString& caption,
                                       const QString& initial_name) {
  // With no types given, the extension comes from the initial name, and the type index is always 0
  // and can be dropped.
  const auto choice = RunSaveAsDialog(parent, caption, QString(), initial_name, {});
  if (!choice) return std::nullopt;
  return choice->Path;
}

std::optional<TSaveAsChoice> RunSaveAsDialog(QWidget* parent, const QString& caption,
                                             const QString& folder, const QString& initial_name,
                                             const std::vector<TFileType>& types,
                                             const TFileCheck& check) {
  QString in = folder.isEmpty() ? SaveDialogFolder() : folder;
  QString offered = initial_name;
  for (;;) {
    const auto answer = AskForName(parent, caption, in, offered, types);
    if (!answer) return std::nullopt;
    // The extension typed names the type; else the type chosen gives the extension.
    int type = types.empty() ? 0 : std::clamp(answer->Type, 0, int(types.size()) - 1);
    const QString typed_extension = QFileInfo(answer->Typed).suffix();
    for (std::size_t i = 0; i < types.size(); ++i) {
      if (typed_extension.compare(types[i].Extension, Qt::CaseInsensitive) == 0) {
        type = static_cast<int>(i);
      }
    }
    const QString extension =
        types.empty() ? QFileInfo(initial_name).suffix() : types[type].Extension;
    const QString path = PathWithExtension(answer->Typed, in, extension);
    const QFileInfo chosen(path);
    if (check && !check(path)) {
      in = chosen.absolutePath();
      offered = chosen.fileName();
      continue;
    }
    if (chosen.exists()) {
      const int replace =
          MessageBox(parent,
                     QStringLiteral("%1 already exists.\nDo you want to replace it? The "
                                    "characters in it will be lost.")
                         .arg(QDir::toNativeSeparators(path)),
                     caption, kYesNoButtons | kIconWarning | kDefaultButton2);
      if (replace != kAnswerYes) {
        in = chosen.absolutePath();
        offered = chosen.fileName();
        continue;
      }
    }
    SetSaveDialogFolder(chosen.absolutePath());
    return TSaveAsChoice{path, type};
  }
}

}  // namespace vellicor::framework
