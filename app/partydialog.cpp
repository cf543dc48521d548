/*
 * Lets the user put a party together and rolls it into the open document. SetupWindow fills the
 * lists, Add and Remove change mix_, and ShowRows redraws the party list from it, so that a row's
 * number is also its entry's index in mix_. Ok refuses a mix that cannot be rolled before any
 * character is made, then takes the choices one by one, generates each character and hands its
 * text to the callback.
 */
#include "app/partydialog.h"

#include <algorithm>
#include <utility>

#include "app/framework/messagebox.h"
#include "app/resources/resources.h"
#include "front/frontrules.h"

namespace vellicor::app {

namespace {

constexpr int kPageSize = 5;

// Takes each byte as one Latin-1 character. The length is passed along, so the text needs no
// closing null.
QString FromTable(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

QString PartyRowText(const core::TTableSet& tables, const core::TMixEntry& entry) {
  return QStringLiteral("%1: %2")
      .arg(FromTable(tables.Combinations[static_cast<std::size_t>(entry.Line - 1)].Name.view()))
      .arg(entry.Count);
}

QString PartyProblemText(const std::string& problem) {
  QString text = QString::fromLatin1(problem.data(), static_cast<qsizetype>(problem.size()));
  // The reason follows a colon as a sentence of its own, so it gets a capital; an empty one has no
  // first letter to change.
  if (!text.isEmpty()) text[0] = text[0].toUpper();
  return QStringLiteral(
             "The party cannot be rolled: %1.\n\nNothing was written into the "
             "document. Choose another race or other classes, or another alignment "
             "under Options > Alignment.")
      .arg(text);
}

TPartyDialog::TPartyDialog(QWidget* parent, const framework::TResourceModule& resources,
                           const core::TTableSet& tables, core::TDocumentSession& document,
                           core::TRollOptions options, TGenerated generated)
    : TDialog(parent, resources, kPartyDialog),
      tables_(tables),
      document_(document),
      options_(options),
      generated_(std::move(generated)) {}

void TPartyDialog::SetupWindow() {
  // "random" goes in first, so row 0 means no fixed race and row 3 the third race added. The row
  // number is later used as the race number, which holds only while this list is unsorted.
  framework::TListBox& races = ListBox(kIdPartyRaceList);
  races.AddString(QStringLiteral("random"));
  for (const auto& race : core::Races(tables_)) races.AddString(FromTable(race.Name));
  races.Choose(0);
  // Each combination once, by the first line of its name, as the Generate Character dialog
  // finds a line from its name.
  framework::TListBox& classes = ListBox(kIdPartyClassList);
  std::vector<std::string_view> seen;
  for (const auto& c : tables_.Combinations) {
    if (c.Name.view().empty() || std::ranges::find(seen, c.Name.view()) != seen.end()) continue;
    seen.push_back(c.Name.view());
    classes.AddString(FromTable(c.Name.view()));
    // Grows in step with the class list, so that row i of the list has its table line in
    // lines_[i]. A name skipped above must be left out of both.
    lines_.push_back(c.Line);
  }
  framework::TScrollBar& bar = ScrollBar(kIdPartyLevelBar);
  bar.SetRange(kFirstLevelPosition, kLastLevelPosition, false);
  bar.SetPosition(kFirstLevelPosition, true);
  bar.setToolTip(PositionText(kFirstLevelPosition, true));
}

void TPartyDialog::Notification(int id, int code) {
  if (code != framework::kSelectionChanged || id != kIdPartyRaceList) return;
  // With nothing selected the index is negative, and the race falls back to 0, random.
  race_ = std::max(0, ListBox(kIdPartyRaceList).GetSelIndex());
}

void TPartyDialog::Command(int id) {
  if (id == kIdPartyAdd) {
    AddChosen();
  } else if (id == kIdPartyRemove) {
    RemoveChosen();
  } else {
    TDialog::Command(id);
  }
}

void TPartyDialog::AddChosen() {
  const int chosen = ListBox(kIdPartyClassList).GetSelIndex();
  if (chosen < 0) return;
  const int line = lines_[static_cast<std::size_t>(chosen)];
  auto row = std::ranges::find(mix_, line, &core::TMixEntry::Line);
  if (row == mix_.end()) {
    mix_.push_back({line, 1, {}});
    // push_back may move the entries and make the old iterator invalid, so the new row is looked
    // up again from the end.
    row = mix_.end() - 1;
  } else {
    ++row->Count;
  }
  ShowRows(static_cast<int>(row - mix_.begin()));
}

void TPartyDialog::RemoveChosen() {
  const int chosen = ListBox(kIdPartyList).GetSelIndex();
  if (chosen < 0) return;
  const auto row = mix_.begin() + chosen;
  if (--row->Count == 0) mix_.erase(row);
  // The selection stays at the same place, so Remove can be pressed repeatedly. When the last of
  // three rows goes, min(2, 1) selects row 1; when the only row goes, the result is -1 and
  // ShowRows selects nothing.
  ShowRows(std::min(chosen, static_cast<int>(mix_.size()) - 1));
}

void TPartyDialog::ShowRows(int chosen) {
  framework::TListBox& rows = ListBox(kIdPartyList);
  rows.ClearList();
  for (const auto& entry : mix_) rows.AddString(PartyRowText(tables_, entry));
  if (chosen >= 0) rows.setCurrentRow(chosen);
}

void TPartyDialog::HorizontalScroll(int code, int thumb, int id) {
  framework::TScrollBar& bar = ScrollBar(id);
  int p = bar.GetPosition();
  switch (code) {
    case framework::kLineLeft:
      p -= 1;
      break;
    case framework::kLineRight:
      p += 1;
      break;
    case framework::kPageLeft:
      p -= kPageSize;
      break;
    case framework::kPageRight:
      p += kPageSize;
      break;
    case framework::kThumbPosition:
    case framework::kThumbTrack:
      p = thumb;
      break;
    default:
      break;
  }
  // A page step near either end may overshoot the range, and is brought back here before the bar,
  // the label and the tooltip show it. An unknown code leaves the position as it was.
  p = std::clamp(p, kFirstLevelPosition, kLastLevelPosition);
  bar.SetPosition(p, true);
  StaticText(kIdPartyLevelLabel).SetText(QString::number(p));
  bar.setToolTip(PositionText(p, true));
}

void TPartyDialog::Ok() {
  if (mix_.empty()) {
    framework::MessageBox(this,
                          QStringLiteral("The party has no one yet: choose a class and Add it."),
                          QString(), framework::kOkButton);
    // Returns without EndDialog, here and for a refused mix below, so the dialog stays open with
    // its rows and the user can change them.
    return;
  }
  std::vector<core::TWeighted> races;
  // Random is passed on as an empty list; a chosen race is the list's only entry.
  if (race_ != 0) races.push_back({race_, 1});
  // Refused before any draw, so that nothing of the party is in the document.
  if (const std::string problem = core::MixProblem(tables_, races, mix_, options_.Alignments);
      !problem.empty()) {
    framework::MessageBox(this, PartyProblemText(problem), QStringLiteral("Vellicor"),
                          framework::kOkButton | framework::kIconWarning);
    return;
  }
  const auto position = static_cast<std::uint8_t>(ScrollBar(kIdPartyLevelBar).GetPosition());
  // The picks of races start from the random source's state, as vellicor-cli's from its seed.
  core::TMixChoices party(tables_, races, mix_, position, core::Seed());
  for (int i = 0; i < party.PartySize(); ++i) {
    const auto choice = party.Next();
    core::TStyledBlock text;
    try {
      text = core::Generate(document_, tables_, choice.Race, choice.Classes, choice.Line,
                            choice.Position, options_);
    } catch (const core::TableDataError& e) {
      // The characters before it stay in the document; the rest of the party is not rolled.
      framework::MessageBox(this, GenerateErrorText(e), QStringLiteral("Vellicor"),
                            framework::kOkButton | framework::kIconWarning);
      // Cancel does not mean here that nothing was written: with the third character failing, the
      // first two are in the document and have already gone to the callback.
      EndDialog(framework::kIdCancel);
      return;
    } catch (const core::DocumentGoneError& e) {
      framework::MessageBox(this, DocumentGoneText(e), QStringLiteral("Vellicor"),
                            framework::kOkButton | framework::kIconWarning);
      EndDialog(framework::kIdCancel);
      return;
    }
    if (generated_) generated_(text);
  }
  framework::MessageBeep(0);
  EndDialog(framework::kIdOk);
}

}  // namespace vellicor::app
