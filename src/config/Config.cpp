/*
 * Defines the option controls in the model, fills them from the settings store in numbered stages
 * at start-up, and writes them back as they change or at close. The constructor defines the
 * controls and installs the handlers; Form_Load then loads the values, and the changes this makes
 * run those same handlers, so loading_ and dateSortSuppress hold back effects that would be wrong
 * while loading. Collaborators come in through give() and have to be in place before a handler or
 * stage reaches them. The loadComplete flag, set at the end of Form_Load, decides whether a close
 * may write the options back.
 */
#include "config/Config.h"

#include "common/ErrorLog.h"
#include "common/ControlProperties.h"
#include "common/ConfigWindowView.h"
#include "common/ErrorNumbers.h"
#include "common/FileNames.h"
#include "common/MessageBox.h"
#include "common/NumberText.h"
#include "common/OptionKeys.h"
#include "common/SecretSetting.h"
#include "common/Shell.h"
#include "common/Settings.h"
#include "common/UTC.h"
#include "filters/BandAgeFilterQueue.h"
#include "filters/FilterPanel.h"
#include "filters/FilterWindows.h"
#include "platform/DateValue.h"
#include "spotdb/SpecialCallDatabase.h"
#include "spotdb/SpotDatabaseMaintenance.h"
#include "platform/SettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace {

using Kind = OptionsModel::Kind;

const QString kGeneral = QStringLiteral("General");
const QString kSpot = QStringLiteral("Spot");
const QString kOpenButton = QStringLiteral("SpotDatabaseFileGroupCmd(1)");

QString checkText(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

// "Config.PruneChk_Click, Index = 3" for an array element, "Config.MyCallsign_Change" otherwise.
QString handlerName(const QString& control, Kind kind) {
  const QString event = (kind == Kind::CheckBox || kind == Kind::OptionGroup) ? QStringLiteral("_Click")
                                                                              : QStringLiteral("_Change");
  // For "PruneChk(3)" the parenthesis is found at 8 and the size is 11, so left(8) gives PruneChk
  // and mid(9, 1) gives 3, leaving out the closing parenthesis.
  const int open = control.indexOf(QLatin1Char('('));
  if (open < 0) return QStringLiteral("Config.") + control + event;
  return QStringLiteral("Config.") + control.left(open) + event + QStringLiteral(", Index = ") +
         control.mid(open + 1, control.size() - open - 2);
}

QString regionField(int index) {
  // The order is that of the OperatorLocation buttons: index 5 gives EU. An index outside 0 to 8,
  // such as the -1 of a group with nothing chosen, gives an empty name instead of reading past the
  // list.
  static const QStringList fields = {"UN", "NAE", "NAM", "NAW", "SA", "EU", "AF", "AS", "OC"};
  return index >= 0 && index < fields.size() ? fields[index] : QString();
}

// Rounded to the nearest whole number, a half to the even neighbour.
int roundHalfEven(double v) { return static_cast<int>(std::nearbyint(v)); }

}  // namespace

QString Config::App() { return Common::Program().productName; }

QString Config::DefaultSpotDatabasePathname() {
  return Common::Program().programFolder + QStringLiteral("/Databases/Spots.mdb");
}

Config::Config(OptionsModel& model, QObject* parent) : QObject(parent), model_(model) {
  // These are the only timers timer() can find; it returns null for another name, and the callers
  // here use its result without a test. A timer used by name therefore has to be added to this
  // list first.
  for (const char* name : {"OverrideRetryTimer", "EmailDequeueTimer", "SizeControlRetryTimer(0)",
                           "SizeControlRetryTimer(1)", "SizeControlRetryTimer(2)", "SNRDequeueWatchdogTimer"}) {
    auto t = std::make_unique<QTimer>();
    t->setObjectName(QString::fromLatin1(name));
    timers_[QString::fromLatin1(name)] = std::move(t);
  }
  QTimer* override = timer(QStringLiteral("OverrideRetryTimer"));
  override->setSingleShot(true);
  // The timer is only prepared here. Once something starts it, updateOverrides() is tried a single
  // time half a second later; another attempt needs another start.
  override->setInterval(500);
  connect(override, &QTimer::timeout, this, [this] {
    Common::Trap("Config.OverrideRetryTimer", [&] {
      timer(QStringLiteral("OverrideRetryTimer"))->stop();
      reference_->updateOverrides();
    });
  });
  QTimer* watchdog = timer(QStringLiteral("SNRDequeueWatchdogTimer"));
  // No interval is set here because the handler of EnableSNRPredictionCheck passes one each time
  // it starts the timer.
  watchdog->setSingleShot(true);
  connect(watchdog, &QTimer::timeout, this, [this] {
    Common::Trap("Config.SNRDequeueWatchdogTimer_Timer", [&] { propagation_->snrDequeueWatchdog(); });
  });

  // The order matters: the handlers are attached by control name, so the controls have to be known
  // to the model first.
  defineControls();
  installHandlers();
}

Config::~Config() = default;

// The links can be set after construction because the handlers installed by the constructor follow
// them only when they run.
void Config::give(ConfigDialog* window) { view_.set(window); }
void Config::give(SpotDatabaseFiles* files) { files_.set(files); }
void Config::give(SuiteItems* suite) { suite_.set(suite); }
void Config::give(ConfigFilters* filters) { filters_.set(filters); }
void Config::give(ConfigServices* services) { services_.set(services); }
void Config::give(ConfigPropagation* propagation) { propagation_.set(propagation); }
void Config::give(ConfigBridge* bridge) { bridge_.set(bridge); }
void Config::give(ConfigReference* reference) { reference_.set(reference); }
void Config::give(ConfigSources* sources) { sources_.set(sources); }
void Config::give(ConfigMainWindow* window) { main_.set(window); }

void Config::updateSpotDatabaseOpenCmdCaption() {
  // Only a regular file counts as existing. A folder with the same pathname gives the caption
  // "Create", just as a missing file does.
  const bool exists = QFileInfo(model_.value(QStringLiteral("SpotDatabasePathname"))).isFile();
  model_.setProperty(kOpenButton, OptionsModel::kCaption, exists ? QStringLiteral("Open") : QStringLiteral("Create"));
  model_.setProperty(kOpenButton, OptionsModel::kToolTip,
                     exists ? QStringLiteral("click to open the specified spot database")
                            : QStringLiteral("click to create a spot database at the specified pathname"));
}

