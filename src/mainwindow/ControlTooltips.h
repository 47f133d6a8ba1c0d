#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// A window whose controls carry explanations, counted from 0 in an order
// that stays fixed for the run.
class TooltipWindow {
 public:
  virtual ~TooltipWindow() = default;
  virtual int controlCount() const = 0;
  virtual QString toolTip(int control) const = 0;
  virtual void setToolTip(int control, const QString& text) = 0;
};

// "Show control explanations": the covered windows' tooltips saved once at
// start-up, emptied while the option is off and written back when it is on
// again. Windows built alike (the four telnet cluster windows) form one
// group whose first window's texts serve them all; every other window is a
// group of its own. Windows outside the groups keep their explanations.
class ControlTooltips {
 public:
  using Group = std::vector<TooltipWindow*>;

  // The covered windows, in the order the operations visit them.
  void setGroups(std::vector<Group> groups) { groups_ = std::move(groups); }

  // Saves the explanations; when the stored option is off, `uncheck` turns
  // the option's box off, whose change handler empties them (see OptionChanged).
  void InitializeTooltips(bool storedShow, const std::function<void()>& uncheck);
  void SaveTooltips();
  void ClearTooltips();
  void RestoreTooltips();
  // The option's change handler: restore when now on, clear when now off,
  // then `save` stores the option.
  void OptionChanged(bool show, const std::function<void(bool)>& save);

 private:
  std::vector<Group> groups_;
  std::vector<QStringList> saved_;  // per group, of its first window
};
