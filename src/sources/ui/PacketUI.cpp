/*
 * Runs the terminal window of the packet cluster: it lays out the panes and buttons, hands the
 * operator's input to PacketSource and shows the state the source reports. The source's pane is
 * drawn by a ReceivePaneView; typed lines and macros go out through Transmit(), and a refusal is
 * reported as a line in that same pane. Keys meant for the transmit pane pass through the event
 * filter to keyboardKey(). Colours, fonts and placement are loaded at the first show, and
 * initialized_ records that it was done, so that no placement is saved before one was restored.
 */
#include "sources/ui/PacketUI.h"

#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/FileNames.h"
#include "common/Options.h"
#include "common/Settings.h"
#include "sources/ClusterSources.h"
#include "sources/MacroInvocation.h"
#include "sources/Macros.h"
#include "sources/PacketSource.h"
#include "sources/ui/MacroBankBar.h"
#include "sources/ui/ReceivePaneView.h"
#include "sources/ui/TerminalStyle.h"
#include "platform/SettingsStore.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const QString kSection = QStringLiteral("PacketDisplay");
// The receive pane colour used for the window's own "not sent" lines.
constexpr int kErrorSlot = 5;

// Gives an empty string when no folder has been stored yet.
QString folder(const char* key) { return Common::GetStringSetting(ClusterSources::App(), kSection, QLatin1String(key), {}); }

// TerminalStyle supplies the suffix and this puts "PacketUI" in front. Restoring and saving both
// use it, so they agree on the setting names.
TerminalStyle::PlacementKey placementKey() {
  return [](const char* suffix) { return QStringLiteral("PacketUI") + QLatin1String(suffix); };
}

}  // namespace

PacketUI::PacketUI(PacketSource& source, ClusterSources& sources, Macros& macros, QWidget* parent)
    : QWidget(parent), source_(source), sources_(sources), macros_(macros) {
  setWindowTitle(QStringLiteral("Packet Cluster"));
  setObjectName(QStringLiteral("PacketUI"));
  TerminalStyle::NeverMaximized(this);
  // Must come first: it creates the panes and buttons that wireSource() connects and shows or
  // hides.
  build();
  wireSource();
}

void PacketUI::build() {
  auto* top = new QHBoxLayout;
  // Made without a parent; it gets this window as its parent when the row joins the window's
  // layout below.
  freeze_ = new PaneFreezeSwitch(source_.Pane());
  top->addStretch(1);
  top->addWidget(freeze_);

  frame_ = TerminalFrame::Build(this, QStringLiteral("PacketClusterInteraction.htm"));
  frame_.connect->setToolTip(QStringLiteral("click to connect to the selected PacketCluster"));
  frame_.disconnect->setToolTip(QStringLiteral("click to disconnect from the PacketCluster"));
  // Small enough to shrink, never so small that the receive pane vanishes.
  frame_.display->setMinimumHeight(4 * QFontMetrics(frame_.display->font()).height());
  bank_ = new MacroBankBar(macros_);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(frame_.display, 1);
  layout->addLayout(frame_.transmitRow);
  layout->addLayout(frame_.MacroRow(bank_));
  resize(654, 317);  // 9810 by 4755 twips

  QPlainTextEdit* keyboard = frame_.keyboard;
  // A click can take the focus from the transmit pane, so Clear, Connect and Disconnect give it
  // back and the operator can go on typing.
  connect(frame_.clear, &QPushButton::clicked, this, [keyboard] {
    keyboard->clear();
    keyboard->setFocus();
  });
  connect(bank_, &MacroBankBar::invoked, this, &PacketUI::Macro_Click);
  connect(bank_, &MacroBankBar::editRequested, this, &PacketUI::editMacroRequested);
  // setFocus() also has an overload that takes a reason; qOverload<>() picks the one without
  // arguments.
  connect(bank_, &MacroBankBar::bankToggled, keyboard, qOverload<>(&QWidget::setFocus));
  connect(frame_.connect, &QPushButton::clicked, this, [this, keyboard] {
    source_.ConnectCmd_Click();
    keyboard->setFocus();
  });
  connect(frame_.disconnect, &QPushButton::clicked, this, [this, keyboard] {
    source_.DisconnectCmd_Click();
    keyboard->setFocus();
  });
  connect(frame_.config, &QPushButton::clicked, this, &PacketUI::configRequested);
  connect(frame_.display, &QWidget::customContextMenuRequested, this, &PacketUI::paneMenu);
  connect(keyboard, &QWidget::customContextMenuRequested, this, &PacketUI::keyboardMenu);
}

