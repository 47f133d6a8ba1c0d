/*
 * Builds the award tracking window from a table of panes and keeps one instance of it. Get creates
 * the window, places its controls and then runs Form_Load, which restores the position and calls
 * AdjustLayout; later calls return the same window. Controls are found again by object name, so
 * the names in panes() tie the building code to AdjustLayout and to callers of Control. The
 * operator's close is turned into a hide, and Unload is what destroys the window.
 */
#include "awards/ui/AwardProgress.h"

#include "awards/LogDatabaseModule.h"
#include "common/ErrorNumbers.h"
#include "common/ui/HelpButton.h"
#include "common/ui/WidgetWindow.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <cmath>
#include <functional>
#include <vector>

namespace {

// QPointer turns null when the window is destroyed, so after Unload the next Get builds a new one.
QPointer<AwardProgress>& instance() {
  static QPointer<AwardProgress> window;
  return window;
}

// Index 2 of DXCCStatus gives "DXCCStatus(2)"; label() and Control() both build names here, so
// what one sets the other finds.
QString indexed(const QString& name, int index) {
  return index < 0 ? name : name + QLatin1Char('(') + QString::number(index) + QLatin1Char(')');
}

// Positions in twips. A pane is wide enough for its longest status, "not needed
// (" + a portable callsign + " worked before)"; the right column starts after it.
constexpr int kWiden = 1275;
constexpr int kWidth = 9855 + 2 * kWiden, kHeight = 9510;
// 4530 twips, so a left pane ends at 1560 + 4530 = 6090, before the right column's row captions,
// which begin at 7755 - 1500 = 6255.
constexpr int kPaneWidth = 3255 + kWiden;
constexpr int kRight = 6480 + kWiden;
// Relative to the pane's top. build() indexes this by row position, so a pane can have at most
// four rows.
constexpr int kRowTops[] = {120, 480, 840, 1200};
constexpr int kStatusLeft = 120, kStatusWidth = 3015 + kWiden, kRowHeight = 255;

struct Row {
  int index;       // the status label's index, or -1 for a single label
  const char* tip;
  const char* caption;  // of the row caption with the same index; nullptr for none
};

// heading, status and caption become object names, while headingCaption is the text shown. caption
// may be nullptr when no row of the pane has a caption of its own.
struct Pane {
  int background;
  int left, top, height;
  const char* heading;
  const char* headingCaption;
  const char* status;   // name of the status labels
  const char* caption;  // name of the row captions
  std::vector<Row> rows;
};

// Background numbers 0 to 9 occur once each, which fills background_ completely. VUCC and
// Leaderboard start their labels at index 1, so their row position and label index differ.
const std::vector<Pane>& panes() {
  static const std::vector<Pane> p{
      {0, 1560, 360, 1215, "DXCCLabel", "DXCC", "DXCCStatus", "DXCCStatusLabel",
       {{0, "DXCC entity award status", "Mixed status"},
        {1, "DXCC entity-band award status", "band status"},
        {2, "DXCC entity-mode award status", "mode status"},
        {3, "DXCC entity-band-mode award status", nullptr}}},
      {4, kRight, 360, 1575, "WAZLabel", "WAZ Zone", "WAZStatus", "WAZStatusLabel",
       {{0, "CQ zone award status", "Mixed status"},
        {1, "CQ zone-band award status", "band status"},
        {2, "CQ zone-mode award status", "mode status"},
        {3, "CQ zone-band-mode award status", "band-mode status"}}},
      {1, 1560, 2520, 1215, "MarathonCountryLabel", "Marathon", "MarathonCountryStatus", "MarathonCountryStatusLabel",
       {{0, "Marathon country award status", "Mixed status"},
        {1, "Marathon country award status", "band status"},
        {2, "Marathon country award status", "mode status"}}},
      {5, kRight, 2520, 1215, "MarathonZoneLabel", "Marathon Zone", "MarathonZoneStatus", "MarathonZoneStatusLabel",
       {{0, "Marathon zone award status", "Mixed status"},
        {1, "Marathon zone award status", "band status"},
        {2, "Marathon zone award status", "mode status"}}},
      {2, 1560, 4320, 855, "IOTALabel", "IOTA", "IOTAStatus", "IOTAStatusLabel",
       {{0, "IOTA group Mixed award status", "Mixed status"}, {1, "IOTA group Category award status", "Category status"}}},
      {6, kRight, 4320, 495, "VUCCLabel", "VUCC", "VUCCStatus", "VUCCStatusLabel",
       {{1, "VUCC grid-band award status", "Mixed status"}}},
      {3, 1560, 5760, 1215, "WASLabel", "WAS", "WASStatus", "WASStatusLabel",
       {{0, "WAS state award status", "Mixed status"},
        {1, "WAS state-band award status", "band status"},
        {2, "WAS state-mode award status", "mode status"}}},
      {7, kRight, 5760, 1215, "WPXLabel", "WPX", "WPXStatus", "WPXStatusLabel",
       {{0, "WPX prefix award status", "Mixed status"},
        {1, "WPX prefix-band award status", "band status"},
        {2, "WPX prefix-mode award status", "mode status"}}},
      {8, 1560, 7560, 1335, "LeaderLabel", "Leaderboard", "LeaderStatus", "LeaderStatusLabel",
       {{1, "Leaderboard band status", "band status"},
        {2, "Leaderboard mode status", "mode status"},
        {3, "Leaderboard band-mode status", "band-mode status"}}},
      {9, kRight, 7560, 1335, "SpecialCallsignLabel", "Special Callsign Tags", "SpecialCallsignTags", nullptr,
       {{-1, "Special Callsign tags", nullptr}}},
  };
  return p;
}

}  // namespace

