#pragma once

#include <QObject>
#include <QTextCursor>
#include <QWidget>

#include <cstdint>
#include <optional>

class QColor;
class QLabel;
class QPushButton;
class QTextEdit;
class QTimer;
class ReceivePane;

// Draws a terminal window's receive pane into its text box: each appended
// stretch at the end in its colour, each of its line ends (CR LF, or a CR or
// LF alone) a line break, the newest text kept in view, and the lines the
// pane cut back removed from the front of the box. A burst written under one
// of the pane's edits is one change of the box's text, laid out and scrolled
// once. The box keeps no undo history. A selection made without Alt
// goes to the clipboard with plain zeros; a double-click names the line under
// the pointer and selects nothing.
class ReceivePaneView : public QObject {
  Q_OBJECT

 public:
  ReceivePaneView(ReceivePane& pane, QTextEdit* display);

  static QColor ColourOf(std::uint32_t bbggrr);

  // Writes the shown text to path in the system code page; says so and
  // returns false when the file cannot be written whole.
  static bool SaveToFile(const ReceivePane& pane, const QString& path);

 Q_SIGNALS:
  void lineDoubleClicked(const QString& line);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QString lines(const QString& text);
  void append(const QString& text, std::uint32_t colour);
  void removeFront();
  void redraw();
  void beginEdit();
  void endEdit();
  void scrollToEnd();

  ReceivePane& pane_;
  QTextEdit* display_;
  std::optional<QTextCursor> edit_;  // the open edit of a burst, if any
  bool afterCR_ = false;  // the last character drawn was a CR, whose LF draws nothing
};

// The "Disable Autoscroll" button and, in its place while the pane is
// frozen, the blinking red "Autoscroll Disabled" label that a click ends.
class PaneFreezeSwitch : public QWidget {
 public:
  PaneFreezeSwitch(ReceivePane& pane, QWidget* parent = nullptr);

  void DisableAutoscrollCmd_Click();
  void AutoscrollDisabledLabel_Click();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  ReceivePane& pane_;
  QPushButton* button_;
  QLabel* label_;
  QTimer* blink_;
};
