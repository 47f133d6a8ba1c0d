/*
 * Ties the cluster and IRC boxes of the options model to the stored settings. Define creates the
 * controls and installs handlers that save a control when it changes; the Load methods then put
 * stored values or defaults into the model. Define has to run first, so that the controls and
 * their handlers exist when values arrive. Passwords take their own path through SecretSetting
 * objects, while SaveClusterHost and SaveIRCHost write plain settings directly from a caller's
 * values and leave the model alone.
 */
#include "sources/ClusterSettings.h"

#include "common/ErrorLog.h"
#include "common/Options.h"
#include "common/SecretSetting.h"
#include "common/Settings.h"
#include "intake/SpotSource.h"
#include "intake/SpotTimeTokens.h"

#include <tuple>

namespace {

const QString kCluster = QStringLiteral("Cluster");
const QString kGeneral = QStringLiteral("General");
const QString kDisplay = QStringLiteral("Display");

QString app() { return ClusterSettings::App(); }

// Row text boxes and their keys, in the order a row is loaded after its two boxes.
struct RowText {
  const char* control;
  const char* key;
};
// One table drives defining, loading and saving, so a new text box needs only a new entry.
// Password is the exception: the loops that save or load pick it out by name to keep it away from
// the plain settings.
constexpr RowText kRowTexts[] = {{"HostName", "ClusterHost"},       {"HostPort", "ClusterPort"},
                                 {"HostCaption", "ClusterCaption"}, {"UserName", "ClusterUsername"},
                                 {"Password", "ClusterPassword"},   {"HostCmd", "ClusterHostCmd"}};

// Keys carry the bare row number: row 2 of "ClusterHost" is "ClusterHost2".
QString key(const char* name, int n) { return QLatin1String(name) + QString::number(n); }

// The IRC row's text boxes and their keys, in the order the row is loaded.
constexpr RowText kIRCTexts[] = {{"IRCHostName", "IRCHost"},        {"IRCChannel", "IRCChannel"},
                                 {"IRCHostCaption", "IRCCaption"},  {"IRCUserName", "IRCUsername"},
                                 {"IRCFirstName", "IRCFirstName"}, {"IRCRobot", "IRCRobot"}};

}  // namespace

// Settings are stored under this name, so a change of it, or of the fallback, leaves earlier
// settings out of reach.
QString ClusterSettings::App() {
  const QString name = Common::Program().productName;
  return name.isEmpty() ? QStringLiteral("Harnwick") : name;
}

// Control names put the row in brackets, unlike keys: the box "HostName(2)" is stored under
// "ClusterHost2".
QString ClusterSettings::Control(const char* name, int n) {
  return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(n);
}

// Stores a row switched off, whatever its boxes say, with the texts that value returns for each
// control name. The password is left out, so one stored earlier for this row remains.
void ClusterSettings::SaveClusterHost(int n, const std::function<QString(const QString&)>& value) {
  for (const char* box : {"ClusterEnabled", "ClusterAutoConnect", "ClusterMsgsOnly"})
    Common::SaveSetting(app(), kCluster, key(box, n), QStringLiteral("0"));
  for (const RowText& t : kRowTexts)
    if (QLatin1String(t.control) != QLatin1String("Password"))
      Common::SaveSetting(app(), kCluster, key(t.key, n), value(Control(t.control, n)));
}

// The row is stored disabled as well. The server password is not in kIRCTexts and so is not
// touched.
void ClusterSettings::SaveIRCHost(const std::function<QString(const QString&)>& value) {
  for (const char* box : {"IRCEnabled", "IRCAutoConnect"})
    Common::SaveSetting(app(), kCluster, QLatin1String(box), QStringLiteral("0"));
  for (const RowText& t : kIRCTexts) Common::SaveSetting(app(), kCluster, QLatin1String(t.key), value(QLatin1String(t.control)));
}

void ClusterSettings::define(const QString& control, bool checkBox, const QString& design) {
  // A control that another window has defined keeps its kind and its present value.
  if (model_.defined(control)) return;
  if (checkBox)
    model_.defineCheckBox(control, design == QLatin1String("1"));
  else
    model_.defineTextBox(control, design);
}

void ClusterSettings::saveOnChange(const QString& control, const QString& section, const QString& k) {
  // The names are captured by copy, since the handler runs long after the caller's strings are
  // gone. It also holds this object, which must therefore live as long as the handler can run. The
  // value is read when the change happens.
  model_.onChange(control, [this, control, section, k] { Common::SaveSetting(app(), section, k, model_.value(control)); });
}

// Takes the place of SaveSetting for the password, so that it goes through the row's
// SecretSetting.
void ClusterSettings::savePassword(int n) {
  passwords_[n].keep(app(), kCluster, key("ClusterPassword", n), model_.value(Control("Password", n)));
}

