/*
 * Copies, empties and writes back tooltip texts by group and control index. SaveTooltips() fills
 * saved_ from each group's first window, and RestoreTooltips() writes that list to every window of
 * the group, so a restore needs an earlier save made with the same groups. The option handler
 * chooses between restoring and clearing.
 */
#include "mainwindow/ControlTooltips.h"

#include "common/ErrorNumbers.h"

namespace {

// A control that cannot be read or written is passed over; the others are still handled.
template <class Body>
void eachControl(TooltipWindow* w, Body&& body) {
  if (!w) return;
  const int n = w->controlCount();
  for (int i = 0; i < n; ++i) {
    try {
      body(i);
    } catch (...) {
    }
  }
}

}  // namespace

void ControlTooltips::InitializeTooltips(bool storedShow, const std::function<void()>& uncheck) {
  Common::Trap("SpotDatabaseModule.InitializeTooltips", [&] {
    // Must come before uncheck(), whose handler empties the texts; saving afterwards would keep
    // only empty ones.
    SaveTooltips();
    if (!storedShow) uncheck();
  });
}

void ControlTooltips::SaveTooltips() {
  saved_.assign(groups_.size(), {});
  for (std::size_t g = 0; g < groups_.size(); ++g) {
    TooltipWindow* first = groups_[g].empty() ? nullptr : groups_[g].front();
    if (!first) continue;
    QStringList& list = saved_[g];
    // Sized first, so a control whose text cannot be read keeps an empty entry and later indexes
    // still match.
    list.resize(first->controlCount());
    eachControl(first, [&](int i) { list[i] = first->toolTip(i); });
  }
}

void ControlTooltips::ClearTooltips() {
  for (const Group& group : groups_)
    for (TooltipWindow* w : group) eachControl(w, [&](int i) { w->setToolTip(i, QString()); });
}

void ControlTooltips::RestoreTooltips() {
  for (std::size_t g = 0; g < groups_.size() && g < saved_.size(); ++g) {
    const QStringList& list = saved_[g];
    for (TooltipWindow* w : groups_[g])
      eachControl(w, [&](int i) {
        if (i < list.size()) w->setToolTip(i, list[i]);
      });
  }
}

void ControlTooltips::OptionChanged(bool show, const std::function<void(bool)>& save) {
  if (show) RestoreTooltips();
  else ClearTooltips();
  save(show);
}
