// The standard file dialog in its form for saving.
#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace vellicor::framework {

// Runs the Save-As dialog with a caption and an initial name. OK gives the chosen file as a full
// path, with the initial name's extension added when the name typed has none; when that file
// exists the user is asked whether to replace it, and No goes back to the dialog. Cancel gives
// nothing. Paths of any length are taken whole.
std::optional<QString> RunSaveAsDialog(QWidget* parent, const QString& caption,
                                       const QString& initial_name);

// The full path of a name typed in the dialog: relative to the folder, with the initial name's
// extension when it has none of its own.
QString SavePath(const QString& typed, const QString& folder, const QString& initial_name);

// The folder the dialog opens in: the working directory at first, then the folder of the last
// file chosen.
QString SaveDialogFolder();
void SetSaveDialogFolder(const QString& folder);

}  // namespace vellicor::framework
