// Modal dialogs made from dialog templates, their handlers, and their controls by number.
#pragma once

#include <QAbstractSlider>
#include <QDialog>
#include <map>
#include <string>
#include <string_view>

#include "app/framework/controls.h"
#include "app/framework/dialogunits.h"
#include "app/framework/resources.h"

namespace vellicor::framework {

// The results of the two commands that end a dialog as a rule.
enum TDialogResult : int {
  kIdOk = 1,
  kIdCancel = 2,
};

class TDialog : public QDialog {
 public:
  // A dialog object of the template of that name (case ignored), with a parent window. The
  // dialog's window is made by Create or Execute.
  TDialog(QWidget* parent, const TResourceModule& module, std::string_view template_name);

  // Makes the window and its controls from the template and runs the set-up step. When the
  // template does not exist or names a window class that is not registered, the application's
  // error report is called with kErrorInvalidWindow and the result is false.
  bool Create();
  // Runs the dialog modally and returns the number of the command that ended it: 1 for OK, 2
  // for Cancel (also the Escape key and the title bar's close button). A dialog that cannot be
  // made gives 2.
  int Execute();
  // Ends the modal run with this result.
  void EndDialog(int result);

  // The control with this number, or nullptr.
  [[nodiscard]] QWidget* Control(int id) const;
  // Controls by number as their class; a control of another class or none is a fault of the
  // program and stops it.
  TListBox& ListBox(int id) const;
  TStaticText& StaticText(int id) const;
  TScrollBar& ScrollBar(int id) const;

  // What a person does, by control number: press a button, choose a list entry, act on a
  // scroll bar, drag its thumb through positions and let it go.
  void Press(int id);
  void Choose(int id, int index);
  void Scroll(int id, QAbstractSlider::SliderAction action);
  void DragThumb(int id, std::initializer_list<int> positions);

  [[nodiscard]] const std::string& TemplateName() const { return template_name_; }
  [[nodiscard]] const TBaseUnits& BaseUnits() const { return base_; }

  // The innermost of our dialogs that is running modally, or nullptr.
  static TDialog* Running();

 protected:
  // Set-up: the controls exist and the dialog is not yet shown.
  virtual void SetupWindow() {}
  // A control's notification (a list box's selection change is code 1).
  virtual void Notification(int id, int code) {
    (void)id;
    (void)code;
  }
  // A horizontal scroll message: scroll code, thumb position (codes 4 and 5), the scroll bar.
  virtual void HorizontalScroll(int code, int thumb, int id) {
    (void)code;
    (void)thumb;
    (void)id;
  }
  // A command: 1 runs Ok, 2 runs Cancel, others nothing.
  virtual void Command(int id);
  virtual void Ok() { EndDialog(kIdOk); }
  virtual void Cancel() { EndDialog(kIdCancel); }

  void accept() override;
  void reject() override;
  void keyPressEvent(QKeyEvent* event) override;
  // A dialog asks for no minimize box, but a window manager may draw one anyway (openbox does
  // on every dialog, whatever the hints say) and minimize the owner with it: both come back at
  // once.
  void changeEvent(QEvent* event) override;

 private:
  template <typename T>
  T& ControlAs(int id, const char* kind) const;

  const TResourceModule& module_;
  std::string template_name_;
  bool created_ = false;
  TBaseUnits base_;
  std::map<int, QWidget*> controls_;
};

}  // namespace vellicor::framework
