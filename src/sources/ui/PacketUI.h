#pragma once

#include "sources/ui/TerminalFrame.h"

#include <QWidget>

#include <cstdint>

class ClusterSources;
class MacroBankBar;
class Macros;
class PacketSource;
class PaneFreezeSwitch;
class QKeyEvent;
class QPlainTextEdit;
class QTextEdit;

// The packet cluster window: a terminal on the node reached through the TNC.
// The receive pane in its six colours, the one-line transmit pane, the eight
// macro buttons of two banks, the freeze of the receive pane, Connect or
// Disconnect, Help and Config. It exists from start-up to shutdown; the
// operator's close only hides it. The packet source behind it does the work.
class PacketUI : public QWidget {
  Q_OBJECT

 public:
  PacketUI(PacketSource& source, ClusterSources& sources, Macros& macros, QWidget* parent = nullptr);

  PacketSource& Source() { return source_; }
  bool AutoScrollEnabled() const;

  // Enter: the typed line is sent and the pane emptied, or kept with the reason it was not.
  void TransmitTypedLine();
  void Macro_Click(int button);
  void DisableAutoscrollCmd_Click();
  void AutoscrollDisabledLabel_Click();
  void SaveFile(const QString& path);
  void TransmitClipboard();
  void TransmitFile(const QString& path);

  // Fonts and colours as the settings hold them now; the transmit pane refitted to its font.
  void ApplyLooks();
  // Colours, fonts and placement from section PacketDisplay and General/PacketUI…;
  // done the first time the window is shown.
  void InitializePacketWindow();
  bool Initialized() const { return initialized_; }
  void SaveWindowPosition();
  // A receive pane colour chosen by the operator: stored, and slots 0 and 1 repainted.
  void UpdateDisplayColor(int slot, std::uint32_t colour);
  void ResetDisplayColors();

  QPlainTextEdit* Keyboard() const { return frame_.keyboard; }
  QTextEdit* Display() const { return frame_.display; }
  MacroBankBar* Bank() const { return bank_; }
  const TerminalFrame& Frame() const { return frame_; }

 Q_SIGNALS:
  void editMacroRequested(int index);
  void configRequested();
  // The window was shown for the first time in this run.
  void windowLoaded();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void build();
  void wireSource();
  void paintPanes();
  void tellNotSent(const QString& why);
  bool keyboardKey(QKeyEvent* key);
  void paneMenu(const QPoint& at);
  void keyboardMenu(const QPoint& at);
  void showFromSource();

  PacketSource& source_;
  ClusterSources& sources_;
  Macros& macros_;
  PaneFreezeSwitch* freeze_ = nullptr;
  MacroBankBar* bank_ = nullptr;
  TerminalFrame frame_;
  bool initialized_ = false;
};
