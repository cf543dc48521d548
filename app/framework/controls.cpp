/*
 * Builds the controls of a dialog template on Qt widgets and reports what the user does as
 * numbers. BuiltInWindowClasses pairs class names with factories; a factory gets a TControlParams,
 * whose callbacks the control copies and later calls with its id. List boxes and push buttons
 * report through Notify, scroll bars through HorizontalScroll. A scroll bar only asks: a Qt action
 * is turned into a scroll code and the thumb is put back, so the bar stays where it is until the
 * dialog calls SetPosition.
 */
#include "app/framework/controls.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>

#include "app/framework/resources.h"

namespace vellicor::framework {

TListBox::TListBox(const TControlParams& params)
    : QListWidget(params.Parent), sorted_((params.Style & kSorted) != 0) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  setFrameShape((params.Style & kBorder) != 0 ? QFrame::StyledPanel : QFrame::NoFrame);
  setVerticalScrollBarPolicy((params.Style & kVerticalScroll) != 0 ? Qt::ScrollBarAsNeeded
                                                                   : Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  if ((params.Style & kNotify) != 0 && params.Notify) {
    const int id = params.Id;
    auto notify = params.Notify;
    connect(this, &QListWidget::itemSelectionChanged, this,
            [notify, id] { notify(id, kSelectionChanged); });
    connect(this, &QListWidget::itemDoubleClicked, this,
            [notify, id] { notify(id, kDoubleClicked); });
  }
  ShowFocus(false);
}

void TListBox::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  // Keypad arrows carry KeypadModifier, so it is masked out; with Shift, Ctrl or Alt the key goes
  // to Qt as usual.
  if (GetSelIndex() < 0 && count() > 0 &&
      (key == Qt::Key_Down || key == Qt::Key_Up || key == Qt::Key_Home || key == Qt::Key_PageUp) &&
      (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    Choose(0);
    event->accept();
    return;
  }
  QListWidget::keyPressEvent(event);
}

void TListBox::focusInEvent(QFocusEvent* event) {
  ShowFocus(true);
  QListWidget::focusInEvent(event);
}

void TListBox::focusOutEvent(QFocusEvent* event) {
  ShowFocus(false);
  QListWidget::focusOutEvent(event);
}

void TListBox::ShowFocus(bool focused) {
  // Colours are read from the application's palette, not from this widget's own, which an earlier
  // call has already changed. Both groups get Active colours, so the look depends on the focus
  // alone.
  const QPalette standard = QApplication::palette(this);
  QPalette shown = palette();
  for (const auto group : {QPalette::Active, QPalette::Inactive}) {
    shown.setColor(group, QPalette::Highlight,
                   standard.color(QPalette::Active, focused ? QPalette::Highlight : QPalette::Mid));
    shown.setColor(
        group, QPalette::HighlightedText,
        standard.color(QPalette::Active, focused ? QPalette::HighlightedText : QPalette::Text));
  }
  setPalette(shown);
}

int TListBox::AddString(const QString& text) {
  const QSignalBlocker quiet(this);
  int index = count();
  if (sorted_) {
    index = 0;
    // The <= steps over equal entries: with "alpha" and "Beta" in the list, adding "beta" passes
    // both and gives index 2.
    while (index < count() && QString::compare(item(index)->text(), text, Qt::CaseInsensitive) <= 0)
      ++index;
  }
  insertItem(index, text);
  return index;
}

void TListBox::ClearList() {
  const QSignalBlocker quiet(this);
  clear();
}

int TListBox::GetSelIndex() const {
  // Asks for the selection, not the current row: Qt can have a current row that is framed but not
  // selected, and that counts as -1 here.
  const QList<QListWidgetItem*> selected = selectedItems();
  return selected.isEmpty() ? -1 : row(selected.first());
}

QString TListBox::GetString(int index) const {
  const QListWidgetItem* entry = item(index);
  return entry == nullptr ? QString() : entry->text();
}

void TListBox::Choose(int index) { setCurrentRow(index, QItemSelectionModel::ClearAndSelect); }

QItemSelectionModel::SelectionFlags TListBox::selectionCommand(const QModelIndex& index,
                                                               const QEvent* event) const {
  // Qt answers Ctrl+click on the chosen entry with a deselecting command; it is replaced, so the
  // entry stays chosen. Other commands pass through unchanged.
  const auto flags = QListWidget::selectionCommand(index, event);
  if (index.isValid() && (flags & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle))) {
    return QItemSelectionModel::ClearAndSelect;
  }
  return flags;
}

