/*
 * Assembles the main window's spot grid from a display layout, a controller that draws from it and
 * a view of the controller's splits for horizontal scrolling. The constructor wires the controller
 * to the date format option, settled scrolls and steps through the spot history. Commands that
 * reach beyond the grid go through a neighbours object, which Given registers with the grid's
 * namespace while it lives and withdraws when it goes. The layout has to be initialized before its
 * split sizes reach the controller, and formatting takes the date format first.
 */
#include "app/HarnwickGrid.h"

#include "app/AwardProgressWindow.h"
#include "app/HarnwickWindows.h"
#include "common/ErrorLog.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "common/Options.h"
#include "filters/SpotDisplayModel.h"
#include "filters/ui/IgnoreUntilWindow.h"
#include "grid/DisplayLayout.h"
#include "grid/GridNeighbours.h"
#include "grid/PopupMenu.h"
#include "grid/ui/SpotGridController.h"
#include "grid/ui/SpotGridLayoutView.h"
#include "awards/ui/AwardProgress.h"
#include "mainwindow/AwardTracking.h"
#include "mainwindow/CellTips.h"
#include "mainwindow/GridNavigation.h"
#include "mainwindow/HorizontalScroll.h"
#include "mainwindow/SpotGridAccess.h"
#include "common/ConfigWindowView.h"
#include "mainwindow/SortPanel.h"
#include "mainwindow/SpotHistory.h"
#include "mainwindow/ui/GridColumns.h"
#include "mainwindow/ui/MainWindow.h"
#include "recording/RecordingNeighbours.h"
#include "reference/EntityOverrides.h"
#include "services/Bandspread.h"
#include "spotdb/SpecialCallLists.h"
#include "spotdb/SpotFields.h"

#include <QLineEdit>
#include <QPointer>
#include <QTableView>

#include <memory>

namespace {

// What the grid's commands reach in the running program: the main window's
// spot history, filter box and sort panel, the award tracking fill, the
// notes window, the configuration window at its special-callsign list, the
// ignore-until window, the entity overrides and the SNR forecast queue.
class ProgramGridNeighbours : public SpotDatabaseUI::GridNeighbours {
 public:
  // Both callbacks keep references to the layout and the controller, so these must outlive this
  // object. Through them a cell tip shows a stored value in the same form as the grid does.
  ProgramGridNeighbours(const SpotDatabaseModule::DisplayLayout& layout, const SpotDatabaseUI::SpotGridController& grid,
                        SpotDatabaseUI::MainWindow* window, HarnwickWindows* windows)
      : window_(window), windows_(windows) {
    tipGrid_.setShownForm([&grid](int field, const QString& stored) { return grid.shownText(field, stored); });
    tipGrid_.setCaption([&layout](int field) {
      // A field without a row in the layout gives a negative row number, which must not reach the
      // size_t index. Such a field, like one with a blank caption, is titled with its field name.
      const int row = layout.rowOfField(field);
      const QString caption = row < 0 ? QString() : layout.rows()[size_t(row)].caption;
      return caption.isEmpty() ? SpotDatabaseModule::SpotFieldName(field) : caption;
    });
  }

