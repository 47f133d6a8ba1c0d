#pragma once

#include <QLabel>
#include <QWidget>

class Messages;

// The message window: a wide, low, black window with red bold text, as high
// as its lines need, not modal; closing it hides it. A notice comes above the
// window the operator works in, which it belongs to while it shows, and
// clear of it where the screen has room: it raises no other window, and
// stays above nothing else, so a window brought forward goes above it.
class MessageWindow : public QWidget {
  Q_OBJECT

 public:
  explicit MessageWindow(Messages& messages, QWidget* parent = nullptr);

  QString text() const { return text_; }
  void show(const QString& text);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void fitText();
  void belongTo(QWidget* from);
  void keepOff(QWidget* from);

  QLabel* label_;
  QString text_;  // as given; the label draws it with its paths kept whole
};