void PacketUI::wireSource() {
  // The view is a child of the display and is deleted with it, so no pointer to it is kept.
  auto* view = new ReceivePaneView(source_.Pane(), frame_.display);
  connect(view, &ReceivePaneView::lineDoubleClicked, this, [this](const QString& line) {
    // A double-click on a blank line asks nothing of the source but still returns the focus.
    if (!line.trimmed().isEmpty()) source_.ActOnClickedLine(line);
    frame_.keyboard->setFocus();
  });
  connect(&source_, &PacketSource::captionChanged, this, &QWidget::setWindowTitle);
  // In the disconnecting state neither button shows: no new attempt until the old link is down.
  connect(&source_, &PacketSource::buttonsChanged, this, [this](bool connectVisible, bool disconnectVisible) {
    frame_.connect->setVisible(connectVisible);
    frame_.disconnect->setVisible(disconnectVisible);
  });
  connect(&source_, &PacketSource::showRequested, this, &PacketUI::showFromSource);
  connect(&source_, &PacketSource::hideRequested, this, &QWidget::hide);
  connect(&source_, &PacketSource::closeRequested, this, [this] {
    // Before the first set-up the window has only its default place, and saving that would
    // overwrite the stored one.
    if (initialized_) SaveWindowPosition();
    hide();
  });
  // The signal tells of changes from now on, so the present state is read once here.
  frame_.connect->setVisible(source_.ConnectVisible());
  frame_.disconnect->setVisible(source_.DisconnectVisible());
}

void PacketUI::showFromSource() {
  show();
  // Done at the first show only, so a window the operator has moved since is not put back each
  // time the source asks for it.
  if (!initialized_) InitializePacketWindow();
  raise();
}

// ---- The receive pane ----------------------------------------------------------------

bool PacketUI::AutoScrollEnabled() const { return !source_.Pane().Frozen(); }
void PacketUI::DisableAutoscrollCmd_Click() { freeze_->DisableAutoscrollCmd_Click(); }
void PacketUI::AutoscrollDisabledLabel_Click() { freeze_->AutoscrollDisabledLabel_Click(); }

void PacketUI::paneMenu(const QPoint& at) {
  QMenu menu(this);
  menu.addAction(QStringLiteral("Save receive pane to file"), this, [this] {
    if (const std::optional<QString> path = TerminalStyle::ChoosePaneFile(true, folder("SaveFileDirectory")))
      SaveFile(*path);
  });
  menu.addSeparator();
  menu.addAction(QStringLiteral("Clear receive pane "), this, [this] { source_.Pane().Clear(); });
  // The point comes in the display's own coordinates. exec() returns after the chosen action has
  // run, its file dialog included, and only then does the focus go back.
  menu.exec(frame_.display->mapToGlobal(at));
  frame_.keyboard->setFocus();
}

void PacketUI::SaveFile(const QString& path) {
  Common::Trap("PacketDisplayModule.SaveFile", [&] {
    // SaveToFile() has already told the operator of a failure. The folder is remembered after a
    // successful save, as the start of the next dialog.
    if (!ReceivePaneView::SaveToFile(source_.Pane(), path)) return;
    Common::SaveSetting(ClusterSources::App(), kSection, QStringLiteral("SaveFileDirectory"), Common::ContainingDirectory(path));
  });
}

// ---- The transmit pane ----------------------------------------------------------------

void PacketUI::tellNotSent(const QString& why) {
  source_.Pane().AppendLine(QStringLiteral("not sent: ") + why + QStringLiteral("\r\n"), source_.GetReceivePaneColor(kErrorSlot),
                            false);
}

void PacketUI::TransmitTypedLine() {
  Common::Trap("PacketUI.Keyboard_KeyPress", [&] {
    if (source_.Transmit(frame_.keyboard->toPlainText())) {
      frame_.keyboard->clear();
      return;
    }
    // The typed line stays, so it can be sent once the source is on.
    tellNotSent(QStringLiteral("the packet source is not enabled; the line is kept in the transmit pane"));
  });
}

// The button and the ALT box together choose the macro. An empty expansion sends nothing and
// brings no notice; a refused one is reported but, unlike a typed line, not kept in the transmit
// pane.
void PacketUI::Macro_Click(int button) {
  Common::Trap("PacketUI.Macro_Click", [&] {
    // Documents open with the desktop's opener; nothing named in a macro is run as a program.
    const MacroExpansion::Result r =
        MacroInvocation::Invoke(macros_, button, bank_->AltChecked(), sources_.ExpansionContext(bank_->Substitution()),
                                [](const QString& doc) { QDesktopServices::openUrl(QUrl::fromUserInput(doc)); });
    // The expansion goes out whole: its <enter> and <newline> codes separate the node's commands.
    if (!r.text.isEmpty() && !source_.Transmit(r.text)) tellNotSent(QStringLiteral("the packet source is not enabled"));
    frame_.keyboard->setFocus();
  });
}

