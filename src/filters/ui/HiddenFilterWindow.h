#pragma once

#include "filters/ui/FilterWindow.h"

#include <array>

class HiddenFilterUI;
class QCheckBox;
class QLineEdit;
class QPushButton;

// The auto-hide filter window: the enable box, the 16 note words, the
// hidden-only view and Un-hide.
class HiddenFilterWindow : public FilterWindow {
  Q_OBJECT

 public:
  explicit HiddenFilterWindow(HiddenFilterUI& state, QWidget* parent = nullptr);

 private:
  void refresh();

  HiddenFilterUI& state_;
  QCheckBox *enable_ = nullptr, *showHidden_ = nullptr;
  QPushButton* unHide_ = nullptr;
  std::array<QLineEdit*, 16> words_{};
};
