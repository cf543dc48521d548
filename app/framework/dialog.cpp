/*
 * Builds a dialog from a template, runs it modally and turns its input into virtual handlers.
 * Create looks up the template, makes the controls through the factories of their window classes
 * and records them in controls_ by number; Execute calls Create and then blocks in exec. Control
 * callbacks enter through Dispatch and end in Command, Notification or HorizontalScroll. Qt's
 * accept and reject are led into Command too, so that closing goes through Ok or Cancel to
 * EndDialog unless a derived class decides otherwise.
 */
#include "app/framework/dialog.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <cstdio>

#include "app/framework/application.h"
#include "app/framework/library.h"
#include "app/framework/modalrun.h"
#include "app/framework/window.h"

namespace vellicor::framework {

namespace {

QString Text(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The client area of a parent, where template positions count from.
QWidget* ClientArea(QWidget* parent) {
  if (auto* main = qobject_cast<QMainWindow*>(parent);
      main != nullptr && main->centralWidget() != nullptr) {
    return main->centralWidget();
  }
  return parent;
}

Qt::WindowFlags FlagsOf(unsigned style) {
  // A modal frame: no sizing, no minimize or maximize box. Qt gives the window manager these
  // as _MOTIF_WM_HINTS with neither box nor function (tests/app/wm_test.sh reads them).
  Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint;
  if ((style & kCaptionBar) != 0) flags |= Qt::WindowTitleHint;
  if ((style & kSystemMenu) != 0) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  return flags;
}

}  // namespace

// The module is kept by reference and must outlive the dialog; the template name is copied.
TDialog::TDialog(QWidget* parent, const TResourceModule& module, std::string_view template_name)
    : QDialog(parent), module_(module), template_name_(template_name) {}

bool TDialog::Create() {
  if (created_) return true;
  auto fail = [this](const QString& why) {
    // Clears away a half-made dialog before the error report. created_ stays false, so a later
    // Create starts over with an empty map.
    for (auto& [id, control] : controls_) delete control;
    controls_.clear();
    std::fprintf(stderr, "%s\n", qPrintable(why));
    if (TApplication* app = TApplication::Current()) app->Error(kErrorInvalidWindow);
    return false;
  };
  const TDialogTemplate* dialog = FindDialogTemplate(module_, template_name_);
  if (dialog == nullptr) {
    return fail(QStringLiteral("The dialog %1 cannot be made: there is no such dialog template.")
                    .arg(Text(template_name_)));
  }
  base_ = DialogBaseUnits(font(), module_);
  setWindowTitle(Text(dialog->Caption));
  setWindowFlags(FlagsOf(dialog->Style));

  for (const auto& c : dialog->Controls) {
    const TControlFactory factory = FindWindowClass(c.ClassName);
    if (factory == nullptr) {
      return fail(
          QStringLiteral("The dialog %1 cannot be made: its control %2 is of the window class %3, "
                         "which is not registered.")
              .arg(Text(dialog->Name))
              .arg(c.Id)
              .arg(Text(c.ClassName)));
    }
    TControlParams params;
    params.Parent = this;
    params.Id = c.Id;
    params.Text = DisplayText(c.Text);
    params.Style = c.Style;
    params.Notify = [this](int id, int code) {
      Dispatch([&] {
        if (code == 0) {
          Command(id);
        } else {
          Notification(id, code);
        }
      });
    };
    params.HorizontalScroll = [this](int code, int thumb, int id) {
      Dispatch([&] { HorizontalScroll(code, thumb, id); });
    };
    QWidget* control = factory(params);
    if (control == nullptr) {
      return fail(
          QStringLiteral("The dialog %1 cannot be made: the window class %2 made no control %3.")
              .arg(Text(dialog->Name), Text(c.ClassName))
              .arg(c.Id));
    }
    // The factory may belong to a control library: whatever parent it chose, the dialog becomes
    // the owner, and the geometry set next counts from the dialog.
    control->setParent(this);
    control->setGeometry(UnitsToPixels(c.Rect, base_));
    // The template decides on tab stops, not the widget's own policy. Without kTabStop, a control
    // that would take Tab gets the focus by click only, and one that takes no Tab stays as it is.
    if ((c.Style & kTabStop) != 0) {
      control->setFocusPolicy(Qt::StrongFocus);
    } else if ((control->focusPolicy() & Qt::TabFocus) != 0) {
      control->setFocusPolicy(Qt::ClickFocus);
    }
    // When numbers repeat, the map keeps the last control, and Control cannot find the earlier
    // ones.
    controls_[c.Id] = control;
  }

  setFixedSize(UnitsToPixelsX(dialog->Rect.Width, base_),
               UnitsToPixelsY(dialog->Rect.Height, base_));
  if (QWidget* client = ClientArea(parentWidget()); client != nullptr) {
    move(client->mapToGlobal(
        QPoint(UnitsToPixelsX(dialog->Rect.X, base_), UnitsToPixelsY(dialog->Rect.Y, base_))));
  }
  FitToScreen(*this);
  // Set before SetupWindow, so that a Create called from there returns at once rather than making
  // the controls again.
  created_ = true;
  Dispatch([this] { SetupWindow(); });
  return true;
}

int TDialog::Execute() {
  if (TApplication* app = TApplication::Current(); app != nullptr && app->Terminating())
    return kIdCancel;
  if (!Create()) return kIdCancel;
  // Has to live through exec: Running finds the dialog through TModalRun, and Terminate ends it by
  // EndAll.
  const TModalRun run(this);
  return exec();
}

// Calls done, not accept or reject: those are overridden to run Command, which would come back
// here without end.
void TDialog::EndDialog(int result) { done(result); }

QWidget* TDialog::Control(int id) const {
  const auto it = controls_.find(id);
  return it == controls_.end() ? nullptr : it->second;
}

template <typename T>
T& TDialog::ControlAs(int id, const char* kind) const {
  // A missing number gives a null pointer and so does a wrong class; qFatal ends the program for
  // both, so callers need no null check.
  auto* control = dynamic_cast<T*>(Control(id));
  if (control == nullptr) {
    qFatal("The dialog %s has no %s with the number %d.", template_name_.c_str(), kind, id);
  }
  return *control;
}

TListBox& TDialog::ListBox(int id) const { return ControlAs<TListBox>(id, "list box"); }
TStaticText& TDialog::StaticText(int id) const { return ControlAs<TStaticText>(id, "static text"); }
TScrollBar& TDialog::ScrollBar(int id) const { return ControlAs<TScrollBar>(id, "scroll bar"); }

void TDialog::Press(int id) { ControlAs<QAbstractButton>(id, "button").click(); }

void TDialog::Choose(int id, int index) { ListBox(id).Choose(index); }

void TDialog::Scroll(int id, QAbstractSlider::SliderAction action) {
  ScrollBar(id).triggerAction(action);
}

void TDialog::DragThumb(int id, std::initializer_list<int> positions) {
  TScrollBar& bar = ScrollBar(id);
  // The slider must be down first, so that the positions count as dragging (kThumbTrack); letting
  // go then sends kThumbPosition and kEndScroll.
  bar.setSliderDown(true);
  for (const int p : positions) bar.setSliderPosition(p);
  bar.setSliderDown(false);
}

TDialog* TDialog::Running() { return dynamic_cast<TDialog*>(TModalRun::Innermost()); }

void TDialog::Command(int id) {
  if (id == kIdOk) Ok();
  if (id == kIdCancel) Cancel();
}

void TDialog::accept() {
  Dispatch([this] { Command(kIdOk); });
}

// Escape and the close button arrive here through Qt. A derived Cancel that does not call
// EndDialog keeps the dialog open.
void TDialog::reject() {
  Dispatch([this] { Command(kIdCancel); });
}

void TDialog::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange || (windowState() & Qt::WindowMinimized) == 0)
    return;
  // After the window manager has done with the change.
  QTimer::singleShot(0, this, [dialog = QPointer<TDialog>(this)] {
    // The dialog may be destroyed or hidden before the timer fires.
    if (dialog == nullptr || !dialog->isVisible()) return;
    if (QWidget* owner = dialog->parentWidget(); owner != nullptr && owner->window()->isMinimized())
      owner->window()->showNormal();
    dialog->setWindowState(dialog->windowState() & ~Qt::WindowMinimized);
    dialog->showNormal();
    dialog->raise();
    dialog->activateWindow();
  });
}

void TDialog::keyPressEvent(QKeyEvent* event) {
  // Enter on the keypad carries KeypadModifier and still counts as plain; Ctrl+Return goes on to
  // QDialog.
  const bool plain = event->modifiers() == Qt::NoModifier ||
                     (event->modifiers() == Qt::KeypadModifier && event->key() == Qt::Key_Enter);
  if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
    if (auto* button = qobject_cast<QAbstractButton*>(focusWidget())) {
      button->click();
    } else {
      Dispatch([this] { Command(kIdOk); });
    }
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace vellicor::framework
