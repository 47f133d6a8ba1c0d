#include "sources/ui/TerminalFrame.h"

#include "common/Shell.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>

TerminalFrame TerminalFrame::Build(QObject* keyFilter, const QString& helpPage) {
  TerminalFrame f;
  f.display = new QTextEdit;
  f.display->setReadOnly(true);
  f.display->setToolTip(QStringLiteral("information received"));
  f.display->setContextMenuPolicy(Qt::CustomContextMenu);

  f.keyboard = new QPlainTextEdit;
  f.keyboard->setToolTip(QStringLiteral("Enter information to be transmitted, then strike the Enter key to transmit it"));
  f.keyboard->setFixedHeight(f.keyboard->fontMetrics().height() + 12);
  f.keyboard->setContextMenuPolicy(Qt::CustomContextMenu);
  f.keyboard->installEventFilter(keyFilter);
  f.clear = new QPushButton(QStringLiteral("X"));
  f.clear->setToolTip(QStringLiteral("click to  clear the transmit pane"));
  f.clear->setFixedWidth(f.keyboard->height());
  f.transmitRow = new QHBoxLayout;
  f.transmitRow->addWidget(f.keyboard);
  f.transmitRow->addWidget(f.clear);

  f.connect = new QPushButton(QStringLiteral("Connect"));
  f.disconnect = new QPushButton(QStringLiteral("Disconnect"));
  f.disconnect->hide();
  f.help = new QPushButton(QStringLiteral("Help"));
  f.help->setToolTip(QStringLiteral("display online help"));
  f.config = new QPushButton(QStringLiteral("Config"));
  f.config->setToolTip(QStringLiteral("display configuration settings"));
  f.buttonRow = new QHBoxLayout;
  for (QPushButton* b : {f.connect, f.disconnect, f.help, f.config}) f.buttonRow->addWidget(b);
  f.buttonRow->addStretch(1);
  QObject::connect(f.help, &QPushButton::clicked, f.help, [helpPage] { Common::InvokeHelp(helpPage); });
  return f;
}

void TerminalFrame::ShowConnect(bool visible) const {
  connect->setVisible(visible);
  disconnect->setVisible(!visible);
}
