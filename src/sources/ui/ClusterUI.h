#pragma once

#include "sources/ui/TerminalFrame.h"

#include <QWidget>

#include <array>
#include <cstdint>

class ClusterSource;
class ClusterSources;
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

// The terminal window of one telnet cluster: the receive pane, the transmit
// pane, the eight macro buttons with their normal and ALT banks, the
// messages-only box, the freeze of the receive pane, and the connect,
// help and configuration buttons. The source behind it does the work.
class ClusterUI : public QWidget {
  Q_OBJECT

 public:
  ClusterUI(ClusterSources& sources, int index, Macros& macros, QWidget* parent = nullptr);

  int ClusterIndex() const { return index_; }
  ClusterSource& Source() { return source_; }
  bool AutoScrollEnabled() const;
  bool AltChecked() const;

  // Enter in the transmit pane: the text is sent, or kept with the reason it was not.
  void TransmitTypedLine();
  void Macro_Click(int button);
  void DisplayNormalMacros();
  void DisplayAltMacros();
  void DisableAutoscrollCmd_Click();
  void AutoscrollDisabledLabel_Click();
  void SaveFile(const QString& path);
  void TransmitClipboard();
  void TransmitFile(const QString& path);
  // Fonts and colours as the settings hold them now; the transmit pane refitted to its font.
  void ApplyLooks();
  // The shared display settings (section Display): pane fonts and colours, then the placement.
  void InitializeClusterWindow();
  // Placement in section General under ClusterUILeft0 and the like, in twips.
  void InitializePosition();
  void SaveWindowPosition();

  QPlainTextEdit* Keyboard() const { return keyboard_; }
  QTextEdit* Display() const { return display_; }
  QPushButton* MacroButton(int i) const;
  QLabel* MacroLabel(int i) const;

 Q_SIGNALS:
  // Ctrl with a function key or a macro button: the macro window opened on that macro.
  void editMacroRequested(int index);
  void configRequested();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void build();
  void wireSource();
  void clickedLine(const QString& line);
  void paneMenu(const QPoint& at);
  void keyboardMenu(const QPoint& at);
  void tellNotSent(const QString& why);
  bool keyboardKey(QKeyEvent* key);

  ClusterSources& sources_;
  ClusterSource& source_;
  Macros& macros_;
  const int index_;
  bool transmitInProgress_ = false;

  QCheckBox* msgsOnly_ = nullptr;
  PaneFreezeSwitch* freeze_ = nullptr;
  QTextEdit* display_ = nullptr;
  QPlainTextEdit* keyboard_ = nullptr;
  MacroBankBar* bank_ = nullptr;
  TerminalFrame frame_;
};