void Config::saveClusterHostAutoConnect(int i) {
  // The key has no parentheses though the control's name does: row 2 reads ClusterAutoConnect(2)
  // and writes ClusterAutoConnect2.
  Common::SaveSetting(App(), QStringLiteral("Cluster"), QStringLiteral("ClusterAutoConnect") + QString::number(i),
                      model_.value(QStringLiteral("ClusterAutoConnect(%1)").arg(i)));
}

QTimer* Config::timer(const QString& name) {
  const auto it = timers_.find(name);
  return it == timers_.end() ? nullptr : it->second.get();
}

void Config::defineControls() {
  for (const Option& o : Options()) {
    switch (o.kind) {
      case Kind::CheckBox:
        // Only the exact text "1" designs the box as ticked; an empty or different text leaves it
        // unticked.
        model_.defineCheckBox(o.control, o.design == QLatin1String("1"));
        break;
      case Kind::OptionGroup:
        // An empty design text means that no button is chosen. Converting it would give 0 and
        // choose the first button, so it is turned into -1 instead.
        model_.defineOptionGroup(o.control, o.buttons, o.design.isEmpty() ? -1 : o.design.toInt());
        break;
      case Kind::TextBox:
        model_.defineTextBox(o.control, o.design);
        break;
      case Kind::Slider:
        model_.defineSlider(o.control, o.minimum, o.maximum, o.design.toInt());
        break;
      case Kind::FontName:
        model_.defineFontName(o.control, o.design);
        break;
    }
  }
  for (const Fixture& f : Fixtures()) model_.setProperty(f.control, OptionsModel::kCaption, f.caption);
}

void Config::onChange(const QString& control, const QString& name, std::function<void()> body) {
  // The handler is added to those the control already has. installHandlers relies on this, because
  // an option's saving and its further effects are registered separately for the same control.
  model_.onChange(control, [name, body = std::move(body)] { Common::Trap(name, body); });
}

void Config::saveOption(const Option& o) {
  QString value = model_.value(o.control);
  if (o.transform == Transform::Decimal) {
    // Decimal options are kept in a stored form that differs from what is typed. This is the
    // reverse of the TypedFormOfStored step in loadOption, and the two have to stay a pair for a
    // value to survive saving and loading.
    const std::optional<QString> stored = Common::StoredFormOfTyped(value);
    if (!stored) return;  // not yet a number: what is stored stands
    value = *stored;
  }
  // A secret takes its own path through password_, which loadOption has told what is already kept,
  // and never goes through SaveSetting.
  if (o.transform != Transform::Secret) {
    Common::SaveSetting(App(), o.section, o.key, value);
    return;
  }
  password_.keep(App(), o.section, o.key, value);
}

