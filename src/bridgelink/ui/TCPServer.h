#pragma once

#include <QPoint>
#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;

// The bridge link's window: what became of the link to Brindle (a lost
// connection, an error Brindle reported), in red, on top of the other windows
// until the operator dismisses it. Hidden from start-up until the first notice;
// it has a title bar and no buttons in it, as the notice is to be read, and
// Dismiss keeps its place.
//
// Window managers draw a close button, and some a minimise button, on any
// title bar of theirs whatever the window asks (openbox honours only the
// all-or-nothing of the decorations), so the window draws its own title bar
// in place of theirs; dragging it moves the window.
class TCPServer : public QWidget {
  Q_OBJECT

 public:
  explicit TCPServer(QWidget* parent = nullptr);

  QString message() const;
  // The notice shown where the window was placed last, in normal state, on top.
  void InformUser(const QString& message);
  // Keeps the window's place, takes it off the top and minimises it.
  void DismissCmd_Click();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QLabel* caption_;
  QLabel* message_;
  QPushButton* dismiss_;
  // Where a drag of the title bar took hold, from the window's corner, while
  // the window system has no move of its own to hand the drag to.
  std::optional<QPoint> heldAt_;
};
