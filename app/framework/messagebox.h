// Message boxes and the beep.
//
// Every message box goes through MessageBox, so that a test can answer it in advance (see
// TModalScript in modal.h) and read what was shown.
#pragma once

#include <QString>

class QMessageBox;
class QWidget;

namespace vellicor::framework {

// The buttons, the icon and the modality of a message box; one of each group.
enum TMessageBoxStyle : unsigned {
  kOkButton = 0x0,  // one OK button
  kYesNoButtons = 0x1,
  kOkCancelButtons = 0x2,
  kButtonMask = 0xF,

  kNoIcon = 0x00,
  kIconStop = 0x10,
  kIconQuestion = 0x20,
  kIconWarning = 0x30,
  kIconInformation = 0x40,
  kIconMask = 0xF0,

  kTaskModal = 0x100,  // modal for every window of the program, also without an owner

  // Which button Enter presses: the first (OK, Yes), or the second (Cancel, No) for a question
  // whose first answer destroys something.
  kDefaultButton1 = 0x000,
  kDefaultButton2 = 0x200,
  kDefaultMask = 0x200,
};

// The button that ended a message box.
enum TMessageBoxAnswer : int {
  kAnswerOk = 1,
  kAnswerCancel = 2,
  kAnswerYes = 6,
  kAnswerNo = 7,
};

// The caption of a message box that has none of its own.
inline constexpr const char* kDefaultMessageBoxCaption = "Error";

// Shows a modal message box and returns the button pressed. A null caption gets the default
// caption. Escape and the title bar's close button answer Cancel, or No, or OK, whichever the
// box has.
int MessageBox(QWidget* owner, const QString& text, const QString& caption, unsigned style);

// The message box that MessageBox shows, made but not run.
QMessageBox* MakeMessageBox(QWidget* owner, const QString& text, const QString& caption,
                            unsigned style);

// Sounds a beep; type 0 is the default beep.
void MessageBeep(unsigned type);
// How many beeps have sounded since the program started.
int BeepCount();

}  // namespace vellicor::framework