void Config::installHandlers() {
  // Every option kept by its handler writes its key the moment it changes.
  for (const Option& o : Options()) {
    // DateSort is left out because its own handler below does the writing and can hold it back
    // while the stored order is being loaded. A plain saver here would write during the load as
    // well.
    if (o.save != Save::OnChange || o.control == QLatin1String("DateSort")) continue;
    // The option is captured by reference, so the table behind Options() has to stay where it is
    // for as long as the model can call the handler.
    onChange(o.control, handlerName(o.control, o.kind), [this, &o] { saveOption(o); });
  }
  auto on = [this](const QString& control, std::function<void()> body) {
    // The table entry is needed only to build the handler's name. A control without an entry is
    // named like a check box, with _Click.
    const Option* o = FindOption(control);
    onChange(control, handlerName(control, o ? o->kind : Kind::CheckBox), std::move(body));
  };
  auto enable = [this](const QString& control, bool on) { model_.setEnabled(control, on); };

  on(QStringLiteral("OperatorLocation"), [this] {
    const int i = model_.selected(QStringLiteral("OperatorLocation"));
    // The index is copied into state_ because saveAtClose writes that copy rather than the group's
    // selection.
    state_.operatorLocationIndex = i;
    state_.operatorLocationFieldName = regionField(i);
  });
  // The special callsign list offers to become unique to the callsign as it is typed.
  on(QStringLiteral("MyCallsign"), [] { SpotDatabaseModule::UpdateSpecialCallsignButtons(); });
  // Another pathname can be opened; the open database stays as it is until then.
  on(QStringLiteral("SpotDatabasePathname"), [this] {
    // Enabled the way the open disabled it: through the window's own view.
    Common::ConfigWindow().setControlProperty(kOpenButton, Common::kEnabled, true);
    main_->updateCaption();
  });
  // Each key in the maximum-age box applies at once: its tooltip and, with the age filter on, the display.
  on(QStringLiteral("AgeFilterDuration"), [this] {
    UpdateAgeFilterCheckToolTip();
    // The filter runs again only while its box is ticked. With the box off, a typed age changes
    // just the tooltip, and the display stays as it is.
    if (FilterWindows::Panel().AgeFilterCheck()) SpotDatabaseModule::EnqueueBandAgeFilterAction(SpotDatabaseModule::kAgeFilterAction);
  });
  on(QStringLiteral("DateSort"), [this] {
    const int i = model_.selected(QStringLiteral("DateSort"));
    // Index 0 passes true. The main window gets the order even when the change comes from loading,
    // which is why this stands before the test of the flag.
    main_->applyDateSortOrder(i == 0);
    // During the load this keeps the value just read from being written back and the display from
    // being sorted again. The flag is used up by one change; Form_Load also clears it itself,
    // which covers a load that changed nothing.
    if (state_.dateSortSuppress) {
      state_.dateSortSuppress = false;
      return;
    }
    Common::SaveSetting(App(), kGeneral, QStringLiteral("DateSortOrder"), QString::number(i));
    main_->reapplySort();
  });
  on(QStringLiteral("DualMonitorCheck"), [this] { Common::SetDualMonitor(model_.checked(QStringLiteral("DualMonitorCheck"))); });
  on(OptionKeys::HelpBrowser.control, [this] { Common::SetBrowserPathname(model_.value(OptionKeys::HelpBrowser.control)); });
  // The first box is held ticked: whatever change arrives, the handler puts the tick back.
  on(QStringLiteral("ServiceviaFKCheck(0)"), [this] { model_.setChecked(QStringLiteral("ServiceviaFKCheck(0)"), true); });
  // Here the first box is held unticked in the same way, and Form_Load repeats this after loading
  // its stage.
  on(QStringLiteral("AutoMinimizeCheck(0)"), [this] { model_.setChecked(QStringLiteral("AutoMinimizeCheck(0)"), false); });
  // A blank name names no application to link to.
  on(OptionKeys::DigiModeApp.control, [this] { UpdateDigiModeAppConnect(); });
  on(QStringLiteral("PruneChk(3)"), [this] { UpdateEntriesNotPrunedTooltip(); });
  // Pruning and clearing at start-up exclude each other: ticking one unticks the other.
  for (int n : {0, 2}) on(QStringLiteral("PruneChk(%1)").arg(n), [n] { ConfigSpotDatabase::PruneChk_Click(n); });
  for (int n = 0; n < 4; ++n) on(QStringLiteral("HostName(%1)").arg(n), [this, n] { HostName_Change(n); });
  on(QStringLiteral("ProcessPriority"), [this] {
    const int level = model_.selected(QStringLiteral("ProcessPriority"));
    services_->setPriority(level);
    bridge_->sendProcessPriority(level);
  });
  on(QStringLiteral("LogDebugInfo"), [this] {
    const bool on = model_.checked(QStringLiteral("LogDebugInfo"));
    Common::SetDebug(on);
    suite_->setItem(QStringLiteral("LogDebuggingInfo"), checkText(on));
    filters_->showBandFilterXcvrFreq(on);
  });
  on(QStringLiteral("EnableSNRPredictionCheck"), [this, enable] {
    const bool on = model_.checked(QStringLiteral("EnableSNRPredictionCheck"));
    for (const char* c : {"SNRPredictionKindCheck(0)", "SNRPredictionKindCheck(1)", "DefaultSNR", "DefaultSNRLabel",
                          "AutostartSuvelaCheck"})
      enable(QString::fromLatin1(c), on);
    QTimer* watchdog = timer(QStringLiteral("SNRDequeueWatchdogTimer"));
    // A pending shot is cancelled on every change. Ticking then sets up one new shot 15000 ms
    // later, while unticking leaves the timer stopped.
    watchdog->stop();
    if (on) watchdog->start(15000);
  });

  // Audio alarm.
  for (const char* c : {"AnnounceSpecialCreationCheck", "AudioAnnounceCallsignCheck",
                        "AudioAnnounceCallsignPhoneticallyCheck"})
    on(QString::fromLatin1(c), [this] { UpdateCallsignAnnouncement(); });
  on(QStringLiteral("AudioAlarmCheck"), [this] {
    main_->setMainAudioCheck(model_.checked(QStringLiteral("AudioAlarmCheck")));
  });
  on(QStringLiteral("AudioAlarmFollowSDBFilterCheck"), [this] {
    // At start-up the display has no filter yet: copying it would wipe the stored expression.
    if (loading_ || !model_.checked(QStringLiteral("AudioAlarmFollowSDBFilterCheck"))) return;
    // Ticking copies the display's present filter once; later changes of that filter don't arrive
    // by this handler. Style 2 is then selected because the AudioAlarmStyle handler unticks this
    // box under the other styles.
    model_.setValue(QStringLiteral("AudioAlarmSQLFilter"), filters_->currentSpotFilter());
    model_.select(QStringLiteral("AudioAlarmStyle"), 2);
  });
  // An edited expression is no longer known to be invalid.
  on(QStringLiteral("AudioAlarmSQLFilter"),
     [this] { model_.setProperty(QStringLiteral("AudioAlarmStyle(2)"), OptionsModel::kForeColor, 0); });
  on(QStringLiteral("EmailSQLFilter"),
     [this] { model_.setProperty(QStringLiteral("EmailAlarmStyle(2)"), OptionsModel::kForeColor, 0); });
  on(QStringLiteral("AudioAlarmStyle"), [this, enable] {
    // Style 2 is the one that uses the SQL expression. It swaps which boxes are available: the two
    // for unconfirmed and special entries are enabled for the other styles, the counters box only
    // for this one.
    const bool sql = model_.selected(QStringLiteral("AudioAlarmStyle")) == 2;
    enable(QStringLiteral("AudioAnnounceUnconfirmedInfoCheck"), !sql);
    enable(QStringLiteral("AnnounceSpecialCreationCheck"), !sql);
    enable(QStringLiteral("AudioAnnounceSQLNeededCountersOnlyCheck"), sql);
    // Following the display's filter only makes sense with the expression in use, so leaving style
    // 2 ends it. The stored expression itself is not touched.
    if (!sql) model_.setChecked(QStringLiteral("AudioAlarmFollowSDBFilterCheck"), false);
  });
  on(QStringLiteral("SQLFontSizeSlider(0)"), [this] {
    // The numbering is easy to mix up: slider 0 belongs to the e-mail expression and slider 1 to
    // the audio alarm's. Stage 24 of Form_Load applies the same pairs.
    applySliderLabel(QStringLiteral("SQLFontSizeSlider(0)"), QStringLiteral("SQLFontSizeLabel(0)"),
                     QStringLiteral("EmailSQLFilter"));
  });
  on(QStringLiteral("SQLFontSizeSlider(1)"), [this] {
    applySliderLabel(QStringLiteral("SQLFontSizeSlider(1)"), QStringLiteral("SQLFontSizeLabel(1)"),
                     QStringLiteral("AudioAlarmSQLFilter"));
  });
  const QStringList panes = {"Cluster", "IRC", "Packet"};
  for (int i = 0; i < 3; ++i)
    for (const char* pane : {"Display", "Keyboard"}) {
      // With i = 1 and the pane "Keyboard" the slider is IRCKeyboardFontSizeSlider and its label
      // SpotSourceKeyboardFontSizeLabel(1). Stage 30 of Form_Load builds the same names, so a
      // change of the pattern has to be made in both places.
      const QString slider = panes[i] + QLatin1String(pane) + QStringLiteral("FontSizeSlider");
      const QString label = QStringLiteral("SpotSource%1FontSizeLabel(%2)").arg(QLatin1String(pane)).arg(i);
      on(slider, [this, slider, label] { applySliderLabel(slider, label, {}); });
    }

  // E-mail alarm.
  on(QStringLiteral("EmailAlarmStyle"), [this] { UpdateEmailAlarmStyle(); });
  // Pairs of which one box at most is ticked: the one ticked last clears the other, whose own handler stores it.
  const auto exclusive = [this, on](const QString& a, const QString& b) {
    // Only a tick acts, so both boxes may be off. Clearing the partner can run the partner's
    // handler, but that one finds its box unticked and does nothing, so the two don't call each
    // other in a circle.
    on(a, [this, a, b] {
      if (model_.checked(a)) model_.setChecked(b, false);
    });
    on(b, [this, a, b] {
      if (model_.checked(b)) model_.setChecked(a, false);
    });
  };
  exclusive(OptionKeys::EmailSQL.control, OptionKeys::EmailSMS.control);
  exclusive(OptionKeys::EmailServerSSL.control, OptionKeys::EmailServerTLS.control);
  exclusive(OptionKeys::PredictSNRForNeeded.control, OptionKeys::PredictSNRForAll.control);
  on(QStringLiteral("EmailAuthenticationCheck"), [this] { UpdateEmailAuthentication(); });

  for (int i = 0; i < 4; ++i)
    on(QStringLiteral("ClusterAutoConnect(%1)").arg(i), [this, i] { saveClusterHostAutoConnect(i); });
}

