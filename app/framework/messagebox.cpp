#include "app/framework/messagebox.h"

#include <QApplication>
#include <QMessageBox>
#include <memory>

#include "app/framework/modal.h"
#include "app/framework/modalrun.h"

namespace vellicor::framework {

namespace {

int beeps = 0;

// The style holds a separate field for each group: 0x121 gives Yes and No buttons (0x1), the
// question icon (0x20) and task modality (0x100).
QMessageBox::Icon IconOf(unsigned style) {
  switch (style & kIconMask) {
    case kIconStop:
      return QMessageBox::Critical;
    case kIconQuestion:
      return QMessageBox::Question;
    case kIconWarning:
      return QMessageBox::Warning;
    case kIconInformation:
      return QMessageBox::Information;
    default:
      return QMessageBox::NoIcon;
  }
}

// Only a null caption gets the default; an empty one that is not null stays empty.
QString CaptionOf(const QString& caption) {
  return caption.isNull() ? QString::fromLatin1(kDefaultMessageBoxCaption) : caption;
}

}  // namespace

QMessageBox* MakeMessageBox(QWidget* owner, const QString& text, const QString& caption,
                            unsigned style) {
  auto* box =
      new QMessageBox(IconOf(style), CaptionOf(caption), text, QMessageBox::NoButton, owner);
  const bool second = (style & kDefaultMask) == kDefaultButton2;
  switch (style & kButtonMask) {
    case kYesNoButtons:
      box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      box->setDefaultButton(second ? QMessageBox::No : QMessageBox::Yes);
      box->setEscapeButton(QMessageBox::No);
      break;
    case kOkCancelButtons:
      box->setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
      box->setDefaultButton(second ? QMessageBox::Cancel : QMessageBox::Ok);
      box->setEscapeButton(QMessageBox::Cancel);
      break;
    default:
      box->setStandardButtons(QMessageBox::Ok);
      box->setEscapeButton(QMessageBox::Ok);
      break;
  }
  box->setWindowModality((style & kTaskModal) != 0 || owner == nullptr ? Qt::ApplicationModal
                                                                       : Qt::WindowModal);
  return box;
}

int MessageBox(QWidget* owner, const QString& text, const QString& caption, unsigned style) {
  // The captions are gathered before the box exists, so it is not listed among the windows on
  // screen.
  QStringList windows;
  for (const QWidget* w : QApplication::topLevelWidgets()) {
    if (w->isVisible()) windows << w->windowTitle();
  }
  if (const auto answer = TModalScript::Instance().NextMessageBoxAnswer(
          {text, CaptionOf(caption), style, owner != nullptr, windows})) {
    return *answer;
  }
  std::unique_ptr<QMessageBox> box(MakeMessageBox(owner, text, caption, style));
  // Declared after the box, so that the run is taken off the list before the box is deleted.
  TModalRun run(box.get());
  box->exec();
  switch (box->standardButton(box->clickedButton())) {
    case QMessageBox::Yes:
      return kAnswerYes;
    case QMessageBox::No:
      return kAnswerNo;
    case QMessageBox::Cancel:
      return kAnswerCancel;
    case QMessageBox::Ok:
      return kAnswerOk;
    default:  // ended without a button: by the application ending every modal run
      // The answer matches what Escape would give: No for a Yes/No box, Cancel for OK/Cancel,
      // otherwise OK.
      return (style & kButtonMask) == kYesNoButtons      ? kAnswerNo
             : (style & kButtonMask) == kOkCancelButtons ? kAnswerCancel
                                                         : kAnswerOk;
  }
}

void MessageBeep(unsigned type) {
  (void)type;  // one beep for every type
  ++beeps;
  QApplication::beep();
}

int BeepCount() { return beeps; }

}  // namespace vellicor::framework
