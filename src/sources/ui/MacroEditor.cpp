#include "sources/ui/MacroEditor.h"

#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/ui/WidgetWindow.h"
#include "sources/Macros.h"
#include "sources/ui/TerminalStyle.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <cmath>

namespace {

// The layout in twips: the margin around the editor box, its top and its
// designed size, which is also its least; the title box's height.
constexpr int kMargin = 240, kEditorTop = 720, kMinEditorWidth = 8892, kMinEditorHeight = 1452, kTitleHeight = 288;
// The window, frame included, is never narrower than the box and its margins;
// made shorter than the box's top, the box and a margin, it takes the box's
// designed height again with room below.
constexpr int kMinWidth = 2 * kMargin + kMinEditorWidth;
constexpr int kLeastHeight = kEditorTop + kMargin + kMinEditorHeight;
constexpr int kRegrownHeight = kEditorTop + kMinEditorHeight + 2 * kTitleHeight;

}  // namespace

MacroEditor::MacroEditor(Macros& macros, QWidget* parent) : QWidget(parent, Qt::Window), macros_(macros) {
  setObjectName(QStringLiteral("MacroEditor"));
  // A utility window as the macro window it is opened from, and owned by it:
  // the window manager keeps it in front of that window while it is open
  // (the macro window stays above the program's ordinary windows, and would
  // cover an ordinary editor). Resizable, a minimize button, no maximize.
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  TerminalStyle::NeverMaximized(this);
  auto* label = new QLabel(QStringLiteral("Title:"), this);
  label->setGeometry(px(240), px(260), px(492), px(252));
  title_ = new QLineEdit(this);
  title_->setObjectName(QStringLiteral("MacroTitle"));
  title_->setToolTip(QStringLiteral("macro title - edit as desired"));
  title_->setGeometry(px(840), px(240), px(1452), std::max(px(kTitleHeight), title_->sizeHint().height()));
  editor_ = new QPlainTextEdit(this);
  editor_->setObjectName(QStringLiteral("Editor"));
  editor_->setToolTip(QStringLiteral("macro specification - edit as desired"));
  editor_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  editor_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  ok_ = new QPushButton(QStringLiteral("OK"), this);
  ok_->setObjectName(QStringLiteral("OKCmd"));
  ok_->setToolTip(QStringLiteral("click to implent changes"));
  cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
  cancel_->setObjectName(QStringLiteral("CancelCmd"));
  cancel_->setToolTip(QStringLiteral("click to abandon changes"));
  for (QPushButton* b : {ok_, cancel_}) b->resize(std::max(px(612), b->sizeHint().width()), px(372));
  resize(px(kMinWidth), px(kRegrownHeight));
  // No place is kept: it opens where new windows do.
  Common::OpenWhereNew(this);
  connect(ok_, &QPushButton::clicked, this, &MacroEditor::OKCmd_Click);
  connect(cancel_, &QPushButton::clicked, this, &MacroEditor::CancelCmd_Click);
}

int MacroEditor::px(int twips) const { return int(std::lround(twips * logicalDpiX() / 1440.0)); }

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

QSize MacroEditor::minimumSizeHint() const {
  const QMargins m = Common::FrameMargins(this);
  return QSize(px(kMinWidth) - m.left() - m.right(), px(kRegrownHeight) - m.top() - m.bottom());
}

void MacroEditor::closeEvent(QCloseEvent* event) {
  event->ignore();
  hide();
}

void MacroEditor::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Common::Trap("MacroEditor.Form_Resize", [this] {
    // A maximized one is made normal first (NeverMaximized), and is laid out then.
    if (isMinimized() || isMaximized()) return;
    const QMargins m = Common::FrameMargins(this);
    const int frameWidth = m.left() + m.right(), frameHeight = m.top() + m.bottom();
    setMinimumWidth(px(kMinWidth) - frameWidth);
    if (height() + frameHeight < px(kLeastHeight)) {
      resize(width(), px(kRegrownHeight) - frameHeight);  // laid out when that resize comes
      return;
    }
    fitToWindow();
  });
}

// The editor box fills the window inside the margins; OK and Cancel stand at its top right.
void MacroEditor::fitToWindow() {
  const int margin = px(kMargin);
  editor_->setGeometry(margin, px(kEditorTop), std::max(0, width() - 2 * margin),
                       std::max(0, height() - px(kEditorTop) - margin));
  cancel_->move(width() - margin - cancel_->width(), px(240));
  ok_->move(cancel_->x() - margin - ok_->width(), px(240));
}
