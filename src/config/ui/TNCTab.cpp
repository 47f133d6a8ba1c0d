#include "config/ui/TNCTab.h"

#include "common/ErrorNumbers.h"
#include "config/ui/ConfigWindow.h"
#include "sources/TNCComm.h"

#include <QComboBox>
#include <QFormLayout>
#include <QSerialPortInfo>
#include <QSignalBlocker>

namespace {
constexpr int kTNCTab = 9;
const char* const kCaptions[] = {"port", "speed", "word length", "stop bits", "parity", "flow control"};
const char* const kTips[] = {"select COM port",  "select baud rate", "select word length",
                             "select stop bits", "select parity",    "select flow control"};
constexpr int kNumberedPorts = 65;  // the empty entry and COM1 to COM64

// The serial ports the system has, by their device path.
QStringList systemDevices() {
  QStringList devices;
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) devices << info.systemLocation();
  return devices;
}

// The numbered ports, each explaining its device, then the system's own ports by name.
void fillPorts(QComboBox* box, const QString& app) {
  box->addItems(TNCPortSettings::ListEntries(0));
  for (int n = 1; n < kNumberedPorts; ++n) box->setItemData(n, TNCPortSettings::DeviceOf(app, n), Qt::ToolTipRole);
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
    const QString description = info.description().isEmpty() ? QString() : QStringLiteral(" (") + info.description() + u')';
    box->addItem(info.portName() + description, info.systemLocation());
    box->setItemData(box->count() - 1, info.systemLocation(), Qt::ToolTipRole);
  }
}
}  // namespace

TNCTab::TNCTab(ConfigWindow& window, TNCComm& port) : port_(port) {
  setObjectName(QStringLiteral("TNCPortSelectors"));
  auto* form = new QFormLayout(this);
  form->setContentsMargins(0, 0, 0, 0);
  for (int i = 0; i < 6; ++i) {
    auto* box = new QComboBox;
    box->setObjectName(QStringLiteral("TNCCombo(%1)").arg(i));
    if (i == 0) fillPorts(box, port.App());
    else box->addItems(TNCPortSettings::ListEntries(i));
    box->setToolTip(QLatin1String(kTips[i]));
    box->setMaxVisibleItems(16);
    connect(box, &QComboBox::activated, this, [this, i](int position) { chosen(i, position); });
    form->addRow(QLatin1String(kCaptions[i]), box);
  }
  showSettings();
  window.addPanel(kTNCTab, QStringLiteral("Serial port"), this);
}

QComboBox* TNCTab::selector(int index) const { return findChild<QComboBox*>(QStringLiteral("TNCCombo(%1)").arg(index)); }

void TNCTab::showSettings() {
  for (int i = 0; i < 6; ++i) {
    QComboBox* box = selector(i);
    const QSignalBlocker block(box);
    box->setCurrentIndex(port_.Settings().SelectedPosition(i));
  }
  // A system port the stored number names shows as that port.
  QComboBox* ports = selector(0);
  const int listed = ports->findData(TNCPortSettings::DeviceOf(port_.App(), port_.Settings().port));
  if (listed >= kNumberedPorts) {
    const QSignalBlocker block(ports);
    ports->setCurrentIndex(listed);
  }
}

void TNCTab::chosen(int list, int position) {
  Common::Trap(QStringLiteral("Config.TNCCombo_Click, Index = ") + QString::number(list), [&] {
    if (list == 0 && position >= kNumberedPorts) {
      const QString device = selector(0)->itemData(position).toString();
      port_.SetTNCPort(std::int16_t(TNCPortSettings::AssignDevice(port_.App(), device, systemDevices())));
      return;
    }
    const auto code = std::int16_t(list == 1 ? TNCPortSettings::SpeedCodeOfPosition(position)
                                             : (list == 0 || list == 5 ? position : position + 1));
    switch (list) {
      case 0: port_.SetTNCPort(code); break;
      case 1: port_.SetTNCSpeed(code); break;
      case 2: port_.SetTNCWordLen(code); break;
      case 3: port_.SetTNCStopBits(code); break;
      case 4: port_.SetTNCParity(code); break;
      case 5: port_.SetTNCHandShake(code); break;
    }
  });
}
