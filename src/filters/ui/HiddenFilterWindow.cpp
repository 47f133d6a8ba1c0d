/*
 * Lays out the controls for hiding entries by the words in their notes and connects them to a
 * HiddenFilterUI. User edits go straight to the state's setters, and the state's changed signal
 * brings refresh, which copies everything back to the widgets. The state decides what is checked,
 * enabled and visible, and it must outlive the window.
 */
#include "filters/ui/HiddenFilterWindow.h"

#include "common/ErrorLog.h"
#include "filters/HiddenFilterUI.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

HiddenFilterWindow::HiddenFilterWindow(HiddenFilterUI& state, QWidget* parent)
    : FilterWindow(
          QStringLiteral("HiddenFilterUI"), [&state](int& cancel, int mode) { state.Form_QueryUnload(cancel, mode); },
          [&state](bool on) { state.SetVisible(on); }, parent),
      state_(state) {
  setWindowTitle(Common::Program().productName + QStringLiteral(" AutoHide Filter"));
  auto* layout = new QVBoxLayout(this);
  enable_ = new QCheckBox(QStringLiteral("Enable automatic hiding of spot database entries based on note content"), this);
  enable_->setToolTip(QStringLiteral(
      "when checked, spot database entries containg words list below in their spot note will automatically be hidden"));
  layout->addWidget(enable_);
  auto* frame = new QGroupBox(QStringLiteral("Automatically hide spot database entries with notes containing these words"), this);
  frame->setStyleSheet(QStringLiteral("QGroupBox { color: magenta; font-weight: bold; }"));
  auto* grid = new QGridLayout(frame);
  for (int i = 0; i < 16; ++i) {
    words_[i] = new QLineEdit(frame);
    // Fills the grid column by column, four words to a column: word 5 goes to row 1, column 1, and
    // word 15 to row 3, column 3.
    grid->addWidget(words_[i], i % 4, i / 4);
    // textEdited fires for the user's edits but not for setText, so refresh does not echo the
    // words back into the state.
    connect(words_[i], &QLineEdit::textEdited, this, [this, i](const QString& t) { state_.SetAutoHideSpotNoteWord(i, t); });
  }
  layout->addWidget(frame);
  showHidden_ = new QCheckBox(QStringLiteral("Display only hidden spot database entries"), this);
  showHidden_->setToolTip(QStringLiteral("when checked, only spot database entries marked as hidden will be displayed"));
  unHide_ = new QPushButton(QStringLiteral("Un-hide"), this);
  unHide_->setToolTip(QStringLiteral("Reset the hidden flag of all entries visible in the Spot Database Display"));
  layout->addWidget(showHidden_);
  layout->addWidget(unHide_, 0, Qt::AlignLeft);
  connect(enable_, &QCheckBox::clicked, this, [this](bool on) { state_.SetAutoHideEnableCheck(on); });
  connect(showHidden_, &QCheckBox::clicked, this, [this](bool on) { state_.SetShowHiddenCheck(on); });
  connect(unHide_, &QPushButton::clicked, this, [this] { state_.UnHideCmd_Click(); });
  connect(&state_, &HiddenFilterUI::changed, this, &HiddenFilterWindow::refresh);
  // Runs last because it touches all the widgets created above; it also gives them their first
  // values.
  refresh();
}

void HiddenFilterWindow::refresh() {
  enable_->setChecked(state_.AutoHideEnableCheck());
  showHidden_->setChecked(state_.ShowHiddenCheck());
  unHide_->setEnabled(state_.UnHideCmdEnabled());
  for (int i = 0; i < 16; ++i)
    if (words_[i]->text() != state_.AutoHideSpotNoteWord(i)) words_[i]->setText(state_.AutoHideSpotNoteWord(i));
  // Compared first because a show or hide is itself reported to the state.
  if (state_.Visible() != isVisible()) setVisible(state_.Visible());
}
