/*
 * Joins the main window, its grid, the display filtering, the dialogs and the spot store to the
 * subsystems that ask for them. Each asker knows an interface of its own and is given a plain
 * pointer through a setter; small adapter classes here answer by forwarding to the window, the
 * panels or the modules' functions. Given holds the adapters in its Parts, so their addresses stay
 * good for as long as they are given out. Its constructor hands them over in order, and its
 * destructor withdraws them before the Parts are destroyed. The main window's roles are also
 * withdrawn when the window is destroyed first.
 */
#include "app/HarnwickWiring.h"

#include "app/HarnwickGrid.h"
#include "app/HarnwickRecompute.h"
#include "app/HarnwickWindows.h"
#include "awards/LogDatabaseModule.h"
#include "awards/ui/AwardWindows.h"
#include "common/ControlProperties.h"
#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "platform/Recordset.h"
#include "common/Settings.h"
#include "common/MainWindowView.h"
#include "common/PerfDisplay.h"
#include "common/Prompts.h"
#include "config/Config.h"
#include "config/ConfigMainWindow.h"
#include "filters/DisplayFilter.h"
#include "filters/FilteredSpotDisplay.h"
#include "common/ui/FileDialogChooser.h"
#include "common/ui/WidgetProperties.h"
#include "common/ui/WidgetWindow.h"
#include "filters/SpotDisplayModel.h"
#include "filters/ui/FilterWindowsUi.h"
#include "grid/GridSort.h"
#include "grid/ui/SpotGridController.h"
#include "intake/IntakeNeighbours.h"
#include "intake/IntakeWiring.h"
#include "intake/SpotQueue.h"
#include "common/MessageBox.h"
#include "filters/FilterWindows.h"
#include "mainwindow/DisplaySettings.h"
#include "mainwindow/FilterPanelCommands.h"
#include "mainwindow/MainWindowCaption.h"
#include "mainwindow/SortPanel.h"
#include "mainwindow/SpotHistory.h"
#include "mainwindow/MainWindowState.h"
#include "mainwindow/PerfFrameWindow.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "mainwindow/ColourKey.h"
#include "mainwindow/RowStyle.h"
#include "mainwindow/GridNavigation.h"
#include "mainwindow/HorizontalScroll.h"
#include "mainwindow/ui/MainWindow.h"
#include "recording/RecordingNeighbours.h"
#include "platform/DateValue.h"
#include "reference/DXCCDatabaseModule.h"
#include "reference/EntityOverrides.h"
#include "reference/ReferenceNeighbours.h"
#include "recording/SpotRecording.h"
#include "filters/DisplayRefresh.h"
#include "spotdb/SpotDatabaseMaintenance.h"
#include "spotdb/ProgressRecomputer.h"
#include "spotdb/SpotDatabaseStore.h"
#include "spotdb/StoreMainWindow.h"
#include "sources/SourcesMainWindow.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QItemSelectionModel>
#include <QTableView>
#include <QTimer>

#include <cstdlib>
#include <memory>

namespace HarnwickWiring {
namespace {

MainWindowState& state() { return MainWindowState::Instance(); }

// The caption is the main window's title, over the display's entries and the open log.
class ProgramCaption : public SpotDatabaseModule::CaptionNeighbours {
 public:
  explicit ProgramCaption(SpotDatabaseUI::MainWindow* window) : window_(window) {}
  void showCaption(const QString& caption) override { window_->setWindowTitle(caption); }
  std::optional<qint64> displayEntries() const override {
    // With no database open the count is left out altogether, which is different from a count of 0
    // for an open database whose display is empty.
    if (!SpotDatabaseModule::SpotDatabaseOpen()) return std::nullopt;
    return DisplayModel().entryCount();
  }
  std::optional<QString> openLog() const override {
    // The log's name is asked for only once a log is known to be open; without one the caption
    // gets no name, not an empty one.
    if (!LogDatabaseModule::LogOpen()) return std::nullopt;
    return LogDatabaseModule::GetLogSimpleName();
  }

