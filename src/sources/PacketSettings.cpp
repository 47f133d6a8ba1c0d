/*
 * Ties the packet source's controls in an options model to section Cluster of the settings store.
 * Define creates the controls and attaches a saver to each, Load and LoadEnabled put stored values
 * into the model. Most controls are rows of kOptions; the enabled flag, the password and the
 * hidden flag are handled on their own because they are loaded or stored differently.
 */
#include "sources/PacketSettings.h"

#include "common/Options.h"
#include "common/SecretSetting.h"
#include "common/Settings.h"
#include "sources/ClusterSettings.h"

namespace {

const QString kCluster = QStringLiteral("Cluster");

// control names the entry in the model, key the one in the store, and they can differ:
// PacketKeepAliveCheck is stored as PacketKeepAlive. fallback is both the design value in Define
// and the default in Load.
struct Option {
  const char* control;
  const char* key;
  bool checkBox;
  const char* fallback;
};

constexpr Option kOptions[] = {
    {"PacketAutoConnect", "PacketAutoConnect", true, "0"}, {"PacketCallsign", "PacketCallsign", false, ""},
    {"PacketCaption", "PacketCaption", false, ""},         {"PacketUserName", "PacketUsername", false, ""},
    {"PacketCmd", "PacketCmd", false, ""},                 {"PacketClusterByeCmd", "PacketClusterByeCmd", false, "BYE"},
    {"PacketKeepAliveCheck", "PacketKeepAlive", true, "0"}, {"PacketMsgsOnly", "PacketMsgsOnly", true, "0"},
};
const QString kEnabled = QStringLiteral("PacketEnabled");
const QString kHidden = QStringLiteral("SourceHidden(4)");
const QString kPassword = QStringLiteral("PacketPassword");

QString app() { return ClusterSettings::App(); }

QString loaded(const QString& key, bool checkBox, const QString& fallback) {
  if (!checkBox) return Common::GetStringSetting(app(), kCluster, key, fallback);
  // Only a stored 1 counts as checked; any other number loads as "0".
  return Common::GetIntegerSetting(app(), kCluster, key, fallback) == 1 ? QStringLiteral("1") : QStringLiteral("0");
}

}  // namespace

void PacketSettings::Define() {
  const auto define = [this](const QString& control, bool checkBox, const QString& design) {
    // A control that the model already has keeps its definition; its saver is attached all the
    // same.
    if (model_.defined(control)) return;
    if (checkBox) model_.defineCheckBox(control, design == QLatin1String("1"));
    else model_.defineTextBox(control, design);
  };
  // The savers outlive this object: they hold the model itself.
  OptionsModel& m = model_;
  // The saver copies control and key, because the arguments are gone by the time a change calls
  // it.
  const auto save = [&m](const QString& control, const QString& key) {
    m.onChange(control, [&m, control, key] { Common::SaveSetting(app(), kCluster, key, m.value(control)); });
  };
  for (const Option& o : kOptions) {
    define(QLatin1String(o.control), o.checkBox, QLatin1String(o.fallback));
    save(QLatin1String(o.control), QLatin1String(o.key));
  }
  define(kEnabled, true, QStringLiteral("0"));
  save(kEnabled, kEnabled);
  // The password goes to the secret store, and only when it differs from what is kept there.
  define(kPassword, false, {});
  m.onChange(kPassword, [&m, kept = keptPassword_] { kept->keep(app(), kCluster, kPassword, m.value(kPassword)); });
  define(kHidden, true, QStringLiteral("0"));
  // Unlike the other check boxes this one is stored as True or False, and under a key without the
  // parentheses of its control name.
  m.onChange(kHidden, [&m] {
    Common::SaveSetting(app(), kCluster, QStringLiteral("SourceHidden4"),
                        m.checked(kHidden) ? QStringLiteral("True") : QStringLiteral("False"));
  });
}

void PacketSettings::Load() {
  for (const Option& o : kOptions)
    model_.setValue(QLatin1String(o.control), loaded(QLatin1String(o.key), o.checkBox, QLatin1String(o.fallback)));
  // A password still stored in plain text moves to the secret store with this first save.
  const Common::SecretSetting password = Common::GetSecretSetting(app(), kCluster, kPassword);
  // Must come before setValue, since the password's saver compares against what is kept. A
  // password already in the secret store then counts as unchanged, while one from elsewhere meets
  // an empty kept value and is seen as new.
  keptPassword_->setKept(password.inSecretStore ? password.value : QString());
  model_.setValue(kPassword, password.value);
  ClusterSettings::LoadSourceHidden(model_, 4);
}

// Load does not touch the enabled flag, so a caller that wants every setting needs both calls.
void PacketSettings::LoadEnabled() { model_.setValue(kEnabled, loaded(kEnabled, true, QStringLiteral("0"))); }
