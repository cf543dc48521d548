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

// What the view says over a character: its seed line and the command that rolls it again
// ("vellicor-cli generate --seed 42 --race 2 --classes 21 --level 8"), with --alignment as
// `alignment` says it (empty: none chosen).
QString SeedToolTip(const core::TCharacterRecord& record, const QString& alignment = {});

class TDocumentView final : public QTextEdit {
 public:
  explicit TDocumentView(QWidget* parent = nullptr);

  // Empties the view, for a new document.
  void Clear();
  // Adds one character below the others and scrolls it into view (with no room); `seed` is the
  // tooltip over it (SeedToolTip), none when empty.
  void AddCharacter(const core::TStyledBlock& block, const QString& seed = {});
  // How many characters the view shows.
  [[nodiscard]] int Characters() const { return characters_; }
  // Their texts, in order, for printing.
  [[nodiscard]] const std::vector<core::TStyledBlock>& Blocks() const { return blocks_; }
  // The names of the characters shown, in order: the text set in bold.
  [[nodiscard]] QStringList Names() const;
  // The tooltip of the character at a point of the viewport; empty where there is none.
  [[nodiscard]] QString SeedAt(const QPoint& point) const;

  // Where a character's text lies in the viewport (partly outside it when scrolled off).
  [[nodiscard]] QRect CharacterRect(int character) const;
  // Scrolls the newest character clear of a window that lies over the view (cover, in global
  // coordinates): into the band above or below the cover where the character fits whole, else
  // from its name on into the taller band. The text gets room past its start or end where the
  // scroll range is too short for that. A cover that hides nothing of it gives the room back
  // and leaves the text where it shows.
  void KeepNewestClearOf(const QRect& cover);

 protected:
  bool viewportEvent(QEvent* event) override;

 private:
  // The rectangle of a character's lines in the document.
  [[nodiscard]] QRectF TextRect(int character) const;
  // The scroll value that AddCharacter gives the newest character, as if without room.
  [[nodiscard]] int NewestScroll() const;
  // Room above the first line and below the last one, beyond the document's margin.
  void SetRoom(int above, int below);

  int characters_ = 0;
  std::vector<core::TStyledBlock> blocks_;
  std::vector<int> first_blocks_;  // the number of each character's name block
  int room_above_ = 0;
  int room_below_ = 0;
  std::vector<int> starts_;  // where each character's text begins in the view's document
  QStringList seeds_;
};

}  // namespace vellicor::app