void ClusterSettings::Define() {
  for (int n = 0; n < kRows; ++n) {
    define(Control("ClusterEnabled", n), true, QStringLiteral("0"));
    define(Control("ClusterAutoConnect", n), true, QStringLiteral("0"));
    for (const RowText& t : kRowTexts) define(Control(t.control, n), false, {});
    define(Control("MsgsOnly", n), true, QStringLiteral("0"));
    define(Control("SourceHidden", n), true, QStringLiteral("0"));
    saveOnChange(Control("ClusterEnabled", n), kCluster, key("ClusterEnabled", n));
    saveOnChange(Control("ClusterAutoConnect", n), kCluster, key("ClusterAutoConnect", n));
    // Password gets no plain saver here; its own handler follows below.
    for (const RowText& t : kRowTexts)
      if (QLatin1String(t.control) != QLatin1String("Password"))
        saveOnChange(Control(t.control, n), kCluster, key(t.key, n));
    // The control and its key differ in name: MsgsOnly is stored as ClusterMsgsOnly.
    saveOnChange(Control("MsgsOnly", n), kCluster, key("ClusterMsgsOnly", n));
    model_.onChange(Control("Password", n), [this, n] { savePassword(n); });
    // A second handler on UserName, beside its saver from the loop above; both have to run. A
    // password can be entered only while there is a user name.
    model_.onChange(Control("UserName", n), [this, n] {
      model_.setEnabled(Control("Password", n), !model_.value(Control("UserName", n)).isEmpty());
    });
    model_.onChange(Control("SourceHidden", n), [this, n] {
      // Stored as the words True and False, not as 1 and 0 like the other boxes; LoadSourceHidden
      // reads it back as a boolean.
      Common::SaveSetting(app(), kCluster, key("SourceHidden", n),
                          model_.checked(Control("SourceHidden", n)) ? QStringLiteral("True") : QStringLiteral("False"));
    });
  }
  defineIRC();
  // The Spot options of every source and the pair choosing the connected colour.
  for (int i = 0; i < SourceIndex::kOutgoingSources; ++i) define(Control("OutgoingSpots", i), true, QStringLiteral("0"));
  for (int k = 0; k < 2; ++k) define(Control("SourceConnectedColor", k), true, QStringLiteral("0"));
  // Runs one index past the cluster rows, so there are kRows + 1 commands. LoadInitialCommands
  // uses the same bound.
  for (int n = 0; n <= kRows; ++n) {
    define(Control("InitialClusterCommand", n), false, {});
    define(Control("InitialClusterCommandEnableCheck", n), true, QStringLiteral("0"));
    saveOnChange(Control("InitialClusterCommand", n), kGeneral, key("InitialClusterCommand", n));
    saveOnChange(Control("InitialClusterCommandEnableCheck", n), kGeneral, key("InitialClusterCommandEnable", n));
  }
  for (const auto& [control, section, k] :
       {std::tuple{"TalkAlertCheck", kGeneral, "TalkAlert"}, std::tuple{"SlashZeroCheckbox", kDisplay, "ShowSlashedZero"}}) {
    // The configuration window may have defined the box already; its saver is installed here all the same.
    define(QLatin1String(control), true, QStringLiteral("0"));
    saveOnChange(QLatin1String(control), section, QLatin1String(k));
  }
}

void ClusterSettings::defineIRC() {
  // Unticked until loaded, so that a stored or default Enable runs its handler, which opens the window.
  define(QStringLiteral("IRCEnabled"), true, QStringLiteral("0"));
  define(QStringLiteral("IRCAutoConnect"), true, QStringLiteral("0"));
  for (const RowText& t : kIRCTexts) {
    define(QLatin1String(t.control), false, {});
    saveOnChange(QLatin1String(t.control), kCluster, QLatin1String(t.key));
  }
  // Kept out of kIRCTexts because that loop would install a plain-text saver for it.
  define(QStringLiteral("IRCPassword"), false, QLatin1String(kIRCPasswordDefault));
  define(Control("SourceHidden", 5), true, QStringLiteral("0"));
  saveOnChange(QStringLiteral("IRCEnabled"), kCluster, QStringLiteral("IRCEnabled"));
  saveOnChange(QStringLiteral("IRCAutoConnect"), kCluster, QStringLiteral("IRCAutoConnect"));
  model_.onChange(QStringLiteral("IRCPassword"), [this] { saveIRCPassword(); });
  model_.onChange(Control("SourceHidden", 5), [this] {
    // The key is written out here but built by key("SourceHidden", 5) when loaded; the two must
    // stay the same.
    Common::SaveSetting(app(), kCluster, QStringLiteral("SourceHidden5"),
                        model_.checked(Control("SourceHidden", 5)) ? QStringLiteral("True") : QStringLiteral("False"));
  });
}

void ClusterSettings::saveIRCPassword() {
  ircPassword_.keep(app(), kCluster, QStringLiteral("IRCPassword"), model_.value(QStringLiteral("IRCPassword")));
}