AwardProgress::AwardProgress() {
  setObjectName(QStringLiteral("AwardProgress"));
  setWindowTitle(QStringLiteral("Award Tracking"));
  setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  // The controls must exist before Form_Load, whose AdjustLayout looks them up by name.
  build();
}

AwardProgress::~AwardProgress() = default;

AwardProgress* AwardProgress::Get() {
  QPointer<AwardProgress>& window = instance();
  if (!window) {
    // Stored before loading, so a call to Get made during Form_Load finds this window instead of
    // building a second one. It has no parent; Unload deletes it.
    window = new AwardProgress;
    window->Form_Load();
  }
  return window;
}

bool AwardProgress::Loaded() { return !instance().isNull(); }

void AwardProgress::Unload() {
  QPointer<AwardProgress>& window = instance();
  if (!window) return;
  Common::Trap("AwardProgress.Form_Unload", [&] { Common::SaveWindowPosition(window.data()); });
  window->unloading_ = true;
  // Takes the labels and panes with it, so pointers got from Control or Background end here; the
  // QPointer clears itself and Loaded turns false.
  delete window.data();
}

void AwardProgress::Form_Load() {
  Common::Trap("AwardProgress.Form_Load", [this] {
    Common::RestoreWindowPosition(this);
    AdjustLayout();
  });
}

// A twip is 1/1440 inch: at 96 dots per inch 255 twips become 17 pixels.
int AwardProgress::px(int twips) const { return int(std::lround(twips * logicalDpiX() / 1440.0)); }

QLabel* AwardProgress::label(QWidget* parent, const QString& name, int index, const QString& text, int left, int top,
                             int width, int height) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(indexed(name, index));
  l->setGeometry(px(left), px(top), px(width), px(height));
  return l;
}

