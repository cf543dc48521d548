// The modal runs in progress (our dialogs, message boxes, the file dialog), innermost last, so
// that the application can end all of them when it has to stop.
#pragma once

class QDialog;

namespace vellicor::framework {

// Registers a modal run for as long as it lasts.
class TModalRun {
 public:
  explicit TModalRun(QDialog* dialog);
  ~TModalRun();
  TModalRun(const TModalRun&) = delete;
  TModalRun& operator=(const TModalRun&) = delete;

  // The innermost modal run's dialog, or nullptr.
  static QDialog* Innermost();
  // Ends every modal run, innermost first, as a Cancel (result 2).
  static void EndAll();

 private:
  QDialog* dialog_;
};

}  // namespace vellicor::framework
