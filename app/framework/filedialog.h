// The standard file dialog in its form for saving.
#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace vellicor::framework {

// Runs the Save-As dialog with a caption and an initial name. OK gives the chosen file as a full
// path, with the initial name's extension added when the name typed has none; when that file
// exists the user is asked whether to replace it, and No goes back to the dialog. Cancel gives
// nothing. Paths of any length are taken whole.
std::optional<QString> RunSaveAsDialog(QWidget* parent, const QString& caption,
                                       const QString& initial_name);

// A type of file the Save-As dialog offers in its list of types, e.g. {"JSON", "json"}.
struct TFileType {
  QString Name;
  QString Extension;  // without the dot
  QString Pattern{};  // the files the type shows, e.g. "*"; empty: "*." and the extension
};

// A check of a chosen file before replacing it is asked: false refuses the file (the check
// tells the user why) and the dialog comes again.
using TFileCheck = std::function<bool(const QString& path)>;

// The file chosen in the Save-As dialog and the type to write it as, an index into its types.
struct TSaveAsChoice {
  QString Path;
  int Type = 0;
  friend bool operator==(const TSaveAsChoice&, const TSaveAsChoice&) = default;
};

// The Save-As dialog with a list of file types, opening in a folder (empty: SaveDialogFolder())
// with an initial name. A name typed with the extension of one of the types is of that type;
// any other name is of the type chosen in the list (the first at first) and, when it has no
// extension, gets that type's. A file the check refuses comes back to the dialog first;
// replacing a file is asked as above.
std::optional<TSaveAsChoice> RunSaveAsDialog(QWidget* parent, const QString& caption,
                                             const QString& folder, const QString& initial_name,
                                             const std::vector<TFileType>& types,
                                             const TFileCheck& check = {});

// The full path of a name typed in the dialog: relative to the folder, with the initial name's
// extension when it has none of its own.
QString SavePath(const QString& typed, const QString& folder, const QString& initial_name);

// The folder the dialog opens in: the working directory at first, then the folder of the last
// file chosen.
QString SaveDialogFolder();
void SetSaveDialogFolder(const QString& folder);

}  // namespace vellicor::framework