// ---- Load -----------------------------------------------------------------

QString Config::stageName() const { return QStringLiteral("Config.Form_Load, State = ") + QString::number(stage_); }

void Config::reportBadValue(const QString& section, const QString& key, const QString& value, const QString& fallback) {
  // For a secret key both the stored text and the default are kept out of the log; the section and
  // key names still tell which option it was.
  const bool secret = Common::IsSecretKey(key);
  Common::WriteErrorLog(stageName() + QStringLiteral(": the stored value of ") + section + QLatin1Char('/') + key +
                        (secret ? QString() : QStringLiteral(" (\"") + value + QStringLiteral("\")")) +
                        QStringLiteral(" does not fit its option; the default \"") + (secret ? QString() : fallback) +
                        QStringLiteral("\" is used"));
}

void Config::warnIfNotNumber(const QString& section, const QString& key, const QString& def, bool whole) {
  const std::optional<QString> stored = SettingsStore::Read(App(), section, key);
  // A key that isn't stored is the normal case of an option left at its default, so it gives no
  // log entry.
  if (!stored) return;
  // The stored text is tested apart from the getter, because the number the getter returns doesn't
  // show whether the text converted. The value of whole picks the conversion that matches that
  // getter.
  const bool converts = whole ? Common::StoredTextToInteger(*stored).has_value() : Common::StoredTextToSingle(*stored).has_value();
  if (!converts) reportBadValue(section, key, *stored, def);
}

void Config::loadValue(const Option& o, const QString& value, const QString& fallback) {
  try {
    // An exception from the model means that the value doesn't fit the control. The fallback is
    // then set outside the try block, so if that fails too, the exception goes on to the Trap in
    // loadOption.
    model_.setValue(o.control, value);
  } catch (...) {
    reportBadValue(o.section, o.key, value, fallback);
    model_.setValue(o.control, fallback);
  }
}

void Config::loadOption(const Option& o) {
  Common::Trap([&]() -> QString { return stageName() + QStringLiteral(", Key = ") + o.key; }, [&] {
    // Some defaults are paths relative to the program folder. They are completed here, at load
    // time, because the folder isn't part of the table.
    const QString def = o.defBelowProgramFolder ? Common::Program().programFolder + o.def : o.def;
    QString value;
    switch (o.getter) {
      case Getter::Integer:
        warnIfNotNumber(o.section, o.key, def, true);
        value = QString::number(Common::GetIntegerSetting(App(), o.section, o.key, def));
        break;
      case Getter::Single:
        warnIfNotNumber(o.section, o.key, def, false);
        // The model gets a whole number even from a fractional setting: 12.5 becomes 12 and 13.5
        // becomes 14.
        value = QString::number(roundHalfEven(Common::GetSingleSetting(App(), o.section, o.key, def)));
        break;
      case Getter::StringAsInteger: {
        const QString text = Common::GetStringSetting(App(), o.section, o.key, def);
        // The setting is read as text and converted here, so that one that isn't a number can be
        // reported with its original wording before the default takes its place.
        const auto n = Common::StoredTextToInteger(text);
        if (!n) {
          reportBadValue(o.section, o.key, text, def);
          value = def;
        } else {
          value = QString::number(*n);
        }
        break;
      }
      case Getter::String:
        if (o.transform == Transform::Secret) {
          const Common::SecretSetting s = Common::GetSecretSetting(App(), o.section, o.key);
          value = s.value.trimmed();
          // Kept as read; one the store holds untrimmed is stored trimmed.
          password_.setKept(s.inSecretStore && value == s.value ? std::optional(value) : std::nullopt);
        } else {
          value = Common::GetStringSetting(App(), o.section, o.key, def);
        }
        break;
    }
    // The transforms work on whatever the getter delivered, the default included. A blank default
    // under BlankIsFennick therefore also ends up as the fixed name.
    switch (o.transform) {
      case Transform::UpperCase:
        value = value.toUpper();
        break;
      case Transform::Trim:
        value = value.trimmed();
        break;
      case Transform::BlankIsFennick:
        if (value.trimmed().isEmpty()) value = QStringLiteral("Fennick");
        break;
      case Transform::Decimal:
        value = Common::TypedFormOfStored(value);
        break;
      case Transform::None:
      case Transform::Secret:
        break;
    }
    loadValue(o, value, def);
  });
}

