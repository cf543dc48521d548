// The seam of every modal interaction with a person: message boxes and the file dialog can be
// answered in advance, and each one shown is logged, so that tests drive the program without
// anyone at the screen. Dialogs made from templates are driven by control number instead
// (TDialog::Press, Choose, Scroll).
#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

namespace vellicor::framework {

// A message box as it was asked for.
struct TShownMessageBox {
  QString Text;
  QString Caption;  // as shown: the default caption when none was given
  unsigned Style = 0;
  bool Owned = false;   // it had an owner window
  QStringList Windows;  // the captions of the program's other windows on screen at the time
};

// A file dialog as it was asked for.
struct TShownFileDialog {
  QString Caption;
  QString Folder;     // where it opened
  QString Name;       // the name it offered
  QStringList Types;  // the names of the file types in its list; empty: any file
};

class TModalScript {
 public:
  static TModalScript& Instance();

  // The next message box is not shown; it answers with this button (a TMessageBoxAnswer).
  void AnswerMessageBox(int answer) { message_answers_.push_back(answer); }
  // The next file dialog is not shown; it ends with OK and this name as the user typed it, with
  // the file type of that index chosen in its list, or with Cancel for nullopt.
  void AnswerFileDialog(const std::optional<QString>& typed, int type = 0) {
    file_answers_.push_back({typed.has_value(), typed.value_or(QString()), type});
  }

  // The next print dialog or print preview is not shown: with a file name it ends with Print,
  // the printer set to write a PDF file of that name (the preview's pages go there too), and
  // with nullopt it ends with Cancel.
  void AnswerPrintDialog(const std::optional<QString>& pdf) {
    print_answers_.push_back({pdf.has_value(), pdf.value_or(QString())});
  }

  // Unattended: a modal interaction that was not answered in advance stops the process with a
  // message that names it, instead of waiting for a person.
  void SetUnattended(bool on) { unattended_ = on; }
  [[nodiscard]] bool Unattended() const { return unattended_; }

  // The message boxes asked for since the last Take, in order, answered or shown.
  std::vector<TShownMessageBox> TakeMessageBoxes() { return std::exchange(shown_, {}); }
  // The captions of the file dialogs asked for since the last Take, in order.
  QStringList TakeFileDialogs();
  // The same file dialogs with the folder, the name and the types they offered.
  std::vector<TShownFileDialog> TakeShownFileDialogs() { return std::exchange(file_dialogs_, {}); }
  // The captions of the print dialogs and previews asked for since the last Take, in order.
  QStringList TakePrintDialogs() { return std::exchange(print_dialogs_, {}); }

  // Forgets every answer not used and the logs.
  void Reset();
  [[nodiscard]] bool AllAnswersUsed() const {
    return message_answers_.empty() && file_answers_.empty() && print_answers_.empty();
  }

  // A file dialog's answer: OK with the name typed and the file type chosen, or Cancel.
  struct TFileAnswer {
    bool Ok = false;
    QString Typed;
    int Type = 0;
  };

  // For the layer: the answer primed for the next message box or file dialog, if any, after
  // logging it. In unattended mode a missing answer aborts.
  std::optional<int> NextMessageBoxAnswer(const TShownMessageBox& box);
  std::optional<TFileAnswer> NextFileDialogAnswer(const TShownFileDialog& dialog);
  // A print dialog's answer: Print into the PDF file, or Cancel.
  struct TPrintAnswer {
    bool Print = false;
    QString Pdf;
  };
  std::optional<TPrintAnswer> NextPrintDialogAnswer(const QString& caption);

 private:
  std::deque<int> message_answers_;
  std::deque<TFileAnswer> file_answers_;
  std::vector<TShownMessageBox> shown_;
  std::vector<TShownFileDialog> file_dialogs_;
  std::deque<TPrintAnswer> print_answers_;
  QStringList print_dialogs_;
  bool unattended_ = false;
};

}  // namespace vellicor::framework