void PacketUI::keyboardMenu(const QPoint& at) {
  QMenu menu(this);
  menu.addAction(QStringLiteral("Paste (transmit from clipboard)"), this, &PacketUI::TransmitClipboard);
  menu.addAction(QStringLiteral("Transmit from file"), this, [this] {
    if (const std::optional<QString> path = TerminalStyle::ChoosePaneFile(false, folder("TransmitFileDirectory")))
      TransmitFile(*path);
  });
  menu.exec(frame_.keyboard->mapToGlobal(at));
  frame_.keyboard->setFocus();
}

// The clipboard's text waits in the transmit pane until the operator strikes Enter.
void PacketUI::TransmitClipboard() {
  QString text = QGuiApplication::clipboard()->text();
  text.remove(QChar(0));
  // Moving to the end drops any selection, which insertPlainText() would otherwise replace, so
  // text typed before stays in front. Line breaks from the clipboard stay too, and Enter then
  // hands the whole pane to a single Transmit() call.
  frame_.keyboard->moveCursor(QTextCursor::End);
  frame_.keyboard->insertPlainText(text);
}

void PacketUI::TransmitFile(const QString& path) { source_.TransmitFile(path); }

bool PacketUI::keyboardKey(QKeyEvent* key) {
  // The macro bar is offered the key first, releases included, and what it takes goes no further.
  // The rest of the method looks at presses alone.
  if (bank_->HandleKey(key)) return true;
  if (key->type() != QEvent::KeyPress) return false;
  const int k = key->key();
  // Key_Return is the main key, Key_Enter the one on the keypad. With Ctrl either empties the pane
  // without sending; returning true keeps the pane from adding a line break.
  if (k == Qt::Key_Return || k == Qt::Key_Enter) {
    if (key->modifiers() & Qt::ControlModifier) frame_.keyboard->clear();
    else TransmitTypedLine();
    return true;
  }
  // Nodes and TNCs take ESC as a command of their own: it goes into the line as typed.
  if (k == Qt::Key_Escape) {
    frame_.keyboard->insertPlainText(QString(QChar(27)));
    return true;
  }
  return false;
}

bool PacketUI::eventFilter(QObject* watched, QEvent* event) {
  if (watched == frame_.keyboard && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease))
    return keyboardKey(static_cast<QKeyEvent*>(event));
  return QWidget::eventFilter(watched, event);
}

// ---- Window ---------------------------------------------------------------------------

void PacketUI::closeEvent(QCloseEvent* event) {
  const SettingsStore::WriteBatch batch;  // its place and its hide box: the settings file written once
  // The close box only hides the window; the link stays up and the hide box is ticked.
  if (initialized_) SaveWindowPosition();
  // An ignored close event keeps Qt from closing the window itself, so hide() alone takes it off
  // the screen.
  event->ignore();
  hide();
  sources_.WindowClosed(PacketSource::kSourceIndex);
}

// ---- Display settings and placement -------------------------------------------------

void PacketUI::paintPanes() {
  // Changes the receive pane's two base colours and leaves the fonts and the transmit pane to
  // ApplyLooks().
  TerminalStyle::Paint(frame_.display, source_.GetReceivePaneColor(0), source_.GetReceivePaneColor(1));
}

void PacketUI::ApplyLooks() {
  frame_.ApplyLooks(kSection, source_.GetReceivePaneColor(0), source_.GetReceivePaneColor(1));
}

void PacketUI::InitializePacketWindow() {
  Common::Trap("PacketDisplayModule.InitializePacketWindow", [&] {
    // The colours are loaded first because ApplyLooks() reads slots 0 and 1 from the source.
    source_.LoadDisplayColors();
    ApplyLooks();
    // With no size stored the window opens large enough to read a node's lines, as the telnet windows do.
    frame_.FitOpening(this);
    if (bank_->AltChecked()) bank_->DisplayAltMacros();
    else bank_->DisplayNormalMacros();
    // Comes after FitOpening(), so that a stored placement has the last word. The key and the name
    // list are those of SaveWindowPosition(); change them together.
    TerminalStyle::RestorePlacement(this, placementKey(), {QStringLiteral("PacketDisplayModule")});
    // Set last: if a step above throws, windowLoaded is not emitted and the next showFromSource()
    // runs the set-up again.
    initialized_ = true;
  });
  if (initialized_) Q_EMIT windowLoaded();
}

void PacketUI::SaveWindowPosition() {
  Common::Trap("PacketDisplayModule.SaveWindowPosition", [&] {
    TerminalStyle::SavePlacement(this, placementKey(), {QStringLiteral("PacketDisplayModule")});
  });
}

void PacketUI::UpdateDisplayColor(int slot, std::uint32_t colour) {
  source_.UpdateDisplayColor(slot, colour);
  // Slots 0 and 1 belong to the pane as a whole. Another colour is given with a line as it is
  // appended, as tellNotSent() does with slot 5, so it needs no repaint here.
  if (slot <= 1) paintPanes();
}

void PacketUI::ResetDisplayColors() {
  source_.ResetDisplayColors();
  // A reset can change slots 0 and 1, so the pane is repainted without a test.
  paintPanes();
}
