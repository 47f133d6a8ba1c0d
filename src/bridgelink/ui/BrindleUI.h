#pragma once

#include <QWidget>

class QPlainTextEdit;

// The bridge link's message window: why a QSO that WSJT-X logged did not
// reach the logging application (a record that does not read, no callsign,
// the logger not linked, or its refusal). Each message replaces the last and
// shows on top without holding the program; the close box hides the window,
// which keeps its place for the next message. The program lets it go at
// shutdown.
class BrindleUI : public QWidget {
  Q_OBJECT

 public:
  explicit BrindleUI(QWidget* parent = nullptr);

  QString message() const;
  void ShowMessage(const QString& text);
  // At shutdown: the place of a window once shown is kept for the next run.
  void Unload();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QPlainTextEdit* message_;
  bool placed_ = false;  // restored where it was left, as it first showed
};
