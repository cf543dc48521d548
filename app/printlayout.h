// The characters of a document on printed pages, as the view shows them: each character kept
// whole on one page where it fits on one, a longer one starting on a page of its own and cut
// between its lines; the document's name above each page and its number below.
#pragma once

#include <QFont>
#include <QRectF>
#include <QString>
#include <memory>
#include <vector>

#include "app/core.h"

class QPagedPaintDevice;
class QPaintDevice;
class QPainter;
class QTextDocument;

namespace vellicor::app {

// A stretch of one character's text, from one height to another of its own layout, placed at
// a height of the page's body.
struct TPrintSlice {
  int Character = 0;
  qreal From = 0;
  qreal To = 0;
  qreal At = 0;
};
using TPrintPage = std::vector<TPrintSlice>;

class TPrintLayout {
 public:
  // Lays the characters out in a font on a body of that width and height, in the units of
  // the device (nullptr: the screen's), a gap of a line between two characters on a page.
  TPrintLayout(const std::vector<core::TStyledBlock>& blocks, const QFont& font, qreal width,
               qreal height, QPaintDevice* device = nullptr);
  ~TPrintLayout();
  TPrintLayout(const TPrintLayout&) = delete;
  TPrintLayout& operator=(const TPrintLayout&) = delete;

  [[nodiscard]] const std::vector<TPrintPage>& Pages() const { return pages_; }
  // A character's text as printed, and its height.
  [[nodiscard]] QString Text(int character) const;
  [[nodiscard]] qreal Height(int character) const;
  // The pages (0-based) a character is printed on.
  [[nodiscard]] std::vector<int> PagesOf(int character) const;

  // Paints the slices of a page into the body rectangle.
  void PaintBody(QPainter& painter, int page, const QRectF& body) const;

 private:
  void Paginate(qreal height, qreal gap);

  std::vector<std::unique_ptr<QTextDocument>> documents_;
  std::vector<TPrintPage> pages_;
};

// Prints the characters onto the device, page after page, with the document's name in the
// header and "Page N of M" in the footer. Returns the number of pages.
int PrintCharacters(QPagedPaintDevice& device, const std::vector<core::TStyledBlock>& blocks,
                    const QString& document_name, const QFont& font);

}  // namespace vellicor::app