void ClusterSettings::LoadIRCHost() {
  // The IRC row is enabled when nothing is stored, as is cluster row 0.
  loadCheck(QStringLiteral("IRCEnabled"), kCluster, QStringLiteral("IRCEnabled"), QStringLiteral("1"));
  loadCheck(QStringLiteral("IRCAutoConnect"), kCluster, QStringLiteral("IRCAutoConnect"), QStringLiteral("0"));
  for (const RowText& t : kIRCTexts) loadText(QLatin1String(t.control), kCluster, QLatin1String(t.key), {});
  LoadSourceHidden(model_, 5);
  // The server password keeps its stored default; a plain one found in the settings moves to the secret store.
  const QString none = QStringLiteral("\x01");
  const bool stored = Common::GetStringSetting(app(), kCluster, QStringLiteral("IRCPassword"), none) != none;
  const Common::SecretSetting s = Common::GetSecretSetting(app(), kCluster, QStringLiteral("IRCPassword"));
  // Nothing stored: the default stands as it is, and reaches the secret store only when edited.
  ircPassword_.setKept(s.inSecretStore ? s.value : (stored ? QString() : QLatin1String(kIRCPasswordDefault)));
  // The kept value must be set before this, as the change can run saveIRCPassword. A plain "abc"
  // leaves the kept value empty, so the two differ and the password is moved. With nothing stored,
  // both are the default and there is nothing to move.
  model_.setValue(QStringLiteral("IRCPassword"), stored ? s.value : QLatin1String(kIRCPasswordDefault));
}

void ClusterSettings::loadText(const QString& control, const QString& section, const QString& k, const QString& def) {
  model_.setValue(control, Common::GetStringSetting(app(), section, k, def));
}

void ClusterSettings::loadCheck(const QString& control, const QString& section, const QString& k, const QString& def) {
  const std::int16_t v = Common::GetIntegerSetting(app(), section, k, def);
  // Only 1 ticks the box; any other stored number, such as 2 or -1, loads as unticked.
  model_.setValue(control, v == 1 ? QStringLiteral("1") : QStringLiteral("0"));
}

// Works on the model passed in, not on model_, so the box can be restored in another model too.
void ClusterSettings::LoadSourceHidden(OptionsModel& model, int index) {
  const bool hidden =
      Common::GetBooleanSetting(app(), kCluster, key("SourceHidden", index), QStringLiteral("0"));
  // Loading the box only restores it; the window is shown or hidden when its source connects.
  ClusterModule::SetIgnoreHiddenClick(std::int16_t(index), true);
  model.setChecked(Control("SourceHidden", index), hidden);
  // Must be switched off again, or later clicks by the operator would be ignored as well.
  ClusterModule::SetIgnoreHiddenClick(std::int16_t(index), false);
}

void ClusterSettings::LoadClusterHost(int n) {
  // Only the first row is enabled by default; the others wait for the operator.
  loadCheck(Control("ClusterEnabled", n), kCluster, key("ClusterEnabled", n), n == 0 ? QStringLiteral("1") : QStringLiteral("0"));
  loadCheck(Control("ClusterAutoConnect", n), kCluster, key("ClusterAutoConnect", n), QStringLiteral("0"));
  for (const RowText& t : kRowTexts) {
    if (QLatin1String(t.control) == QLatin1String("Password")) {
      const Common::SecretSetting s = Common::GetSecretSetting(app(), kCluster, key(t.key, n));
      // A password still stored in plain text moves to the secret store with this first save.
      passwords_[n].setKept(s.inSecretStore ? s.value : QString());
      // Comes after setKept, because the change can run savePassword, which uses the same
      // SecretSetting.
      model_.setValue(Control(t.control, n), s.value);
      continue;
    }
    loadText(Control(t.control, n), kCluster, key(t.key, n), {});
  }
  loadCheck(Control("MsgsOnly", n), kCluster, key("ClusterMsgsOnly", n), QStringLiteral("0"));
  LoadSourceHidden(model_, n);
  // Set outright, so that the state is right even if the loaded name equals the present one and
  // the UserName handler has no change to act on.
  model_.setEnabled(Control("Password", n), !model_.value(Control("UserName", n)).isEmpty());
}

void ClusterSettings::LoadClusterHosts() {
  for (int n = 0; n < kRows; ++n) LoadClusterHost(n);
}

void ClusterSettings::LoadInitialCommands() {
  // The key without a number supplies the default for each numbered one. If it holds "SH/DX" and
  // there is no InitialClusterCommand3, control 3 shows "SH/DX"; a stored numbered key wins over
  // it.
  const QString command = Common::GetStringSetting(app(), kGeneral, QStringLiteral("InitialClusterCommand"), {});
  // Turned back into text because loadCheck takes its default as a string.
  const QString enable = QString::number(
      Common::GetIntegerSetting(app(), kGeneral, QStringLiteral("InitialClusterCommandEnable"), QStringLiteral("0")));
  for (int n = 0; n <= kRows; ++n) {
    loadText(Control("InitialClusterCommand", n), kGeneral, key("InitialClusterCommand", n), command);
    loadCheck(Control("InitialClusterCommandEnableCheck", n), kGeneral, key("InitialClusterCommandEnable", n), enable);
  }
  loadCheck(QStringLiteral("TalkAlertCheck"), kGeneral, QStringLiteral("TalkAlert"), QStringLiteral("0"));
  loadCheck(QStringLiteral("SlashZeroCheckbox"), kDisplay, QStringLiteral("ShowSlashedZero"), QStringLiteral("0"));
}
