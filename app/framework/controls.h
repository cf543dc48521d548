// The built-in controls of dialog templates, reached through their dialog by control number.
#pragma once

#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <string_view>
#include <utility>
#include <vector>

#include "app/framework/controllibrary.h"

namespace vellicor::framework {

// Notification codes of a list box.
enum TListBoxNotification : int {
  kSelectionChanged = 1,
  kDoubleClicked = 2,
};

// Scroll codes of a scroll bar's messages.
enum TScrollCode : int {
  kLineLeft = 0,
  kLineRight = 1,
  kPageLeft = 2,
  kPageRight = 3,
  kThumbPosition = 4,  // the thumb was released, or moved in one go (the mouse wheel)
  kThumbTrack = 5,     // the thumb is being dragged
  kToLeftEnd = 6,
  kToRightEnd = 7,
  kEndScroll = 8,
};

// A list box with single selection. Only the user's changes of the selection are notified;
// the program's own changes (adding, removing) are not.
class TListBox : public QListWidget {
 public:
  explicit TListBox(const TControlParams& params);

  // Adds an entry: in sorted order (case ignored; after equal entries) when the list is sorted,
  // else at the end. Returns the entry's index.
  int AddString(const QString& text);
  // Removes every entry.
  void ClearList();
  // The index of the selected entry, or -1 when none is selected.
  [[nodiscard]] int GetSelIndex() const;
  // The text of an entry; empty for an index that has no entry.
  [[nodiscard]] QString GetString(int index) const;
  [[nodiscard]] int GetCount() const { return count(); }
  [[nodiscard]] bool Sorted() const { return sorted_; }

  // Selects an entry as the user does with a click, with the notification.
  void Choose(int index);

 protected:
  // With nothing chosen yet, Down, Up, Home and Page Up choose the first entry (Qt would move
  // past the framed one, or not move at all).
  void keyPressEvent(QKeyEvent* event) override;
  // The chosen entry of the list with the focus is in the highlight colour; in a list without
  // it, in a plain grey, so that one sees at a glance which list the keys go to.
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

  // A single-selection list box keeps the entry chosen: a click (also with Ctrl) on an entry
  // selects it, and never leaves the list without a selection.
  [[nodiscard]] QItemSelectionModel::SelectionFlags selectionCommand(
      const QModelIndex& index, const QEvent* event) const override;

 private:
  void ShowFocus(bool focused);

  bool sorted_;
};

// A static text, left-aligned or centred.
class TStaticText : public QLabel {
 public:
  explicit TStaticText(const TControlParams& params);
  // Sets the text; "&&" shows as "&" and a single "&" is dropped, as in templates.
  void SetText(const QString& text);
};

// A horizontal scroll bar. It does not move by itself: every action of the user reaches the
// dialog as a scroll code, with the thumb position where one belongs, and the dialog sets the
// position it wants.
class TScrollBar : public QScrollBar {
 public:
  explicit TScrollBar(const TControlParams& params);

  // With redraw the bar is drawn at once; without, at the next paint.
  void SetRange(int min, int max, bool redraw);
  void SetPosition(int position, bool redraw);
  [[nodiscard]] int GetPosition() const { return value(); }
  void GetRange(int& min, int& max) const;

 protected:
  // The keys of a focused scroll bar: Left and Up one step left, Right and Down one step right,
  // Page Up and Page Down a page, Home and End to the ends (Qt turns the arrows round for a
  // horizontal scroll bar).
  void keyPressEvent(QKeyEvent* event) override;
  // A focused bar has a frame in the highlight colour around it: the style draws none.
  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void Action(int action);
  void Released();
  void Send(int code, int thumb);

  int id_;
  std::function<void(int code, int thumb, int id)> scroll_;
  int last_thumb_ = 0;
};

// The scroll code of a Qt slider action; dragging tells a dragged thumb from one moved in one go.
int ScrollCodeOf(int slider_action, bool dragging);

// The built-in window classes: Static (a text), Button (a push button, or a frame with
// kGroupBox), ListBox and ScrollBar.
std::vector<std::pair<std::string_view, TControlFactory>> BuiltInWindowClasses();

}  // namespace vellicor::framework