  void newSpotHistory(std::int32_t index) override { SpotHistory::Instance().NewSpotHistory(index); }
  void showAwardTracking(const SpotDatabaseUI::PopupSpotInfo& entry) override {
    // The entry's Index is turned into a display position and then a row at the moment of the
    // command, because the entry may have left the display since it was picked. Without a row the
    // command only logs.
    const auto row = DisplayModel().rowAt(DisplayModel().positionOfIndex(entry.indexNumber));
    if (!row) {
      Common::DebugLog(QStringLiteral("award tracking: the entry with Index %1 is no longer shown").arg(entry.indexNumber));
      return;
    }
    // The lambda borrows the local row, so it is valid only until this method returns.
    SpotDatabaseUI::popDisplayAward_Click([row](int field) { return row->text(field); });
  }
  void showNotes(const QString& caption, const QString& text) override {
    if (windows_) windows_->ShowNotes(caption, text);
  }
  void setFilterPanelText(const QString& text) override {
    // The cast gives null if the control is not a line edit, and the text is then dropped.
    if (auto* box = qobject_cast<QLineEdit*>(window_->control(QStringLiteral("FilterField")))) box->setText(text);
  }
  bool overrideDatabasePresent() const override { return EntityOverrides::GetOverrideDatabasePresent(); }
  void showSpecialCall(const QString& call) override {
    ConfigWindowView& config = Common::ConfigWindow();
    config.show();
    if (config.visible()) config.focus();
    config.setTab(kSpecialCallsignsTab);
    // The search command takes no callsign of its own, so the search box has to be filled before
    // it runs.
    Common::ConfigWindow().setControlProperty(QStringLiteral("SearchCallsign"), QStringLiteral("Text"), call);
    ConfigSpecialCalls::SearchCallsignCmd_Click();
  }
  void openIgnoreUntil(const QString& call) override {
    IgnoreUntilWindow::Open(call, [this](const QString& listed) { showSpecialCall(listed); });
  }
  bool enqueueSNRPrediction(const QString& call, const QString& kHz, const QString& mode, const QString& grid,
                            std::int32_t index) override {
    return SpotRecording::Forecasts().enqueue({call, kHz, mode, grid, index});
  }
  void headingSort(int column, const QString& field, const QString& caption) override {
    SortPanel::Instance().HeadingDoubleClicked(column, field, caption);
  }
  // Loaded is tested first, so Get is not called merely to find out that no window exists.
  bool awardTrackingVisible() const override { return AwardProgress::Loaded() && AwardProgress::Get()->isVisible(); }
  QString cellTip(int column, int row, const QString& shown) const override {
    // The tip starts as the cell's shown text, which is therefore the answer when the fetch leaves
    // it alone.
    QString tip = shown;
    SpotDatabaseUI::SpotGrid_FetchCellTips(tipGrid_, 0, column, row, tip);
    return tip;
  }

 private:
  static constexpr int kSpecialCallsignsTab = 7;
  SpotDatabaseUI::MainWindow* window_;
  HarnwickWindows* windows_;
  DisplayModelGrid tipGrid_{DisplayModel()};
};

// An option stored empty counts as unset and gives the key's default format.
QString dateFormat() {
  const QString format = Options::Read(OptionKeys::DateFormat);
  return format.isEmpty() ? OptionKeys::DateFormat.def : format;
}

// Shared by the option's change handler and FormatSpotGrid, so both hand over the current date
// format before the grid is formatted.
void format(SpotDatabaseUI::SpotGridController& grid) {
  grid.setDateFormat(dateFormat());
  grid.FormatSpotGrid();
}

}  // namespace

HarnwickGrid::HarnwickGrid(SpotDatabaseUI::MainWindow& window) {
  // Default widths count characters of the window's text width of "A", in twips.
  const double charWidth = window.fontMetrics().horizontalAdvance(QLatin1Char('A')) * SpotGridLayoutView::kTwipsPerPixel;
  layout_ = std::make_unique<SpotDatabaseModule::DisplayLayout>(charWidth);
  controller_ = std::make_unique<SpotDatabaseUI::SpotGridController>(window.grid(), *layout_);
  SpotDatabaseUI::SpotGridController* c = controller_.get();
  // Only splits 0 and 1 can be asked for; another number gives null. The functions hold a plain
  // pointer to the controller, which is sound because columns_ is declared after controller_ and
  // so is destroyed before it.
  columns_ = std::make_unique<GridColumns>([c](int split) { return split >= 0 && split < 2 ? c->split(split) : nullptr; },
                                           [c] { return c->splitCount(); });
  // The controller goes before the options, which keep their handlers.
  if (OptionsModel* options = Options::Current(); options && options->defined(OptionKeys::DateFormat.control))
    options->onChange(OptionKeys::DateFormat.control, [c = QPointer<SpotDatabaseUI::SpotGridController>(c)] {
      if (c) format(*c);
    });
  // After a scroll the entry at the top of the grid is the one refreshes keep selected.
  QObject::connect(c, &SpotDatabaseUI::SpotGridController::scrollSettled, c, [this, &window] {
    // The connection ends with the controller, its sender and context, but the window is held by
    // reference and must still exist whenever a scroll settles.
    HorizontalScroll::Instance().SaveHorizontalScroll(*columns_);
    window.navigation().SpotGridScrolled();
  });
  // A step through the spot history activates its entry, now the grid's current row, as a plain double-click does.
  QObject::connect(&SpotHistory::Instance(), &SpotHistory::activateSpot, c, [c] {
    std::int16_t plain = 0;
    // The capture comes before the activation so that the selected spot information already
    // belongs to the row the history step moved to.
    c->CaptureSelectedSpotInfo();
    c->ActivateSpot(plain);
  });
}

