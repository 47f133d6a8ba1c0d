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
#include "sources/ClusterSources.h"
#include "sources/MacroInvocation.h"
#include "sources/Macros.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr std::uint32_t kErrorSlot = 5;
constexpr qint64 kMaxTransmitFile = 1024 * 1024;

QColor colourOf(std::uint32_t bgr) { return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)); }

// Code pages in which byte 216 is a letter of their own, not a slashed zero.
bool removeSlashedZero() {
  static const QStringList keep = {"1250", "1251", "1253", "1255", "1256", "1257", "874", "932", "936", "949", "950"};
  return !keep.contains(LocaleInfo::GetLocaleANSICodePage());
}

QString key(const char* name, int index) { return QLatin1String(name) + QString::number(index); }

}  // namespace

ClusterUI::ClusterUI(ClusterSources& sources, int index, Macros& macros, QWidget* parent)
    : QWidget(parent), sources_(sources), source_(*sources.GetClusterForm(index)), macros_(macros), index_(index) {
  setWindowTitle(QStringLiteral("DX Cluster"));
  setObjectName(QStringLiteral("ClusterUI"));
  build();
  wireSource();
  source_.Load();
  DisplayNormalMacros();
}

void ClusterUI::build() {
  auto* top = new QHBoxLayout;
  msgsOnly_ = new QCheckBox(QStringLiteral("Ann/Talk"));
  msgsOnly_->setToolTip(QStringLiteral("check to display only announcements and talk messages"));
  disableAutoscroll_ = new QPushButton(QStringLiteral("Disable Autoscroll"));
  disableAutoscroll_->setToolTip(QStringLiteral("click to disable automatic scrolling"));
  autoscrollDisabled_ = new QLabel(QStringLiteral("Autoscroll Disabled"));
  autoscrollDisabled_->setStyleSheet(QStringLiteral("color: red"));
  autoscrollDisabled_->setAlignment(Qt::AlignCenter);
  autoscrollDisabled_->hide();
  autoscrollDisabled_->installEventFilter(this);
  blink_ = new QTimer(this);
  blink_->setInterval(250);
  top->addWidget(msgsOnly_);
  top->addStretch(1);
  top->addWidget(disableAutoscroll_);
  top->addWidget(autoscrollDisabled_);

  display_ = new QTextEdit;
  display_->setReadOnly(true);
  display_->setToolTip(QStringLiteral("information received"));
  display_->setContextMenuPolicy(Qt::CustomContextMenu);
  display_->viewport()->installEventFilter(this);

  auto* transmit = new QHBoxLayout;
  keyboard_ = new QPlainTextEdit;
  keyboard_->setToolTip(QStringLiteral("Enter information to be transmitted, then strike the Enter key to transmit it"));
  keyboard_->setFixedHeight(keyboard_->fontMetrics().height() + 12);
  keyboard_->setContextMenuPolicy(Qt::CustomContextMenu);
  keyboard_->installEventFilter(this);
  auto* clear = new QPushButton(QStringLiteral("X"));
  clear->setToolTip(QStringLiteral("click to  clear the transmit pane"));
  clear->setFixedWidth(keyboard_->height());
  transmit->addWidget(keyboard_);
  transmit->addWidget(clear);

  auto* frame = new QGroupBox(QStringLiteral("Macros"));
  auto* grid = new QGridLayout(frame);
  for (int i = 0; i < 8; ++i) {
    macroLabels_[i] = new QLabel;
    macroLabels_[i]->setAlignment(Qt::AlignCenter);
    macroButtons_[i] = new QPushButton;
    macroButtons_[i]->setToolTip(
        QStringLiteral("click or strike function key to invoke macro; hold control key to edit macro"));
    grid->addWidget(macroLabels_[i], 0, i < 4 ? i : i + 1);
    grid->addWidget(macroButtons_[i], 1, i < 4 ? i : i + 1);
    connect(macroButtons_[i], &QPushButton::clicked, this, [this, i] {
      if (QApplication::keyboardModifiers() & Qt::ControlModifier)
        Q_EMIT editMacroRequested(i);
      else
        Macro_Click(i);
    });
  }
  altBox_ = new QCheckBox(QStringLiteral("ALT"));
  altBox_->setToolTip(QStringLiteral("click to select or deselect the second bank of macros"));
  grid->addWidget(altBox_, 1, 4);
  substitution_ = new QLineEdit;
  substitution_->setToolTip(
      QStringLiteral("the contents of this textbox can be included in macros via the <textbox> substitution command"));
  grid->addWidget(substitution_, 2, 2, 1, 5);

  auto* buttons = new QHBoxLayout;
  connect_ = new QPushButton(QStringLiteral("Connect"));
  connect_->setToolTip(QStringLiteral("click to connect to selected Telnet host"));
  disconnect_ = new QPushButton(QStringLiteral("Disconnect"));
  disconnect_->setToolTip(QStringLiteral("click to disconnect from current Telnet host"));
  disconnect_->hide();
  auto* help = new QPushButton(QStringLiteral("Help"));
  help->setToolTip(QStringLiteral("display online help"));
  auto* setup = new QPushButton(QStringLiteral("Config"));
  setup->setToolTip(QStringLiteral("display configuration settings"));
  buttons->addWidget(connect_);
  buttons->addWidget(disconnect_);
  buttons->addWidget(help);
  buttons->addWidget(setup);
  buttons->addStretch(1);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(display_, 1);
  layout->addLayout(transmit);
  layout->addWidget(frame);
  layout->addLayout(buttons);
  resize(654, 320);

  connect(clear, &QPushButton::clicked, keyboard_, &QPlainTextEdit::clear);
  connect(disableAutoscroll_, &QPushButton::clicked, this, &ClusterUI::DisableAutoscrollCmd_Click);
  connect(blink_, &QTimer::timeout, this, [this] {
    autoscrollDisabled_->setText(autoscrollDisabled_->text().isEmpty() ? QStringLiteral("Autoscroll Disabled") : QString());
  });
  connect(altBox_, &QCheckBox::clicked, this, [this] {
    if (alt_)
      DisplayNormalMacros();
    else
      DisplayAltMacros();
    keyboard_->setFocus();
  });
  connect(connect_, &QPushButton::clicked, this, [this] { source_.ConnectCmd_Click(); });
  connect(disconnect_, &QPushButton::clicked, this, [this] { source_.DisconnectCmd_Click(); });
  connect(help, &QPushButton::clicked, this, [] { Common::InvokeHelp(QStringLiteral("DXClusterInteraction.htm")); });
  connect(setup, &QPushButton::clicked, this, &ClusterUI::configRequested);
  connect(display_, &QWidget::customContextMenuRequested, this, &ClusterUI::paneMenu);
  connect(keyboard_, &QWidget::customContextMenuRequested, this, &ClusterUI::keyboardMenu);
  // The box mirrors the row's messages-only option, which the line handler reads.
  const QString option = ClusterSettings::Control("MsgsOnly", index_);
  msgsOnly_->setChecked(sources_.Options().checked(option));
  connect(msgsOnly_, &QCheckBox::clicked, this, [this, option](bool on) { sources_.Options().setChecked(option, on); });
  connect(&sources_.Options(), &OptionsModel::valueChanged, this, [this, option](const QString& name, const QString& v) {
    if (name == option) msgsOnly_->setChecked(v == QLatin1String("1"));
  });
}

