/*
 * Passes changes of the options model on to the bridge. The constructor registers handlers with
 * the model: one hands the state of the enable box to the BridgeProgram, the others copy an
 * option's value into the suite under a fixed item name. Because those handlers hold this object's
 * address, it has to stay alive for as long as the model may call them.
 */
#include "config/BridgeOptions.h"

#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/Settings.h"
#include "config/BridgeProgram.h"
#include "config/Config.h"

namespace {

const QString kEnabled = QStringLiteral("WSJTXEnabled");
const QString kBasePort = QStringLiteral("TCPServiceBasePort");

// The controls that wait for Brindle's decoder before the operator may change them.
constexpr const char* kDependents[] = {"WSJTXColorCheck(0)",         "WSJTXColorCheck(1)",         "WSJTXColorCheck(2)",
                                       "SpotDisplayColorSwatch(10)", "SpotDisplayColorSwatch(11)", "SpotDisplayColorSwatch(12)",
                                       "WSJTUDPServerPort",          "WSJTXLookupCheck",           "WSJTAutoConfigCheck"};

// Each highlight enable and the item Brindle reads it from.
constexpr const char* kColourItems[][2] = {
    {"WSJTXColorCheck(0)", "WSJTXCQColor"}, {"WSJTXColorCheck(1)", "WSJTXColorMyCall"}, {"WSJTXColorCheck(2)", "WSJTX73Color"}};

}  // namespace

BridgeOptions::BridgeOptions(Config& config, BridgeProgram& program) : config_(config), program_(program) {
  OptionsModel& m = config_.model();
  m.onChange(kEnabled, [this] { Common::Trap("Config.WSJTXEnabled_Click", [this] { enabledChanged(); }); });
  for (const auto& [control, item] : kColourItems) publish(QLatin1String(control), QLatin1String(item));
  publish(QStringLiteral("WSJTXLookupCheck"), QStringLiteral("WSJTXLookup"));
  publish(QStringLiteral("WSJTUDPServerPort"), QStringLiteral("WSJTUDPServerPort"));
}

void BridgeOptions::publish(const QString& control, const QString& item) {
  OptionsModel& m = config_.model();
  // A control the model doesn't define is passed over silently, so the controls have to be defined
  // before this object is constructed; Config does that in its own constructor.
  if (!m.defined(control)) return;
  // The value is read when the handler runs, not when it is registered, so the suite gets the text
  // current at that moment.
  m.onChange(control, [this, control, item] {
    Common::Trap(QStringLiteral("Config.") + control, [&] { config_.suite().setItem(item, config_.model().value(control)); });
  });
}

void BridgeOptions::EnableBrindleControls(OptionsModel& model, bool on) {
  for (const char* c : kDependents) model.setEnabled(QLatin1String(c), on);
}

// Starting, linking and stopping Brindle, and holding its controls meanwhile, are the control's.
void BridgeOptions::enabledChanged() { program_.setEnabled(config_.model().checked(kEnabled)); }

void BridgeOptions::TCPServiceCmd_Click(int index) {
  Common::Trap(QStringLiteral("Config.TCPServiceCmd_Click, Index = ") + QString::number(index), [&] {
    // Index 0 puts 52000 into the model before the restart, which listens on the port the options
    // hold; with another index the restart uses the port already there.
    if (index == 0) config_.model().setValue(kBasePort, QLatin1String(kDefaultBasePort));
    program_.restartService();
  });
}
