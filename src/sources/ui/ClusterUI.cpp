/*
 * Shows one cluster link as a window with a receive pane, a transmit pane and a macro bank, and
 * passes the operator's actions on to the link's source. Typed lines, files and macros all leave
 * through source_.Transmit, and its result decides whether a typed line is cleared or kept. In the
 * other direction the source's pane feeds the display, and its signals set the caption and the
 * connect button. Settings of the window are stored under keys that end in its index, so several
 * windows do not share them. Closing only hides the window.
 */
#include "sources/ui/ClusterUI.h"

#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/FileNames.h"
#include "common/LocaleInfo.h"
#include "common/MessageBox.h"
#include "common/Options.h"
#include "common/Settings.h"
#include "common/Shell.h"
#include "common/ui/WidgetWindow.h"
#include "platform/AnsiCodec.h"
#include "platform/SettingsStore.h"
#include "sources/ClusterSources.h"
#include "sources/MacroInvocation.h"
#include "sources/Macros.h"
#include "sources/SourcesMainWindow.h"
#include "sources/ui/MacroBankBar.h"
#include "sources/ui/ReceivePaneView.h"
#include "sources/ui/TerminalFrame.h"
#include "sources/ui/TerminalStyle.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>
#include <string>

namespace {

constexpr std::uint32_t kErrorSlot = 5;
// 1,048,576 bytes; TransmitFile refuses a larger file before reading it.
constexpr qint64 kMaxTransmitFile = 1024 * 1024;


// Code pages in which byte 216 is a letter of their own, not a slashed zero.
bool removeSlashedZero() {
  static const QStringList keep = {"1250", "1251", "1253", "1255", "1256", "1257", "874", "932", "936", "949", "950"};
  // Compares the code page as text: "1252" gives true, "1251" gives false. The transmit pane's
  // senders pass the answer to Transmit.
  return !keep.contains(LocaleInfo::GetLocaleANSICodePage());
}

// key("SaveFileDirectory", 2) gives "SaveFileDirectory2".
QString key(const char* name, int index) { return QLatin1String(name) + QString::number(index); }

}  // namespace

// The row must exist, because GetClusterForm's result is dereferenced at once. build comes first,
// since wireSource needs the display and the frame it makes, and Load runs after the wiring so
// that signals it emits already reach the window.
ClusterUI::ClusterUI(ClusterSources& sources, int index, Macros& macros, QWidget* parent)
    : QWidget(parent), sources_(sources), source_(*sources.GetClusterForm(index)), macros_(macros), index_(index) {
  setWindowTitle(QStringLiteral("DX Cluster"));
  setObjectName(QStringLiteral("ClusterUI"));
  TerminalStyle::NeverMaximized(this);
  build();
  wireSource();
  source_.Load();
  DisplayNormalMacros();
}

void ClusterUI::build() {
  auto* top = new QHBoxLayout;
  msgsOnly_ = new QCheckBox(QStringLiteral("Ann/Talk"));
  msgsOnly_->setToolTip(QStringLiteral("check to display only announcements and talk messages"));
  freeze_ = new PaneFreezeSwitch(source_.Pane());
  top->addWidget(msgsOnly_);
  top->addStretch(1);
  top->addWidget(freeze_);

  frame_ = TerminalFrame::Build(this, QStringLiteral("DXClusterInteraction.htm"));
  display_ = frame_.display;
  keyboard_ = frame_.keyboard;
  frame_.connect->setToolTip(QStringLiteral("click to connect to selected Telnet host"));
  frame_.disconnect->setToolTip(QStringLiteral("click to disconnect from current Telnet host"));
  bank_ = new MacroBankBar(macros_);

  // The widgets above were made without a parent; placing them in the layout of this window makes
  // them its children, which Qt deletes with it.
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(display_, 1);
  layout->addLayout(frame_.transmitRow);
  layout->addLayout(frame_.MacroRow(bank_));
  resize(654, 320);

  connect(frame_.clear, &QPushButton::clicked, keyboard_, &QPlainTextEdit::clear);
  connect(bank_, &MacroBankBar::invoked, this, &ClusterUI::Macro_Click);
  connect(bank_, &MacroBankBar::editRequested, this, &ClusterUI::editMacroRequested);
  // Focus goes back to the transmit pane so that typing can go on after the bank has been
  // switched.
  connect(bank_, &MacroBankBar::bankToggled, keyboard_, qOverload<>(&QWidget::setFocus));
  connect(frame_.connect, &QPushButton::clicked, this, [this] { source_.ConnectCmd_Click(); });
  connect(frame_.disconnect, &QPushButton::clicked, this, [this] { source_.DisconnectCmd_Click(); });
  connect(frame_.config, &QPushButton::clicked, this, &ClusterUI::configRequested);
  connect(display_, &QWidget::customContextMenuRequested, this, &ClusterUI::paneMenu);
  connect(keyboard_, &QWidget::customContextMenuRequested, this, &ClusterUI::keyboardMenu);
  // The box mirrors the row's messages-only option, which the line handler reads.
  const QString option = ClusterSettings::Control("MsgsOnly", index_);
  msgsOnly_->setChecked(sources_.Options().checked(option));
  // clicked is emitted for the operator's clicks but not for setChecked, so the update from
  // valueChanged below cannot come back here and set the option again.
  connect(msgsOnly_, &QCheckBox::clicked, this, [this, option](bool on) { sources_.Options().setChecked(option, on); });
  connect(&sources_.Options(), &OptionsModel::valueChanged, this, [this, option](const QString& name, const QString& v) {
    // valueChanged reports options by name, so other names are passed over. The value arrives as
    // text, with "1" for checked.
    if (name == option) msgsOnly_->setChecked(v == QLatin1String("1"));
  });
}

