#include "config/DefaultHosts.h"

#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/Options.h"
#include "common/Settings.h"

namespace DefaultHosts {

namespace {

QString at(const char* stem, int n) { return QStringLiteral("%1(%2)").arg(QLatin1String(stem)).arg(n); }

void set(OptionsModel& m, const QString& control, const QString& value) {
  if (m.defined(control)) m.setValue(control, value);
}

void setupHost(OptionsModel& m, int n, const Node& node, const QString& callsign) {
  Common::Trap(QStringLiteral("Config.SetupDefaultHost"), [&] {
    set(m, at("HostName", n), QLatin1String(node.address));
    set(m, at("HostPort", n), QLatin1String(node.port));
    set(m, at("HostCaption", n), QLatin1String(node.caption));
    set(m, at("UserName", n), callsign);
    set(m, at("Password", n), QString());
    set(m, at("HostCmd", n), QString());
    for (const char* box : {"ClusterAutoConnect", "ClusterEnabled", "MsgsOnly"}) set(m, at(box, n), QStringLiteral("0"));
  });
}

}  // namespace

void SetupDefaultHosts(OptionsModel& m) {
  Common::Trap("Config.SetupDefaultHosts", [&] {
    const QString callsign = m.value(QStringLiteral("MyCallsign"));
    for (int n = 0; n < int(std::size(kNodes)); ++n) setupHost(m, n, kNodes[n], callsign);
    Common::SaveSetting(Common::Program().productName, QStringLiteral("Cluster"), QStringLiteral("ClusterOutgoingSpots"),
                        QStringLiteral("0"));
    set(m, QStringLiteral("IRCHostName"), QLatin1String(kIRCServer));
    set(m, QStringLiteral("IRCChannel"), QStringLiteral("CQDX"));
    set(m, QStringLiteral("IRCHostCaption"), QStringLiteral("CQDX"));
    set(m, QStringLiteral("IRCUserName"), callsign);
    set(m, QStringLiteral("IRCFirstName"), callsign);
    set(m, QStringLiteral("IRCRobot"), QStringLiteral("DXS"));
    set(m, QStringLiteral("IRCAutoConnect"), QStringLiteral("0"));
    set(m, QStringLiteral("IRCEnabled"), QStringLiteral("0"));
  });
}

}  // namespace DefaultHosts
