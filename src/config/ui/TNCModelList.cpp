/*
 * Builds a one-row panel holding a combo box of model names and hangs it on a tab of the
 * configuration window. Names and the current choice come from the TNCModule, and a pick goes back
 * to it as text through ModelChange.
 */
#include "config/ui/TNCModelList.h"

#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "config/ui/ConfigWindow.h"
#include "sources/TNCModule.h"

#include <QComboBox>
#include <QFormLayout>
#include <QSignalBlocker>

namespace {
constexpr int kSpotSourcesTab = 1;
}  // namespace

TNCModelList::TNCModelList(ConfigWindow& window, TNCModule& models) : models_(models), list_(new QComboBox) {
  setObjectName(QStringLiteral("TNCModelPanel"));
  list_->setObjectName(QStringLiteral("TNCModel"));
  list_->setToolTip(QStringLiteral("select TNC model"));
  list_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  auto* form = new QFormLayout(this);
  form->setContentsMargins(0, 0, 0, 0);
  // Adding the row makes this panel the parent of the list, so the list is deleted with it.
  form->addRow(QStringLiteral("TNC Model"), list_);
  // Only the operator's choice reads a model: filling the list selects without a signal.
  connect(list_, &QComboBox::activated, this, [this](int index) {
    Common::Trap("Config.TNCModel_Click", [&] { models_.ModelChange(list_->itemText(index)); });
  });
  refresh();
  window.addPanel(kSpotSourcesTab, QStringLiteral("PacketCluster"), this);
}

void TNCModelList::refresh() {
  const QSignalBlocker block(list_);
  list_->clear();
  list_->addItems(models_.Names());
  // A current model missing from the names gives index -1, which leaves the list with nothing
  // selected.
  list_->setCurrentIndex(int(models_.Names().indexOf(models_.Model())));
}
