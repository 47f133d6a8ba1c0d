#pragma once

#include "common/Options.h"
#include "common/SecretSetting.h"
#include "common/Seam.h"
#include "common/WindowPlacement.h"
#include "config/ConfigBridge.h"
#include "config/ConfigFilters.h"
#include "config/ConfigMainWindow.h"
#include "config/ConfigPropagation.h"
#include "config/ConfigReference.h"
#include "config/ConfigServices.h"
#include "config/ConfigSources.h"
#include "config/ConfigDialog.h"
#include "config/SpotDatabaseFiles.h"
#include "config/SuiteItems.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <map>
#include <memory>
#include <vector>

// The configuration window's options: their load from the settings store at
// start-up, their write-back (by each option's change handler, or when the
// window closes), and the window state that goes with them. The widgets live
// in ConfigWindow, which mirrors the options model; everything here runs
// without them.
class Config : public QObject {
  Q_OBJECT

 public:
  // How an option reaches the settings store.
  enum class Save {
    AtClose,   // written by the window's close
    OnChange,  // written by its change handler the moment it changes
    ReadOnly,  // read at load, written elsewhere under another key
    None,      // no key
  };
  enum class Getter { Integer, String, Single, StringAsInteger };
  // Decimal: a number the box shows and takes in the locale's form, stored with ".".
  enum class Transform { None, UpperCase, Trim, Secret, BlankIsFennick, Decimal };

  // One option control of the window, with where it is shown and how it is kept.
  struct Option {
    int tab = 0;
    QString frame;
    QString control;
    OptionsModel::Kind kind = OptionsModel::Kind::TextBox;
    QString caption;
    QStringList buttonCaptions;  // an option group's, in the order of `buttons`
    std::vector<int> buttons;
    int minimum = 0, maximum = 0;  // a slider's range
    int pageStep = 4;              // and how far a click beside its thumb moves it
    QString design;                // value before the load
    int stage = 0;                 // load stage; 0 when loaded by another module
    QString section, key;
    Getter getter = Getter::String;
    QString def;                  // default, as text
    bool defBelowProgramFolder = false;  // the default is the program folder followed by `def`
    Transform transform = Transform::None;
    Save save = Save::None;
    bool custom = false;  // loaded by its stage's own steps rather than the generic ones
    bool optionButton = false;  // a check box shown as one option button of a group spread over frames
  };

  // A control that holds no option but that the options set up (buttons, labels).
  struct Fixture {
    int tab = 0;
    QString frame;
    QString control;
    QString caption;
    bool isButton = false;
  };

  static const QStringList& TabCaptions();
  static const std::vector<Option>& Options();
  static const std::vector<Fixture>& Fixtures();
  static const Option* FindOption(const QString& control);
  // The frames of the Spot Source Display tab: kind 0 the cluster windows, 1 IRC, 2 packet.
  // Each kind has a page of the tab's inner tab set, named after the kind, for its two frames.
  static QString PaneKind(int kind);
  static QString PaneFrame(int kind, bool transmit);

  // Window state the load initialises.
  struct State {
    bool loadComplete = false;
    int operatorLocationIndex = 0;
    QString operatorLocationFieldName;
    int distanceUnit = 0;
    bool dateSortSuppress = false;
    bool pruneInProgress = false, compactInProgress = false, clearInProgress = false;
    bool fileDialogBusy = false;
    bool connectedColourGuard = false;
    int lastConnectedColour = -1;
    bool packetEnableGuard = false;
    bool suppressOverrideUpdate = false;
    bool layoutEdit = false;
    bool bridgeStartPending = false;
    bool reportExcess = false;
  };

  explicit Config(OptionsModel& model, QObject* parent = nullptr);
  ~Config() override;

  OptionsModel& model() { return model_; }
  ConfigMainWindow& mainWindow() { return main_(); }
  // The neighbours the configuration asks, given by the composition root (or
  // a test) before it loads; null takes one back (common/Seam.h).
  void give(ConfigDialog* window);
  void give(SpotDatabaseFiles* files);
  void give(SuiteItems* suite);
  void give(ConfigFilters* filters);
  void give(ConfigServices* services);
  void give(ConfigPropagation* propagation);
  void give(ConfigBridge* bridge);
  void give(ConfigReference* reference);
  void give(ConfigSources* sources);
  void give(ConfigMainWindow* window);
  SuiteItems& suite() { return suite_(); }
  // Once off, the load asks no first-run question (a shutdown was asked for meanwhile).
  void setFirstRunQuestions(bool ask) { firstRunQuestions_ = ask; }
  State& state() { return state_; }
  const State& state() const { return state_; }

