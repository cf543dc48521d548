/*
 * Copies each line to std::cout and to a text window made on demand.
 */
#include "app/framework/stdout.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <iostream>

namespace vellicor::framework {

// The window has no parent to delete it, so it is deleted here; a null pointer does no harm.
TStandardOutput::~TStandardOutput() { delete window_.data(); }

void TStandardOutput::WriteLine(const QString& line) {
  std::cout << line.toStdString() << std::endl;
  // Also true when the window was destroyed elsewhere: a new one then starts with this line.
  if (window_ == nullptr) {
    window_ = new QPlainTextEdit();
    window_->setReadOnly(true);
    window_->setWindowTitle(QCoreApplication::applicationName() +
                            QStringLiteral(": standard output"));
    window_->setLineWrapMode(QPlainTextEdit::NoWrap);
    window_->resize(420, 160);
  }
  window_->appendPlainText(line);
  // A window the user closed is only hidden, so the next line brings it back with its earlier
  // text.
  if (!window_->isVisible()) window_->show();
}

QWidget* TStandardOutput::Window() const { return window_.data(); }

QString TStandardOutput::Text() const {
  return window_ == nullptr ? QString() : window_->toPlainText();
}

}  // namespace vellicor::framework
