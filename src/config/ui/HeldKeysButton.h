#pragma once

#include <QObject>

class ConfigWindow;
class QPushButton;

// A button of the configuration window whose click depends on which of
// Shift, Ctrl and Alt were held when it was pressed, by the mouse or a key
// ("Recompute" derives bands anew with Ctrl; "Restart" of the web server
// ignores Ctrl+Alt). The keys are taken at the press, as the operator may let
// go of them before the click is complete.
class HeldKeysButton : public QObject {
  Q_OBJECT

 public:
  enum class Focus { Stays, ToHelp };

  HeldKeysButton(ConfigWindow& window, const QString& control, Focus focus = Focus::Stays);

  QPushButton* button() const { return button_; }

 Q_SIGNALS:
  void clickedWith(bool ctrl, bool shift, bool alt);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void click();

  ConfigWindow& window_;
  QPushButton* button_ = nullptr;
  Focus focus_;
  QString control_;
  Qt::KeyboardModifiers pressed_;
};