void ClusterUI::wireSource() {
  auto* view = new ReceivePaneView(source_.Pane(), display_);
  connect(view, &ReceivePaneView::lineDoubleClicked, this, &ClusterUI::clickedLine);
  connect(&source_, &ClusterSource::captionChanged, this, &QWidget::setWindowTitle);
  // The source decides which state the connect button shows; the window keeps no link state of its
  // own.
  connect(&source_, &ClusterSource::connectVisibleChanged, this, [this](bool visible) { frame_.ShowConnect(visible); });
}

// ---- The receive pane ----------------------------------------------------------------

bool ClusterUI::AutoScrollEnabled() const { return !source_.Pane().Frozen(); }

void ClusterUI::DisableAutoscrollCmd_Click() { freeze_->DisableAutoscrollCmd_Click(); }
void ClusterUI::AutoscrollDisabledLabel_Click() { freeze_->AutoscrollDisabledLabel_Click(); }

// A blank line is not acted on, but the focus still returns to the transmit pane. The line is
// handed over untrimmed, as trimming serves only the test.
void ClusterUI::clickedLine(const QString& line) {
  if (!line.trimmed().isEmpty()) source_.ActOnClickedLine(line);
  keyboard_->setFocus();
}

// exec blocks until the menu closes and a chosen action has run, so the menu can live on the stack
// and the focus is set last. The position arrives in the display's coordinates and has to be
// mapped to the screen.
void ClusterUI::paneMenu(const QPoint& at) {
  QMenu menu(this);
  menu.addAction(QStringLiteral("Save receive pane to file"), this, [this] {
    const QString folder = Common::GetStringSetting(ClusterSources::App(), QStringLiteral("Display"), key("SaveFileDirectory", index_), {});
    // A cancelled file choice gives no path, and nothing is saved.
    if (const std::optional<QString> path = TerminalStyle::ChoosePaneFile(true, folder)) SaveFile(*path);
  });
  menu.addSeparator();
  menu.addAction(QStringLiteral("Clear receive pane "), this, [this] { source_.Pane().Clear(); });
  menu.exec(display_->mapToGlobal(at));
  keyboard_->setFocus();
}

void ClusterUI::keyboardMenu(const QPoint& at) {
  QMenu menu(this);
  menu.addAction(QStringLiteral("Paste (transmit from clipboard)"), this, &ClusterUI::TransmitClipboard);
  menu.addSeparator();
  menu.addAction(QStringLiteral("Transmit from file"), this, [this] {
    const QString folder =
        Common::GetStringSetting(ClusterSources::App(), QStringLiteral("Display"), key("TransmitFileDirectory", index_), {});
    if (const std::optional<QString> path = TerminalStyle::ChoosePaneFile(false, folder)) TransmitFile(*path);
  });
  menu.exec(keyboard_->mapToGlobal(at));
  keyboard_->setFocus();
}

void ClusterUI::SaveFile(const QString& path) {
  Common::Trap("ClusterDisplayModule.SaveFile", [&] {
    // The folder is remembered only after the file was written, so a failed save leaves the
    // earlier folder in place.
    if (!ReceivePaneView::SaveToFile(source_.Pane(), path)) return;
    Common::SaveSetting(ClusterSources::App(), QStringLiteral("Display"), key("SaveFileDirectory", index_),
                        Common::ContainingDirectory(path));
  });
}

