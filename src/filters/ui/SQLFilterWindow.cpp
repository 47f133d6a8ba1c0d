/*
 * Edits 32 captioned SQL filters on four tabs of eight, each tab with its own expand, contract,
 * save, restore and font size controls. Edits and clicks go to the SQLFilterUI state, whose
 * changed signal runs refresh to copy texts, sizes and visibility back into the widgets. Many of
 * these widgets also signal when set by code, so refreshing_ marks the copying and their handlers
 * then stay quiet. Filters are numbered 0 to 31 in code and 1 to 32 on screen.
 */
#include "filters/ui/SQLFilterWindow.h"

#include "filters/SQLFilterUI.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Equals 1440 twips per inch at 96 pixels per inch. The sizes here use this fixed ratio, whatever
// the screen's DPI.
constexpr int kTwipsPerPixel = 15;

// The state keeps lines ending in CR LF, while the text box uses LF alone. "a\r\nb" becomes "a\nb"
// in the box and is turned back when the user edits it.
QString toBox(const QString& text) { return QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }
// Expects text with bare LF, as the box delivers it; a CR LF passed in would gain a second CR.
QString fromBox(const QString& text) { return QString(text).replace(QStringLiteral("\n"), QStringLiteral("\r\n")); }

}  // namespace

SQLFilterWindow::SQLFilterWindow(SQLFilterUI& state, QWidget* parent)
    : FilterWindow(
          QStringLiteral("SQLFilterUI"), [&state](int& cancel, int mode) { state.Form_QueryUnload(cancel, mode); },
          [&state](bool on) { state.SetVisible(on); }, parent),
      state_(state) {
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  top->addStretch();
  top->addWidget(new QLabel(QStringLiteral("Spot Database fields"), this));
  fields_ = new QComboBox(this);
  fields_->setToolTip(QStringLiteral("select a SpotData field; then double-click in an SQL filter to insert the field's name"));
  top->addWidget(fields_);
  layout->addLayout(top);
  connect(fields_, &QComboBox::currentTextChanged, this, [this](const QString& t) {
    // The combo box also sends this signal when refresh clears or fills it, and that must not
    // replace the chosen field in the state.
    if (!refreshing_) state_.SetSpotDatabaseFieldText(t);
  });

  tabs_ = new QTabWidget(this);
  layout->addWidget(tabs_);
  const char* const pages[] = {"SQL Filters 1-8", "SQL Filters 9-16", "SQL Filters 17-24", "SQL Filters 25-32"};
  for (int b = 0; b < 4; ++b) {
    auto* page = new QWidget(tabs_);
    auto* grid = new QGridLayout(page);
    Bank& bank = banks_[b];
    grid->addWidget(new QLabel(QStringLiteral("Caption"), page), 0, 1);
    auto* heading = new QHBoxLayout;
    heading->addWidget(new QLabel(QStringLiteral("SQL"), page));
    heading->addStretch();
    bank.expand = new QPushButton(QStringLiteral("Expand"), page);
    bank.expand->setToolTip(QStringLiteral("expand the selected SQL filter"));
    bank.contract = new QPushButton(QStringLiteral("Contract"), page);
    bank.contract->setToolTip(QStringLiteral("contract the selected SQL filter"));
    auto* save = new QPushButton(QStringLiteral("Save"), page);
    save->setToolTip(QStringLiteral("Save all SQL filter definitions to a text file"));
    auto* restore = new QPushButton(QStringLiteral("Restore"), page);
    restore->setToolTip(QStringLiteral("Restore all SQL filter definitions from a text file"));
    for (QPushButton* button : {bank.expand, bank.contract, save, restore}) heading->addWidget(button);
    grid->addLayout(heading, 0, 2);
    connect(bank.expand, &QPushButton::clicked, this, [this, b] { state_.ExpandCmd_Click(b); });
    connect(bank.contract, &QPushButton::clicked, this, [this, b] { state_.ContractCmd_Click(b); });
    connect(save, &QPushButton::clicked, this, [this, b] { state_.SaveCmd_Click(b); });
    connect(restore, &QPushButton::clicked, this, [this, b] { state_.RestoreCmd_Click(b); });

    for (int i = 0; i < 8; ++i) {
      // Bank and position give the filter's index: the sixth row of the third tab has b = 2 and i
      // = 5, so n = 21, and its label reads 22.
      const int n = b * 8 + i;
      Row& row = rows_[n];
      row.number = new QLabel(QString::number(n + 1), page);
      row.number->setAlignment(Qt::AlignRight | Qt::AlignTop);
      row.caption = new QLineEdit(page);
      // 720 / 15 + 24 makes the caption box 72 pixels wide.
      row.caption->setFixedWidth(720 / kTwipsPerPixel + 24);
      row.caption->setToolTip(SQLFilterUI::CaptionToolTip(n));
      row.sql = new QPlainTextEdit(page);
      row.sql->setToolTip(SQLFilterUI::FilterToolTip(n));
      row.caption->setObjectName(QStringLiteral("SQLCaption(%1)").arg(n));
      row.sql->setObjectName(QStringLiteral("SQLFilter(%1)").arg(n));
      row.sql->setMinimumWidth(9735 / kTwipsPerPixel);
      // Both objects need the filter: mouse events of a text edit go to its viewport, key presses
      // to the edit itself.
      row.sql->viewport()->installEventFilter(this);
      row.sql->installEventFilter(this);
      grid->addWidget(row.number, i + 1, 0);
      grid->addWidget(row.caption, i + 1, 1, Qt::AlignTop);
      grid->addWidget(row.sql, i + 1, 2);
      connect(row.caption, &QLineEdit::textEdited, this, [this, n](const QString& t) { state_.SetSQLCaption(n, t); });
      connect(row.sql, &QPlainTextEdit::textChanged, this, [this, n] {
        // textChanged fires for typed and programmatic changes alike, so without the guard refresh
        // would write each text back to the state.
        if (!refreshing_) state_.SetSQLFilter(n, fromBox(rows_[n].sql->toPlainText()));
      });
    }
    bank.fontFrame = new QGroupBox(QStringLiteral("Font Size"), page);
    bank.fontFrame->setStyleSheet(QStringLiteral("QGroupBox { font-weight: bold; }"));
    bank.fontFrame->setToolTip(QStringLiteral("adjust size of SQL expression text"));
    auto* frameLayout = new QVBoxLayout(bank.fontFrame);
    bank.slider = new QSlider(Qt::Vertical, bank.fontFrame);
    bank.slider->setRange(SQLFilterUI::kMinFontSize, SQLFilterUI::kMaxFontSize);
    bank.slider->setSingleStep(1);
    bank.slider->setPageStep(4);
    bank.size = new QLabel(bank.fontFrame);
    frameLayout->addWidget(bank.slider);
    frameLayout->addWidget(bank.size);
    // Spans grid rows 2 to 5 and columns 0 and 1, the same cells as the numbers and captions of
    // the bank's second to fifth filters. The visibility set in refresh decides which of them is
    // seen.
    grid->addWidget(bank.fontFrame, 2, 0, 4, 2, Qt::AlignLeft | Qt::AlignTop);
    connect(bank.slider, &QSlider::valueChanged, this, [this, b](int v) {
      if (!refreshing_) state_.FontSizeSlider_Scroll(b, v);
    });
    tabs_->addTab(page, QString::fromLatin1(pages[b]));
  }
  // Connected after the tabs are added, because adding the first tab changes the current page and
  // would otherwise overwrite the page held by the state.
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int p) {
    if (!refreshing_) state_.SetCurrentPage(p);
  });
  connect(&state_, &SQLFilterUI::changed, this, &SQLFilterWindow::refresh);
  connect(&state_, &SQLFilterUI::selectAllRequested, this, [this](int n) {
    // Guards the array, as the index comes from the signal.
    if (n >= 0 && n < 32) rows_[n].sql->selectAll();
  });
  refresh();
}

