// The Party dialog (Item > Party...): rows of class combinations, each with how many of it, a
// race (one, or random for each character) and a level position; OK rolls the whole party into
// the open document, in the order of the rows, as vellicor-cli generate --mix does.
#pragma once

#include <vector>

#include "app/chargendialog.h"
#include "app/core.h"
#include "app/framework/dialog.h"

namespace vellicor::app {

class TPartyDialog final : public framework::TDialog {
 public:
  using TGenerated = TCharGenDialog::TGenerated;

  // Each character is rolled as the options ask (the Options menu's choices).
  TPartyDialog(QWidget* parent, const framework::TResourceModule& resources,
               const core::TTableSet& tables, core::TDocumentSession& document,
               core::TRollOptions options, TGenerated generated);

  // The party so far, a row an entry.
  [[nodiscard]] const std::vector<core::TMixEntry>& Mix() const { return mix_; }
  // The race chosen, or 0 for random.
  [[nodiscard]] int Race() const { return race_; }

 protected:
  void SetupWindow() override;
  void Notification(int id, int code) override;
  void Command(int id) override;
  void HorizontalScroll(int code, int thumb, int id) override;
  void Ok() override;

 private:
  // Add: one more of the chosen combination, in its row or a new one at the end.
  void AddChosen();
  // Remove: one fewer of the chosen row; a row of none goes.
  void RemoveChosen();
  void ShowRows(int chosen);

  const core::TTableSet& tables_;
  core::TDocumentSession& document_;
  core::TRollOptions options_;
  TGenerated generated_;
  std::vector<int> lines_;  // the line of table 503 of each entry of the class list
  std::vector<core::TMixEntry> mix_;
  int race_ = 0;
};

// A row of the party list: "Fighter: 2".
QString PartyRowText(const core::TTableSet& tables, const core::TMixEntry& entry);

// The message for a party that cannot be rolled (core::MixProblem says why).
QString PartyProblemText(const std::string& problem);

}  // namespace vellicor::app
