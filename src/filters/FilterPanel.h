#pragma once

#include <QObject>
#include <QString>

#include <array>

// The controls of the main window's filter panel that the display filter
// reads and writes: the filter text box, the frame that carries the filter's
// caption, the Marathon, LotW, eQSL and Age boxes, and the 32 SQL filter
// buttons in four banks. The main window mirrors this state in its widgets
// and runs the boxes' click handlers; the values here are the state.
class FilterPanel : public QObject {
  Q_OBJECT

 public:
  static constexpr int kSQLButtons = 32;

  QString FilterField() const { return filterField_; }
  void SetFilterField(const QString& text);

  QString FilterFrameCaption() const { return frameCaption_; }
  QString FilterFrameToolTip() const { return frameToolTip_; }
  void SetFilterFrameCaption(const QString& caption);
  void SetFilterFrameToolTip(const QString& tip);

  bool MarathonNeedFilterCheck() const { return marathon_; }
  bool LotWFilterCheck() const { return lotw_; }
  bool eQSLFilterCheck() const { return eqsl_; }
  bool AgeFilterCheck() const { return age_; }
  void SetMarathonNeedFilterCheck(bool on);
  void SetLotWFilterCheck(bool on);
  void SetEQSLFilterCheck(bool on);
  void SetAgeFilterCheck(bool on);
  // While set, the boxes' click handlers return at once.
  bool IgnoreFilterCheckboxChange() const { return ignoreBoxes_; }
  void SetIgnoreFilterCheckboxChange(bool on) { ignoreBoxes_ = on; }

  QString SQLButtonCaption(int n) const;
  QString SQLButtonToolTip(int n) const;
  bool SQLButtonVisible(int n) const;
  void SetSQLButtonCaption(int n, const QString& caption);
  void SetSQLButtonToolTip(int n, const QString& tip);
  void SetSQLButtonVisible(int n, bool visible);
  int SQLBank() const { return bank_; }
  // Shows the eight buttons of the bank and hides the other 24.
  void SQLBankButton_Click(int bank);

 Q_SIGNALS:
  void changed();
  // A box was set (by the operator or by code): "MarathonNeedFilterCheck",
  // "LotWFilterCheck", "eQSLFilterCheck" or "AgeFilterCheck".
  void boxChanged(const QString& box);

 private:
  void setBox(bool& box, bool on, const char* name);

  QString filterField_;
  QString frameCaption_ = QStringLiteral("Filter: All");
  QString frameToolTip_;
  bool marathon_ = false, lotw_ = false, eqsl_ = false, age_ = false;
  bool ignoreBoxes_ = false;
  std::array<QString, kSQLButtons> buttonCaption_, buttonToolTip_;
  std::array<bool, kSQLButtons> buttonVisible_{};
  int bank_ = 0;
};
