// The main window's view of the output document: the characters generated into it so far, as
// readable text, each character's name in bold, newest last.
#pragma once

#include <QTextEdit>
#include <vector>

#include "app/core.h"

namespace vellicor::app {

// Writes a character's text at the cursor as the view shows it: the blank first line and the
// name's indent left out, the name in bold, a line indented with tabs keeping its indent (of
// tab_width each) on every line it wraps onto.
void WriteCharacter(QTextCursor& cursor, const core::TStyledBlock& block, qreal tab_width);

class TDocumentView final : public QTextEdit {
 public:
  explicit TDocumentView(QWidget* parent = nullptr);

  // Empties the view, for a new document.
  void Clear();
  // Adds one character below the others and scrolls it into view.
  void AddCharacter(const core::TStyledBlock& block);
  // How many characters the view shows.
  [[nodiscard]] int Characters() const { return characters_; }
  // Their texts, in order, for printing.
  [[nodiscard]] const std::vector<core::TStyledBlock>& Blocks() const { return blocks_; }
  // The names of the characters shown, in order: the text set in bold.
  [[nodiscard]] QStringList Names() const;

 private:
  int characters_ = 0;
  std::vector<core::TStyledBlock> blocks_;
};

}  // namespace vellicor::app