bool SQLFilterWindow::eventFilter(QObject* watched, QEvent* event) {
  for (int n = 0; n < 32; ++n) {
    QPlainTextEdit* sql = rows_[n].sql;
    // Finds the row whose edit or viewport received the event; other objects fall through to the
    // base class.
    if (watched != sql && watched != sql->viewport()) continue;
    if (event->type() == QEvent::MouseButtonPress) {
      // The press is not consumed, so the edit still places its cursor. A double-click delivers a
      // press first, so this handler runs before the one below.
      state_.SQLFilter_Click(n);
    } else if (event->type() == QEvent::MouseButtonDblClick) {
      state_.SQLFilter_DblClick(n);
      // Consumed, so that the edit does not also select the word under the mouse.
      return true;
    } else if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
      // Packs the modifiers into bits: Shift 1, Ctrl 2, Alt 4. Ctrl+A therefore reaches the state
      // as key 65 with shift 2, and Ctrl+Shift+A as 65 with 3.
      const int shift = (mods & Qt::ShiftModifier ? 1 : 0) + (mods & Qt::ControlModifier ? 2 : 0) + (mods & Qt::AltModifier ? 4 : 0);
      // Keys other than A are reported with code 0. The state's return value decides whether the
      // edit still gets the key.
      if (state_.SQLFilter_KeyDown(n, key->key() == Qt::Key_A ? 65 : 0, shift)) return true;
    }
    break;
  }
  return FilterWindow::eventFilter(watched, event);
}

