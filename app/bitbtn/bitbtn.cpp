// BITBTN.DLL: the control library of the window class "BitButton", a push button that draws
// its own face: a green tick over "OK" for id 1, a red cross over "Cancel" for id 2, and the
// window text for any other id.
#include <QAbstractButton>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>

#include "app/framework/controllibrary.h"

namespace {

using vellicor::framework::TControlParams;
using vellicor::framework::TWindowClassTable;

constexpr const char* kClassName = "BitButton";

enum class TGlyph { None, Tick, Cross };

// Colour is read only when Glyph is not None, so the invalid default QColor of a plain text face
// is never painted.
struct TFace {
  TGlyph Glyph;
  QString Label;
  QColor Colour;
};

// Ids 1 and 2 ignore the window text: id 1 with the text "Yes" still gives the face "OK". The
// constructor calls this once and keeps the result in face_.
TFace FaceOf(int id, const QString& text) {
  switch (id) {
    case 1:
      return {TGlyph::Tick, QStringLiteral("OK"), QColor(0x2e, 0x7d, 0x32)};
    case 2:
      return {TGlyph::Cross, QStringLiteral("Cancel"), QColor(0xc6, 0x28, 0x28)};
    default:
      return {TGlyph::None, text, QColor()};
  }
}

class TBitButton final : public QAbstractButton {
 public:
  explicit TBitButton(const TControlParams& params)
      : QAbstractButton(params.Parent), face_(FaceOf(params.Id, params.Text)) {
    setText(params.Text);
    setAccessibleName(face_.Label);
    setToolTip(face_.Label);
    setFocusPolicy(Qt::StrongFocus);
    // A click sends the dialog the command of the button's id.
    connect(this, &QAbstractButton::clicked, this, [notify = params.Notify, id = params.Id] {
      // The lambda holds its own copies of Notify and the id, because params is a reference that
      // need not outlive the constructor. With an empty Notify a click does nothing.
      if (notify) notify(id, 0);
    });
  }

  [[nodiscard]] QSize sizeHint() const override {
    const QFontMetrics metrics(font());
    // Two text heights leave room for the glyph above the label. With a label 40 wide and 16 high
    // this gives 56 by 42.
    return {metrics.horizontalAdvance(face_.Label) + 16, metrics.height() * 2 + 10};
  }

 protected:
  void paintEvent(QPaintEvent* /*event*/) override {
    QPainter painter(this);
    QStyleOptionButton bevel;
    bevel.initFrom(this);
    // initFrom does not know whether the button is pressed, so that state is added by hand.
    bevel.state |= isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
    style()->drawControl(QStyle::CE_PushButtonBevel, &bevel, &painter, this);

    const int shift = isDown() ? 1 : 0;
    // Both edges move by the same shift, so a pressed face slides one pixel right and down without
    // changing size.
    const QRect inner = rect().adjusted(4 + shift, 3 + shift, -4 + shift, -3 + shift);
    const QFontMetrics metrics(font());
    const QColor ink = isEnabled() ? palette().color(QPalette::ButtonText)
                                   : palette().color(QPalette::Disabled, QPalette::ButtonText);
    QRect label_area = inner;
    if (face_.Glyph != TGlyph::None) {
      const int label_height = metrics.height();
      // The glyph takes the height the label leaves, less 2. A button 56 by 42 has an inner area
      // of 48 by 36; with text 16 high that is min(20, 48) - 2 = 18. The floor of 6 keeps a glyph
      // on very small buttons.
      const int glyph_size =
          std::max(6, std::min(inner.height() - label_height, inner.width()) - 2);
      const QRect glyph(inner.center().x() - glyph_size / 2, inner.top(), glyph_size, glyph_size);
      DrawGlyph(painter, glyph, isEnabled() ? face_.Colour : ink);
      // QRect::bottom() is the last row inside the rectangle, hence the + 1: a glyph of 18 from
      // row 3 ends at row 20 and the label starts at 21.
      label_area.setTop(glyph.bottom() + 1);
    }
    painter.setPen(ink);
    painter.drawText(label_area, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine,
                     face_.Label);

    if (hasFocus()) {
      QStyleOptionFocusRect focus;
      focus.initFrom(this);
      focus.rect = rect().adjusted(3, 3, -3, -3);
      style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
  }

 private:
  // Draws a cross for anything but Tick, so the caller must rule out None first. The save and
  // restore keep the thick pen and the antialiasing away from the label drawn next.
  void DrawGlyph(QPainter& painter, const QRectF& box, const QColor& colour) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(colour, std::max(2.0, box.height() / 6.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    const qreal w = box.width();
    const qreal h = box.height();
    QPainterPath path;
    if (face_.Glyph == TGlyph::Tick) {
      path.moveTo(box.left() + w * 0.15, box.top() + h * 0.55);
      path.lineTo(box.left() + w * 0.40, box.top() + h * 0.80);
      path.lineTo(box.left() + w * 0.88, box.top() + h * 0.18);
    } else {
      path.moveTo(box.left() + w * 0.2, box.top() + h * 0.2);
      path.lineTo(box.left() + w * 0.8, box.top() + h * 0.8);
      path.moveTo(box.left() + w * 0.8, box.top() + h * 0.2);
      path.lineTo(box.left() + w * 0.2, box.top() + h * 0.8);
    }
    painter.drawPath(path);
    painter.restore();
  }

  TFace face_;
};

QWidget* MakeBitButton(const TControlParams& params) { return new TBitButton(params); }

}  // namespace

// C linkage keeps the exported name unmangled for lookup by name. The address registered lies in
// this library, which must stay loaded while that address can be called.
extern "C" __attribute__((visibility("default"))) bool VellicorLibraryAttach(
    const TWindowClassTable* classes) {
  return classes->Register(kClassName, &MakeBitButton);
}

extern "C" __attribute__((visibility("default"))) void VellicorLibraryDetach(
    const TWindowClassTable* classes) {
  classes->Unregister(kClassName);
}