void Config::loadStage(int stage) {
  // The number is noted first because the log entries of the options loaded below take their stage
  // from it. Options marked custom are passed over, since they need a call of their own with a
  // special key, default or check.
  stage_ = stage;
  for (const Option& o : Options())
    if (o.stage == stage && !o.custom) loadOption(o);
}

void Config::loadSetting(const QString& control, const QString& key, const QString& def, Getter getter,
                         const QString& section) {
  // This is a copy, so the other key and default hold for this one load and the table stays
  // unchanged. Kind and transform still come from the entry. The result of FindOption isn't
  // tested, so the control has to be in the table.
  Option o = *FindOption(control);
  o.section = section;
  o.key = key;
  o.def = def;
  o.getter = getter;
  loadOption(o);
}

void Config::applySliderLabel(const QString& slider, const QString& label, const QString& textBox) {
  // The slider's position is used directly as the font size: at 12 the label shows 12 and the text
  // box, if one is named, gets size 12.
  const int p = model_.position(slider);
  model_.setProperty(label, OptionsModel::kCaption, QString::number(p));
  if (!textBox.isEmpty()) model_.setProperty(textBox, OptionsModel::kFontSize, p);
}

void Config::selectOperatorLocation(int index) {
  // Index 0 means that no location has been chosen yet, so the group is left alone. Values 1 to 8
  // are selected, and the change handler then fills in the field name. Another value, such as 9,
  // is reported and replaced by 0 in state_.
  if (index >= 1 && index <= 8) {
    model_.select(QStringLiteral("OperatorLocation"), index);
    return;
  }
  if (index != 0) {
    reportBadValue(kGeneral, QStringLiteral("OperatorLocation"), QString::number(index), QStringLiteral("0"));
    state_.operatorLocationIndex = 0;
  }
}

void Config::checkSpotDatabaseFile() {
  const QString path = model_.value(QStringLiteral("SpotDatabasePathname"));
  bool valid = true;
  // The stage numbers set in this method appear in log entries and narrow a failure down to the
  // step that was running.
  stage_ = 6;
  // It starts as false, so a file test that doesn't finish counts as a missing file and leads on
  // to the attempt to create one.
  bool found = false;
  Common::Trap(stageName(), [&] { found = QFileInfo(path).isFile(); });
  if (!found) {
    stage_ = 8;
    const QString folder = Common::ContainingDirectory(path);
    // A pathname without a containing folder is refused here, before an attempt is made to create
    // a folder or a database.
    if (folder.isEmpty()) {
      valid = false;
    } else {
      stage_ = 10;
      if (!QDir(folder).exists()) {
        stage_ = 11;
        // The folder is looked for again after it was made, so a reported success alone isn't
        // enough to go on to creating the database.
        if (!QDir().mkpath(folder) || !QDir(folder).exists()) valid = false;
      }
      if (valid) {
        stage_ = 12;
        valid = files_->create(path);
      }
    }
  }
  stage_ = 13;
  if (!valid) {
    Common::ShowMessage(QStringLiteral("the specified Spot Database pathname ") + path +
                            QStringLiteral(" doesn't exist, and one cannot be created in this location"),
                        Common::MessageButtons::OK, Common::Program().productName);
  } else {
    stage_ = 14;
    updateSpotDatabaseOpenCmdCaption();
  }
  // Stage 5 disabled the button. It is enabled on both outcomes, so after a failure the operator
  // can enter another pathname and use it.
  model_.setEnabled(kOpenButton, true);
}