void ClusterUI::wireSource() {
  ReceivePane& pane = source_.Pane();
  connect(&pane, &ReceivePane::appended, this, &ClusterUI::appendToDisplay);
  connect(&pane, &ReceivePane::removedFront, this, [this](int n) { removeFromDisplay(n, true); });
  connect(&pane, &ReceivePane::removedBack, this, [this](int n) { removeFromDisplay(n, false); });
  connect(&pane, &ReceivePane::cleared, display_, &QTextEdit::clear);
  connect(&source_, &ClusterSource::captionChanged, this, &QWidget::setWindowTitle);
  connect(&source_, &ClusterSource::connectVisibleChanged, this, [this](bool visible) {
    connect_->setVisible(visible);
    disconnect_->setVisible(!visible);
  });
  connect(&macros_, &Macros::titleChanged, this, &ClusterUI::showTitle);
}

// ---- The receive pane ----------------------------------------------------------------

void ClusterUI::appendToDisplay(const QString& text, std::uint32_t colour) {
  QTextCursor c(display_->document());
  c.movePosition(QTextCursor::End);
  QTextCharFormat f;
  f.setForeground(colourOf(colour));
  QString t = text;
  t.remove(QLatin1Char('\r'));
  c.insertText(t, f);
  display_->verticalScrollBar()->setValue(display_->verticalScrollBar()->maximum());
}