TStaticText::TStaticText(const TControlParams& params) : QLabel(params.Parent) {
  setTextFormat(Qt::PlainText);
  setAlignment(((params.Style & kCentred) != 0 ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
  // TDialog::Create has already put params.Text through DisplayText. "A&&B" arrives as "A&B", and
  // a second pass would drop the "&".
  setText(params.Text);
}

void TStaticText::SetText(const QString& text) { setText(DisplayText(text.toStdString())); }

TScrollBar::TScrollBar(const TControlParams& params)
    : QScrollBar(Qt::Horizontal, params.Parent), id_(params.Id), scroll_(params.HorizontalScroll) {
  // An empty range until the dialog calls SetRange. Qt keeps the value inside the range, so
  // SetPosition(5) before that leaves the bar at 0.
  setRange(0, 0);
  setSingleStep(1);
  setPageStep(1);
  connect(this, &QAbstractSlider::actionTriggered, this, [this](int action) { Action(action); });
  // A press and release without a move then reports the present value, not the thumb of an earlier
  // drag.
  connect(this, &QAbstractSlider::sliderPressed, this, [this] { last_thumb_ = value(); });
  connect(this, &QAbstractSlider::sliderReleased, this, [this] { Released(); });
}

void TScrollBar::SetRange(int min, int max, bool redraw) {
  setRange(min, max);
  if (redraw) repaint();
}

void TScrollBar::SetPosition(int position, bool redraw) {
  setValue(position);
  if (redraw) repaint();
}

void TScrollBar::keyPressEvent(QKeyEvent* event) {
  SliderAction action = SliderNoAction;
  switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
      action = SliderSingleStepSub;
      break;
    case Qt::Key_Right:
    case Qt::Key_Down:
      action = SliderSingleStepAdd;
      break;
    case Qt::Key_PageUp:
      action = SliderPageStepSub;
      break;
    case Qt::Key_PageDown:
      action = SliderPageStepAdd;
      break;
    case Qt::Key_Home:
      action = SliderToMinimum;
      break;
    case Qt::Key_End:
      action = SliderToMaximum;
      break;
    default:
      QScrollBar::keyPressEvent(event);
      return;
  }
  triggerAction(action);
  event->accept();
}

void TScrollBar::paintEvent(QPaintEvent* event) {
  QScrollBar::paintEvent(event);
  if (!hasFocus()) return;
  QPainter painter(this);
  QPen pen(palette().color(QPalette::Active, QPalette::Highlight));
  pen.setWidth(2);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  // The pen is 2 wide and centred on the line, so the line runs 1 inside the edge: in a bar 100
  // wide it covers x from 0 to 2 and from 98 to 100.
  painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
}

void TScrollBar::focusInEvent(QFocusEvent* event) {
  QScrollBar::focusInEvent(event);
  update();
}

void TScrollBar::focusOutEvent(QFocusEvent* event) {
  QScrollBar::focusOutEvent(event);
  update();
}

void TScrollBar::GetRange(int& min, int& max) const {
  min = minimum();
  max = maximum();
}

// Qt has already moved the slider's position for the action when it tells of it; the position
// goes back to the value, so that only the dialog moves the bar.
void TScrollBar::Action(int action) {
  const bool dragging = isSliderDown();
  // Read before the next line puts the slider back, or the dragged place would be lost.
  const int thumb = sliderPosition();
  setSliderPosition(value());
  const int code = ScrollCodeOf(action, dragging);
  if (code == kThumbTrack || code == kThumbPosition) {
    last_thumb_ = thumb;
    Send(code, thumb);
  } else {
    Send(code, 0);
  }
}

void TScrollBar::Released() {
  // The slider has gone back to the value, so the place comes from last_thumb_. Dragging from 0
  // through 3 to 7, with a dialog that leaves the bar alone, sends (5, 3), (5, 7), then (4, 7) and
  // (8, 0).
  Send(kThumbPosition, last_thumb_);
  Send(kEndScroll, 0);
}

void TScrollBar::Send(int code, int thumb) {
  if (scroll_) scroll_(code, thumb, id_);
}

int ScrollCodeOf(int slider_action, bool dragging) {
  switch (slider_action) {
    case QAbstractSlider::SliderSingleStepSub:
      return kLineLeft;
    case QAbstractSlider::SliderSingleStepAdd:
      return kLineRight;
    case QAbstractSlider::SliderPageStepSub:
      return kPageLeft;
    case QAbstractSlider::SliderPageStepAdd:
      return kPageRight;
    case QAbstractSlider::SliderMove:
      return dragging ? kThumbTrack : kThumbPosition;
    case QAbstractSlider::SliderToMinimum:
      return kToLeftEnd;
    case QAbstractSlider::SliderToMaximum:
      return kToRightEnd;
    default:
      return kEndScroll;
  }
}

namespace {

QWidget* MakeStatic(const TControlParams& params) { return new TStaticText(params); }

QWidget* MakeButton(const TControlParams& params) {
  if ((params.Style & kGroupBox) != 0) return new QGroupBox(params.Text, params.Parent);
  auto* button = new QPushButton(params.Text, params.Parent);
  // Qt makes a dialog's push buttons auto-default ones, which become the default button as the
  // focus moves. Return is handled in TDialog::keyPressEvent instead.
  button->setAutoDefault(false);
  const int id = params.Id;
  auto notify = params.Notify;
  QObject::connect(button, &QPushButton::clicked, button, [notify, id] {
    if (notify) notify(id, 0);
  });
  return button;
}

QWidget* MakeListBox(const TControlParams& params) { return new TListBox(params); }
QWidget* MakeScrollBar(const TControlParams& params) { return new TScrollBar(params); }

}  // namespace

// Each factory passes params.Parent to the control's constructor, so Qt deletes the control with
// its dialog.
std::vector<std::pair<std::string_view, TControlFactory>> BuiltInWindowClasses() {
  return {{kStaticClass, &MakeStatic},
          {kButtonClass, &MakeButton},
          {kListBoxClass, &MakeListBox},
          {kScrollBarClass, &MakeScrollBar}};
}

}  // namespace vellicor::framework
