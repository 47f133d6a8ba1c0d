/*
 * Fills in the cluster nodes and the IRC channel of a first run and stores them. The host values
 * go through one Defaults object, which puts them into the options model and keeps its own copy;
 * the ClusterSettings functions are then given that object to read the values back by control
 * name. A host's values must therefore all be set before its save call.
 */
#include "config/DefaultHosts.h"

#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/Options.h"
#include "common/Settings.h"
#include "sources/ClusterSettings.h"

#include <QHash>

#include <functional>

namespace DefaultHosts {

namespace {

QString at(const char* stem, int n) { return QStringLiteral("%1(%2)").arg(QLatin1String(stem)).arg(n); }

// The first run's values, by control: put into the controls the options
// model holds already, and written to the store, which the spot sources load
// from at their start.
class Defaults {
 public:
  explicit Defaults(OptionsModel& m) : m_(m) {}
  void set(const QString& control, const QString& value) {
    values_.insert(control, value);
    // A control the model does not define is skipped here, but its value stays in values_ and can
    // still be saved.
    if (m_.defined(control)) m_.setValue(control, value);
  }
  // A control that was never set reads as an empty string.
  QString operator()(const QString& control) const { return values_.value(control); }

 private:
  OptionsModel& m_;
  QHash<QString, QString> values_;
};

void setupHost(Defaults& d, int n, const Node& node, const QString& callsign) {
  Common::Trap(QStringLiteral("Config.SetupDefaultHost"), [&] {
    d.set(at("HostName", n), QLatin1String(node.address));
    d.set(at("HostPort", n), QLatin1String(node.port));
    d.set(at("HostCaption", n), QLatin1String(node.caption));
    d.set(at("UserName", n), callsign);
    d.set(at("Password", n), QString());
    d.set(at("HostCmd", n), QString());
    for (const char* box : {"ClusterAutoConnect", "ClusterEnabled", "MsgsOnly"}) d.set(at(box, n), QStringLiteral("0"));
    ClusterSettings::SaveClusterHost(n, std::cref(d));
  });
}

}  // namespace

void SetupDefaultHosts(OptionsModel& m) {
  Common::Trap("Config.SetupDefaultHosts", [&] {
    Defaults d(m);
    const QString callsign = m.value(QStringLiteral("MyCallsign"));
    // The place in kNodes is also the control index: kNodes[0] fills HostName(0), HostPort(0) and
    // so on, so reordering the table changes which node is node 0.
    for (int n = 0; n < int(std::size(kNodes)); ++n) setupHost(d, n, kNodes[n], callsign);
    Common::SaveSetting(Common::Program().productName, QStringLiteral("Cluster"), QStringLiteral("ClusterOutgoingSpots"),
                        QStringLiteral("0"));
    d.set(QStringLiteral("IRCHostName"), QLatin1String(kIRCServer));
    d.set(QStringLiteral("IRCChannel"), QStringLiteral("CQDX"));
    d.set(QStringLiteral("IRCHostCaption"), QStringLiteral("CQDX"));
    d.set(QStringLiteral("IRCUserName"), callsign);
    d.set(QStringLiteral("IRCFirstName"), callsign);
    d.set(QStringLiteral("IRCRobot"), QStringLiteral("DXS"));
    d.set(QStringLiteral("IRCAutoConnect"), QStringLiteral("0"));
    d.set(QStringLiteral("IRCEnabled"), QStringLiteral("0"));
    ClusterSettings::SaveIRCHost(std::cref(d));
  });
}

}  // namespace DefaultHosts