void ClusterUI::removeFromDisplay(int count, bool front) {
  if (front) {
    // A cut happens once per 16000 characters or so: drawing what is left again is cheap.
    display_->clear();
    for (const ReceivePane::Run& r : source_.Pane().Runs()) appendToDisplay(r.text, r.colour);
    return;
  }
  QTextCursor c(display_->document());
  c.movePosition(QTextCursor::End);
  c.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor, count);
  c.removeSelectedText();
}

bool ClusterUI::AutoScrollEnabled() const { return !source_.Pane().Frozen(); }

void ClusterUI::DisableAutoscrollCmd_Click() {
  source_.Pane().Freeze();
  autoscrollDisabled_->setText(QStringLiteral("Autoscroll Disabled"));
  disableAutoscroll_->hide();
  autoscrollDisabled_->show();
  blink_->start();
}

void ClusterUI::AutoscrollDisabledLabel_Click() {
  source_.Pane().Unfreeze();
  blink_->stop();
  autoscrollDisabled_->hide();
  disableAutoscroll_->show();
}

void ClusterUI::clickedLine() {
  const QString line = display_->textCursor().block().text();
  if (!line.trimmed().isEmpty()) source_.ActOnClickedLine(line);
  keyboard_->setFocus();
}

void ClusterUI::paneMenu(const QPoint& at) {
  QMenu menu(this);
  menu.addAction(QStringLiteral("Clear receive pane"), this, [this] { source_.Pane().Clear(); });
  menu.addAction(QStringLiteral("Save receive pane to file"), this, [this] {
    const QString folder = Common::GetStringSetting(ClusterSources::App(), QStringLiteral("Display"), key("SaveFileDirectory", index_), {});
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save text to selected file"), folder,
                                                      QStringLiteral("Text (*.txt)"));
    if (!path.isEmpty()) SaveFile(path);
  });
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
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Transmit contents of selected file"), folder,
                                                      QStringLiteral("Text (*.txt)"));
    if (!path.isEmpty()) TransmitFile(path);
  });
  menu.exec(keyboard_->mapToGlobal(at));
  keyboard_->setFocus();
}