  // Where the window is, for the position saved on close; none for a headless run.
  void setPlacedWindow(Common::PlacedWindow* window) { window_ = window; }

  // The timers the window hosts for other modules: OverrideRetryTimer,
  // EmailDequeueTimer, SizeControlRetryTimer(0) to (2), SNRDequeueWatchdogTimer.
  QTimer* timer(const QString& name);

  void Form_Load();
  // unloadMode 0: the operator's close (hides the window); any other: the program unloads it.
  void Form_QueryUnload(int& cancel, int unloadMode);

  void LoadSpotParameters();
  void SaveSpotParameters();
  void LoadFilterParameters();
  void SaveFilterParameters();
  bool NeedFilterUnworked() const;
  static QString DefaultSpotDatabasePathname();
  void UpdateAgeFilterCheckToolTip();
  static QString AgeFilterToolTip(const QString& maximumAge);

  void UpdateEntriesNotPrunedTooltip();
  // A telnet node's label (its host name, else "DX Cluster " and its number) in its initial command's explanations.
  void HostName_Change(int node);
  static QString HostNameLabel(int node, const QString& hostName);
  void UpdateCallsignAnnouncement();
  void UpdateEmailAuthentication();
  // The trigger's dependent boxes: "Needed" counts and special callsigns mean nothing to an SQL trigger, the SQL only to it.
  void UpdateEmailAlarmStyle();
  // Connect is offered only with an application named.
  void UpdateDigiModeAppConnect();

  int GetOperatorLocationIndex() const { return state_.operatorLocationIndex; }
  QString GetOperatorLocationFieldName() const { return state_.operatorLocationFieldName; }

  // The application name the options are kept under.
  static QString App();

 private:
  void defineControls();
  void installHandlers();
  void onChange(const QString& control, const QString& name, std::function<void()> body);
  void saveOption(const Option& o);
  void loadStage(int stage);
  void loadOption(const Option& o);
  void loadValue(const Option& o, const QString& value, const QString& fallback);
  // One option under a key or default other than its table's.
  void loadSetting(const QString& control, const QString& key, const QString& def, Getter getter,
                   const QString& section = QStringLiteral("General"));
  void reportBadValue(const QString& section, const QString& key, const QString& value, const QString& fallback);
  void warnIfNotNumber(const QString& section, const QString& key, const QString& def, bool whole);
  void checkSpotDatabaseFile();
  void loadSliderWithLabel(const QString& slider, const QString& label, const QString& textBox, const QString& key);
  void applySliderLabel(const QString& slider, const QString& label, const QString& textBox);
  void loadPaneFont(const QString& section, const QString& selector, const QString& slider, const QString& label);
  void saveAtClose();
  void selectOperatorLocation(int index);
  void updateSpotDatabaseOpenCmdCaption();
  void saveClusterHostAutoConnect(int index);
  QString stageName() const;

  OptionsModel& model_;
  Seam<ConfigDialog> view_{"Config::give(ConfigDialog*)"};
  Seam<SpotDatabaseFiles> files_{"Config::give(SpotDatabaseFiles*)"};
  Seam<SuiteItems> suite_{"Config::give(SuiteItems*)"};
  Seam<ConfigFilters> filters_{"Config::give(ConfigFilters*)"};
  Seam<ConfigServices> services_{"Config::give(ConfigServices*)"};
  Seam<ConfigPropagation> propagation_{"Config::give(ConfigPropagation*)"};
  Seam<ConfigBridge> bridge_{"Config::give(ConfigBridge*)"};
  Seam<ConfigReference> reference_{"Config::give(ConfigReference*)"};
  Seam<ConfigSources> sources_{"Config::give(ConfigSources*)"};
  Seam<ConfigMainWindow> main_{"Config::give(ConfigMainWindow*)"};
  bool firstRunQuestions_ = true;
  State state_;
  Common::PlacedWindow* window_ = nullptr;
  std::map<QString, std::unique_ptr<QTimer>> timers_;
  int stage_ = 0;
  bool loading_ = false;
  Common::KeptSecret password_;
};
