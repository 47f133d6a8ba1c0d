#pragma once

#include <QSize>
#include <QString>

#include <cstdint>

class QHBoxLayout;
class QObject;
class QPlainTextEdit;
class QPushButton;
class QTextEdit;
class QVBoxLayout;
class QWidget;

// The parts every terminal window of a spot source lays out the same way: the
// receive pane, the one-line transmit pane with its clear button, and left of
// the macro bank Connect (Disconnect while connected) level with the macro
// buttons, Help and Config under it. Each window adds its own top row and
// macro bank and connects the parts to its source.
struct TerminalFrame {
  QTextEdit* display = nullptr;
  QPlainTextEdit* keyboard = nullptr;
  QPushButton* clear = nullptr;
  QPushButton* connect = nullptr;
  QPushButton* disconnect = nullptr;
  QPushButton* help = nullptr;
  QPushButton* config = nullptr;
  QHBoxLayout* transmitRow = nullptr;
  QVBoxLayout* buttonColumn = nullptr;

  // The transmit pane's keys go to keyFilter's event filter; Help opens helpPage.
  static TerminalFrame Build(QObject* keyFilter, const QString& helpPage);
  // The row under the transmit pane: the buttons, then the macro bank taking the rest of the width.
  QHBoxLayout* MacroRow(QWidget* macroBank) const;
  // Connect shows while the source is down, Disconnect while it is up.
  void ShowConnect(bool visible) const;
  // The panes' fonts and the transmit pane's colours as the settings section
  // holds them now, the receive pane in the two colours given; the transmit
  // pane refitted to its font.
  void ApplyLooks(const QString& section, std::uint32_t paneBackground, std::uint32_t paneText) const;
  // The transmit pane one line of its font high, the clear button as high and as wide.
  void UpdateKeyboardHeight() const;
  // The size of the window laid out around the parts at which the receive
  // pane shows a node's lines whole: 80 columns by 20 lines of its font.
  QSize UsefulSize(const QWidget* window) const;
  // The window at its useful size, or larger as it is; opened where new
  // windows open, no narrower than one node line where the screen has the room.
  void FitOpening(QWidget* window) const;
  // A node's spot line: "DX de " and its 69 characters after.
  static constexpr int kNodeLineColumns = 75;

 private:
  QSize PaneSize(int columns, int lines) const;
};
