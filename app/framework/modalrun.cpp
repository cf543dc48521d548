/*
 * Keeps a stack of running dialogs, pushed by the constructor of TModalRun and removed by its
 * destructor. QPointer entries turn null when a dialog is destroyed early.
 */
#include "app/framework/modalrun.h"

#include <QDialog>
#include <QPointer>
#include <algorithm>
#include <vector>

namespace vellicor::framework {

namespace {

std::vector<QPointer<QDialog>>& Runs() {
  static std::vector<QPointer<QDialog>> runs;
  return runs;
}

}  // namespace

TModalRun::TModalRun(QDialog* dialog) : dialog_(dialog) { Runs().emplace_back(dialog); }

TModalRun::~TModalRun() {
  auto& runs = Runs();
  const auto it = std::find(runs.rbegin(), runs.rend(), dialog_);
  // The search ran backwards, so std::next(it).base() is the forward iterator to the very element
  // found.
  if (it != runs.rend()) runs.erase(std::next(it).base());
  runs.erase(std::remove_if(runs.begin(), runs.end(),
                            [](const QPointer<QDialog>& d) { return d.isNull(); }),
             runs.end());
}

QDialog* TModalRun::Innermost() { return Runs().empty() ? nullptr : Runs().back().data(); }

void TModalRun::EndAll() {
  // Works on a copy, because ending a dialog may run code that changes the list; dialogs destroyed
  // meanwhile read as null and are skipped.
  const auto runs = Runs();
  for (auto it = runs.rbegin(); it != runs.rend(); ++it) {
    if (*it != nullptr) (*it)->done(2);
  }
}

}  // namespace vellicor::framework