void Config::Form_Load() {
  auto stage = [this](int n, auto&& body) {
    // Each stage has a Trap of its own, and the stage name is built by a function instead of being
    // passed as text. A log entry therefore shows the number current at the failure, including
    // those checkSpotDatabaseFile sets between 6 and 14.
    stage_ = n;
    Common::Trap([this] { return stageName(); }, body);
  };
  Common::DebugLog(QStringLiteral("Config.Form_Load"));
  if (Common::Trap("Config.Form_Load", false, [&] { return main_->shutdownInProgress(); })) {
    Common::DebugLog(QStringLiteral("Config.Form_Load aborting: shutdown in progres"));
    return;
  }
  state_.lastConnectedColour = -1;
  state_.connectedColourGuard = false;
  // Cleared before the first value is loaded, so that a close during loading leaves the stored
  // options as they are.
  state_.loadComplete = false;
  state_.pruneInProgress = state_.compactInProgress = state_.clearInProgress = false;
  model_.setProperty(QStringLiteral("RecomputeProgressBar"), OptionsModel::kVisible, false);
  model_.setProperty(QStringLiteral("RecomputingLabel"), OptionsModel::kVisible, false);
  state_.packetEnableGuard = false;
  state_.suppressOverrideUpdate = false;
  state_.operatorLocationFieldName.clear();
  loading_ = true;

  stage(1, [&] {
    loadStage(1);
    // The stored index is read directly because 0 and values outside the range need treatment that
    // plain loading doesn't give. The question is asked only for 0, and state_ is read again
    // afterwards, so an answer noted there is the one selected.
    state_.operatorLocationIndex =
        Common::GetIntegerSetting(App(), kGeneral, QStringLiteral("OperatorLocation"), QStringLiteral("0"));
    if (state_.operatorLocationIndex == 0 && firstRunQuestions_) view_->askOrigin(*this);
    selectOperatorLocation(state_.operatorLocationIndex);
  });
  stage(2, [&] {
    loadStage(2);
    // Taken over only after the options of this stage are loaded; stage 4 builds its tooltips from
    // this copy.
    state_.distanceUnit = model_.selected(QStringLiteral("DistanceUnit"));
  });
  stage(3, [&] {
    state_.dateSortSuppress = true;
    loadSetting(QStringLiteral("DateSort"), QStringLiteral("DateSortOrder"), QStringLiteral("0"), Getter::Integer);
    // Waiting events are handled while the flag is still set, so a sort change among them counts
    // as part of the load and isn't saved.
    QCoreApplication::processEvents();
    state_.dateSortSuppress = false;
    loadStage(3);
  });
  stage(4, [&] { services_->updateMaxSpotterDistTooltips(state_.distanceUnit); });
  stage(5, [&] {
    model_.setChecked(QStringLiteral("DualMonitorCheck"), Common::GetDualMonitor());
    LoadSpotParameters();
    LoadFilterParameters();
    state_.fileDialogBusy = false;
    // The button stays off until stage 6 has checked the pathname that is loaded on the next line.
    model_.setEnabled(kOpenButton, false);
    loadStage(5);
    Common::DebugLog(QStringLiteral("Config.Form_Load, Config.SpotDatabasePathname.Text = ") +
                     model_.value(QStringLiteral("SpotDatabasePathname")));
    // The SNR watchdog is left out because the handler of its own option starts and stops it;
    // stopping it here could cancel a shot that loading has just set up.
    for (auto& [name, t] : timers_)
      if (name != QLatin1String("SNRDequeueWatchdogTimer")) t->stop();
  });
  stage(6, [&] { checkSpotDatabaseFile(); });
  stage(15, [&] {
    loadStage(15);
    Common::SetBrowserPathname(model_.value(OptionKeys::HelpBrowser.control));
  });
  stage(16, [&] { loadStage(16); });
  stage(17, [&] {
    // CWMode only supplies the default: at 2 the box defaults to ticked, otherwise to unticked,
    // and a stored CWFKMode takes precedence. The mode must therefore have its loaded value before
    // this stage.
    const bool dma = model_.selected(QStringLiteral("CWMode")) == 2;
    loadSetting(QStringLiteral("ServiceviaFKCheck(1)"), QStringLiteral("CWFKMode"), checkText(dma), Getter::Integer);
  });
  stage(18, [&] { loadStage(18); });
  stage(19, [&] {
    loadStage(19);
    model_.setChecked(QStringLiteral("AutoMinimizeCheck(0)"), false);
  });
  stage(20, [&] { loadStage(20); });
  stage(21, [&] {
    loadStage(21);
    const int style = Common::GetIntegerSetting(App(), kSpot, QStringLiteral("PruneStyle"), QStringLiteral("0"));
    // Only 1 selects the second style. A different number, such as 7, falls back to 0 instead of
    // reaching the group as an index it doesn't have.
    model_.select(QStringLiteral("PruneStyle"), style == 1 ? 1 : 0);
    UpdateEntriesNotPrunedTooltip();
  });
  stage(22, [&] { loadStage(22); });
  stage(23, [&] { loadStage(23); });
  stage(24, [&] {
    loadStage(24);
    // Called outright, here and in the later stages, so that the dependent controls are right
    // whether or not loading changed the value they depend on.
    UpdateEmailAlarmStyle();
    applySliderLabel(QStringLiteral("SQLFontSizeSlider(1)"), QStringLiteral("SQLFontSizeLabel(1)"),
                     QStringLiteral("AudioAlarmSQLFilter"));
    applySliderLabel(QStringLiteral("SQLFontSizeSlider(0)"), QStringLiteral("SQLFontSizeLabel(0)"),
                     QStringLiteral("EmailSQLFilter"));
  });
  stage(25, [&] { loadStage(25); });
  stage(26, [&] {
    loadStage(26);
    UpdateCallsignAnnouncement();
  });
  stage(27, [&] { loadStage(27); });
  stage(28, [&] { loadStage(28); });
  stage(29, [&] {
    loadStage(29);
    // The inner Trap keeps a failure at this point apart from the rest of the stage, which still
    // has to set up the hosts and their captions.
    Common::Trap([this] { return stageName(); }, [&] { propagation_->suvelaInitialize(); });
    const QString now = DateValue::ToText(UTC::CurrentTime());
    // If no time is stored, the present one is used, so a first run counts as just updated.
    propagation_->setLastSNRUpdate(Common::GetStringSetting(App(), kGeneral, QStringLiteral("LastSNRUpdate"), now));
    // An empty callsign is taken as the sign of a first run. The default hosts are set up even
    // when questions are turned off, and before the captions below are built from the host names.
    if (model_.value(QStringLiteral("MyCallsign")).isEmpty()) {
      if (firstRunQuestions_) view_->askCallsign(*this);
      sources_->setupDefaultHosts(*this);
    }
    // A row's caption and tips follow its host; a row without one is named by its number.
    for (int n = 0; n < 4; ++n) HostName_Change(n);
  });
  stage(30, [&] {
    loadStage(30);
    for (int i = 0; i < 3; ++i)
      for (const char* pane : {"Display", "Keyboard"}) {
        static const char* panes[] = {"Cluster", "IRC", "Packet"};
        applySliderLabel(QString::fromLatin1(panes[i]) + QLatin1String(pane) + QStringLiteral("FontSizeSlider"),
                         QStringLiteral("SpotSource%1FontSizeLabel(%2)").arg(QLatin1String(pane)).arg(i), {});
      }
  });
  stage(31, [&] {
    loadStage(31);
    UpdateDigiModeAppConnect();
  });
  stage(32, [&] {
    loadStage(32);
    Common::Trap([this] { return stageName(); }, [&] { services_->getDefaultQTH(); });
    state_.layoutEdit = false;
  });
  stage(33, [&] {
    loadStage(33);
    UpdateEmailAuthentication();
    state_.bridgeStartPending = false;
    Common::Trap([this] { return stageName(); }, [&] { bridge_->brindleConfigure(); });
    state_.reportExcess = false;
    // The network service needs a port; one missing or blank is the default, saved by its handler.
    if (model_.value(QStringLiteral("TCPServiceBasePort")).trimmed().isEmpty())
      model_.setValue(QStringLiteral("TCPServiceBasePort"), QStringLiteral("52000"));
  });
  // Last, so that a stored Enable starts or links Brindle with every other option in place.
  stage(34, [&] { loadStage(34); });
  // Cleared after the last stage, so handlers run by the loading itself still see it set. From
  // here on, ticking the follow box copies the display's filter, and a close writes the options.
  loading_ = false;
  state_.loadComplete = true;
}

// ---- Spot and filter parameters ------------------------------------------

