/*
 * Builds the widgets common to terminal windows and sizes and colours them from the fonts and
 * settings in use. Build creates the parts and two loose layouts, transmitRow and buttonColumn;
 * the window places them, with MacroRow joining the button column to its macro bank. ApplyLooks
 * sets fonts and colours, and UsefulSize and FitOpening measure the receive pane's font, so the
 * looks have to be applied before the window is fitted. The struct holds plain pointers, so copies
 * of it refer to the same widgets.
 */
#include "sources/ui/TerminalFrame.h"

#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "common/Settings.h"
#include "sources/ClusterSources.h"
#include "common/Shell.h"
#include "common/ui/WidgetWindow.h"
#include "sources/ui/TerminalStyle.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLayout>
#include <QStyle>
#include <QTextDocument>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>

// No part gets a parent here. The widgets and layouts pass to a window once their row is put into
// its layout; display is in neither layout and has to be added by the window itself.
TerminalFrame TerminalFrame::Build(QObject* keyFilter, const QString& helpPage) {
  TerminalFrame f;
  f.display = new QTextEdit;
  f.display->setObjectName(QStringLiteral("Display"));
  f.display->setReadOnly(true);
  f.display->setToolTip(QStringLiteral("information received"));
  f.display->setContextMenuPolicy(Qt::CustomContextMenu);

  f.keyboard = new QPlainTextEdit;
  f.keyboard->setObjectName(QStringLiteral("Keyboard"));
  f.keyboard->setToolTip(QStringLiteral("Enter information to be transmitted, then strike the Enter key to transmit it"));
  f.keyboard->setContextMenuPolicy(Qt::CustomContextMenu);
  f.keyboard->installEventFilter(keyFilter);
  f.clear = new QPushButton(QStringLiteral("X"));
  f.clear->setObjectName(QStringLiteral("ClearXmitPaneCmd"));
  f.clear->setToolTip(QStringLiteral("click to  clear the transmit pane"));
  f.UpdateKeyboardHeight();
  f.transmitRow = new QHBoxLayout;
  f.transmitRow->addWidget(f.keyboard);
  f.transmitRow->addWidget(f.clear);

  f.connect = new QPushButton(QStringLiteral("Connect"));
  f.connect->setObjectName(QStringLiteral("ConnectCmd"));
  f.disconnect = new QPushButton(QStringLiteral("Disconnect"));
  f.disconnect->setObjectName(QStringLiteral("DisconnectCmd"));
  f.disconnect->hide();
  f.help = new QPushButton(QStringLiteral("Help"));
  f.help->setObjectName(QStringLiteral("HelpCmd"));
  f.help->setToolTip(QStringLiteral("display online help"));
  f.config = new QPushButton(QStringLiteral("Config"));
  f.config->setObjectName(QStringLiteral("SetupCmd"));
  f.config->setToolTip(QStringLiteral("display configuration settings"));
  // Connect and Disconnect share one place, as wide as Help and Config side by side.
  auto* connectRow = new QHBoxLayout;
  connectRow->addWidget(f.connect);
  connectRow->addWidget(f.disconnect);
  auto* helpRow = new QHBoxLayout;
  helpRow->addWidget(f.help);
  helpRow->addWidget(f.config);
  f.buttonColumn = new QVBoxLayout;
  f.buttonColumn->addStretch(1);
  f.buttonColumn->addLayout(connectRow);
  f.buttonColumn->addLayout(helpRow);
  QObject::connect(f.help, &QPushButton::clicked, f.help, [helpPage] { Common::InvokeHelp(helpPage); });
  return f;
}

QHBoxLayout* TerminalFrame::MacroRow(QWidget* macroBank) const {
  // The column ends where the bank's last row does, so the buttons stand level with its rows.
  if (const QLayout* inside = macroBank->layout()) buttonColumn->setContentsMargins(0, 0, 0, inside->contentsMargins().bottom());
  // buttonColumn can sit in one parent layout, so this is called once per frame.
  auto* row = new QHBoxLayout;
  row->addLayout(buttonColumn);
  row->addWidget(macroBank, 1);
  return row;
}

void TerminalFrame::ShowConnect(bool visible) const {
  connect->setVisible(visible);
  disconnect->setVisible(!visible);
}

void TerminalFrame::UpdateKeyboardHeight() const {
  // A font 16 pixels high gives a pane of 28 pixels and a clear button of 28 by 28.
  const int height = keyboard->fontMetrics().height() + 12;
  keyboard->setFixedHeight(height);
  clear->setFixedSize(height, height);
}

// The receive pane's size for so many columns and lines of its font, its frame and scroll bar included.
QSize TerminalFrame::PaneSize(int columns, int lines) const {
  const QFontMetrics m(display->font());
  const int edges = 2 * (display->frameWidth() + int(display->document()->documentMargin()));
  const int scrollBar = display->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, display);
  return {columns * m.horizontalAdvance(QLatin1Char('0')) + edges + scrollBar, lines * m.lineSpacing() + edges};
}

QSize TerminalFrame::UsefulSize(const QWidget* window) const {
  const QSize pane = PaneSize(80, 20);
  const QSize laidOut = window->layout() ? window->layout()->sizeHint() : window->sizeHint();
  const QMargins margins = window->layout() ? window->layout()->contentsMargins() : QMargins();
  // The display's own hint is taken out of the laid-out height and the wanted pane height put in:
  // 400 - 192 + 330 = 538. This holds while display is part of the window's layout.
  return {std::max(laidOut.width(), pane.width() + margins.left() + margins.right()),
          laidOut.height() - display->sizeHint().height() + pane.height()};
}

void TerminalFrame::FitOpening(QWidget* window) const {
  // expandedTo keeps the larger of each dimension, so a window already bigger is not shrunk.
  window->resize(UsefulSize(window).expandedTo(window->size()));
  const QMargins margins = window->layout() ? window->layout()->contentsMargins() : QMargins();
  Common::SetLeastOpeningWidth(window, PaneSize(kNodeLineColumns, 1).width() + margins.left() + margins.right());
}

void TerminalFrame::ApplyLooks(const QString& section, std::uint32_t paneBackground, std::uint32_t paneText) const {
  const QString app = ClusterSources::App();
  display->setFont(TerminalStyle::FontFrom(section, QStringLiteral("Pane"), true));
  TerminalStyle::Paint(display, paneBackground, paneText);
  keyboard->setFont(TerminalStyle::FontFrom(section, QStringLiteral("Keyboard"), false));
  // After the font is set, as the height is measured from it.
  UpdateKeyboardHeight();
  // The keyboard colours' declared keys and defaults, under the window's own display section.
  NumberOption back = OptionKeys::KeyboardBackgroundColour[0], text = OptionKeys::KeyboardTextColour[0];
  // back and text are copies, so the declared options keep their own section.
  back.section = text.section = section;
  TerminalStyle::Paint(keyboard, std::uint32_t(Options::StoredIn(app, back)), std::uint32_t(Options::StoredIn(app, text)));
}
