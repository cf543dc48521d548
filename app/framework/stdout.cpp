/*
 * Copies each line to the process's standard output and into a read-only text window made at the
 * first line. PlaceBeside chooses the window's place once, when it is made; later lines only
 * append, show it again if it was hidden, and raise it.
 */
#include "app/framework/stdout.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <iostream>

#include "app/framework/application.h"
#include "app/framework/window.h"

namespace vellicor::framework {

namespace {

// Below the main window, else to its left or its right, else over its lower right corner.
void PlaceBeside(QWidget& window, const QWidget* main) {
  if (main != nullptr && main->isVisible()) {
    const QRect m = main->frameGeometry();
    const QSize size = window.size().grownBy(FrameMargins(window));
    const QRect available = main->screen()->availableGeometry();
    // QRect's bottom and right are the last pixels inside, hence the + 1: a main frame with top
    // 100 and height 300 has bottom 399, and the window goes to 400.
    const QPoint places[] = {{m.left(), m.bottom() + 1},
                             {m.left() - size.width(), m.bottom() - size.height() + 1},
                             {m.right() + 1, m.bottom() - size.height() + 1}};
    QPoint chosen(m.right() - size.width() + 1, m.bottom() - size.height() + 1);
    for (const QPoint& p : places) {
      if (available.contains(QRect(p, size))) {
        chosen = p;
        break;
      }
    }
    window.move(chosen);
  }
  // Also reached without a visible main window, and needed for the corner place, which was not
  // tested against the screen.
  FitToScreen(window);
}

}  // namespace

TStandardOutput::~TStandardOutput() { delete window_.data(); }

void TStandardOutput::WriteLine(const QString& line) {
  std::cout << line.toStdString() << std::endl;
  // The QPointer turns null if the window is destroyed elsewhere; the next line then makes a new
  // one.
  if (window_ == nullptr) {
    window_ = new QPlainTextEdit();
    window_->setReadOnly(true);
    window_->setWindowTitle(QCoreApplication::applicationName() +
                            QStringLiteral(": standard output"));
    window_->setLineWrapMode(QPlainTextEdit::NoWrap);
    window_->resize(420, 160);
    const TApplication* app = TApplication::Current();
    PlaceBeside(*window_, app != nullptr ? app->MainWindow() : nullptr);
  }
  window_->appendPlainText(line);
  if (!window_->isVisible()) window_->show();
  window_->raise();
}

QWidget* TStandardOutput::Window() const { return window_.data(); }

QString TStandardOutput::Text() const {
  return window_ == nullptr ? QString() : window_->toPlainText();
}

}  // namespace vellicor::framework
