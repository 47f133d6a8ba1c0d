/*
 * Runs the IRC terminal window: typed lines, macros and files go out through the IRC source, and
 * the source's receive pane is shown in the display. Keys reach the window through eventFilter,
 * which offers them to the macro bar first and then handles Enter; macro clicks and function keys
 * meet in Macro_Click. Lines that could not be sent are reported in the same receive pane.
 * InitializeIRCWindow loads colours, fonts and placement and comes before the first showing;
 * closing saves the placement, hides the window and tells the sources.
 */
#include "sources/ui/IRCUI.h"

#include "common/ErrorNumbers.h"
#include "common/FileNames.h"
#include "common/MessageBox.h"
#include "common/Settings.h"
#include "common/Shell.h"
#include "sources/ClusterSources.h"
#include "sources/IRCLineHandler.h"
#include "sources/IRCSource.h"
#include "sources/IRCTyping.h"
#include "sources/MacroInvocation.h"
#include "sources/ui/MacroBankBar.h"
#include "sources/ui/ReceivePaneView.h"
#include "sources/ui/TerminalFrame.h"
#include "sources/ui/TerminalStyle.h"
#include "platform/SettingsStore.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const QString kSection = QStringLiteral("IRCDisplay");

QString setting(const char* key) { return Common::GetStringSetting(ClusterSources::App(), kSection, QLatin1String(key), {}); }
void save(const char* key, const QString& value) { Common::SaveSetting(ClusterSources::App(), kSection, QLatin1String(key), value); }
QString paneColourKey(int slot) { return QStringLiteral("PaneColor") + QString::number(slot); }

}  // namespace

IRCUI::IRCUI(ClusterSources& sources, Macros& macros, QWidget* parent)
    : QWidget(parent), sources_(sources), source_(sources.IRC()), macros_(macros) {
  setWindowTitle(QStringLiteral("IRC"));
  setObjectName(QStringLiteral("IRCUI"));
  TerminalStyle::NeverMaximized(this);
  // build comes first: wireSource hands display_ to the view and relies on frame_ being filled.
  build();
  wireSource();
}

void IRCUI::build() {
  auto* top = new QHBoxLayout;
  privateCheck_ = new QCheckBox(QStringLiteral("Private"));
  privateCheck_->setObjectName(QStringLiteral("PrivateCheck"));
  privateCheck_->setToolTip(QStringLiteral("check to send what you type to the station named at right"));
  privateDest_ = new QLineEdit;
  privateDest_->setObjectName(QStringLiteral("PrivateDest"));
  privateDest_->setToolTip(QStringLiteral("nick of the station to which private messages are sent; double-click a line to fill"));
  freeze_ = new PaneFreezeSwitch(source_.Pane());
  top->addWidget(privateCheck_);
  top->addWidget(privateDest_);
  top->addStretch(1);
  top->addWidget(freeze_);

  // display_ and keyboard_ are shortcuts to the frame's own widgets, so they must be set before
  // the layout and the connections below use them.
  frame_ = TerminalFrame::Build(this, QStringLiteral("CQDXInteraction.htm"));
  display_ = frame_.display;
  keyboard_ = frame_.keyboard;
  bank_ = new MacroBankBar(macros_);

  auto* layout = new QVBoxLayout(this);
  // The widgets in this row were made without a parent; adding the row to the window's layout
  // makes them its children.
  layout->addLayout(top);
  layout->addWidget(display_, 1);
  layout->addLayout(frame_.transmitRow);
  layout->addLayout(frame_.MacroRow(bank_));
  resize(654, 316);

  connect(frame_.clear, &QPushButton::clicked, this, [this] {
    keyboard_->clear();
    keyboard_->setFocus();
  });
  connect(bank_, &MacroBankBar::invoked, this, &IRCUI::Macro_Click);
  connect(bank_, &MacroBankBar::editRequested, this, &IRCUI::editMacroRequested);
  connect(bank_, &MacroBankBar::bankToggled, keyboard_, qOverload<>(&QWidget::setFocus));
  connect(frame_.connect, &QPushButton::clicked, this, [this] {
    source_.ConnectCmd_Click();
    keyboard_->setFocus();
  });
  connect(frame_.disconnect, &QPushButton::clicked, this, [this] {
    source_.DisconnectCmd_click();
    keyboard_->setFocus();
  });
  connect(frame_.config, &QPushButton::clicked, this, &IRCUI::configRequested);
  connect(display_, &QWidget::customContextMenuRequested, this, &IRCUI::paneMenu);
  connect(keyboard_, &QWidget::customContextMenuRequested, this, &IRCUI::keyboardMenu);
}

