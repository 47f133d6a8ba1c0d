#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <optional>

// What the spot database store needs of the subsystems around it. Every member
// starts with a harmless default, so the store runs (and is tested) before its
// neighbours exist; an owner assigns the members it fills. Reset() puts every
// group back to its defaults.
namespace SpotDatabaseHooks {

void Reset();

// Display properties of controls by name and property ("Caption", "ToolTip",
// "Enabled", "Visible", "ForeColor", "Focus"), kept where no window is bound
// yet; the store's own widgets show them.
class ControlProperties : public QObject {
  Q_OBJECT

 public:
  QVariant property(const QString& control, const QString& property, const QVariant& fallback = {}) const;
  void setProperty(const QString& control, const QString& property, const QVariant& value);
  void clear() { values_.clear(); }

 Q_SIGNALS:
  void propertyChanged(const QString& control, const QString& property, const QVariant& value);

 private:
  QHash<QString, QHash<QString, QVariant>> values_;
};
ControlProperties& DefaultControls();

inline const QString kCaption = QStringLiteral("Caption");
inline const QString kToolTip = QStringLiteral("ToolTip");
inline const QString kEnabled = QStringLiteral("Enabled");
inline const QString kVisible = QStringLiteral("Visible");
inline const QString kForeColor = QStringLiteral("ForeColor");  // "black" or "red"
inline const QString kBusy = QStringLiteral("Busy");            // the hourglass pointer

// --- The configuration window: option values and controls -------------------
// Options by control name ("SpotDatabasePathname", "PruneChk(3)", "PruneStyle",
// "MyCallsign"...) in the options model's text form: "0"/"1" for a check box,
// the selected index for an option group, the text of a text box. By default
// the settings store under the program's name, with the control's key and
// default; a value set here is kept in memory over the store.
struct ConfigWindow {
  std::function<QString(const QString& control)> option;
  std::function<void(const QString& control, const QString& value)> setOption;
  std::function<QVariant(const QString& control, const QString& property, const QVariant& fallback)> property;
  std::function<void(const QString& control, const QString& property, const QVariant& value)> setProperty;
  std::function<bool()> visible;  // the window is shown (default false)
  std::function<bool()> overrideDatabasePresent;
  // A file dialog: the chosen pathname, nothing when cancelled (default).
  std::function<std::optional<QString>(bool save, const QString& folder, const QString& filter, const QString& extension)>
      chooseFile;
};
ConfigWindow& Config();
QString OptionText(const QString& control);
bool OptionChecked(const QString& control);
int OptionSelected(const QString& control);  // -1 when none
void SetConfigProperty(const QString& control, const QString& property, const QVariant& value);
QVariant ConfigProperty(const QString& control, const QString& property, const QVariant& fallback = {});

// --- The main window and its grid ---------------------------------------------
struct GridScroll {
  int splits = 1;
  std::int16_t left = 0, split0 = 0, split1 = 0;
};

struct MainWindow {
  std::function<bool()> getCommandInProgress;  // default: a flag kept here
  std::function<void(bool)> setCommandInProgress;
  std::function<void(const QString& control, const QString& property, const QVariant& value)> setProperty;
  std::function<QVariant(const QString& control, const QString& property, const QVariant& fallback)> property;
  // The data control SpotPosition takes SpotDisplayRecordset (database name, record source "Spots").
  std::function<void(const QString& pathname)> bindDisplayRecordset;
  std::function<void()> initializeDisplayLayout;
  std::function<void()> formatSpotGrid;
  // Sets one sort button ("FirstTime", "LastTime", "SpotTime", "Frequency",
  // "Callsign"), which runs its click.
  std::function<void(const QString& field)> setSortButton;
  std::function<void(int index)> dateSortClick;
  std::function<bool()> sortButtonIsTimeSort;
  std::function<void(const QString& field)> sortButtonClick;  // re-applies a time sort
  std::function<QString()> selectedSortButton;                // the field of the selected button
  std::function<void(const QString& suffix)> setTimeOrder;
  std::function<void(std::int32_t index, bool show)> setCurrentRecordIndex;
  std::function<std::int32_t()> currentRecordIndex;
  std::function<void()> showCurrentRecord;
  std::function<void()> selectMostRecentEntry;
  std::function<bool()> getAutoScrollEnabled;
  std::function<void(bool)> setAutoScrollEnabled;
  std::function<void()> selectFirstEntry;
  std::function<void()> selectLastEntry;
  std::function<GridScroll()> gridScroll;
  std::function<void(const GridScroll&)> setGridScroll;
  std::function<void(std::int16_t left, std::int16_t split0, std::int16_t split1)> setHorizontalScrollLeftCols;
  std::function<void()> restoreHorizontalScroll;
  std::function<QString()> spotQueueCaption;
  std::function<void(bool)> spotDatabaseUpdateInProgress;
  // The text the grid's Index column shows in its current row.
  std::function<QString()> currentRowIndexText;
  std::function<void()> refreshGrid;
  std::function<void()> updateCaption;
  // The main window's terminate procedure: the shutdown sequence, then the end.
  std::function<void()> terminate;
  // Ends the program at once, without its shutdown sequence.
  std::function<void()> endAtOnce;
};
MainWindow& Main();

// --- Display filtering --------------------------------------------------------
struct Display {
  std::function<QString()> currentSpotFilter;  // default ""
  // Rebuilds the display recordset from SpotRecordset; by default here.
  std::function<void(const QString& caller)> updateSpotRecordsets;
  std::function<void()> clearUpdateSpotRecordsetFlag;
  std::function<bool()> bandFilterActionInProgress;
  std::function<bool()> bandFilterActionQueued;
  std::function<void()> dequeueBandAgeFilterAction;
  // The SQL error window, shown without being modal and top-most.
  std::function<void(const QString& caption, const QString& text)> showSQLErrorWindow;
};
Display& Filtering();

// --- Spot intake: the dequeue and the deferral of termination ------------------
struct Dequeue {
  std::function<void(bool enabled, std::int16_t pauseId)> setSpotDequeueEnabled;
  std::function<bool()> getSpotDequeueEnabled;  // default: a flag kept here
  std::function<bool()> spotDequeueInProgress;
  // By default a flag kept here; checkTermination then runs the main window's
  // terminate when a shutdown was requested meanwhile.
  std::function<void(const QString& name)> setDeferTermination;
  std::function<void()> checkTermination;
  std::function<bool()> getDeferTermination;
};
Dequeue& Intake();

// --- Other long operations and services ---------------------------------------
struct Services {
  std::function<bool()> recomputingProgress;
  std::function<void(std::int16_t, std::int16_t)> recomputeProgress;
  std::function<bool()> snrUpdateInProgress;
  std::function<bool()> generateSpotPageInProgress;
  std::function<void()> initializeSpotStatistics;
  std::function<void()> finalizeSpotStatistics;
  std::function<void()> saveSpotGridLayout;
  std::function<void()> unloadNotesWindow;
  std::function<void(const QString& path, bool onlyIfEnabled, bool marathonOnly)> enqueueAnnouncement;
  // The start-up of the other subsystems' state, queues and tables, in the
  // order the module's Initialize calls them; each does nothing by default.
  std::function<void()> resetModuleState;  // the other subsystems' state of the module
  std::function<void()> loadDisplaySettings;
  std::function<void()> clearSNRReplyFlag;
  std::function<void()> resetColumnSort;
  std::function<void()> initializeBandAgeFilterQueue;
  std::function<void()> initializeSpotQueue;
  std::function<void()> initializeSNRPredictionQueue;
  std::function<void()> initializeAnnounceQueue;
  std::function<void()> loadWWV;
  std::function<void()> initializeSpotHistory;
  std::function<void()> initializeFilterHistory;
  std::function<void()> sendMailInitialize;
  std::function<void()> resetBandspreadState;
  std::function<void()> resetWaitingFlags;
  std::function<void()> updateSpotRate;
  std::function<void()> resetBandFilterActionFlags;
};
Services& Svc();

// --- The suite DDE link and the bridge link ----------------------------------
struct Suite {
  // The program's own DDE command queue; by default the command is dispatched
  // to the maintenance operations from the event loop.
  std::function<void(const QString& command)> enqueue;
  std::function<bool(int server)> serverConnected;
  std::function<void()> openOrliskSpecial;
  std::function<void()> closeOrliskSpecial;
  std::function<void()> shutdownOrlisk;
  std::function<void()> displayOrliskOverrides;
  // The DDE item CompactionStatus the bridge program follows; by default kept here.
  std::function<void(const QString& status)> sendCompactionStatus;
};
Suite& Link();
QString CompactionStatus();

}  // namespace SpotDatabaseHooks