void AwardProgress::build() {
  setFixedSize(px(kWidth), px(kHeight));
  for (const Pane& p : panes()) {
    auto* pane = new QFrame(this);
    pane->setObjectName(indexed(QStringLiteral("Background"), p.background));
    pane->setGeometry(px(p.left), px(p.top), px(kPaneWidth), px(p.height));
    // Without this a plain child frame leaves its palette's Window colour unpainted and the white
    // would not show.
    pane->setAutoFillBackground(true);
    QPalette white = pane->palette();
    white.setColor(QPalette::Window, Qt::white);
    pane->setPalette(white);
    background_[std::size_t(p.background)] = pane;
    label(this, QLatin1String(p.heading), -1, QLatin1String(p.headingCaption), p.left + 120, p.top - 270, kPaneWidth,
          kRowHeight);
    for (std::size_t r = 0; r < p.rows.size(); ++r) {
      const Row& row = p.rows[r];
      // By position, not label index: the single VUCC row is label 1 but sits at 120.
      const int top = kRowTops[r];
      // A child of the pane, so its place counts from the pane's corner; the heading and row
      // captions are children of the window and add the pane's place themselves.
      QLabel* status = label(pane, QLatin1String(p.status), row.index, QString(), kStatusLeft, top, kStatusWidth,
                             kRowHeight);
      status->setToolTip(QLatin1String(row.tip));
      // Also keeps a null caption name from being used: the Special Callsign Tags pane has none,
      // and its one row stops here.
      if (!row.caption) continue;
      QLabel* caption = label(this, QLatin1String(p.caption), row.index, QLatin1String(row.caption), p.left - 1500,
                              p.top + top, 1440, kRowHeight);
      caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
  }
  // Right-aligned against the pathname; wide enough for "log pathname:" in the window's font.
  QLabel* logLabel = label(this, QStringLiteral("LogLabel"), -1, QStringLiteral("log filename"), 0, 9120, 1500,
                           kRowHeight);
  logLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  label(this, QStringLiteral("LogPathname"), -1, QString(), 1560, 9120, 6960 + 2 * kWiden, kRowHeight)
      ->setToolTip(QStringLiteral("name of the log that is supplying award progress information"));
  QPushButton* help = Common::HelpButton(QStringLiteral("AwardTracking.htm"), this);
  help->setGeometry(px(8640 + 2 * kWiden), px(9060), px(1095), px(372));
  label(this, QStringLiteral("MixedStatusLabel"), 6, QStringLiteral("mixed status"), 5000 + kWiden, 4320, 1440, kRowHeight)
      ->hide();
  label(this, QStringLiteral("ModeStatusLabel"), 6, QStringLiteral("mode status"), 5000 + kWiden, 4680, 1440, kRowHeight)->hide();
}

// The search goes through children at all depths, so it finds labels in the panes as well as those
// on the window.
QLabel* AwardProgress::Control(const QString& name, int index) const {
  return findChild<QLabel*>(indexed(name, index));
}

QFrame* AwardProgress::Background(int index) const {
  return index >= 0 && index < int(background_.size()) ? background_[std::size_t(index)] : nullptr;
}

void AwardProgress::AdjustLayout() {
  Common::Trap("AwardProgress.AdjustLayout", [this] {
    using namespace LogDatabaseModule;
    // Enables a heading; its status labels follow `shown`.
    const auto pane = [this](const char* heading, bool enabled, const char* status, int first, int last,
                             const std::function<bool()>& shown) {
      // Control's result is used unchecked, so heading, status name and index range must match
      // panes(). The heading is set first because shown() may read its enabled state.
      Control(QLatin1String(heading))->setEnabled(enabled);
      for (int i = first; i <= last; ++i) Control(QLatin1String(status), i)->setVisible(shown());
    };
    const auto enabled = [this](const char* heading) { return [this, heading] { return Control(QLatin1String(heading))->isEnabled(); }; };
    // A heading is never hidden, so labels that follow its visibility stay shown.
    const auto notHidden = [this](const char* heading) { return [this, heading] { return !Control(QLatin1String(heading))->isHidden(); }; };
    // With WAZ inactive the heading greys and its four labels hide; for IOTA, VUCC, WAS and WPX
    // just the heading greys.
    pane("WAZLabel", GetWAZActive(), "WAZStatus", 0, 3, enabled("WAZLabel"));
    Control(QStringLiteral("MarathonZoneLabel"))->setEnabled(GetMarathonActive());
    // Must come before the loop below: the zone labels follow the country heading's state, set
    // from the same GetMarathonActive.
    pane("MarathonCountryLabel", GetMarathonActive(), "MarathonCountryStatus", 0, 2, enabled("MarathonCountryLabel"));
    for (int i = 0; i <= 2; ++i)
      Control(QStringLiteral("MarathonZoneStatus"), i)->setVisible(enabled("MarathonCountryLabel")());
    pane("IOTALabel", GetIOTAActive(), "IOTAStatus", 0, 1, notHidden("IOTALabel"));
    pane("VUCCLabel", GetVUCCActive(), "VUCCStatus", 1, 1, notHidden("VUCCLabel"));
    pane("WASLabel", GetWASActive(), "WASStatus", 0, 2, notHidden("WASLabel"));
    pane("WPXLabel", GetWPXActive(), "WPXStatus", 0, 2, notHidden("WPXLabel"));
    pane("LeaderLabel", true, "LeaderStatus", 1, 3, notHidden("LeaderLabel"));
  });
}

void AwardProgress::closeEvent(QCloseEvent* event) {
  Common::Trap("AwardProgress.Form_QueryUnload", [&] {
    Common::SaveWindowPosition(this);
    // A close event starts out accepted, so returning here lets the close go on.
    if (unloading_) return;
    // The operator closed it: keep it loaded.
    event->ignore();
    hide();
  });
}
