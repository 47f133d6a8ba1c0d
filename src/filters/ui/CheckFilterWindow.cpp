/*
 * Builds a window of check boxes from the rows, labels and tooltips its state object supplies, so
 * one class serves three kinds of filter. A click goes to the state through SetCheck, or through
 * the None and All handlers; the state's changed signal then runs refresh, which copies the values
 * back into the boxes. The state holds the truth and must outlive the window.
 */
#include "filters/ui/CheckFilterWindow.h"

#include "filters/CheckFilterUI.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The name identifies the window for its saved placement, so each kind needs its own. Any kind
// other than Mode and Origin gets the Cont name.
QString windowName(const CheckFilterUI& s) {
  switch (s.kind()) {
    case CheckFilterUI::Kind::Mode: return QStringLiteral("ModeFilterUI");
    case CheckFilterUI::Kind::Origin: return QStringLiteral("OriginFilterUI");
    default: return QStringLiteral("ContFilterUI");
  }
}
QString boxName(const CheckFilterUI& s) {
  switch (s.kind()) {
    case CheckFilterUI::Kind::Mode: return QStringLiteral("ModeCheck");
    case CheckFilterUI::Kind::Origin: return QStringLiteral("OriginCheck");
    default: return QStringLiteral("ContCheck");
  }
}

}  // namespace

// The base class is constructed before state_ is bound, so its arguments use the state parameter
// directly.
CheckFilterWindow::CheckFilterWindow(CheckFilterUI& state, QWidget* parent)
    : FilterWindow(
          windowName(state), [&state](int& cancel, int mode) { state.Form_QueryUnload(cancel, mode); },
          [&state](bool on) { state.SetVisible(on); }, parent),
      state_(state) {
  setWindowTitle(state_.Caption());
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  // Slots are addressed by the state's index, not by grid position. An index that appears in no
  // row keeps its nullptr, which is why later uses test the pointer. Every index in Rows() must be
  // below Count().
  boxes_.assign(size_t(state_.Count()), nullptr);
  const auto& rows = state_.Rows();
  for (int r = 0; r < int(rows.size()); ++r)
    for (int c = 0; c < int(rows[r].size()); ++c) {
      const int index = rows[r][c];
      auto* box = new QCheckBox(state_.Label(index), this);
      box->setObjectName(boxName(state_) + QLatin1Char('(') + QString::number(index) + QLatin1Char(')'));
      box->setToolTip(state_.ToolTip(index));
      boxes_[size_t(index)] = box;
      grid->addWidget(box, r, c);
      // The clicked signal comes from the user's action and not from setChecked, so refresh can
      // set boxes without writing back to the state.
      connect(box, &QCheckBox::clicked, this, [this, index](bool on) { state_.SetCheck(index, on); });
    }
  layout->addLayout(grid);
  auto* buttons = new QHBoxLayout;
  auto* none = new QPushButton(QStringLiteral("None"), this);
  auto* all = new QPushButton(QStringLiteral("All"), this);
  none->setToolTip(state_.NoneToolTip());
  all->setToolTip(state_.AllToolTip());
  buttons->addStretch();
  buttons->addWidget(none);
  buttons->addWidget(all);
  buttons->addStretch();
  layout->addLayout(buttons);
  connect(none, &QPushButton::clicked, this, [this] { state_.NoCmd_Click(); });
  connect(all, &QPushButton::clicked, this, [this] { state_.AllCmd_Click(); });
  connect(&state_, &CheckFilterUI::changed, this, &CheckFilterWindow::refresh);
  connect(&state_, &CheckFilterUI::focusRequested, this, [this](int index) {
    // An index without a box, such as -1, brings the window itself forward instead of focusing a
    // box.
    if (index >= 0 && index < int(boxes_.size()) && boxes_[size_t(index)])
      boxes_[size_t(index)]->setFocus();
    else
      activateWindow();
  });
  refresh();
}

void CheckFilterWindow::refresh() {
  for (int i = 0; i < int(boxes_.size()); ++i)
    if (boxes_[size_t(i)]) boxes_[size_t(i)]->setChecked(state_.Check(i));
  // Acts only on a difference, since showing or hiding reports back to the state through the base
  // class.
  if (state_.Visible() != isVisible()) setVisible(state_.Visible());
}