// ---- The transmit pane ----------------------------------------------------------------

void ClusterUI::tellNotSent(const QString& why) {
  source_.Pane().AppendLine(QStringLiteral("not sent: ") + why + QStringLiteral("\r\n"),
                            sources_.GetReceivePaneColor(kErrorSlot), false);
}

void ClusterUI::TransmitTypedLine() {
  // A pasted text of several lines goes out as a line each.
  ClusterSource::TransmitResult result = ClusterSource::TransmitResult::Sent;
  // An empty pane still splits into one empty string, so Enter on it transmits an empty line. The
  // loop stops at the first line that is not sent, and that result picks the case below.
  for (const QString& line : keyboard_->toPlainText().split(QLatin1Char('\n')))
    if ((result = source_.Transmit(line, removeSlashedZero())) != ClusterSource::TransmitResult::Sent) break;
  switch (result) {
    case ClusterSource::TransmitResult::Sent:
      // Reached only when all lines were sent.
      keyboard_->clear();
      break;
    case ClusterSource::TransmitResult::NotConnected:
      // The typed line stays, so it can be sent once the link is up.
      tellNotSent(QStringLiteral("not connected to the cluster; the line is kept in the transmit pane"));
      break;
    case ClusterSource::TransmitResult::NotEnabled:
      tellNotSent(QStringLiteral("this cluster is not enabled; the line is kept in the transmit pane"));
      break;
  }
}

// Puts the clipboard's text into the transmit pane without sending it; Enter then sends it through
// TransmitTypedLine.
void ClusterUI::TransmitClipboard() {
  // The flag is shared with TransmitFile, so neither can start while the other is at work, for
  // instance while TransmitFile's message box is open.
  if (transmitInProgress_) return;
  transmitInProgress_ = true;
  QString text = QGuiApplication::clipboard()->text();
  text.remove(QChar(0));
  // Moving the cursor to the end also drops a selection, so the text is appended and replaces
  // nothing the operator has typed.
  keyboard_->moveCursor(QTextCursor::End);
  keyboard_->insertPlainText(text);
  transmitInProgress_ = false;
}

// Types the file into the transmit pane byte by byte and sends the pane's text at each CR. With
// "abc\r\n" the CR sends "abc" and clears the pane, and the LF then finds it empty.
void ClusterUI::TransmitFile(const QString& path) {
  if (transmitInProgress_) return;
  transmitInProgress_ = true;
  // Stored before the file is opened, so the folder is remembered even when the file is refused.
  Common::SaveSetting(ClusterSources::App(), QStringLiteral("Display"), key("TransmitFileDirectory", index_),
                      Common::ContainingDirectory(path));
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxTransmitFile) {
    Common::ShowMessage(QStringLiteral("unable to open selected file"));
    // Each way out after the flag is set has to reset it, or both transmit actions would stay
    // blocked.
    transmitInProgress_ = false;
    return;
  }
  for (const char b : f.readAll()) {
    // Zero bytes are dropped, as TransmitClipboard drops zero characters.
    if (b == 0) continue;
    if (b == '\r') {
      source_.Transmit(keyboard_->toPlainText(), removeSlashedZero());
      keyboard_->clear();
    } else if (b == '\n') {
      keyboard_->clear();
    } else {
      keyboard_->moveCursor(QTextCursor::End);
      keyboard_->insertPlainText(AnsiCodec::FromAnsi(QByteArrayView(&b, 1)));
    }
  }
  transmitInProgress_ = false;
}

// The macro bank sees each key first, presses and releases alike, and what it takes goes no
// further. Returning true for Enter keeps the editor from adding a line break. Modifiers are not
// looked at, so Shift+Enter sends too.
bool ClusterUI::keyboardKey(QKeyEvent* key) {
  if (bank_->HandleKey(key)) return true;
  const int k = key->key();
  if (key->type() == QEvent::KeyPress && (k == Qt::Key_Return || k == Qt::Key_Enter)) {
    TransmitTypedLine();
    return true;
  }
  return false;
}

// The type test makes the cast to QKeyEvent valid. Other events, and those of other objects, go to
// the base class.
bool ClusterUI::eventFilter(QObject* watched, QEvent* event) {
  if (watched == keyboard_ && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease))
    return keyboardKey(static_cast<QKeyEvent*>(event));
  return QWidget::eventFilter(watched, event);
}

