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
#include "spotdb/SpotFields.h"
#include "sources/ui/ClusterUI.h"
#include "sources/ui/ClusterWindows.h"
#include "sources/ui/IRCUI.h"
#include "sources/ui/MacroEditor.h"
#include "sources/ui/MacroWindow.h"

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>
#include <map>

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

// The main window's panels below the grid whose buttons a window opened over
// it never covers where it has another place, and the grid's columns that
// name each entry and its times, which one covers only where it must.
const QStringList kBottomPanels = {QStringLiteral("SortFrame"), QStringLiteral("FilterFrame")};
const QLatin1StringView kLastKeyColumn("SpotTime");  // headed RcvdTime

// How much the operator misses a pixel of the main window covered: a button
// of the sort and filter panels, any other control, the grid's key columns,
// the rest of the grid; and of a window of the program open already, whose
// controls he works with, which is covered only where the main window's
// controls would be instead.
constexpr int kBottomPanelWeight = 10000, kControlWeight = 100, kOtherWindowWeight = 8, kKeyColumnsWeight = 4,
              kGridWeight = 1;

// The main window keeps its own place.
class HarnwickWindows::Openings : public QObject, public WindowOpenings {
 public:
  explicit Openings(SpotDatabaseUI::MainWindow& window) : window_(window) {
    Common::SetWindowOpenings(this);
    window_.installEventFilter(this);
  }
  ~Openings() override { Common::SetWindowOpenings(nullptr); }

  // Beside the windows open already where there is room, else over the
  // grid's right-hand columns, covering the least of the main window.
  std::optional<QPoint> openingPlace(const QString& name, const QSize& frame, int step,
                                     const std::vector<QRect>& taken) override {
    if (name == window_.objectName()) return std::nullopt;
    const QPoint at = place(name, frame, step, taken);
    if (!window_.isVisible()) early_[name] = {at, step};
    return at;
  }
  // A window too large for the room beside the main window opens as large as
  // that room, or as the room over the grid's right-hand columns; the
  // configuration window keeps the size that shows a whole tab.
  QSize openingSize(const QString& name, const QSize& frame, const QSize& smallest, const std::vector<QRect>& taken) override {
    // The message window is as high as its text at its width.
    if (name == window_.objectName() || name == QLatin1String("Config") || name == QLatin1String("MessageUI")) return frame;
    const Room r = room(taken);
    const auto fitting = [&](const QSize& smallest) {
      // The notes window is as wide as its longest line.
      const QSize least = name == QLatin1String("NotesForm") ? QSize(frame.width(), smallest.height()) : smallest;
      return Common::FittingSize(r.main, r.controls, frame, least, r.screens, r.others, r.overGrid);
    };
    const QSize size = fitting(smallest);
    // A window that would rather be wider than its controls need (a source
    // window's node line) is made as small as they let it where that finds
    // room clear of the other windows and its own least size finds none.
    const QWidget* w = topLevel(name);
    if (!w || Common::LeastFrame(w) == smallest ||
        Common::FreePlace(r.main, r.controls, size, r.screens, r.others, {r.band, r.keyColumns}))
      return size;
    const QSize narrower = fitting(Common::LeastFrame(w));
    return Common::FreePlace(r.main, r.controls, narrower, r.screens, r.others, {r.band, r.keyColumns}) ? narrower : size;
  }
  // For Brindle's window, which opens as one of the program's: the room
  // the program's windows shown leave.
  QString roomText() override {
    std::vector<QRect> taken;
    for (const QWidget* w : QApplication::topLevelWidgets())
      if (w != &window_ && w->isVisible() && !w->isMinimized()) taken.push_back(Common::IntendedFrame(w));
    return Common::RoomText(room(taken).shared());
  }