 private:
  SpotDatabaseUI::MainWindow* window_;
};

// The caption object is passed on by address, so it must live until ~Given has withdrawn it. The
// interop caption is a second source, a function that builds the text anew at each call, and it is
// withdrawn separately.
void installCaption(ProgramCaption& caption) {
  SpotDatabaseModule::SetCaptionNeighbours(&caption);
  Common::SetInteropCaptionSource([] { return SpotDatabaseModule::GetInteropCaption().trimmed(); });
}

// The main window as every subsystem sees it: the window's own state, its
// grid and panels, and the flags nobody else keeps (autoscroll, the current entry).
class ProgramMainWindow : public MainWindowView, public ConfigMainWindow, public OutgoingSpotWindow,
                          public SpotQueueWindow, public PrefilterStatusWindow, public SpotNotesWindow,
                          public PerfDisplay, public PerfFrameWindow, public StoreMainWindow, public Prompts,
                          public SourcesMainWindow {
 public:
  // p.windows and p.grid are dereferenced here and kept as references, so both must exist before
  // this object is made and outlive its use. Nothing passed in is owned by it.
  explicit ProgramMainWindow(const Program& p)
      : window_(p.window), terminate_(p.terminate), windows_(*p.windows), grid_(*p.grid), columns_(p.grid->Columns()) {
    // A single-shot timer begins its wait afresh at each start(). Changes at 0, 60 and 120 ms
    // therefore give one refresh, at 220 ms; a stream with gaps shorter than 100 ms holds the
    // refresh back until it pauses.
    refreshTimer_.setSingleShot(true);
    refreshTimer_.setInterval(kGridRefreshMs);
    // The connection needs no context object: the timer is a member, so it ends with this object,
    // and the function called uses nothing of this object.
    QObject::connect(&refreshTimer_, &QTimer::timeout, [] { DisplayModel().refreshRows(); });
    // The row of the status frame keeps its layout when the longer caption shows.
    if (window_) window_->reserveTitleWidth(QStringLiteral("SpotStatusFrame"), PrefilterStatusWindow::PrefilteredCaption());
  }

  bool initialized() const override { return state().GetInitialized(); }
  bool shutdownInProgress() const override { return state().GetShutdownInProgress(); }
  bool clusterWindowPositionsSaved() const override { return state().GetClusterWindowPositionsSaved(); }
  void setMainAudioCheck(bool checked) override {
    // The flag must be up before the box changes, because setChecked emits its signal before it
    // returns. It tells the filter panel that the program, not the operator, changed the box.
    FilterPanelCommands::Instance().SetIgnoreMainAudioCheck(true);
    if (auto* box = qobject_cast<QAbstractButton*>(window_ ? window_->control(QStringLiteral("MainAudioCheck")) : nullptr))
      box->setChecked(checked);
    // Events already posted, including those the change itself caused, are worked off while the
    // flag is still up. Lowering it first would let them arrive as if the operator had clicked.
    // Other pending events run here too, so callers must expect re-entry.
    QCoreApplication::processEvents();
    FilterPanelCommands::Instance().SetIgnoreMainAudioCheck(false);
  }
  // Called without a test for an empty function, which std::function answers with an exception:
  // Program must carry a terminate function.
  void terminate() override { terminate_(); }
  bool commandInProgress() const override { return state().GetCommandInProgress(); }
  void setCommandInProgress(bool on) override { state().SetCommandInProgress(on); }
  // Any one of four conditions makes the window busy: a database update, a command, a click or
  // double click in the grid, or a column being moved. A sort in progress is not among them and
  // has to be asked for through sortInProgress.
  bool busy() const override {
    return state().GetSpotDatabaseUpdateInProgress() || state().GetCommandInProgress() || clickOrDoubleClickInProgress() ||
           colMoveInProgress();
  }
  bool clickOrDoubleClickInProgress() const override { return grid().GetClickOrDoubleClickInProgress(); }
  bool colMoveInProgress() const override { return grid().GetColMoveInProgress(); }
  bool sortInProgress() const override { return SpotDatabaseModule::GetSortInProgress(); }
  void loadDisplaySettings() override {
    // A true result means that some settings were substituted, and the operator is told so;
    // otherwise loading is silent.
    if (DisplaySettings::Instance().LoadDisplaySettings())
      Common::ShowNotice(DisplaySettings::SubstitutedSettingsText(), QStringLiteral("Harnwick startup"));
  }
  void resetColumnSort() override { SortPanel::Instance().ResetColumnSort(); }
  void initializeSpotHistory() override { SpotHistory::Instance().InitializeSpotHistory(); }
  void initializeFilterHistory() override { FilterPanelCommands::Instance().Reset(); }
  void initializeDisplayLayout() override { grid_.InitializeDisplayLayout(); }
  void formatSpotGrid() override { grid_.FormatSpotGrid(); }
  void enableIgnoreUntilMenuItem(bool enabled) override { grid().setIgnoreUntilEnabled(enabled); }
  QString ignoreUntilMenuCaption() const override { return grid().ignoreUntilCaption(); }
  bool spotGridMouseMoving() const override { return state().GetSpotGridMouseMovingFlag(); }
  bool spotDatabaseUpdateInProgress() const override { return state().GetSpotDatabaseUpdateInProgress(); }
  void setSpotDatabaseUpdateInProgress(bool on) override { state().SpotDatabaseUpdateInProgress(on); }
  bool enableAgeFilter() const override { return state().GetEnableAgeFilter(); }
  void setEnableAgeFilter(bool on) override { state().SetEnableAgeFilter(on); }

  // A source is connected when its lamp shows the connected colour, as the sources set it.
  bool sourceLampConnected(int index) const override {
    // The lamp is compared as an unsigned 32-bit colour, so the option is converted to the same
    // type first. The index is checked before the lamp is read, and an index outside the lamps
    // counts as not connected.
    const auto connected = std::uint32_t(Options::Read(OptionKeys::ConnectedColour));
    return index >= 0 && index < SpotDatabaseUI::MainWindow::kSourceLamps && window_->lampColour(index) == connected;
  }

  void updateCaption() override { SpotDatabaseModule::UpdateCaption(); }
  double currentTime() const override { return state().GetCurrentTime(); }
  void refreshGrid() override { DisplayModel().refreshRows(); }
  QString currentRowIndexText() const override {
    // With no current index the view gives row -1. A row the model does not have yields an empty
    // text, so callers need no check of their own.
    const auto row = DisplayModel().rowAt(window_->grid()->currentIndex().row());
    return row ? row->text(18) : QString();
  }

  // The current entry, the newest end of the display and autoscroll: the window's navigation.
  std::int32_t currentRecordIndex() const override { return window_->navigation().CurrentRecordIndex(); }
  void setCurrentRecordIndex(std::int32_t index, bool show) override { window_->navigation().SetCurrentRecordIndex(index, show); }
  void showCurrentRecord() override { window_->navigation().ShowCurrentRecord(); }
  void selectMostRecentEntry() override { window_->navigation().SelectMostRecentEntry(); }
  void selectFirstEntry() override { window_->navigation().SelectFirstEntry(); }
  void selectLastEntry() override { window_->navigation().SelectLastEntry(); }
  void setAutoScrollEnabled(bool on) override { window_->navigation().SetAutoScrollEnabled(on); }

  // The grid's left columns, kept across refreshes.
  GridScroll gridScroll() const override {
    // With one split, left and split0 hold the same column and split1 keeps its initial value. For
    // example, a single split scrolled to column 5 gives left 5 and split0 5. Callers can look at
    // splits to know whether split1 was read.
    GridScroll s;
    s.splits = columns_.splitCount();
    s.left = s.split0 = std::int16_t(columns_.leftColumn(0));
    if (s.splits >= 2) s.split1 = std::int16_t(columns_.leftColumn(1));
    return s;
  }
  void setGridScroll(const GridScroll& s) override {
    // The number of splits the grid has now decides which fields are used, not the number saved in
    // s. A single split takes left; two take split0 and split1.
    if (columns_.splitCount() < 2) {
      columns_.setLeftColumn(0, s.left);
      return;
    }
    columns_.setLeftColumn(0, s.split0);
    columns_.setLeftColumn(1, s.split1);
  }
  void setHorizontalScrollLeftCols(std::int16_t left, std::int16_t split0, std::int16_t split1) override {
    HorizontalScroll::Instance().SetHorizontalScrollLeftCols(columns_, left, split0, split1);
  }
  void restoreHorizontalScroll() override { HorizontalScroll::Instance().RestoreHorizontalScroll(columns_); }

  // The sort panel.
  void setSortButton(const QString& field) override {
    // The click is passed on only when another button is selected, so asking for the sort already
    // in force changes nothing.
    if (SortPanel::Instance().SelectedButton() != SortPanel::ButtonFor(field)) SortPanel::Instance().SortButton_Click(field);
  }
  void dateSortClick(int index) override {
    // Index 0 means ascending and gives an empty suffix; any other index gives descending. The
    // panel gets the order before the sort is applied again, so that both agree by the time the
    // display is sorted.
    SortPanel::Instance().SetTimeOrder(index == 0 ? QString() : QStringLiteral(" desc"));
    SpotDatabaseModule::DateSortReapply(index);
  }
  bool sortButtonIsTimeSort() const override { return SortPanel::IsTimeField(SortPanel::Instance().SelectedButton()); }
  void sortButtonClick(const QString& field) override { SortPanel::Instance().SortButton_Click(field); }
  QString selectedSortButton() const override { return SortPanel::Instance().SelectedButton(); }
  void setTimeOrder(const QString& suffix) override { SortPanel::Instance().SetTimeOrder(suffix); }

  void newFilterHistory(const QString& filter, const QString& caption, bool unfiltered) override {
    FilterPanelCommands::Instance().NewFilterHistory(filter, caption, unfiltered);
  }
  int lastQuickFilterKind() const override { return FilterPanelCommands::Instance().GetLastFilter(); }
  bool perfDisplayEnabled() const override { return ColourKey::PerfDisplayEnabled(); }
  void setAgeFilterToolTip(const QString& tip) override {
    // While explanations are switched off the box keeps none.
    if (Options::Read(OptionKeys::ShowTooltips)) window_->control(QStringLiteral("AgeFilterCheck"))->setToolTip(tip);
  }

  void showQueueCount(std::int16_t count) override { label(QStringLiteral("SpotQueueEntries"))->setText(QString::number(count)); }
  void showQueueOverrun(bool red) override {
    window_->control(QStringLiteral("SpotQueueEntryLabel"))->setStyleSheet(red ? QStringLiteral("color: red;") : QString());
  }
  void showPerfLine(int line, const QString& text) override { window_->setPerfLine(line, text); }
  bool notesWindowVisible() const override { return windows_.NotesVisible(); }
  // Text for a hidden notes window is dropped: ReplaceNotes passes it on only while the window is
  // visible, so this call does not open it.
  void showNotes(const QString& text) override { windows_.ReplaceNotes(text); }
  // The operator's prompts: the message window and the input dialog.
  void displayMessage(const QString& text) override { windows_.MessageQueue().DisplayMessage(text); }
  void activate() override { window_->activateWindow(); }
  bool filterFieldVisible() const override { return window_->control(QStringLiteral("FilterField"))->isVisible(); }
  void focusFilterField() override { window_->control(QStringLiteral("FilterField"))->setFocus(); }
  void setPerfFrameVisible(bool visible) override { window_->setPerfFrameVisible(visible); }
  QString panelCallsign() const override { return box(QStringLiteral("Callsign"))->text(); }
  void setPanelCallsign(const QString& text) override { box(QStringLiteral("Callsign"))->setText(text); }
  QString panelFreq() const override { return box(QStringLiteral("SpotFreq"))->text(); }
  QString panelNotes() const override { return box(QStringLiteral("SpotNotes"))->text(); }
  void setPanelNotes(const QString& text) override { box(QStringLiteral("SpotNotes"))->setText(text); }
  std::optional<QString> inputBox(const QString& prompt, const QString& title) override {
    // An empty title is replaced by the program's product name, so the dialog always has a heading
    // to show.
    return Common::AskText(window_, prompt, title.isEmpty() ? Common::Program().productName : title);
  }

  // Ends at once, without the shutdown sequence: nothing is saved.
  void endAtOnce() override { std::exit(1); }
  bool autoScrollEnabled() const override { return window_->navigation().AutoScrollEnabled(); }
  // The display model follows displayRecordsetReplaced itself; the grid has nothing to bind.
  void bindDisplayRecordset(const QString&) override {}
  bool columnSortAscending(int column) const override { return SortPanel::Instance().NextHeadingSortAscending(column); }
  // Display properties reach the window's own control of that name, and are
  // kept for those the window has none of (the grid's menu items).
  QVariant controlProperty(const QString& control, const QString& property, const QVariant& fallback) const override {
    // The answer comes from the property store that setControlProperty writes, not from the
    // widget. That is why a property of a control the window lacks can still be read back, and why
    // the caller gives a fallback for one not stored.
    return Common::DefaultControls().property(control, property, fallback);
  }
  void setControlProperty(const QString& control, const QString& property, const QVariant& value) override {
    // The value is stored first and then shown on the widget. Code that sets a property on the
    // widget alone leaves the store, and so controlProperty, with the former value.
    Common::DefaultControls().setProperty(control, property, value);
    Common::ShowWidgetProperty(window_->control(control), property, value);
  }
  void setSpotStatusCaption(const QString& caption) override {
    // Goes through setControlProperty so that the stored caption and the one on the frame stay the
    // same.
    setControlProperty(QStringLiteral("SpotStatusFrame"), Common::kCaption, caption);
  }
  QString spotQueueCaption() const override { return label(QStringLiteral("SpotQueueEntries"))->text(); }

  // The band filter's "Transceiver Band Only" and the Freq filter follow the transceiver.
  void invalidateLastBandIndex() override { FilterPanelCommands::Instance().InvalidateLastBandIndex(); }
  void newXcvrFreq() override { FilterPanelCommands::Instance().NewXcvrFreq(); }

  // The configuration's time order applies at once: the time sort in force is applied again.
  void applyDateSortOrder(bool ascending) override {
    // Kept for reapplySort, which has no argument and turns it into an index: true gives 0, false
    // gives 1. This method changes the panel's suffix; the call that sorts the display again is in
    // reapplySort.
    dateSortAscending_ = ascending;
    SortPanel::Instance().SetTimeOrder(ascending ? QString() : QStringLiteral(" desc"));
  }
  void reapplySort() override { SpotDatabaseModule::DateSortReapply(dateSortAscending_ ? 0 : 1); }
  // The newest entry selected with autoscroll on.
  void enableAutoScroll() override { window_->navigation().DoEnableAutoScroll(); }

  // The grid repaints a moment after the last of a burst of changes.
  void startGridRefreshTimer() override { refreshTimer_.start(); }
  void stopGridRefreshTimer() override { refreshTimer_.stop(); }

  // The first and last selected column of the grid's current row.
  std::pair<std::int16_t, std::int16_t> selectedColumns() const override {
    // Both start at -1, which is also the answer when the current row has nothing selected.
    // Selected columns 7, 3 and 5 take first from 7 to 3 and leave last at 7. The result is a
    // span: a column between the two need not be selected itself.
    int first = -1, last = -1;
    for (const QModelIndex& i : window_->grid()->selectionModel()->selectedIndexes()) {
      // The selection may reach over several rows; cells outside the current row do not count.
      if (i.row() != window_->grid()->currentIndex().row()) continue;
      // The first column found is taken as it is, since the smaller of it and -1 would stay -1.
      first = first < 0 ? i.column() : std::min(first, i.column());
      last = std::max(last, i.column());
    }
    return {std::int16_t(first), std::int16_t(last)};
  }
  void setSelectedColumns(std::int16_t first, std::int16_t last) override {
    QTableView* view = window_->grid();
    const int row = view->currentIndex().row();
    // The pair -1, -1 that selectedColumns returns for an empty selection is ignored here, so
    // putting it back leaves the selection as it stands. So does a reversed pair, or a view with
    // no current row.
    if (row < 0 || first < 0 || last < first) return;
    // Replaces the whole selection, in other rows too, with one unbroken run of cells. The current
    // index is not moved, so selectedColumns still looks at the same row afterwards.
    view->selectionModel()->select(QItemSelection(view->model()->index(row, first), view->model()->index(row, last)),
                                   QItemSelectionModel::ClearAndSelect);
  }

 private:
  SpotDatabaseUI::SpotGridController& grid() const { return grid_.Controller(); }
  void selectRow(int row) const {
    QTableView* view = window_->grid();
    if (row < 0 || row >= view->model()->rowCount()) return;
    view->selectRow(row);
    view->scrollTo(view->model()->index(row, view->currentIndex().isValid() ? view->currentIndex().column() : 0));
  }
  // The casts in label and box are unchecked: the name must be that of a QLabel or a QLineEdit
  // respectively. The callers use the result at once, so the control must also exist in the
  // window.
  QLabel* label(const QString& name) const { return static_cast<QLabel*>(window_->control(name)); }
  QLineEdit* box(const QString& name) const { return static_cast<QLineEdit*>(window_->control(name)); }

  SpotDatabaseUI::MainWindow* window_;
  std::function<void()> terminate_;
  HarnwickWindows& windows_;
  HarnwickGrid& grid_;
  ScrolledGrid& columns_;
  // Changed by applyDateSortOrder alone; dateSortClick passes its own index on and leaves this as
  // it was.
  bool dateSortAscending_ = true;
  static constexpr int kGridRefreshMs = 100;
  QTimer refreshTimer_;
};

// Gives the main window to every asker of one of its roles; nullptr takes it back.
void giveMainWindow(ProgramMainWindow* w, Config& config) {
  // One object fills all the roles, and each setter receives it as the base class it asks for. A
  // role added to ProgramMainWindow needs its line here as well, which both gives it and, with
  // nullptr, takes it back; a role given elsewhere would be left pointing at a destroyed object.
  Common::SetMainWindow(w);
  // The cast names the base that is meant. A null pointer stays null through it, so the same line
  // serves for taking the role back.
  config.give(static_cast<ConfigMainWindow*>(w));
  Intake::SetOutgoingSpotWindow(w);
  Intake::SetSpotQueueWindow(w);
  Intake::SetPrefilterStatusWindow(w);
  Intake::SetSpotNotesWindow(w);
  Common::SetPerfDisplay(w);
  SpotDatabaseUI::SetPerfFrameWindow(w);
  SpotDatabaseModule::SetStoreMainWindow(w);
  Common::SetPrompts(w);
  SetSourcesMainWindow(w);
}

// The pre-filter's lookups: the override database, then the entity database.
class ProgramEntityReference : public EntityReference {
 public:
  std::optional<OverrideEntity> findOverride(const QString& callsign, double when) const override {
    // The seek comes first because the two getters take no callsign: they tell of the entry the
    // last seek found. Another seek in between would change their answer. The time is passed as
    // text, the form the seek takes.
    if (!EntityOverrides::SeekOverride(callsign, DateValue::ToText(when))) return std::nullopt;
    return OverrideEntity{EntityOverrides::GetOverridePrefix(), EntityOverrides::GetOverrideContinent()};
  }
  StationOrigin origin(const QString& callsign, const QString& notes) const override {
    // Kept in a statement of its own, ahead of the prefix: GetLastOriginPrefix takes no argument
    // and tells of the latest GetOrigin call.
    const std::int16_t code = DXCCDatabaseModule::GetOrigin(callsign, notes, true);
    return {code, DXCCDatabaseModule::GetLastOriginPrefix()};
  }
  std::vector<EntityTableRow> entityRows() const override { return DXCCDatabaseModule::EntityTableRows(); }
};


// The store as the dequeue meets it: spotdb's file, recording's merge, and
// the display refresh, once per pass when recording marked it; the display's
// rows are selected and sorted off the user-interface thread, which goes on
// recording meanwhile.
class ProgramSpotStore : public SpotStore {
 public:
  void recordSpot(SpotQueueEntry& spot) override { SpotDatabaseModule::RecordSpot(spot); }
  bool updateSpotRecordsetFlag() const override { return SpotDatabaseModule::GetUpdateSpotRecordsetFlag(); }
  // Lowers the flag that the spotRecorded connection in installSpotStore raises. Several spots
  // recorded before it is lowered leave one mark between them, not one for each.
  void clearUpdateSpotRecordsetFlag() override { SpotDatabaseModule::SetUpdateSpotRecordsetFlag(false); }
  void updateSpotRecordsets(const QString& caller) override { SpotDatabaseModule::UpdateSpotRecordsetsInBackground(caller); }
  bool updateSpotRecordsetInProgress() const override { return SpotDatabaseModule::GetUpdateSpotRecordsetInProgress(); }
  bool displayRecordsetHasEntries() const override { return DisplayModel().entryCount() > 0; }
};

void installSpotStore(const Program& p, ProgramSpotStore& store) {
  Intake::SetSpotStore(&store);
  // The window is the context object, so the connection ends when the window is destroyed. The
  // function captures nothing and sets a flag in the module, so it does not depend on the store
  // object still being there.
  QObject::connect(&SpotRecording::Events(), &RecordingEvents::spotRecorded, p.window,
                   [] { SpotDatabaseModule::SetUpdateSpotRecordsetFlag(true); });
}

}  // namespace

// Owns everything that was handed out by plain pointer. A new member given to a subsystem needs a
// matching withdrawal in ~Given, which runs before these members are destroyed.
struct Given::Parts {
  explicit Parts(SpotDatabaseUI::MainWindow* window) : caption(window) {}
  FilteredSpotDisplay filtering;
  FileDialogChooser fileDialog;
  ProgramCaption caption;
  std::unique_ptr<HarnwickGrid::Given> grid;
  ProgramSpotStore store;
  ProgramEntityReference entities;
  std::unique_ptr<ProgressRecomputer> recomputation;
  // The main window's roles, given while both the window and the wiring live.
  std::unique_ptr<ProgramMainWindow> mainWindow;
  // Kept because the roles may be taken back from the window's destroyed signal, when no Program
  // is at hand. It is set before mainWindow, so wherever mainWindow exists this is not null.
  Config* config = nullptr;
  QMetaObject::Connection windowGone;

