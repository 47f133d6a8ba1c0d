#pragma once

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// Brindle's one window, "Quorlan Brindle": whether Harnwick and a WSJT-X
// instance are connected, the two versions, and the notice box through which
// Brindle tells the operator what needs attention. A notice raises the
// window and keeps it on top until dismissed; the operator cannot close it.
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

 Q_SIGNALS:
  void abortRequested();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void okClicked();
  static void setStatus(QLabel* label, bool connected);

  QLabel* harnwick_;
  QLabel* wsjtx_;
  QLabel* version_;
  QLabel* errorLog_;
  QLabel* wsjtxVersion_;
  QPlainTextEdit* message_;
  QPushButton* ok_;
};