namespace {
// The spot parameters, in load and save order.
constexpr const char* kSpotParameters[] = {
    "SpotAgeConstraint",        "LotWUploadConstraint",     "eQSLUploadConstraint",
    "SpotCombinationTimeConstraint", "SpotCombinationFreqConstraint", "RecordCumulativeCheck(0)",
    "RecordCumulativeCheck(1)", "IncludeFreqInCumulativeCheck", "MaintainEntityBandModeFieldsCheck"};
}  // namespace

void Config::LoadSpotParameters() {
  Common::Trap("Config.LoadSpotParameters", [&] {
    // Loading and saving walk the same list, so a parameter added to it gets both. Each name must
    // have an entry in the option table, because the result of the search is used without a test.
    for (const char* c : kSpotParameters) loadOption(*FindOption(QString::fromLatin1(c)));
  });
}

void Config::SaveSpotParameters() {
  Common::Trap("Config.SaveSpotParameters", [&] {
    for (const char* c : kSpotParameters) saveOption(*FindOption(QString::fromLatin1(c)));
  });
}

void Config::LoadFilterParameters() {
  Common::Trap("Config.LoadFilterParameters", [&] {
    loadOption(*FindOption(QStringLiteral("FreqFilterRange")));
    // The earlier key of the maximum age is only read, as the default of the current one.
    const QString earlier = Common::GetStringSetting(App(), kSpot, QStringLiteral("FreqFilterAgeKey"), QStringLiteral("60"));
    // If AgeFilter is stored, it wins. Without it, an earlier value of 45 gives 45, and with
    // neither key stored the box shows 60.
    loadSetting(QStringLiteral("AgeFilterDuration"), QStringLiteral("AgeFilter"), earlier, Getter::String, kSpot);
    UpdateAgeFilterCheckToolTip();
    loadOption(*FindOption(QStringLiteral("NeedFilterMode")));
  });
}

void Config::SaveFilterParameters() {
  Common::Trap("Config.SaveFilterParameters", [&] {
    // These keys are written by name and have to match those LoadFilterParameters reads, or a
    // saved value won't come back at the next start.
    Common::SaveSetting(App(), kSpot, QStringLiteral("FreqFilterRangeKey"), model_.value(QStringLiteral("FreqFilterRange")));
    Common::SaveSetting(App(), kSpot, QStringLiteral("AgeFilter"), model_.value(QStringLiteral("AgeFilterDuration")));
    // The negation makes the stored digit follow the button: with the first button selected
    // NeedFilterUnworked() is true and "0" is written, otherwise "1".
    Common::SaveSetting(App(), kSpot, QStringLiteral("NeedUnworked"), checkText(!NeedFilterUnworked()));
  });
}

bool Config::NeedFilterUnworked() const { return model_.selected(QStringLiteral("NeedFilterMode")) == 0; }

QString Config::AgeFilterToolTip(const QString& maximumAge) {
  // Text that isn't a number counts as 0, so a box emptied while typing gives the "no effect"
  // wording. Then "1" gives the singular sentence, and "5" ends in "the last 5 minutes".
  const int n = Common::StoredTextToInteger(maximumAge).value_or(0);
  if (n <= 0)
    return QStringLiteral("Checking this box will have no effect because the Age filter's 'Maximum Age' setting is 0");
  if (n == 1)
    return QStringLiteral("Check to display only Spot Database Entries whose stations were spotted within the last minute");
  return QStringLiteral("Check to display only Spot Database Entries whose stations were spotted within the last ") +
         QString::number(n) + QStringLiteral(" minutes");
}

void Config::UpdateAgeFilterCheckToolTip() {
  Common::Trap("Config.UpdateAgeFilterCheckToolTip",
               [&] { main_->setAgeFilterToolTip(AgeFilterToolTip(model_.value(QStringLiteral("AgeFilterDuration")))); });
}

// ---- Dependent controls ---------------------------------------------------

void Config::UpdateEntriesNotPrunedTooltip() {
  model_.setProperty(QStringLiteral("PerfParam(3)"), OptionsModel::kToolTip,
                     model_.checked(QStringLiteral("PruneChk(3)"))
                         ? QStringLiteral("Spot Database Entries not pruned because they are needed or are tagged with "
                                          "NoPrune in the Special Callsigns list")
                         : QStringLiteral("Spot Database Entries not pruned because they are tagged with NoPrune in the "
                                          "Special Callsigns list"));
}

QString Config::HostNameLabel(int node, const QString& hostName) {
  const QString name = hostName.trimmed();
  // Rows count from 0 but are shown from 1, so row 0 with a blank host reads "DX Cluster 1".
  // Trimming only serves the blank test; a real name is returned as typed.
  return name.isEmpty() ? QStringLiteral("DX Cluster %1").arg(node + 1) : hostName;
}

void Config::HostName_Change(int node) {
  // One label feeds the caption and both tooltips, so they can't name different hosts.
  const QString label = HostNameLabel(node, model_.value(QStringLiteral("HostName(%1)").arg(node)));
  model_.setProperty(QStringLiteral("HostNameLabel(%1)").arg(node), OptionsModel::kCaption, label);
  model_.setProperty(QStringLiteral("InitialClusterCommandEnableCheck(%1)").arg(node), OptionsModel::kToolTip,
                     QStringLiteral("Check to send command to %1 after logging in").arg(label));
  model_.setProperty(QStringLiteral("InitialClusterCommand(%1)").arg(node), OptionsModel::kToolTip,
                     QStringLiteral("command sent to %1 after logging in").arg(label));
}

void Config::UpdateEmailAlarmStyle() {
  const bool sql = model_.selected(OptionKeys::EmailAlarmStyle.control) == 2;
  // The e-mail counterpart of the audio alarm style: the first two boxes go with the other styles,
  // the SQL box only with style 2.
  model_.setEnabled(OptionKeys::EmailUnconfirmed.control, !sql);
  model_.setEnabled(OptionKeys::EmailSpecialCreation.control, !sql);
  model_.setEnabled(OptionKeys::EmailSQL.control, sql);
}

