#pragma once

#include <QLabel>
#include <QWidget>

class Messages;

// The message window: a wide, low, black window with red bold text, as high
// as its lines need, top-most and not modal; closing it hides it.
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

  QLabel* label_;
  QString text_;  // as given; the label draws it with its paths kept whole
};
