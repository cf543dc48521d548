#include "app/documentview.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace vellicor::app {

namespace {

// Table texts are bytes of the RTF document's ANSI character set; each byte is one character.
QString FromDocument(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

void WriteCharacter(QTextCursor& cursor, const core::TStyledBlock& block, qreal tab_width) {
  QTextDocument& document = *cursor.document();
  const int name_block = cursor.blockNumber();
  QTextCharFormat plain;
  plain.setFontWeight(QFont::Normal);
  const QTextBlockFormat paragraph;
  // The block starts with an empty line and the name's indent, and ends with a line end:
  // neither shows here, where a margin sets the characters apart.
  QString text;
  std::vector<std::pair<QString, QTextCharFormat>> runs;
  for (const auto& run : block) {
    QTextCharFormat format = plain;
    if (run.Bold) format.setFontWeight(QFont::Bold);
    format.setFontItalic(run.Italic);
    runs.emplace_back(FromDocument(run.Text), format);
  }
  while (!runs.empty() && runs.front().first.trimmed().isEmpty()) runs.erase(runs.begin());
  if (!runs.empty()) {
    QString& lead = runs.front().first;
    qsizetype skip = 0;
    while (skip < lead.size() && lead[skip].isSpace()) ++skip;
    lead.remove(0, skip);
  }
  while (!runs.empty() && runs.back().first.endsWith(QLatin1Char('\n'))) {
    runs.back().first.chop(1);
    if (runs.back().first.isEmpty()) runs.pop_back();
  }
  for (const auto& [piece, format] : runs) {
    const QStringList lines = piece.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
      if (i > 0) cursor.insertBlock(paragraph, format);
      cursor.insertText(lines[i], format);
    }
  }
  // A line indented with tabs (the carried items, the spells of each level) keeps its indent
  // on every line it wraps onto.
  for (QTextBlock b = document.findBlockByNumber(name_block); b.isValid(); b = b.next()) {
    int tabs = 0;
    while (tabs < b.text().size() && b.text()[tabs] == QLatin1Char('\t')) ++tabs;
    if (tabs == 0) continue;
    QTextCursor line(b);
    line.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor, tabs);
    line.removeSelectedText();
    QTextBlockFormat indented = b.blockFormat();
    indented.setLeftMargin(tabs * tab_width);
    line.setBlockFormat(indented);
  }
}

QString SeedToolTip(const core::TCharacterRecord& record, const QString& alignment) {
  const QString more = alignment.isEmpty() ? QString() : QStringLiteral("--alignment ") + alignment;
  QString line = QString::fromStdString(core::SeedText(record, more.toStdString()));
  const qsizetype open = line.indexOf(QStringLiteral(" ("));
  if (open < 0) return line;
  // The arguments in the brackets, after the seed: the command of one character.
  const QString arguments = line.mid(open + 2, line.size() - open - 3);
  return line + QStringLiteral("\nvellicor-cli generate --seed %1 %2 rolls it again")
                    .arg(record.Seed)
                    .arg(arguments);
}

TDocumentView::TDocumentView(QWidget* parent) : QTextEdit(parent) {
  setReadOnly(true);
  setUndoRedoEnabled(false);
  setAcceptRichText(false);
  setLineWrapMode(QTextEdit::WidgetWidth);
  setTabStopDistance(fontMetrics().horizontalAdvance(QLatin1Char(' ')) * 8);
  setPlaceholderText(QStringLiteral(
      "File > New starts a document; Item > Individual then generates characters into it, "
      "and they show here."));
}

void TDocumentView::Clear() {
  clear();
  SetRoom(0, 0);
  characters_ = 0;
  blocks_.clear();
  first_blocks_.clear();
  starts_.clear();
  seeds_.clear();
}

void TDocumentView::AddCharacter(const core::TStyledBlock& block, const QString& seed) {
  SetRoom(0, 0);
  QTextCharFormat plain;
  plain.setFontWeight(QFont::Normal);
  QTextBlockFormat paragraph;
  QTextBlockFormat first = paragraph;
  first.setTopMargin(characters_ == 0 ? 0 : fontMetrics().height());

  QTextCursor cursor(document());
  cursor.movePosition(QTextCursor::End);
  if (characters_ == 0) {
    cursor.setBlockFormat(first);
  } else {
    cursor.insertBlock(first, plain);
  }
  const int name_block = cursor.blockNumber();
  starts_.push_back(cursor.position());
  seeds_.push_back(seed);
  WriteCharacter(cursor, block, tabStopDistance());
  blocks_.push_back(block);
  first_blocks_.push_back(name_block);
  ++characters_;
  document()->documentLayout()->documentSize();  // the scroll range follows the whole text
  verticalScrollBar()->setValue(NewestScroll());
}

int TDocumentView::NewestScroll() const {
  // Its end at the bottom, or its name at the top when the whole of it does not fit.
  const QTextBlock name = document()->findBlockByNumber(first_blocks_.back());
  const QRectF name_box = document()->documentLayout()->blockBoundingRect(name);
  return std::min(verticalScrollBar()->maximum() - room_above_ - room_below_,
                  static_cast<int>(name_box.top()) - room_above_);
}

