#pragma once

#include <QGroupBox>

#include <array>

class Macros;
class QCheckBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class MacroTitleButton;
class QPushButton;

// The macro frame every terminal window carries: eight buttons for F5..F12
// captioned with the titles of the bank shown (normal or ALT), their key
// labels, the ALT box and the substitution box. A click or a function key
// invokes a macro; with Ctrl held it asks for the macro's editor instead.
class MacroBankBar : public QGroupBox {
  Q_OBJECT

 public:
  explicit MacroBankBar(Macros& macros, QWidget* parent = nullptr);

  bool AltChecked() const { return alt_; }
  void DisplayNormalMacros();
  void DisplayAltMacros();
  QString Substitution() const;
  QPushButton* MacroButton(int i) const;
  QLabel* MacroLabel(int i) const { return labels_[i]; }
  // Alt shows the ALT bank while it is held; F5..F12 invoke. True when the key was used here.
  bool HandleKey(QKeyEvent* key);

 Q_SIGNALS:
  void invoked(int button);
  void editRequested(int button);
  // The ALT box was clicked (the window gives the transmit pane the focus back).
  void bankToggled();

 private:
  void showTitle(int index, const QString& title);

  Macros& macros_;
  bool alt_ = false;
  std::array<MacroTitleButton*, 8> buttons_{};
  std::array<QLabel*, 8> labels_{};
  QCheckBox* altBox_ = nullptr;
  QLineEdit* substitution_ = nullptr;
};