void IRCUI::wireSource() {
  auto* view = new ReceivePaneView(source_.Pane(), display_);
  connect(view, &ReceivePaneView::lineDoubleClicked, this, [this](const QString& line) {
    SelectClickedLine(line);
    keyboard_->setFocus();
  });
  connect(&source_, &IRCSource::captionChanged, this, &QWidget::setWindowTitle);
  connect(&source_, &IRCSource::connectVisibleChanged, this, [this](bool visible) { frame_.ShowConnect(visible); });
}

// ---- Freeze -------------------------------------------------------------------------

void IRCUI::DisableAutoscrollCmd_Click() { freeze_->DisableAutoscrollCmd_Click(); }
void IRCUI::AutoscrollDisabledLabel_Click() { freeze_->AutoscrollDisabledLabel_Click(); }

// ---- Receive pane -------------------------------------------------------------------

void IRCUI::SelectClickedLine(const QString& line) {
  const QString nick = IRCTyping::NickOfLine(ReceivePane::DeSlash(line));
  // A line without a nick leaves the destination as it was.
  if (!nick.isEmpty()) privateDest_->setText(nick);
}

void IRCUI::paneMenu(const QPoint& at) {
  QMenu menu(this);
  menu.addAction(QStringLiteral("Save receive pane to file"), this, [this] {
    if (const std::optional<QString> path = TerminalStyle::ChoosePaneFile(true, setting("SaveFileDirectory")))
      SaveFile(*path);
  });
  menu.addSeparator();
  menu.addAction(QStringLiteral("Clear receive pane "), this, [this] { source_.Pane().Clear(); });
  // exec returns only when the menu has closed, by which time the chosen action has run, so the
  // focus is given back last.
  menu.exec(display_->mapToGlobal(at));
  keyboard_->setFocus();
}

void IRCUI::SaveFile(const QString& path) {
  Common::Trap("IRCDisplayModule.SaveFile", [&] {
    // The directory is remembered only after a successful save.
    if (!ReceivePaneView::SaveToFile(source_.Pane(), path)) return;
    save("SaveFileDirectory", Common::ContainingDirectory(path));
  });
}

// ---- Transmit pane ------------------------------------------------------------------

void IRCUI::tellNotSent(const QString& why) {
  source_.Pane().AppendLine(QStringLiteral("not sent: ") + why + QStringLiteral("\r\n"),
                            source_.Colour(IRCLineHandler::kError), false);
}

void IRCUI::TransmitTypedLine() {
  const QString text = keyboard_->toPlainText();
  // NotConnected is the one result that keeps the text; after every other result the pane is
  // cleared.
  if (source_.SendTyped(text, privateCheck_->isChecked(), privateDest_->text()) == IRCSource::TypedResult::NotConnected) {
    // The typed line stays, so it can be sent once the link is up.
    tellNotSent(QStringLiteral("not connected to the IRC server; the line is kept in the transmit pane"));
    return;
  }
  keyboard_->clear();
}

// Expands the macro for the bank now shown, with the substitution box's text in its context, and
// sends the result line by line. A document the expansion asks for is opened by the desktop.
void IRCUI::Macro_Click(int button) {
  Common::Trap("IRCUI.Macro_Click", [&] {
    const MacroExpansion::Result r =
        MacroInvocation::Invoke(macros_, button, bank_->AltChecked(), sources_.ExpansionContext(bank_->Substitution()),
                                [](const QString& doc) { QDesktopServices::openUrl(QUrl::fromUserInput(doc)); });
    // A macro holds protocol text, a command a line: its line ends part the commands and never
    // reach the server inside one, nor do its other control characters.
    for (const QString& line : MacroInvocation::PrintableLines(r.text)) {
      // A /CTCP line, in any letter case, takes the typed-line route with private off and no
      // destination, so the window's check box has no say; other lines go to Transmit as they are.
      if (line.startsWith(QLatin1String("/CTCP "), Qt::CaseInsensitive)) {
        source_.SendTyped(line, false, {});
      } else if (!source_.Transmit(line)) {
        tellNotSent(QStringLiteral("not connected to the IRC server"));
        // The first line Transmit refuses ends the macro: if it is the second of three, the
        // message appears once and the third is not tried.
        break;
      }
    }
    keyboard_->setFocus();
  });
}