  void giveMainWindow(const Program& p) {
    config = p.config;
    mainWindow = std::make_unique<ProgramMainWindow>(p);
    // The namespace is written out because this member hides the free function of the same name.
    HarnwickWiring::giveMainWindow(mainWindow.get(), *config);
    // The caption tells of the error log, also of a line written before this step.
    Common::SetFirstWriteHook([] { SpotDatabaseModule::ErrorLogExists(); });
    // QObject emits destroyed from its own destructor, when the MainWindow part is already gone,
    // so nothing reached from takeBackMainWindow may use the window. The connection has no context
    // object and captures this, so it must be cut before Parts goes.
    windowGone = QObject::connect(p.window, &QObject::destroyed, [this] { takeBackMainWindow(); });
  }
  // Reached from the window's end or from ~Given, whichever comes first. The later call finds
  // mainWindow empty and returns, so the order in which window and wiring go does not matter.
  void takeBackMainWindow() {
    QObject::disconnect(windowGone);
    if (!mainWindow) return;
    Common::SetFirstWriteHook({});
    // The roles are withdrawn while the object still exists; resetting it first would leave the
    // askers with a pointer to freed memory for a moment.
    HarnwickWiring::giveMainWindow(nullptr, *config);
    mainWindow.reset();
  }
};

// Parts is made before anything is given, so each address handed out below already belongs to a
// finished object. Program's grid and config are dereferenced on the way and must be set.
Given::Given(const Program& p) : parts_(std::make_unique<Parts>(p.window)) {
  // Dequeued spots go into the spot database, and the display follows it.
  IntakeWiring::ConnectSpotDatabase();
  SpotDatabaseModule::InstallDisplayFiltering();
  SpotDatabaseModule::SetDisplayFiltering(&parts_->filtering);
  SpotDatabaseUI::InstallGridRowStyles();
  FilterWindowsUi::Install();
  Common::SetFileChooser(&parts_->fileDialog);
  AwardWindows::Install();
  installCaption(parts_->caption);
  parts_->grid = std::make_unique<HarnwickGrid::Given>(*p.grid, p.window, p.windows);
  parts_->giveMainWindow(p);
  installSpotStore(p, parts_->store);
  Intake::SetEntityReference(&parts_->entities);
  // Parts keeps the recomputer alive; ~Given withdraws it from the database module before it is
  // destroyed.
  parts_->recomputation = InstallRecomputation();
}

// In the reverse order of the giving.
Given::~Given() {
  SpotDatabaseModule::SetProgressRecomputer(nullptr);
  Intake::SetEntityReference(nullptr);
  Intake::SetSpotStore(nullptr);
  // Does nothing more when the window was destroyed earlier, as its roles have then been taken
  // back already.
  parts_->takeBackMainWindow();
  // Reset by hand to keep its turn in the sequence; left to the destruction of Parts, it would go
  // after all the withdrawals below.
  parts_->grid.reset();
  Common::SetInteropCaptionSource({});
  SpotDatabaseModule::SetCaptionNeighbours(nullptr);
  LogDatabaseModule::SetAwardDialogs(nullptr);
  Common::SetFileChooser(nullptr);
  SpotDatabaseModule::SetDisplayFiltering(nullptr);
}

}  // namespace HarnwickWiring
