#pragma once

#include "filters/ui/FilterWindow.h"

#include <vector>

class CheckFilterUI;
class QCheckBox;

// The mode, origin or continent filter window: its boxes in rows, None and All.
class CheckFilterWindow : public FilterWindow {
  Q_OBJECT

 public:
  explicit CheckFilterWindow(CheckFilterUI& state, QWidget* parent = nullptr);

 private:
  void refresh();

  CheckFilterUI& state_;
  std::vector<QCheckBox*> boxes_;
};
