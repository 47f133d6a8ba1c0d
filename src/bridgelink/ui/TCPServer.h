#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// The bridge link's window: what became of the link to Brindle (a lost
// connection, an error Brindle reported), in red, on top of the other windows
// until the operator dismisses it. Hidden from start-up until the first notice;
// it has no close box, as the notice is to be read, and Dismiss keeps its place.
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

 private:
  QLabel* message_;
  QPushButton* dismiss_;
};