// Defined here, where the members' types are complete, as unique_ptr needs. Members go in reverse
// order of declaration: the columns, then the controller, then the layout both depend on.
HarnwickGrid::~HarnwickGrid() = default;

// The neighbours refer to the grid's layout and controller, so the HarnwickGrid has to outlive the
// Given made from it.
struct HarnwickGrid::Given::Parts {
  Parts(HarnwickGrid& grid, SpotDatabaseUI::MainWindow* window, HarnwickWindows* windows)
      : neighbours(grid.Layout(), grid.Controller(), window, windows) {}
  ProgramGridNeighbours neighbours;
  AwardProgressWindow awardTracking;
};

HarnwickGrid::Given::Given(HarnwickGrid& grid, SpotDatabaseUI::MainWindow* window, HarnwickWindows* windows)
    : parts_(std::make_unique<Parts>(grid, window, windows)) {
  // Plain pointers into parts_ are registered, so the parts must be complete by now and stay put
  // until the destructor withdraws them.
  SpotDatabaseUI::SetNeighbours(&parts_->neighbours);
  SpotDatabaseUI::SetAwardTrackingWindow(&parts_->awardTracking);
}

HarnwickGrid::Given::~Given() {
  // The destructor's body runs before parts_ is released, so both pointers are withdrawn while
  // their objects still exist.
  SpotDatabaseUI::SetAwardTrackingWindow(nullptr);
  SpotDatabaseUI::SetNeighbours(nullptr);
}

void HarnwickGrid::ConnectBandspread(Bandspread& bandspread) {
  QObject::connect(controller_.get(), &SpotDatabaseUI::SpotGridController::entryDeleted, &bandspread,
                   [&bandspread](const QString& band) {
                     // The bands are compared when the deletion happens, not when the connection
                     // is made. With the transceiver on 40m, deleting a 20m entry sends nothing.
                     if (band == bandspread.xcvrBand()) bandspread.InitiateCommandBandSpreadUpdate(true);
                   });
}

void HarnwickGrid::InitializeDisplayLayout() {
  layout_->InitializeSpotdatabaseDisplayLayout();
  // The sizes are read only after the layout has been initialized; earlier they would not reflect
  // the loaded settings.
  controller_->setSplitSizes(layout_->splitSize(0), layout_->splitSize(1));
}

void HarnwickGrid::FormatSpotGrid() { format(*controller_); }

void HarnwickGrid::SaveSpotGridLayout() { controller_->SaveSpotGridLayout(); }

void HarnwickGrid::ActivateTolvarEntry(std::int32_t index) {
  SpotDatabaseUI::SpotGridController& c = *controller_;
  // Unlike a history step, this captures no row first: the Index goes straight to the activation,
  // with the controller's selected spot information and the options in force at this call.
  c.activation().ActivateTolvarEntry(c.selectedSpotInfo(), index, SpotDatabaseUI::ActivationOptions::Current());
}
