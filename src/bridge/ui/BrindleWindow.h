#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// Brindle's one window, "Quorlan Brindle": whether Harnwick and a WSJT-X
// instance are connected, the two versions, and the notice box through which
// Brindle tells the operator what needs attention. A notice raises the
// window and keeps it on top until dismissed; the operator cannot close it.
// Its button, clicked with Ctrl and Alt held, swaps the notice box for a
// panel that sends a test spot; with Shift and Ctrl it shows or hides the
// colour cache's figures.
class BrindleWindow : public QWidget {
  Q_OBJECT

 public:
  explicit BrindleWindow(const QString& version, QWidget* parent = nullptr);

  void SetHarnwickStatus(bool connected);
  void SetWSJTXStatus(bool connected);
  void SetWSJTXVersion(const QString& version);
  // A time-stamped line in the notice box; the caption names the button ("Dismiss" or "Abort").
  void InformUser(const QString& caption, const QString& text);
  // The error log was written for the first time this run.
  void ErrorLogExists();

  QString HarnwickStatusText() const;
  QString WSJTXStatusText() const;
  QString Notices() const;
  // The colour cache's figures, shown while the operator has them on.
  void SetCacheStatus(const QString& text);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 Q_SIGNALS:
  void abortRequested();
  void testSpotRequested(const QString& callsign, const QString& source, const QString& notes);
  void cacheStatusDisplayToggled(bool shown);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void okClicked();
  void toggleTestPanel();
  static void setStatus(QLabel* label, bool connected);

  QLabel* harnwick_;
  QLabel* wsjtx_;
  QLabel* version_;
  QLabel* errorLog_;
  QLabel* wsjtxVersion_;
  QPlainTextEdit* message_;
  QPushButton* ok_;
  QLabel* cacheStatus_;
  QWidget* testPanel_;
  QLineEdit* testTokens_[3];
  // Shift (1), Ctrl (2) and Alt (4) held at the last press on the button: a
  // click made with the keyboard acts on them too.
  int okShift_ = 0;
};
