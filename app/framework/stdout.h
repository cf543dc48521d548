// The text window of standard output: it shows itself when the first line is written, beside
// the main window where it is seen, and every line also goes to the process's standard output.
#pragma once

#include <QPointer>
#include <QString>

class QPlainTextEdit;
class QWidget;

namespace vellicor::framework {

class TStandardOutput {
 public:
  TStandardOutput() = default;
  ~TStandardOutput();
  TStandardOutput(const TStandardOutput&) = delete;
  TStandardOutput& operator=(const TStandardOutput&) = delete;

  // Writes one line: to the process's standard output, and to the window, which is made and
  // shown at the first line (below the main window, or beside it, or over its lower corner,
  // wherever the screen has room first) and raised at each line.
  void WriteLine(const QString& line);
  // The window, or nullptr before the first line.
  [[nodiscard]] QWidget* Window() const;
  // The text the window holds.
  [[nodiscard]] QString Text() const;

 private:
  QPointer<QPlainTextEdit> window_;
};

}  // namespace vellicor::framework