void Config::UpdateDigiModeAppConnect() {
  // The name is trimmed for the test only, so one made of spaces disables the connect box just as
  // an empty one does.
  model_.setEnabled(QStringLiteral("DigiModeAppConnect"), !model_.value(OptionKeys::DigiModeApp.control).trimmed().isEmpty());
}

void Config::UpdateCallsignAnnouncement() {
  model_.setEnabled(QStringLiteral("AudioAnnounceCallsignPhoneticallyCheck"), true);
  model_.setEnabled(QStringLiteral("TestAudioEmailSQLcmd(2)"), true);
  // The phonetics box itself always stays available; its tick decides only about the speed slider
  // and that slider's label.
  const bool on = model_.checked(QStringLiteral("AudioAnnounceCallsignPhoneticallyCheck"));
  model_.setEnabled(QStringLiteral("PhoneticsSpeedLabel"), on);
  model_.setEnabled(QStringLiteral("PhoneticsSpeedSlider"), on);
}

void Config::UpdateEmailAuthentication() {
  const bool on = model_.checked(QStringLiteral("EmailAuthenticationCheck"));
  model_.setEnabled(QStringLiteral("eMailParam(3)"), on);
  model_.setEnabled(QStringLiteral("eMailParam(4)"), on);
}

// ---- Close ----------------------------------------------------------------

void Config::saveAtClose() {
  // This is for values that don't come straight from a control or need reshaping. The others go
  // through saveOption, so decimal and secret options get the same treatment as on a change.
  auto write = [](const QString& section, const char* key, const QString& value) {
    Common::SaveSetting(App(), section, QString::fromLatin1(key), value);
  };
  auto option = [this](const char* control) { saveOption(*FindOption(QString::fromLatin1(control))); };
  // Index 0 is written as "0" and any other index as "1", the form in which stage 21 expects
  // PruneStyle.
  auto zeroOrOne = [this](const char* group) { return checkText(model_.selected(QString::fromLatin1(group)) != 0); };

  option("MyCallsign");
  // Written from state_ because "not chosen" is kept there as 0, which the group's own selection
  // doesn't express. Stage 1 relies on that 0 to decide about asking.
  write(kGeneral, "OperatorLocation", QString::number(state_.operatorLocationIndex));
  option("ConfirmDeletionCheck");
  write(kGeneral, "LogFilter", zeroOrOne("LogFilterButton"));
  option("PruneChk(2)");
  option("PruneRetentionDays");
  option("PruneMaxSize");
  write(kSpot, "PruneStyle", zeroOrOne("PruneStyle"));
  for (const char* c : {"PruneChk(0)", "PruneChk(1)", "PruneChk(3)", "ProcessPriority", "SeekEverythingCheck",
                        "XcvrSplitCheck", "SaveSpotNotesCheck", "SpotXcvrSplitCheck", "IgnoreEmptyNotesCheck",
                        "ModeFromNotesCheck", "ModeFromNotesQSXCheck", "CaptureGridCheck", "LookupGridCheck",
                        "CaptureSNRCheck", "MaxSNRODX", "AcceptFilterUpdatesCheck", "FKMacrosEnabledCheck",
                        "AutoPropForecastCheck", "EnableSNRPredictionCheck", "SNRPredictionKindCheck(0)",
                        "SNRPredictionKindCheck(1)", "DefaultSNR"})
    option(c);
  // The time is held by the propagation link and not by a control, so it is fetched from there;
  // stage 29 hands it back at the next start.
  write(kGeneral, "LastSNRUpdate", propagation_->lastSNRUpdate());
  for (const char* c : {"AutostartSuvelaCheck", "AutoOrliskLookupCheck", "DXGridSourceCheck(0)", "DXGridSourceCheck(1)",
                        "DXGridSourceCheck(3)", "CWMode", "RTTYMode", "DigiMode", "WSJTXMode", "ServiceviaFKCheck(1)",
                        "ServiceviaFKCheck(2)", "ServiceviaFKCheck(3)", "ServiceviaFKCheck(4)"})
    option(c);
  for (int i = 0; i <= 4; ++i) {
    saveOption(*FindOption(QStringLiteral("AutoRestoreCheck(%1)").arg(i)));
    saveOption(*FindOption(QStringLiteral("AutoMinimizeCheck(%1)").arg(i)));
  }
  for (const char* c : {"DigiModeApp", "PostQSYCommand", "PostQSYDelay", "DateFormat", "IgnoreBadSourceCheck"}) option(c);
}

void Config::Form_QueryUnload(int& cancel, int unloadMode) {
  // The window's place and every option it keeps at its close: the settings file written once for them.
  const SettingsStore::WriteBatch batch;
  // The batch above lives until the method returns, so the writes made inside this body all fall
  // within it.
  Common::Trap("Config.Form_QueryUnload", [&] {
    // A window not shown in this run keeps the place it had.
    if (window_ && window_->shownThisRun()) {
      // Where it was last normal: a minimized window is not restored to be measured.
      const QRect r = window_->normalTwips();
      // The index picks the section and key from ConfigWindowPlacement, whose entries have to
      // stand in the order left, top, width, height.
      const auto save = [](std::size_t i, int value) {
        const NumberOption& o = OptionKeys::ConfigWindowPlacement[i];
        Common::SaveSetting(App(), o.section, o.key, QString::number(value));
      };
      save(0, r.left());
      save(1, r.top());
      // Before the load completed the window had only its designed size, not one the operator gave it.
      if (state_.loadComplete) {
        save(2, r.width());
        save(3, r.height());
      }
    }
    // After an unfinished load the model may still hold designed values, and saving those would
    // overwrite the operator's stored options.
    if (state_.loadComplete) {
      SaveSpotParameters();
      SaveFilterParameters();
      saveAtClose();
    }
    // Mode 0 only hides the window and cancels the close, so the options object goes on working;
    // the other modes let the close proceed and take the filter windows along. The options have
    // been saved by then in both cases.
    if (unloadMode == 0) {
      cancel = 1;
      view_->hideWindow();
    } else {
      filters_->unloadFilterWindows();
    }
    // This stands outside the branch, so merely hiding the window closes the override database
    // too.
    reference_->closeOverrideDatabase();
  });
}