QRectF TDocumentView::TextRect(int character) const {
  const auto c = static_cast<std::size_t>(character);
  const int last =
      c + 1 < first_blocks_.size() ? first_blocks_[c + 1] - 1 : document()->blockCount() - 1;
  QRectF text;
  for (QTextBlock b = document()->findBlockByNumber(first_blocks_[c]);
       b.isValid() && b.blockNumber() <= last; b = b.next()) {
    const QTextLayout* layout = b.layout();
    for (int i = 0; i < layout->lineCount(); ++i)
      text |= layout->lineAt(i).naturalTextRect().translated(layout->position());
  }
  return text;
}

QRect TDocumentView::CharacterRect(int character) const {
  document()->documentLayout()->documentSize();
  return TextRect(character)
      .translated(-horizontalScrollBar()->value(), -verticalScrollBar()->value())
      .toAlignedRect();
}

void TDocumentView::SetRoom(int above, int below) {
  if (above == room_above_ && below == room_below_) return;
  QTextFrameFormat root = document()->rootFrame()->frameFormat();
  const qreal margin = document()->documentMargin();
  root.setTopMargin(margin + above);
  root.setBottomMargin(margin + below);
  document()->rootFrame()->setFrameFormat(root);
  room_above_ = above;
  room_below_ = below;
  document()->documentLayout()->documentSize();
}

void TDocumentView::KeepNewestClearOf(const QRect& cover) {
  QScrollBar& bar = *verticalScrollBar();
  const QRect viewport_box = viewport()->rect();
  const QRect over =
      QRect(viewport()->mapFromGlobal(cover.topLeft()), cover.size()).intersected(viewport_box);
  // Without room, from here on: the text where it would be, the scroll range it would have.
  const QRectF text =
      characters_ == 0 ? QRectF() : TextRect(characters_ - 1).translated(0, -room_above_);
  if (characters_ == 0 || over.isEmpty() || text.right() <= over.left() ||
      text.left() >= over.x() + over.width()) {
    // Nothing in the way: the text stays where it shows, less the room.
    const int value = bar.value() - room_above_;
    SetRoom(0, 0);
    bar.setValue(value);
    return;
  }
  const int maximum = bar.maximum() - room_above_ - room_below_;
  const int natural = NewestScroll();
  const int top = static_cast<int>(std::floor(text.top()));
  const int height = static_cast<int>(std::ceil(text.bottom())) - top;

  // A band of the viewport, from..to (to not in it), and the scroll that puts the character
  // into it: as near the usual scroll as it can be, or its name at the band's top.
  struct TChoice {
    int Shown;
    int Room;
    int Scroll;
  };
  const auto into = [&](int from, int to) {
    const int band = to - from;
    int scroll = top - from;
    if (height <= band) scroll = std::clamp(natural, top + height - to, top - from);
    const int room = scroll < 0 ? -scroll : std::max(0, scroll - maximum);
    return TChoice{std::min(height, band), room, scroll};
  };
  const TChoice below = into(over.bottom() + 1, viewport_box.height());
  const TChoice above = into(0, over.top());
  // More of the character shown first, then less room needed.
  TChoice best =
      above.Shown > below.Shown || (above.Shown == below.Shown && above.Room < below.Room) ? above
                                                                                           : below;
  if (best.Shown <= 0) best = {0, 0, natural};  // covered from top to bottom: as usual
  // A viewport's height of room is always enough; the same amount each time spares a new
  // layout of the whole text at every step of a dialog dragged over the view.
  const int room = viewport_box.height();
  SetRoom(best.Scroll < 0 ? room : 0, best.Scroll > maximum ? room : 0);
  bar.setValue(best.Scroll + room_above_);
}

QString TDocumentView::SeedAt(const QPoint& point) const {
  if (starts_.empty()) return {};
  // Below the text the nearest place is still in the last character: only the text counts.
  if (point.y() + verticalScrollBar()->value() > document()->size().height()) return {};
  const QTextCursor at = cursorForPosition(point);
  const auto after = std::upper_bound(starts_.begin(), starts_.end(), at.position());
  if (after == starts_.begin()) return {};
  return seeds_[static_cast<qsizetype>(after - starts_.begin() - 1)];
}

bool TDocumentView::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    const auto* help = static_cast<QHelpEvent*>(event);
    const QString tip = SeedAt(help->pos());
    if (tip.isEmpty()) {
      QToolTip::hideText();
    } else {
      QToolTip::showText(help->globalPos(), tip, viewport());
    }
    return true;
  }
  return QTextEdit::viewportEvent(event);
}

QStringList TDocumentView::Names() const {
  QStringList names;
  for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment f = it.fragment();
      if (f.isValid() && f.charFormat().fontWeight() == QFont::Bold) names << f.text();
    }
  }
  return names;
}

}  // namespace vellicor::app
