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
// A numbered entry's port number: 0 for the empty entry, n for COMn. The
// machine's own ports carry their device instead.
constexpr int kNumberRole = Qt::UserRole + 1;

// The serial ports the system has, by their device path.
QStringList systemDevices() {
  QStringList devices;
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) devices << info.systemLocation();
  return devices;
}

// The empty entry, the ports the machine has under their own names, then the
// numbered ports COM1 to COM64, each naming its device in its tip.
void fillPorts(QComboBox* box, const QString& app) {
  const QStringList numbered = TNCPortSettings::ListEntries(0);
  box->addItem(numbered.value(0));
  box->setItemData(0, 0, kNumberRole);
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
    const QString description = info.description().isEmpty() ? QString() : QStringLiteral(" (") + info.description() + u')';
    box->addItem(info.portName() + description, info.systemLocation());
    box->setItemData(box->count() - 1, info.systemLocation(), Qt::ToolTipRole);
  }
  for (int n = 1; n < numbered.size(); ++n) {
    box->addItem(numbered[n]);
    box->setItemData(box->count() - 1, n, kNumberRole);
    box->setItemData(box->count() - 1, TNCPortSettings::DeviceOf(app, n), Qt::ToolTipRole);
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
  for (int i = 1; i < 6; ++i) {
    QComboBox* box = selector(i);
    const QSignalBlocker block(box);
    box->setCurrentIndex(port_.Settings().SelectedPosition(i));
  }
  // The stored port shows as the machine's port of its device, else as its number.
  QComboBox* ports = selector(0);
  const int port = port_.Settings().port;
  const int machine = port > 0 ? ports->findData(TNCPortSettings::DeviceOf(port_.App(), port)) : -1;
  const QSignalBlocker block(ports);
  ports->setCurrentIndex(machine >= 0 ? machine : ports->findData(port, kNumberRole));
}

void TNCTab::chosen(int list, int position) {
  Common::Trap(QStringLiteral("Config.TNCCombo_Click, Index = ") + QString::number(list), [&] {
    if (list == 0) {
      // A machine's port gets the number its device is stored under.
      const QVariant number = selector(0)->itemData(position, kNumberRole);
      const QString device = selector(0)->itemData(position).toString();
      port_.SetTNCPort(std::int16_t(number.isValid() ? number.toInt()
                                                     : TNCPortSettings::AssignDevice(port_.App(), device, systemDevices())));
      return;
    }
    const auto code = std::int16_t(list == 1 ? TNCPortSettings::SpeedCodeOfPosition(position) : (list == 5 ? position : position + 1));
    switch (list) {
      case 1: port_.SetTNCSpeed(code); break;
      case 2: port_.SetTNCWordLen(code); break;
      case 3: port_.SetTNCStopBits(code); break;
      case 4: port_.SetTNCParity(code); break;
      case 5: port_.SetTNCHandShake(code); break;
    }
  });
}
