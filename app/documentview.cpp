#include "app/documentview.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

namespace vellicor::app {

namespace {

// Table texts are bytes of the RTF document's ANSI character set; each byte is one character.
QString FromDocument(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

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
  characters_ = 0;
}

void TDocumentView::AddCharacter(const core::TStyledBlock& block) {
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
  const int start = cursor.position();
  // The block starts with an empty line and the name's indent, and ends with a line end:
  // neither shows here, where a margin sets the characters apart.
  bool leading = true;
  for (std::size_t i = 0; i < block.size(); ++i) {
    QString text = FromDocument(block[i].Text);
    if (leading) {
      qsizetype skip = 0;
      while (skip < text.size() && text[skip].isSpace()) ++skip;
      text.remove(0, skip);
      if (text.isEmpty()) continue;
      leading = false;
    }
    if (i + 1 == block.size()) {
      while (text.endsWith(QLatin1Char('\n'))) text.chop(1);
    }
    QTextCharFormat format = plain;
    if (block[i].Bold) format.setFontWeight(QFont::Bold);
    format.setFontItalic(block[i].Italic);
    cursor.insertText(text, format);
  }
  ++characters_;

  // The newest character in view: its end at the bottom, or its name at the top when the whole
  // of it does not fit.
  verticalScrollBar()->setValue(verticalScrollBar()->maximum());
  cursor.setPosition(start);
  setTextCursor(cursor);
  ensureCursorVisible();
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