void IRCUI::keyboardMenu(const QPoint& at) {
  QMenu menu(this);
  menu.addAction(QStringLiteral("Paste (transmit from clipboard)"), this, [this] {
    QString text = QGuiApplication::clipboard()->text();
    text.remove(QChar(0));
    // The cursor goes to the end first, so the paste follows what is already typed and replaces no
    // selection.
    keyboard_->moveCursor(QTextCursor::End);
    keyboard_->insertPlainText(text);
  });
  menu.addAction(QStringLiteral("Transmit from file"), this, [this] {
    if (const std::optional<QString> path = TerminalStyle::ChoosePaneFile(false, setting("TransmitFileDirectory")))
      TransmitFile(*path);
  });
  menu.exec(keyboard_->mapToGlobal(at));
  keyboard_->setFocus();
}

void IRCUI::TransmitFile(const QString& path) {
  // Unlike in SaveFile, the directory is remembered before the file is tried, so it stays even
  // when opening fails.
  save("TransmitFileDirectory", Common::ContainingDirectory(path));
  if (!source_.TransmitFile(path, privateCheck_->isChecked(), privateDest_->text()))
    Common::ShowMessage(QStringLiteral("unable to open selected file"));
}

// ---- Events -------------------------------------------------------------------------

bool IRCUI::eventFilter(QObject* watched, QEvent* event) {
  // Releases are looked at as well as presses, since the macro bar needs the release of Alt to go
  // back to the normal bank.
  if (watched == keyboard_ && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
    auto* key = static_cast<QKeyEvent*>(event);
    // A key the bar used stops here; Alt alone is reported as unused and goes on to the pane.
    if (bank_->HandleKey(key)) return true;
    if (event->type() == QEvent::KeyPress && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
      if (key->modifiers() & Qt::ControlModifier)
        keyboard_->clear();
      else
        TransmitTypedLine();
      // Taken here, so that the pane does not add a line break of its own.
      return true;
    }
    return false;
  }
  return QWidget::eventFilter(watched, event);
}

// ---- Settings and placement ---------------------------------------------------------

void IRCUI::ApplyLooks() { frame_.ApplyLooks(kSection, source_.Colour(0), source_.Colour(1)); }

void IRCUI::InitializeIRCWindow() {
  // Colours first: ApplyLooks reads slots 0 and 1 from the source.
  source_.LoadDisplayColors();
  ApplyLooks();
  // With no size stored the window opens large enough to read a channel's lines, as the node windows do.
  frame_.FitOpening(this);
  // Shows the current bank again to fetch its titles afresh, without switching banks.
  if (bank_->AltChecked())
    bank_->DisplayAltMacros();
  else
    bank_->DisplayNormalMacros();
  // Comes after FitOpening, so that a stored size has the last word. SaveWindowPosition must build
  // the same IRCUI keys, or the placement is not found again.
  TerminalStyle::RestorePlacement(this, [](const char* suffix) { return QStringLiteral("IRCUI") + QLatin1String(suffix); });
}

void IRCUI::UpdateDisplayColor(int slot, std::uint32_t colour) {
  if (slot < 0 || slot > 5) return;
  source_.SetColour(slot, colour);
  // The colour is written as a decimal number: slot 2 with colour 255 stores "255" under
  // PaneColor2.
  Common::SaveSetting(ClusterSources::App(), kSection, paneColourKey(slot), QString::number(colour));
}

void IRCUI::SaveWindowPosition() {
  TerminalStyle::SavePlacement(this, [](const char* suffix) { return QStringLiteral("IRCUI") + QLatin1String(suffix); });
}

void IRCUI::closeEvent(QCloseEvent* event) {
  const SettingsStore::WriteBatch batch;  // its place and its hide box: the settings file written once
  // The close box only hides the window; the link stays up and the hide box is ticked.
  SaveWindowPosition();
  // An accepted close event would let Qt close the widget; as it is ignored, the hiding must be
  // done here.
  event->ignore();
  hide();
  sources_.WindowClosed(ClusterSources::kIRCIndex);
}
