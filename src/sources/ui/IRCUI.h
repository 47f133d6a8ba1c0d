#pragma once

#include "sources/ui/TerminalFrame.h"

#include <QWidget>

class ClusterSources;
class IRCSource;
class MacroBankBar;
class PaneFreezeSwitch;
class Macros;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTextEdit;
class QTimer;

// The IRC window: the receive pane with IRC colours, the private check box
// and destination, the transmit pane (channel, private, raw and CTCP lines),
// the two macro banks, the freeze, and the connect, help and configuration
// buttons. The IRC source behind it does the work.
class IRCUI : public QWidget {
  Q_OBJECT

 public:
  IRCUI(ClusterSources& sources, Macros& macros, QWidget* parent = nullptr);

  IRCSource& Source() { return source_; }
  // Enter: the typed line is sent, or kept with the reason it was not.
  void TransmitTypedLine();
  void Macro_Click(int button);
  void DisableAutoscrollCmd_Click();
  void AutoscrollDisabledLabel_Click();
  // The receive pane's line under the position: its first nick becomes the private destination.
  void SelectClickedLine(const QString& line);
  void SaveFile(const QString& path);
  void TransmitFile(const QString& path);
  // Fonts and colours as the settings hold them now; the transmit pane refitted to its font.
  void ApplyLooks();
  // Fonts, colours and placement from the settings (section IRCDisplay, General/IRCUI…).
  void InitializeIRCWindow();
  // A receive-pane colour slot 0..5 given to the source and kept in the window's section.
  void UpdateDisplayColor(int slot, std::uint32_t colour);
  void SaveWindowPosition();

  QPlainTextEdit* Keyboard() const { return keyboard_; }
  QTextEdit* Display() const { return display_; }
  QCheckBox* PrivateCheck() const { return privateCheck_; }
  QLineEdit* PrivateDest() const { return privateDest_; }
  MacroBankBar* Bank() const { return bank_; }

 Q_SIGNALS:
  void editMacroRequested(int index);
  void configRequested();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void build();
  void wireSource();
  void tellNotSent(const QString& why);
  void paneMenu(const QPoint& at);
  void keyboardMenu(const QPoint& at);

  ClusterSources& sources_;
  IRCSource& source_;
  Macros& macros_;
  QCheckBox* privateCheck_ = nullptr;
  QLineEdit* privateDest_ = nullptr;
  PaneFreezeSwitch* freeze_ = nullptr;
  QTextEdit* display_ = nullptr;
  QPlainTextEdit* keyboard_ = nullptr;
  MacroBankBar* bank_ = nullptr;
  TerminalFrame frame_;
};