void SQLFilterWindow::refresh() {
  // Stays set until every widget has been updated, since the combo box, text edits, slider and
  // tabs all signal on programmatic changes.
  refreshing_ = true;
  setWindowTitle(state_.WindowCaption());
  // The empty combo box is filled on the first refresh that finds fields. While the count stays
  // equal the list is left alone, which preserves the user's selection.
  if (fields_->count() != state_.SpotDatabaseFieldList().size()) {
    fields_->clear();
    fields_->addItems(state_.SpotDatabaseFieldList());
    // Filling an empty combo box selects its first item; -1 clears that, so no field counts as
    // chosen yet.
    fields_->setCurrentIndex(-1);
  }
  for (int n = 0; n < 32; ++n) {
    Row& row = rows_[n];
    if (row.caption->text() != state_.SQLCaption(n)) row.caption->setText(state_.SQLCaption(n));
    const QString text = toBox(state_.SQLFilter(n));
    // Compared in the box's own line-ending form. Replacing the text resets the cursor and the
    // undo history, which must not happen after each typed character.
    if (row.sql->toPlainText() != text) row.sql->setPlainText(text);
    row.number->setStyleSheet(state_.LabelMarked(n) ? QStringLiteral("color: red; font-weight: bold") : QString());
    const bool visible = state_.RowVisible(n);
    row.number->setVisible(visible);
    row.caption->setVisible(visible);
    row.sql->setVisible(visible);
    // The state gives heights in twips: 300 becomes 20 pixels.
    row.sql->setFixedHeight(state_.SQLBoxHeight(n) / kTwipsPerPixel);
    QFont font = row.sql->font();
    font.setPointSize(state_.SQLFontSize(n));
    row.sql->setFont(font);
  }
  for (int b = 0; b < 4; ++b) {
    Bank& bank = banks_[b];
    bank.expand->setVisible(state_.ExpandVisible(b));
    bank.contract->setVisible(state_.ContractVisible(b));
    bank.fontFrame->setVisible(state_.FontFrameVisible(b));
    bank.slider->setValue(state_.FontSizeSliderValue(b));
    bank.size->setText(QString::number(state_.FontSizeSliderValue(b)));
  }
  if (tabs_->currentIndex() != state_.CurrentPage()) tabs_->setCurrentIndex(state_.CurrentPage());
  // Done after the contents are updated, so a window about to appear already shows the current
  // state.
  if (state_.Visible() != isVisible()) setVisible(state_.Visible());
  refreshing_ = false;
}