 protected:
  // A main window not shown yet has not laid out its grid and the panels
  // below it: the windows opened before it (a source window at the start)
  // are placed again once it shows, where they still stand as placed.
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type t = event->type();
    if (watched != &window_ || early_.empty() || !window_.isVisible()) return false;
    // As it shows, and again once framed by the window manager (where its
    // panels will stay), or a while after it showed with no frame.
    if (t == QEvent::Show) {
      QTimer::singleShot(0, this, [this] { placeEarlyAgain(false); });
      QTimer::singleShot(kFramingMs, this, [this] { placeEarlyAgain(true); });
    }
    if ((t == QEvent::Move || t == QEvent::Resize) && !Common::FrameMargins(&window_).isNull())
      QTimer::singleShot(0, this, [this] { placeEarlyAgain(true); });
    return false;
  }

 private:
  struct Placed {
    QPoint at;
    int step;
  };
  static constexpr int kFramingMs = 500;  // a main window the window manager has not framed by then has no frame
  QPoint place(const QString& name, const QSize& frame, int step, const std::vector<QRect>& taken) const {
    const Room r = room(taken);
    const QPoint at = Common::PlaceInRoom(r.shared(), frame, r.screens, step);
    // A filter window opens clear of the filter panel's buttons that open it.
    if (kFilterWindows.contains(name))
      return Common::ClearOf(onScreen(QStringLiteral("FilterFrame")), QRect(at, frame), r.main, r.screens, r.others);
    return at;
  }
  void placeEarlyAgain(bool last) {
    // Minimized meanwhile, the main window has taken its windows along: they stay as they are.
    if (window_.isMinimized()) early_.clear();
    for (QWidget* w : QApplication::topLevelWidgets()) {
      const auto found = early_.find(w->objectName());
      if (w == &window_ || found == early_.end() || !w->isVisible() || w->isMinimized() || w->isMaximized()) continue;
      const QRect frame = Common::IntendedFrame(w);
      if (frame.topLeft() != found->second.at) continue;  // moved since
      std::vector<QRect> taken;
      for (const QWidget* other : QApplication::topLevelWidgets())
        if (other != w && other->isVisible() && !other->isMinimized()) taken.push_back(Common::IntendedFrame(other));
      QSize size = frame.size();
      if (w->minimumSize() != w->maximumSize()) {
        size = openingSize(w->objectName(), size, Common::LeastOpeningFrame(w), taken);
      }
      found->second.at = place(w->objectName(), size, found->second.step, taken);
      Common::PlaceFrame(w, QRect(found->second.at, size));
    }
    if (last) early_.clear();
  }

  // The main window's frame, its controls above and below the grid, the room
  // over the grid's right-hand columns between them, what a window over it
  // covers, the screens, and the other windows' frames.
  struct Room {
    QRect main, controls, band, keyColumns, overGrid;
    std::vector<Common::CoveredPart> parts;
    std::vector<QRect> screens, others;
    Common::NewWindowRoom shared() const { return {main, controls, overGrid, {band, keyColumns}, parts, others}; }
  };
  // The main window's control of that name on the desktop.
  QRect onScreen(const QString& control) const {
    const QWidget* c = window_.control(control);
    if (!c) return {};
    (void)window_.controlsArea();  // laid out
    return onScreen(c);
  }
  QRect onScreen(const QWidget* c) const {
    return QRect(c->mapTo(&window_, QPoint(0, 0)), c->size()).translated(Common::IntendedClientArea(&window_).topLeft());
  }
  // The right edge of the grid's key columns on the desktop; the grid's left edge without them.
  // Read from the headers, as a grid not shown yet has no viewport laid out.
  int keyColumnsRight(const QRect& grid) const {
    const QTableView* view = window_.grid();
    const int column = SpotDatabaseModule::SpotFieldIndex(kLastKeyColumn);
    if (!view || column < 0 || view->isColumnHidden(column)) return grid.left() - 1;
    const QHeaderView* columns = view->horizontalHeader();
    const int right = view->frameWidth() + view->verticalHeader()->width() + columns->sectionViewportPosition(column) +
                      columns->sectionSize(column);
    return std::clamp(grid.left() + right - 1, grid.left() - 1, grid.right());
  }
  Room room(const std::vector<QRect>& taken) const {
    const Common::ScreenLayout layout = Common::CurrentScreenLayout();
    Room r{Common::IntendedFrame(&window_),
           window_.controlsArea().translated(Common::IntendedClientArea(&window_).topLeft()),
           {}, {}, {}, {},
           layout.available.empty() ? layout.monitors : layout.available,
           {}};
    for (const QRect& t : taken)
      if (t != r.main) {
        r.others.push_back(t);
        r.parts.push_back({t, kOtherWindowWeight, true});
      }
    const QRect grid = window_.grid() ? onScreen(window_.grid()) : QRect();
    for (const QString& name : window_.controlNames()) {
      const QWidget* c = window_.control(name);
      if (!c || c == window_.grid() || !window_.isAncestorOf(c) || !c->isVisibleTo(&window_)) continue;
      const QRect at = onScreen(c);
      const bool bottom = std::any_of(kBottomPanels.begin(), kBottomPanels.end(), [&](const QString& panel) {
        const QWidget* p = window_.control(panel);
        return p && (p == c || p->isAncestorOf(c));
      });
      if (at.top() > grid.bottom()) r.band |= at;
      r.parts.push_back({at, bottom ? kBottomPanelWeight : kControlWeight});
    }
    r.parts.push_back({r.controls, kControlWeight});  // the panels above the grid, between their controls too
    const int keyRight = keyColumnsRight(grid);
    r.keyColumns = QRect(QPoint(grid.left(), grid.top()), QPoint(keyRight, grid.bottom()));
    r.parts.push_back({r.keyColumns, kKeyColumnsWeight});
    r.parts.push_back({QRect(QPoint(keyRight + 1, grid.top()), grid.bottomRight()), kGridWeight});
    const int bottom = r.band.isValid() ? r.band.top() - 1 : r.main.bottom();
    r.overGrid = QRect(QPoint(keyRight + 1, r.controls.bottom() + 1), QPoint(r.main.right(), bottom));
    return r;
  }
  static const QWidget* topLevel(const QString& name) {
    for (const QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == name) return w;
    return nullptr;
  }
  SpotDatabaseUI::MainWindow& window_;
  std::map<QString, Placed> early_;
};

HarnwickWindows::HarnwickWindows(SpotDatabaseUI::MainWindow& window, OptionsModel& options, HarnwickGrid& grid)
    : window_(window), options_(options), openings_(std::make_unique<Openings>(window)),
      owned_(std::make_unique<Common::OwnedWindows>(window)),
      notes_(std::make_unique<NotesForm>()), message_(std::make_unique<MessageWindow>(messages_)) {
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

void HarnwickWindows::RestorePlaces() {
  Common::Trap("MessageUI.Form_Load", [this] { Common::RestoreWindowPosition(message_.get()); });
  notes_->RestorePlace();
}

void HarnwickWindows::UnloadNotes() { notes_->unload(); }

void HarnwickWindows::UnloadMessage() {
  Common::Trap("MessageUI.Form_Unload", [this] { Common::SaveWindowPosition(message_.get()); });
  message_->hide();
}

void HarnwickWindows::UnloadStatistics() {
  if (stats_ && stats_->isVisible()) Common::Trap("Stats.Form_QueryUnload", [this] { Common::SaveWindowPosition(stats_); });
}