// ---- Macros --------------------------------------------------------------------------

void ClusterUI::DisplayNormalMacros() { bank_->DisplayNormalMacros(); }
// The bank itself holds which set of macros is shown; Macro_Click and InitializeClusterWindow ask
// it rather than a copy kept here.
void ClusterUI::DisplayAltMacros() { bank_->DisplayAltMacros(); }
bool ClusterUI::AltChecked() const { return bank_->AltChecked(); }
QPushButton* ClusterUI::MacroButton(int i) const { return bank_->MacroButton(i); }
QLabel* ClusterUI::MacroLabel(int i) const { return bank_->MacroLabel(i); }

// Expands the macro of the button in the bank now shown, then transmits the resulting text line by
// line until one is not sent. The second argument of Transmit is true whatever the code page,
// unlike for typed lines.
void ClusterUI::Macro_Click(int button) {
  Common::Trap("ClusterUI.Macro_Click", [&] {
    // Documents open with the desktop's opener; nothing named in a macro is run as a program.
    const MacroExpansion::Result r =
        MacroInvocation::Invoke(macros_, button, bank_->AltChecked(), sources_.ExpansionContext(bank_->Substitution()),
                                [](const QString& doc) { QDesktopServices::openUrl(QUrl::fromUserInput(doc)); });
    // Each <enter> or <newline> ends a command of its own: the node runs one command a line.
    for (const QString& line : MacroInvocation::PrintableLines(r.text))
      if (source_.Transmit(line, true) != ClusterSource::TransmitResult::Sent) {
        tellNotSent(QStringLiteral("not connected to the cluster"));
        break;
      }
    keyboard_->setFocus();
  });
}

// ---- Display settings and placement -------------------------------------------------

void ClusterUI::ApplyLooks() {
  frame_.ApplyLooks(QStringLiteral("Display"), sources_.GetReceivePaneColor(0), sources_.GetReceivePaneColor(1));
}

// The order matters: FitOpening sets an opening size first, and InitializePosition then puts a
// stored placement over it. The other way round, the fitting could undo the restored size.
void ClusterUI::InitializeClusterWindow() {
  Common::DebugLog(QStringLiteral("ClusterDisplayModule.InitializeClusterWindow"));
  ApplyLooks();
  // With no size stored the window opens large enough to read a node's lines.
  frame_.FitOpening(this);
  if (bank_->AltChecked())
    DisplayAltMacros();
  else
    DisplayNormalMacros();
  InitializePosition();
}

// The telnet windows' placement lines name the window they are about.
void ClusterUI::InitializePosition() {
  const QString name = QStringLiteral(" ClusterUI ") + QString::number(index_);
  // The callback builds a key from prefix, suffix and index. The temporary std::string lives until
  // the full expression ends, by which time key has copied its characters into a QString.
  TerminalStyle::RestorePlacement(this, [this](const char* suffix) { return key((std::string("ClusterUI") + suffix).c_str(), index_); },
                                  {QStringLiteral("ClusterDisplayModule"), "InitializePosition", QStringLiteral("start") + name,
                                   QStringLiteral("complete") + name});
}

void ClusterUI::SaveWindowPosition() {
  const QString index = QString::number(index_);
  // The keys must be built exactly as in InitializePosition, or the saved placement would not be
  // found at the next start.
  TerminalStyle::SavePlacement(this, [this](const char* suffix) { return key((std::string("ClusterUI") + suffix).c_str(), index_); },
                               {QStringLiteral("ClusterDisplayModule"), "SaveWindowPosition", QStringLiteral("start ClusterUI ") + index,
                                QStringLiteral("complete ") + index});
}

// The batch lives until the method returns, so it spans both the placement and what WindowClosed
// does. The placement is saved before hide, while the window is still on screen.
void ClusterUI::closeEvent(QCloseEvent* event) {
  const SettingsStore::WriteBatch batch;  // its place and its hide box: the settings file written once
  // The close box only hides the window; the link stays up and the hide box is checked.
  // The shutdown's unload keeps the placement its stop of the sources saved.
  if (!SourcesWindow().clusterWindowPositionsSaved()) SaveWindowPosition();
  // An ignored close event keeps Qt from closing the window, so the object and its connections
  // stay and it can be shown again.
  event->ignore();
  hide();
  sources_.WindowClosed(index_);
}
