// Options > Alignment: the alignments that both dialogs roll their characters with, chosen in a
// small dialog of its own and remembered between runs with the program's other settings.
#pragma once

#include <QString>
#include <vector>

#include "app/core.h"
#include "app/framework/dialog.h"

namespace vellicor::app {

// An entry of the dialog's list.
struct TAlignmentChoice {
  QString Name;
  core::TAlignments Alignments;
};

// "Any" first, then each alignment, then the words several share, as generate --alignment
// takes them.
std::vector<TAlignmentChoice> AlignmentChoices();

// The remembered choice: any when none was remembered, or when what was is no entry.
core::TAlignments RememberedAlignments();
void RememberAlignments(const core::TAlignments& alignments);

// The name of a choice, as the list shows it ("Any" for all).
QString AlignmentChoiceName(const core::TAlignments& alignments);

class TAlignmentDialog final : public framework::TDialog {
 public:
  TAlignmentDialog(QWidget* parent, const framework::TResourceModule& resources,
                   const core::TAlignments& current);
  // The entry chosen when OK ended the dialog; the current one before.
  [[nodiscard]] const core::TAlignments& Chosen() const { return chosen_; }

 protected:
  void SetupWindow() override;
  void Ok() override;

 private:
  core::TAlignments chosen_;
};

}  // namespace vellicor::app
