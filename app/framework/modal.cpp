#include "app/framework/modal.h"

#include <cstdio>
#include <cstdlib>

namespace vellicor::framework {

namespace {

[[noreturn]] void Unanswered(const QString& what) {
  std::fprintf(stderr,
               "unattended run: %s was not answered in advance; stopping instead of waiting\n",
               what.toLocal8Bit().constData());
  std::fflush(stderr);
  std::abort();
}

}  // namespace

TModalScript& TModalScript::Instance() {
  static TModalScript script;
  return script;
}

void TModalScript::Reset() {
  message_answers_.clear();
  file_answers_.clear();
  shown_.clear();
  file_dialogs_.clear();
  print_answers_.clear();
  print_dialogs_.clear();
}

std::optional<TModalScript::TPrintAnswer> TModalScript::NextPrintDialogAnswer(
    const QString& caption) {
  print_dialogs_ << caption;
  if (!print_answers_.empty()) {
    TPrintAnswer answer = print_answers_.front();
    print_answers_.pop_front();
    return answer;
  }
  if (unattended_) Unanswered("the print dialog \"" + caption + "\"");
  return std::nullopt;
}

std::optional<int> TModalScript::NextMessageBoxAnswer(const TShownMessageBox& box) {
  shown_.push_back(box);
  if (!message_answers_.empty()) {
    // Answers are used in the order given: after 6 and then 7 are primed, the first box gets 6.
    // The number is not checked against the buttons of the box.
    const int answer = message_answers_.front();
    message_answers_.pop_front();
    return answer;
  }
  if (unattended_) Unanswered("the message box \"" + box.Caption + "\": \"" + box.Text + "\"");
  return std::nullopt;
}

QStringList TModalScript::TakeFileDialogs() {
  QStringList captions;
  // This empties the same log as TakeShownFileDialogs, so a call to either leaves nothing for the
  // other.
  for (const auto& dialog : TakeShownFileDialogs()) captions << dialog.Caption;
  return captions;
}

std::optional<TModalScript::TFileAnswer> TModalScript::NextFileDialogAnswer(
    const TShownFileDialog& dialog) {
  file_dialogs_.push_back(dialog);
  if (!file_answers_.empty()) {
    TFileAnswer answer = file_answers_.front();
    file_answers_.pop_front();
    return answer;
  }
  if (unattended_) Unanswered("the file dialog \"" + dialog.Caption + "\"");
  return std::nullopt;
}

}  // namespace vellicor::framework