void ClusterUI::SaveFile(const QString& path) {
  Common::Trap("ClusterDisplayModule.SaveFile", [&] {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
      Common::ShowMessage(QStringLiteral("unable to save receive pane to ") + path);
      return;
    }
    f.write(AnsiCodec::ToAnsi(source_.Pane().Text()));
    f.commit();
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
  const QString text = keyboard_->toPlainText();
  switch (source_.Transmit(text, removeSlashedZero())) {
    case ClusterSource::TransmitResult::Sent:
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

void ClusterUI::TransmitClipboard() {
  if (transmitInProgress_) return;
  transmitInProgress_ = true;
  QString text = QGuiApplication::clipboard()->text();
  text.remove(QChar(0));
  keyboard_->moveCursor(QTextCursor::End);
  keyboard_->insertPlainText(text);
  transmitInProgress_ = false;
}

void ClusterUI::TransmitFile(const QString& path) {
  if (transmitInProgress_) return;
  transmitInProgress_ = true;
  Common::SaveSetting(ClusterSources::App(), QStringLiteral("Display"), key("TransmitFileDirectory", index_),
                      Common::ContainingDirectory(path));
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxTransmitFile) {
    Common::ShowMessage(QStringLiteral("unable to open selected file"));
    transmitInProgress_ = false;
    return;
  }
  for (const char b : f.readAll()) {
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

bool ClusterUI::keyboardKey(QKeyEvent* key) {
  const int k = key->key();
  if (k == Qt::Key_Alt) {
    if (key->type() == QEvent::KeyPress) DisplayAltMacros();
    else DisplayNormalMacros();
    return false;
  }
  if (key->type() != QEvent::KeyPress) return false;
  if (k >= Qt::Key_F5 && k <= Qt::Key_F12) {
    const int button = k - Qt::Key_F5;
    if (key->modifiers() & Qt::ControlModifier)
      Q_EMIT editMacroRequested(button);
    else
      Macro_Click(button);
    return true;
  }
  if (k == Qt::Key_Return || k == Qt::Key_Enter) {
    TransmitTypedLine();
    return true;
  }
  return false;
}

bool ClusterUI::eventFilter(QObject* watched, QEvent* event) {
  if (watched == keyboard_ && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease))
    return keyboardKey(static_cast<QKeyEvent*>(event));
  if (watched == autoscrollDisabled_ && event->type() == QEvent::MouseButtonPress) {
    AutoscrollDisabledLabel_Click();
    return true;
  }
  if (watched == display_->viewport() && event->type() == QEvent::MouseButtonDblClick) {
    QTimer::singleShot(0, this, &ClusterUI::clickedLine);
    return false;
  }
  if (watched == display_->viewport() && event->type() == QEvent::MouseButtonRelease &&
      display_->textCursor().hasSelection() && !(QApplication::keyboardModifiers() & Qt::AltModifier))
    QGuiApplication::clipboard()->setText(ReceivePane::DeSlash(display_->textCursor().selectedText()));
  return QWidget::eventFilter(watched, event);
}

// ---- Macros --------------------------------------------------------------------------

void ClusterUI::showTitle(int index, const QString& title) {
  const int offset = alt_ ? 8 : 0;
  if (index >= offset && index < offset + 8) macroButtons_[index - offset]->setText(title);
}

void ClusterUI::DisplayNormalMacros() {
  alt_ = false;
  altBox_->setChecked(false);
  for (int i = 0; i < 8; ++i) {
    macroLabels_[i]->setText(QStringLiteral("F") + QString::number(i + 5));
    macroButtons_[i]->setText(macros_.MacroTitle(i));
  }
}

void ClusterUI::DisplayAltMacros() {
  alt_ = true;
  altBox_->setChecked(true);
  for (int i = 0; i < 8; ++i) {
    macroLabels_[i]->setText(QStringLiteral("ALT F") + QString::number(i + 5));
    macroButtons_[i]->setText(macros_.MacroTitle(i + 8));
  }
}

void ClusterUI::Macro_Click(int button) {
  Common::Trap("ClusterUI.Macro_Click", [&] {
    // Documents open with the desktop's opener; nothing named in a macro is run as a program.
    const MacroExpansion::Result r =
        MacroInvocation::Invoke(macros_, button, alt_, sources_.ExpansionContext(substitution_->text()),
                                [](const QString& doc) { QDesktopServices::openUrl(QUrl::fromUserInput(doc)); });
    const QString line = MacroInvocation::PrintableLine(r.text);
    if (!line.isEmpty() && source_.Transmit(line, true) != ClusterSource::TransmitResult::Sent)
      tellNotSent(QStringLiteral("not connected to the cluster"));
    keyboard_->setFocus();
  });
}

// ---- Display settings and placement -------------------------------------------------

namespace {

QFont fontFrom(const QString& prefix, bool roundSize) {
  const QString app = ClusterSources::App();
  const QString display = QStringLiteral("Display");
  QFont f(Common::GetStringSetting(app, display, prefix + QStringLiteral("FontName"), QStringLiteral("MS Sans Serif")));
  const float size = Common::GetSingleSetting(app, display, prefix + QStringLiteral("FontSize"), QStringLiteral("10"));
  f.setPointSizeF(roundSize ? std::nearbyint(size) : size);  // the receive pane's size rounds halves to even
  f.setBold(Common::GetBooleanSetting(app, display, prefix + QStringLiteral("FontBold"), QStringLiteral("False")));
  f.setItalic(Common::GetBooleanSetting(app, display, prefix + QStringLiteral("FontItalic"), QStringLiteral("False")));
  return f;
}

void paint(QWidget* w, std::uint32_t background, std::uint32_t text) {
  QPalette p = w->palette();
  p.setColor(QPalette::Base, colourOf(background));
  p.setColor(QPalette::Text, colourOf(text));
  w->setPalette(p);
}

}  // namespace

void ClusterUI::InitializeClusterWindow() {
  const QString app = ClusterSources::App();
  const QString display = QStringLiteral("Display");
  display_->setFont(fontFrom(QStringLiteral("Pane"), true));
  paint(display_, sources_.GetReceivePaneColor(0), sources_.GetReceivePaneColor(1));
  keyboard_->setFont(fontFrom(QStringLiteral("Keyboard"), false));
  keyboard_->setFixedHeight(QFontMetrics(keyboard_->font()).height() + 12);
  paint(keyboard_,
        std::uint32_t(Common::GetLongSetting(app, display, QStringLiteral("KeyboardBackgroundColor"), QStringLiteral("16777215"))),
        std::uint32_t(Common::GetLongSetting(app, display, QStringLiteral("KeyboardColor"), QStringLiteral("16711680"))));
  if (alt_)
    DisplayAltMacros();
  else
    DisplayNormalMacros();
  InitializePosition();
}

void ClusterUI::InitializePosition() {
  const QString app = ClusterSources::App();
  const QString general = QStringLiteral("General");
  Common::WidgetWindow w(this);
  const QRect now = w.twips();
  const int left = Common::GetLongSetting(app, general, key("ClusterUILeft", index_), QStringLiteral("-1"));
  const int top = Common::GetLongSetting(app, general, key("ClusterUITop", index_), QStringLiteral("-1"));
  w.setHeight(Common::GetLongSetting(app, general, key("ClusterUIHeight", index_), QString::number(now.height())));
  w.setWidth(Common::GetLongSetting(app, general, key("ClusterUIWidth", index_), QString::number(now.width())));
  w.setLeft(Common::ReasonableLeft(left));
  w.setTop(Common::ReasonableTop(top));
  w.setState(Common::WindowState(Common::GetIntegerSetting(app, general, key("ClusterUIWindowState", index_), QStringLiteral("0"))));
}

void ClusterUI::SaveWindowPosition() {
  const QString app = ClusterSources::App();
  const QString general = QStringLiteral("General");
  Common::WidgetWindow w(this);
  Common::SaveSetting(app, general, key("ClusterUIWindowState", index_), QString::number(int(w.state())));
  const QRect r = w.twips();
  Common::SaveSetting(app, general, key("ClusterUILeft", index_), QString::number(r.left()));
  Common::SaveSetting(app, general, key("ClusterUITop", index_), QString::number(r.top()));
  Common::SaveSetting(app, general, key("ClusterUIHeight", index_), QString::number(r.height()));
  Common::SaveSetting(app, general, key("ClusterUIWidth", index_), QString::number(r.width()));
}

void ClusterUI::closeEvent(QCloseEvent* event) {
  // The close box only hides the window; the link stays up and the hide box is checked.
  SaveWindowPosition();
  event->ignore();
  hide();
  sources_.SetSourceHiddenGuarded(index_, true);
}
