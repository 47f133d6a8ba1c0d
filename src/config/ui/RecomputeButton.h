#pragma once

#include <QObject>

class ConfigWindow;
class QPushButton;

// The Spot Database tab's "Recompute" button. It remembers which of Shift,
// Ctrl and Alt were held when it was pressed (by the mouse or a key) and,
// once clicked, hands the focus to the Help button and asks for the run.
class RecomputeButton : public QObject {
  Q_OBJECT

 public:
  explicit RecomputeButton(ConfigWindow& window);

  QPushButton* button() const { return button_; }

 Q_SIGNALS:
  // Ctrl alone asks for every entry's band to be derived anew.
  void recomputeRequested(bool ctrl, bool shift, bool alt);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void RecompCmd_Click();

  ConfigWindow& window_;
  QPushButton* button_ = nullptr;
  Qt::KeyboardModifiers pressed_;
};
