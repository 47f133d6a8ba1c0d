#include "sources/ui/MacroEditor.h"

#include "common/ErrorLog.h"
#include "common/ui/WidgetWindow.h"
#include "sources/Macros.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

MacroEditor::MacroEditor(Macros& macros, QWidget* parent) : QWidget(parent, Qt::Window), macros_(macros) {
  setObjectName(QStringLiteral("MacroEditor"));
  title_ = new QLineEdit;
  title_->setObjectName(QStringLiteral("MacroTitle"));
  title_->setToolTip(QStringLiteral("macro title - edit as desired"));
  editor_ = new QPlainTextEdit;
  editor_->setObjectName(QStringLiteral("Editor"));
  editor_->setToolTip(QStringLiteral("macro specification - edit as desired"));
  editor_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  auto* ok = new QPushButton(QStringLiteral("OK"));
  ok->setToolTip(QStringLiteral("click to implent changes"));
  auto* cancel = new QPushButton(QStringLiteral("Cancel"));
  cancel->setToolTip(QStringLiteral("click to abandon changes"));
  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(QStringLiteral("Title:")), 0, 0);
  grid->addWidget(title_, 0, 1);
  grid->setColumnStretch(2, 1);
  grid->addWidget(ok, 0, 3);
  grid->addWidget(cancel, 0, 4);
  grid->addWidget(editor_, 1, 0, 1, 5);
  setMinimumSize(620, 150);
  // No place is kept: it opens where new windows do.
  Common::OpenWhereNew(this);
  connect(ok, &QPushButton::clicked, this, &MacroEditor::OKCmd_Click);
  connect(cancel, &QPushButton::clicked, this, &MacroEditor::CancelCmd_Click);
}

void MacroEditor::EditMacro(int index) {
  index_ = index;
  setWindowTitle(Common::Program().productName + QLatin1Char(' ') + Macros::MacroName(index) +
                 QStringLiteral(" Macro Editor"));
  title_->setText(macros_.MacroTitle(index));
  editor_->setPlainText(macros_.MacroContents(index));
}

void MacroEditor::OKCmd_Click() {
  if (index_ >= 0) {
    macros_.SetMacroTitle(index_, title_->text());
    macros_.SetMacroContents(index_, editor_->toPlainText());
  }
  CancelCmd_Click();
}

void MacroEditor::CancelCmd_Click() {
  title_->clear();
  editor_->clear();
  hide();
}

void MacroEditor::closeEvent(QCloseEvent* event) {
  event->ignore();
  hide();
}
