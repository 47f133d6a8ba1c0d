#include "app/HarnwickWindows.h"

#include "app/HarnwickGrid.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/Options.h"
#include "common/Settings.h"
#include "common/WindowOpenings.h"
#include "common/WindowPlacement.h"
#include "common/ui/OwnedWindows.h"
#include "common/ui/WidgetWindow.h"
#include "filters/SpotDisplayModel.h"
#include "filters/ui/FilterWindowsUi.h"
#include "filters/ui/BandFilterWindow.h"
#include "filters/ui/CheckFilterWindow.h"
#include "filters/ui/HiddenFilterWindow.h"
#include "filters/ui/SQLFilterWindow.h"
#include "grid/ui/SpotGridController.h"
#include "mainwindow/HorizontalScroll.h"
#include "mainwindow/ui/MainWindow.h"
#include "mainwindow/ui/NotesForm.h"
#include "mainwindow/ui/SecondaryWindows.h"
#include "mainwindow/ui/WidgetTooltips.h"
#include "services/SpotReport.h"
#include "services/ui/MessageWindow.h"
#include "sources/ui/ClusterUI.h"
#include "sources/ui/ClusterWindows.h"
#include "sources/ui/IRCUI.h"
#include "sources/ui/MacroEditor.h"
#include "sources/ui/MacroWindow.h"

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QScrollBar>
#include <QTableView>

namespace {

const QString& kTooltips = OptionKeys::ShowTooltips.control;

void focusFilterField(SpotDatabaseUI::MainWindow& w) {
  if (QWidget* field = w.control(QStringLiteral("FilterField")); field && field->isVisible()) field->setFocus();
}

}  // namespace

// The windows the filter panel's buttons open.
const QStringList kFilterWindows = {QStringLiteral("BandFilterUI"),   QStringLiteral("ModeFilterUI"),
                                    QStringLiteral("ContFilterUI"),   QStringLiteral("OriginFilterUI"),
                                    QStringLiteral("HiddenFilterUI"), QStringLiteral("SQLFilterUI")};

// The main window keeps its own place.
class HarnwickWindows::Openings : public WindowOpenings {
 public:
  explicit Openings(SpotDatabaseUI::MainWindow& window) : window_(window) { Common::SetWindowOpenings(this); }
  ~Openings() override { Common::SetWindowOpenings(nullptr); }

  // Beside the windows open already where there is room, else cascaded over the grid.
  std::optional<QPoint> openingPlace(const QString& name, const QSize& frame, int step,
                                     const std::vector<QRect>& taken) override {
    if (name == window_.objectName()) return std::nullopt;
    const Room r = room(taken);
    std::optional<QPoint> at = Common::FreePlace(r.main, r.controls, frame, r.screens, r.others);
    if (!at) at = Common::CascadeOverGrid(r.main, r.controls, frame, r.screens, step);
    // A filter window opens clear of the filter panel's buttons that open it.
    if (kFilterWindows.contains(name)) return Common::ClearOf(onScreen(QStringLiteral("FilterFrame")), QRect(*at, frame), r.main, r.screens);
    return at;
  }
  // A window too large for the room beside the main window opens as large as
  // that room; the configuration window keeps the size that shows a whole tab.
  QSize openingSize(const QString& name, const QSize& frame, const QSize& smallest, const std::vector<QRect>& taken) override {
    if (name == window_.objectName() || name == QLatin1String("Config")) return frame;
    const Room r = room(taken);
    return Common::FittingSize(r.main, r.controls, frame, smallest, r.screens, r.others);
  }

 private:
  // The main window's frame and controls, the screens, and the other windows' frames.
  struct Room {
    QRect main, controls;
    std::vector<QRect> screens, others;
  };
  // The main window's control of that name on the desktop.
  QRect onScreen(const QString& control) const {
    const QWidget* c = window_.control(control);
    if (!c) return {};
    (void)window_.controlsArea();  // laid out
    return QRect(c->mapTo(&window_, QPoint(0, 0)), c->size()).translated(Common::IntendedClientArea(&window_).topLeft());
  }
  Room room(const std::vector<QRect>& taken) const {
    const Common::ScreenLayout layout = Common::CurrentScreenLayout();
    Room r{Common::IntendedFrame(&window_),
           window_.controlsArea().translated(Common::IntendedClientArea(&window_).topLeft()),
           layout.available.empty() ? layout.monitors : layout.available,
           {}};
    for (const QRect& t : taken)
      if (t != r.main) r.others.push_back(t);
    return r;
  }
  SpotDatabaseUI::MainWindow& window_;
};

HarnwickWindows::HarnwickWindows(SpotDatabaseUI::MainWindow& window, OptionsModel& options, HarnwickGrid& grid)
    : window_(window), options_(options), openings_(std::make_unique<Openings>(window)),
      owned_(std::make_unique<Common::OwnedWindows>(window)),
      notes_(std::make_unique<NotesForm>()), message_(std::make_unique<MessageWindow>(messages_)) {
  Common::Trap("MessageUI.Form_Load", [this] { Common::RestoreWindowPosition(message_.get()); });
  scrollTimer_.setSingleShot(true);
  scrollTimer_.setInterval(500);
  // A scroll by the operator is remembered 500 ms later.
  connect(&scrollTimer_, &QTimer::timeout, this, [&grid] { HorizontalScroll::Instance().SaveHorizontalScroll(grid.Columns()); });
  for (int i = 0; i < 2; ++i)
    connect(grid.Controller().split(i)->horizontalScrollBar(), &QAbstractSlider::actionTriggered, &scrollTimer_,
            [this] { scrollTimer_.start(); });
  if (options_.defined(kTooltips))
    options_.onChange(kTooltips, [this] {
      tooltips_.OptionChanged(Options::Read(OptionKeys::ShowTooltips), [](bool show) { Common::SaveTooltipSetting(show); });
    });
}

