// The Generate Character dialog: a race, one of the class combinations the race may take and a
// level position; OK generates one character into the open document.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "app/core.h"
#include "app/framework/dialog.h"

namespace vellicor::app {

class TCharGenDialog final : public framework::TDialog {
 public:
  // Called with the text of each character generated.
  using TGenerated = std::function<void(const core::TStyledBlock& block)>;

  // Each character is rolled as the options ask (the Options menu's choices).
  TCharGenDialog(QWidget* parent, const framework::TResourceModule& resources,
                 const core::TTableSet& tables, core::TDocumentSession& document,
                 TGenerated generated, core::TRollOptions options = {});

  // The alignments the character is rolled with (Options > Alignment); all, unless set.
  void SetAlignments(const core::TAlignments& alignments) { options_.Alignments = alignments; }

  // The chosen race (1..18, an index into the race names) or 0.
  [[nodiscard]] std::uint8_t Race() const { return race_; }
  // The chosen classes and their levels; all 0 while no combination is chosen.
  [[nodiscard]] const core::TClassLevels& ClassLevels() const { return class_levels_; }

 protected:
  void SetupWindow() override;
  void Notification(int id, int code) override;
  void HorizontalScroll(int code, int thumb, int id) override;
  void Ok() override;

 private:
  void RaceChosen();
  void ClassChosen();
  // The level bar back to its range 1..max at position 1.
  void ResetLevelBar(int max);
  // The level position in the tooltips of the bar and the level label.
  void ShowPosition();
  [[nodiscard]] bool ClassChosenYet() const { return class_levels_[0].ClassNo != 0; }

  const core::TTableSet& tables_;
  core::TDocumentSession& document_;
  TGenerated generated_;
  core::TRollOptions options_;
  std::uint8_t race_ = 0;
  int line_ = 0;  // the line of MULTICLS.TBL table 503 of the chosen combination
  core::TClassLevels class_levels_;
};

// The message for classes that allow none of the alignments of Options > Alignment.
QString AlignmentRefusedText(const core::TTableSet& tables, int line,
                             const core::TAlignments& wanted);

// The tooltip of the level bar: the position, as vellicor-cli's --level takes it.
QString PositionText(int position, bool class_chosen);

// The text of the message for table data that stop a character.
QString GenerateErrorText(const core::TableDataError& error);
// The text of the message for a document whose file was deleted while it was open.
QString DocumentGoneText(const core::DocumentGoneError& gone);

}  // namespace vellicor::app
