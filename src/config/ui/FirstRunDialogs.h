#pragma once

#include <QDialog>

class Config;
class QButtonGroup;
class QLineEdit;
class QPushButton;

// First run: asks for the operator's region. OK selects the configuration's
// region button of the same index (which records it) and closes; with no
// region chosen OK does nothing. The close box leaves the region unset.
class CaptureOrigin : public QDialog {
  Q_OBJECT

 public:
  explicit CaptureOrigin(Config& config, QWidget* parent = nullptr);
  QButtonGroup* regions() const { return regions_; }  // ids 0 (hidden, none) to 8
  QPushButton* okButton() const { return ok_; }
  void OKCmd_Click();

 private:
  Config& config_;
  QButtonGroup* regions_;
  QPushButton* ok_;
};

// First run: asks for the operator's callsign; it closes only through OK
// with a callsign entered, which goes upper-cased into MyCallsign.
class CaptureCallsign : public QDialog {
  Q_OBJECT

 public:
  explicit CaptureCallsign(Config& config, QWidget* parent = nullptr);
  QLineEdit* newCallsign() const { return entry_; }
  QPushButton* okButton() const { return ok_; }
  void OKCmd_Click();

 protected:
  void reject() override {}  // no way out but OK

 private:
  Config& config_;
  QLineEdit* entry_;
  QPushButton* ok_;
};
