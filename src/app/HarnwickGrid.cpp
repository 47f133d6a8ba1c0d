#include "app/HarnwickGrid.h"

#include "app/AwardProgressWindow.h"
#include "app/HarnwickWindows.h"
#include "common/ErrorLog.h"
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
#include "app/HarnwickWiring.h"
#include "mainwindow/SpotGridAccess.h"
#include "common/ConfigWindowView.h"
#include "mainwindow/SortPanel.h"
#include "mainwindow/SpotHistory.h"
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

namespace HarnwickGrid {

namespace {

std::unique_ptr<SpotDatabaseModule::DisplayLayout>& shared() {
  static std::unique_ptr<SpotDatabaseModule::DisplayLayout> l;
  return l;
}

SpotDatabaseModule::DisplayLayout& layout() {
  if (!shared()) shared() = std::make_unique<SpotDatabaseModule::DisplayLayout>();
  return *shared();
}

QPointer<SpotDatabaseUI::SpotGridController>& controller() {
  static QPointer<SpotDatabaseUI::SpotGridController> c;
  return c;
}

// What the grid's commands reach in the running program: the main window's
// spot history, filter box and sort panel, the award tracking fill, the
// notes window, the configuration window at its special-callsign list, the
// ignore-until window, the entity overrides and the SNR forecast queue.
class ProgramGridNeighbours : public SpotDatabaseUI::GridNeighbours {
 public:
  ProgramGridNeighbours(SpotDatabaseUI::MainWindow* window, HarnwickWindows* windows) : window_(window), windows_(windows) {
    tipGrid_.setCaption([](int field) {
      const int row = layout().rowOfField(field);
      const QString caption = row < 0 ? QString() : layout().rows()[size_t(row)].caption;
      return caption.isEmpty() ? SpotDatabaseModule::SpotFieldName(field) : caption;
    });
  }

  void newSpotHistory(std::int32_t index) override { SpotHistory::Instance().NewSpotHistory(index); }
  void showAwardTracking(const SpotDatabaseUI::PopupSpotInfo& entry) override {
    const auto row = DisplayModel().rowAt(DisplayModel().positionOfIndex(entry.indexNumber));
    if (!row) {
      Common::DebugLog(QStringLiteral("award tracking: the entry with Index %1 is no longer shown").arg(entry.indexNumber));
      return;
    }
    SpotDatabaseUI::popDisplayAward_Click([row](int field) { return row->text(field); });
  }
  void showNotes(const QString& caption, const QString& text) override {
    if (windows_) windows_->ShowNotes(caption, text);
  }
  void setFilterPanelText(const QString& text) override {
    if (auto* box = qobject_cast<QLineEdit*>(window_->control(QStringLiteral("FilterField")))) box->setText(text);
  }
  bool overrideDatabasePresent() const override { return EntityOverrides::GetOverrideDatabasePresent(); }
  void showSpecialCall(const QString& call) override {
    ConfigWindowView& config = Common::ConfigWindow();
    config.show();
    if (config.visible()) config.focus();
    config.setTab(kSpecialCallsignsTab);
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
  bool awardTrackingVisible() const override { return AwardProgress::Loaded() && AwardProgress::Get()->isVisible(); }
  QString cellTip(int column, int row, const QString& shown) const override {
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

QString dateFormat() {
  const OptionsModel* options = Options::Current();
  const QString format = options && options->defined(QStringLiteral("DateFormat")) ? options->value(QStringLiteral("DateFormat")) : QString();
  return format.isEmpty() ? QStringLiteral("ddddd hhnn") : format;
}

}  // namespace

struct Given::Parts {
  Parts(SpotDatabaseUI::MainWindow* window, HarnwickWindows* windows) : neighbours(window, windows) {}
  ProgramGridNeighbours neighbours;
  AwardProgressWindow awardTracking;
};

Given::Given(SpotDatabaseUI::MainWindow* window, HarnwickWindows* windows)
    : parts_(std::make_unique<Parts>(window, windows)) {
  // Default widths count characters of the window's text width of "A", in twips.
  const double charWidth = window->fontMetrics().horizontalAdvance(QLatin1Char('A')) * SpotGridLayoutView::kTwipsPerPixel;
  // The layout keeps its place: the configuration's layout editor already holds it.
  layout() = SpotDatabaseModule::DisplayLayout(charWidth);
  controller() = new SpotDatabaseUI::SpotGridController(window->grid(), layout(), window);
  SpotDatabaseUI::SetNeighbours(&parts_->neighbours);
  SpotDatabaseUI::SetAwardTrackingWindow(&parts_->awardTracking);
  if (OptionsModel* options = Options::Current(); options && options->defined(QStringLiteral("DateFormat")))
    options->onChange(QStringLiteral("DateFormat"), [] { FormatSpotGrid(); });
  // After a scroll the entry at the top of the grid is the one refreshes keep selected.
  QObject::connect(controller(), &SpotDatabaseUI::SpotGridController::scrollSettled, window, [window] {
    HorizontalScroll::Instance().SaveHorizontalScroll(HarnwickWiring::GridScrollColumns());
    window->navigation().SpotGridScrolled();
  });
  // A step through the spot history activates its entry, now the grid's current row, as a plain double-click does.
  QObject::connect(&SpotHistory::Instance(), &SpotHistory::activateSpot, controller(), [] {
    SpotDatabaseUI::SpotGridController* c = Controller();
    std::int16_t plain = 0;
    c->CaptureSelectedSpotInfo();
    c->ActivateSpot(plain);
  });
}

Given::~Given() {
  SpotDatabaseUI::SetAwardTrackingWindow(nullptr);
  SpotDatabaseUI::SetNeighbours(nullptr);
}

void ConnectBandspread(Bandspread& bandspread) {
  if (auto* c = Controller())
    QObject::connect(c, &SpotDatabaseUI::SpotGridController::entryDeleted, &bandspread, [&bandspread](const QString& band) {
      if (band == bandspread.xcvrBand()) bandspread.InitiateCommandBandSpreadUpdate(true);
    });
}

SpotDatabaseUI::SpotGridController* Controller() { return controller().data(); }

SpotDatabaseModule::DisplayLayout& Layout() { return layout(); }

void InitializeDisplayLayout() {
  layout().InitializeSpotdatabaseDisplayLayout();
  if (auto* c = Controller()) c->setSplitSizes(layout().splitSize(0), layout().splitSize(1));
}

void FormatSpotGrid() {
  auto* c = Controller();
  if (!c) return;
  c->setDateFormat(dateFormat());
  c->FormatSpotGrid();
}

void SaveSpotGridLayout() {
  if (auto* c = Controller()) c->SaveSpotGridLayout();
}

void ActivateTolvarEntry(std::int32_t index) {
  if (auto* c = Controller()) c->activation().ActivateTolvarEntry(c->selectedSpotInfo(), index, SpotDatabaseUI::ActivationOptions::Current());
}

}  // namespace HarnwickGrid
