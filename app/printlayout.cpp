/*
 * Lays characters out for paper and paints them page by page. The constructor gives each character
 * a text document of its own, and Paginate shares their heights out over pages as slices;
 * PaintBody then draws the slices of one page. PrintCharacters does all of this for a device and
 * adds the header and footer. Slices are measured in the units of the device the layout was made
 * for, so they must be painted on that same device and at the same width.
 */
#include "app/printlayout.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>

#include "app/documentview.h"

namespace vellicor::app {

TPrintLayout::TPrintLayout(const std::vector<core::TStyledBlock>& blocks, const QFont& font,
                           qreal width, qreal height, QPaintDevice* device) {
  const QFontMetricsF metrics(font, device);
  for (const auto& block : blocks) {
    auto document = std::make_unique<QTextDocument>();
    // Set before any text is laid out, so that lines break and heights come out by the device's
    // resolution and not the screen's.
    if (device != nullptr) document->documentLayout()->setPaintDevice(device);
    document->setDefaultFont(font);
    // Qt's own margin would be counted in each character's height and shift the line ends; the
    // space between characters comes from Paginate's gap alone.
    document->setDocumentMargin(0);
    document->setUndoRedoEnabled(false);
    QTextCursor cursor(document.get());
    WriteCharacter(cursor, block, metrics.horizontalAdvance(QLatin1Char(' ')) * 8);
    document->setTextWidth(width);
    documents_.push_back(std::move(document));
  }
  Paginate(height, metrics.lineSpacing());
}

TPrintLayout::~TPrintLayout() = default;

QString TPrintLayout::Text(int character) const {
  return documents_[static_cast<std::size_t>(character)]->toPlainText();
}

qreal TPrintLayout::Height(int character) const {
  return documents_[static_cast<std::size_t>(character)]->size().height();
}

std::vector<int> TPrintLayout::PagesOf(int character) const {
  std::vector<int> pages;
  for (std::size_t p = 0; p < pages_.size(); ++p) {
    for (const auto& slice : pages_[p]) {
      // No page is listed twice, as a character has at most one slice on a page.
      if (slice.Character == character) pages.push_back(static_cast<int>(p));
    }
  }
  return pages;
}

void TPrintLayout::Paginate(qreal height, qreal gap) {
  pages_.clear();
  qreal y = 0;  // how far down the last page is filled
  auto new_page = [&] {
    pages_.emplace_back();
    y = 0;
  };
  for (int i = 0; i < static_cast<int>(documents_.size()); ++i) {
    const qreal h = Height(i);
    if (pages_.empty()) new_page();
    if (h <= height) {
      // With a height of 100, a gap of 10 and a page filled to 60, a character of 30 just fits and
      // starts at 70; one of 31 opens a new page. The first on a page gets no gap.
      if (y > 0 && y + gap + h > height) new_page();
      if (y > 0) y += gap;
      pages_.back().push_back({i, 0, h, y});
      y += h;
      continue;
    }
    // Longer than a page: from a page of its own, cut where a line ends.
    if (y > 0) new_page();
    std::vector<qreal> line_ends;
    const QTextDocument& document = *documents_[static_cast<std::size_t>(i)];
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
      const QTextLayout* layout = b.layout();
      const qreal top = layout->position().y();
      for (int l = 0; l < layout->lineCount(); ++l) {
        // A line's bottom is measured within its block, so the block's own top is added. The ends
        // come out from top to bottom, the order upper_bound needs.
        line_ends.push_back(top + layout->lineAt(l).rect().bottom());
      }
    }
    qreal from = 0;
    while (from < h) {
      qreal to = from + height;
      // Cuts at the last line end that fits: with a height of 100 and lines ending at 40, 80 and
      // 120, the slices are 0 to 80 and 80 to 120. A line taller than the page has no such end
      // past from, and is cut at the full height, so the loop still moves on.
      const auto fits = std::upper_bound(line_ends.begin(), line_ends.end(), to);
      if (fits != line_ends.begin() && *(fits - 1) > from) to = *(fits - 1);
      to = std::min(to, h);
      pages_.back().push_back({i, from, to, 0});
      // The filled part of the last slice's page is kept, so the next character may follow the
      // tail on it.
      y = to - from;
      from = to;
      if (from < h) new_page();
    }
  }
}

void TPrintLayout::PaintBody(QPainter& painter, int page, const QRectF& body) const {
  for (const auto& slice : pages_[static_cast<std::size_t>(page)]) {
    painter.save();
    // Moves the text so that its height From lands at At in the body: a slice from 80 placed at 0
    // starts the document 80 above the body. The clip hides what lies outside the slice, and
    // restore undoes both before the next one.
    painter.translate(body.left(), body.top() + slice.At - slice.From);
    const QRectF shown(0, slice.From, body.width(), slice.To - slice.From);
    painter.setClipRect(shown);
    documents_[static_cast<std::size_t>(slice.Character)]->drawContents(&painter, shown);
    painter.restore();
  }
}

int PrintCharacters(QPagedPaintDevice& device, const std::vector<core::TStyledBlock>& blocks,
                    const QString& document_name, const QFont& font) {
  QPainter painter;
  if (!painter.begin(&device)) return 0;
  const QRectF page(0, 0, device.width(), device.height());
  const QFontMetricsF metrics(font, &device);
  const qreal line = metrics.lineSpacing();
  // Two lines are taken off above and below: one for the header or footer, one left blank next to
  // the body.
  const QRectF body = page.adjusted(0, 2 * line, 0, -2 * line);
  const TPrintLayout layout(blocks, font, body.width(), body.height(), &device);
  const int pages = static_cast<int>(layout.Pages().size());
  for (int p = 0; p < pages; ++p) {
    // The painter starts on the first page, so a new one is asked for only between pages; asking
    // after each would leave an empty sheet at the end.
    if (p > 0) device.newPage();
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRectF(page.left(), page.top(), page.width(), line),
                     Qt::AlignLeft | Qt::AlignVCenter, document_name);
    painter.drawText(QRectF(page.left(), page.bottom() - line, page.width(), line),
                     Qt::AlignHCenter | Qt::AlignVCenter,
                     QStringLiteral("Page %1 of %2").arg(p + 1).arg(pages));
    layout.PaintBody(painter, p, body);
  }
  painter.end();
  return pages;
}

}  // namespace vellicor::app
