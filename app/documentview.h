// The main window's view of the output document: the characters generated into it so far, as
// readable text, each character's name in bold, newest last.
#pragma once

#include <QTextEdit>

#include "app/core.h"

namespace vellicor::app {

class TDocumentView final : public QTextEdit {
 public:
  explicit TDocumentView(QWidget* parent = nullptr);

  // Empties the view, for a new document.
  void Clear();
  // Adds one character below the others and scrolls it into view.
  void AddCharacter(const core::TStyledBlock& block);
  // How many characters the view shows.
  [[nodiscard]] int Characters() const { return characters_; }
  // The names of the characters shown, in order: the text set in bold.
  [[nodiscard]] QStringList Names() const;

 private:
  int characters_ = 0;
};

}  // namespace vellicor::app
