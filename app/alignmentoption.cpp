/*
 * Keeps one fixed table of named alignment sets and uses it for the dialog, the display names and
 * the saved setting. The table is rebuilt on each call in the same order, which lets the dialog
 * use a list row as an index into it. A saved value counts only if it equals an entry's set.
 */
#include "app/alignmentoption.h"

#include "app/framework/settings.h"
#include "app/resources/resources.h"

namespace vellicor::app {

namespace {

const QString kAlignmentKey = QStringLiteral("Options/Alignment");

core::TAlignments With(std::initializer_list<int> alignments) {
  core::TAlignments set;
  // The alignment's number is its bit position, so {1, 2, 3} is saved as 2 + 4 + 8 = 14.
  for (const int a : alignments) set.set(static_cast<std::size_t>(a));
  return set;
}

}  // namespace

std::vector<TAlignmentChoice> AlignmentChoices() {
  std::vector<TAlignmentChoice> choices = {{QStringLiteral("Any"), core::kAnyAlignment}};
  for (int a = 1; a <= kAlignmentCount; ++a) {
    const std::string_view name = core::AlignmentNames[static_cast<std::size_t>(a)];
    choices.push_back(
        {QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())), With({a})});
  }
  choices.push_back({QStringLiteral("Any good"), With({1, 2, 3})});
  choices.push_back({QStringLiteral("Any evil"), With({7, 8, 9})});
  choices.push_back({QStringLiteral("Any lawful"), With({1, 4, 7})});
  choices.push_back({QStringLiteral("Any chaotic"), With({3, 6, 9})});
  // With 1 to 9 laid out in three rows of three, this is the middle row (4, 5, 6) together with
  // the middle column (2, 5, 8).
  choices.push_back({QStringLiteral("Any neutral"), With({2, 4, 5, 6, 8})});
  return choices;
}

QString AlignmentChoiceName(const core::TAlignments& alignments) {
  for (const auto& c : AlignmentChoices()) {
    if (c.Alignments == alignments) return c.Name;
  }
  return QString::fromStdString(core::AlignmentsText(alignments));
}

core::TAlignments RememberedAlignments() {
  const QVariant kept = framework::ReadSetting(kAlignmentKey);
  if (!kept.isValid()) return core::kAnyAlignment;
  // Text that is no number converts to 0, an empty set, which matches no entry and so falls back
  // to any.
  const core::TAlignments alignments(kept.toULongLong());
  for (const auto& c : AlignmentChoices()) {
    if (c.Alignments == alignments) return alignments;
  }
  return core::kAnyAlignment;
}

void RememberAlignments(const core::TAlignments& alignments) {
  framework::WriteSetting(kAlignmentKey, static_cast<qulonglong>(alignments.to_ulong()));
}

TAlignmentDialog::TAlignmentDialog(QWidget* parent, const framework::TResourceModule& resources,
                                   const core::TAlignments& current)
    : TDialog(parent, resources, kAlignmentDialog), chosen_(current) {}

void TAlignmentDialog::SetupWindow() {
  framework::TListBox& list = ListBox(kIdAlignmentList);
  // Row 0, "Any", stays selected when chosen_ equals no entry.
  int current = 0;
  for (const auto& c : AlignmentChoices()) {
    const int at = list.AddString(c.Name);
    if (c.Alignments == chosen_) current = at;
  }
  list.setCurrentRow(current);
}

void TAlignmentDialog::Ok() {
  const int chosen = ListBox(kIdAlignmentList).GetSelIndex();
  // Without a selected row, chosen_ keeps the set the dialog was opened with.
  if (chosen >= 0) chosen_ = AlignmentChoices()[static_cast<std::size_t>(chosen)].Alignments;
  EndDialog(framework::kIdOk);
}

}  // namespace vellicor::app