HarnwickWindows::~HarnwickWindows() = default;

void HarnwickWindows::WindowButton(SpotDatabaseUI::MainWindow::WindowCommand window, int shift) {
  using SpotDatabaseUI::Windows;
  using Command = SpotDatabaseUI::MainWindow::WindowCommand;
  if (window == Command::Report) return reportCmd();
  if (window == Command::SolarHistory) return Common::Trap("SpotDatabaseUI.SolaryHistoryCmd_Click", [&] { solarHistory(shift); });
  const bool stats = window == Command::Stats;
  Common::Trap(stats ? "SpotDatabaseUI.StatsCmd_Click" : "SpotDatabaseUI.PropCmd_Click", [&] {
    focusFilterField(window_);
    QWidget* w = stats ? Windows().spotStatisticsWindow() : Windows().propagationAnalysisWindow();
    if (!w) {
      Common::DebugLog(QStringLiteral("   ") + (stats ? QStringLiteral("StatsCmd") : QStringLiteral("PropCmd")) +
                       QStringLiteral(": the window does not exist in this program yet"));
      return;
    }
    // Shown when hidden, restored when minimized (a maximized one stays maximized), and in front.
    if (!w->isVisible()) w->show();
    if (w->isMinimized()) w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
    w->raise();
    if (!stats) Windows().updatePropagationAnalysis();
    else showAndFocus(w);
  });
}

void HarnwickWindows::showAndFocus(QWidget* w) {
  w->raise();
  w->activateWindow();
}

// The report of what the display shows, under the grid's own captions; any failure stays quiet.
void HarnwickWindows::reportCmd() {
  try {
    QStringList captions;
    for (int p = 0; p < SpotReport::kColumns; ++p)
      captions << DisplayModel().headerData(SpotReport::SpotReportField(p), Qt::Horizontal).toString();
    const auto* frame = static_cast<QGroupBox*>(window_.control(QStringLiteral("FilterFrame")));
    const QString path = SpotReport::GenerateSpotReport(captions, frame ? frame->title() : QString());
    // The desktop may have no viewer for text files: where the report is stays said.
    if (!path.isEmpty()) message_->show(QStringLiteral("The spot report was written to ") + QDir::toNativeSeparators(path));
  } catch (...) {
  }
}

void HarnwickWindows::solarHistory(int shift) {
  focusFilterField(window_);
  QWidget* w = SpotDatabaseUI::Windows().solarHistoryWindow();
  if (!w) {
    Common::DebugLog(QStringLiteral("   SolaryHistoryCmd: the solar history window does not exist in this program yet"));
    return;
  }
  w->showNormal();
  focusFilterField(window_);
  QCoreApplication::processEvents();
  if (shift == 2) Common::MakeTopMostZOrder(w);
  else Common::ActivateWindow(w);
}

void HarnwickWindows::ShowNotes(const QString& caption, const QString& notes) { notes_->display(caption, notes); }
bool HarnwickWindows::NotesVisible() const { return notes_->isVisible(); }
void HarnwickWindows::ReplaceNotes(const QString& notes) {
  if (notes_->isVisible()) notes_->replaceNotes(notes);
}

void HarnwickWindows::InitializeTooltips(ClusterWindows& clusters, QWidget& config) {
  tooltipWindows_.clear();
  const auto covered = [this](QWidget* w) {
    tooltipWindows_.push_back(std::make_unique<WidgetTooltips>(w));
    return tooltipWindows_.back().get();
  };
  std::vector<ControlTooltips::Group> groups;
  groups.push_back({covered(&window_)});
  groups.push_back({covered(&config)});
  ControlTooltips::Group telnet;
  for (int i = 0; i < 4; ++i) telnet.push_back(covered(&clusters.Window(i)));
  groups.push_back(telnet);
  groups.push_back({covered(&clusters.IRCWindow())});
  for (QWidget* w : std::initializer_list<QWidget*>{FilterWindowsUi::Band(), FilterWindowsUi::Origin(), FilterWindowsUi::Cont(),
                                                     FilterWindowsUi::Hidden(), FilterWindowsUi::SQL()})
    groups.push_back({covered(w)});
  groups.push_back({covered(&clusters.MacroEditorWindow())});
  groups.push_back({covered(&clusters.MacroEditorWindow().Editor())});
  tooltips_.setGroups(std::move(groups));
  const bool show = Options::StoredIn(Common::Program().productName, OptionKeys::ShowTooltips);
  tooltips_.InitializeTooltips(show, [this] {
    if (options_.defined(kTooltips)) options_.setChecked(kTooltips, false);
    else tooltips_.OptionChanged(false, [](bool on) { Common::SaveTooltipSetting(on); });
  });
}

void HarnwickWindows::UnloadNotes() { notes_->unload(); }

void HarnwickWindows::UnloadMessage() {
  Common::Trap("MessageUI.Form_Unload", [this] { Common::SaveWindowPosition(message_.get()); });
  message_->hide();
}

void HarnwickWindows::UnloadStatistics() {
  if (stats_ && stats_->isVisible()) Common::Trap("Stats.Form_QueryUnload", [this] { Common::SaveWindowPosition(stats_); });
}
