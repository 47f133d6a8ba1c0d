/*
 * Places windows when they are restored and records where they stood, in twips, turning to pixels
 * to compare with screens. RestoreWindowPosition reads the stored rectangle, limits it through the
 * Reasonable functions, or in dual-monitor mode tests its place against the monitors, and then
 * calls KeepTitleBarOnScreen; SaveWindowPosition writes the rectangle back. One PlacementState
 * holds the mode, the cascade point and the screen source, so LoadDualMonitorSetting has to run
 * before windows are restored if the stored mode is to count. A separate pair of functions
 * compares memory figures with a checkpoint.
 */
#include "common/WindowPlacement.h"

#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/LocaleInfo.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "common/Settings.h"
#include "platform/SettingsStore.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace {

// restoreLeft and restoreTop are the cascade point in twips; they are reset and stepped together,
// so they stay equal. checkpoint is empty until a memory reading succeeds, and a failed one
// empties it again.
struct PlacementState {
  bool dualMonitor = false;
  std::int16_t restoreLeft = 0, restoreTop = 0;
  std::function<Common::ScreenLayout()> layoutSource;
  std::optional<std::array<quint64, 8>> checkpoint;
};

PlacementState& state() {
  static PlacementState s;
  return s;
}

const QString kWindows = QStringLiteral("Windows");

// By default nearbyint rounds ties to the even number: 2.5 gives 2 and 3.5 gives 4.
std::int32_t roundHalfEven(double v) { return std::int32_t(std::nearbyint(v)); }

Common::ScreenLayout screensOfApplication() {
  Common::ScreenLayout layout;
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return layout;
  if (QScreen* primary = QGuiApplication::primaryScreen()) {
    const QRect g = primary->geometry();
    // 1920 pixels at 96 dpi make 1920 * 1440 / 96 = 28800 twips.
    layout.widthTwips = roundHalfEven(g.width() * 1440.0 / primary->logicalDotsPerInchX());
    layout.heightTwips = roundHalfEven(g.height() * 1440.0 / primary->logicalDotsPerInchY());
  }
  for (QScreen* s : QGuiApplication::screens()) {
    layout.monitors.push_back(s->geometry());
    layout.available.push_back(s->availableGeometry());
  }
  return layout;
}

// On a screen of 28800 twips the last edge accepted is 0.95 * 28800 = 27360; 27361 or a negative
// edge becomes 0. In dual-monitor mode any edge passes, as a monitor left of or above the primary
// one has negative coordinates.
std::int32_t reasonableEdge(std::int32_t edge, int screenTwips) {
  if (state().dualMonitor || (edge >= 0 && double(edge) <= 0.95 * screenTwips)) return edge;
  return 0;
}

// A negative extent becomes half the screen even in dual-monitor mode, one that is too large only
// outside it. For 28800 twips the limit is 31680, so 31681 becomes 14400.
std::int32_t reasonableExtent(std::int32_t extent, int screenTwips) {
  if (extent < 0 || (double(extent) > 1.1 * screenTwips && !state().dualMonitor))
    return roundHalfEven(screenTwips / 2.0);
  return extent;
}

// The height of a title bar, and how much of it must be on a screen to grab it.
constexpr int kTitleBar = 24;
constexpr int kGrabbable = 80;

// The full height of the title bar and 80 pixels of its width, or all of a narrower frame's, must
// lie on this one screen. A frame 800 wide at x 1850 on a screen 1920 wide shows only 70 pixels
// and fails.
bool grabbableOn(const QRect& frame, const QRect& screen) {
  const QRect bar(frame.left(), frame.top(), frame.width(), kTitleBar);
  const QRect on = bar & screen;
  return frame.top() >= screen.top() && on.height() == kTitleBar && on.width() >= std::min(frame.width(), kGrabbable);
}

// Horizontal plus vertical distance from the middle of the frame's top edge to the screen, 0 when
// that point is on it. A QRect's right() and bottom() are the last pixels inside.
int distance(const QRect& frame, const QRect& screen) {
  const QPoint c = frame.topLeft() + QPoint(frame.width() / 2, 0);
  const int dx = c.x() < screen.left() ? screen.left() - c.x() : std::max(0, c.x() - screen.right());
  const int dy = c.y() < screen.top() ? screen.top() - c.y() : std::max(0, c.y() - screen.bottom());
  return dx + dy;
}

// /proc/meminfo counts in kB; the report works in bytes.
std::optional<std::array<quint64, 8>> readMemoryStatus() {
  QFile f(QStringLiteral("/proc/meminfo"));
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return std::nullopt;
  quint64 total = 0, available = 0, commitLimit = 0, committed = 0;
  while (!f.atEnd()) {
    const QList<QByteArray> parts = f.readLine().simplified().split(' ');
    if (parts.size() < 2) continue;
    const quint64 bytes = parts[1].toULongLong() * 1024;
    if (parts[0] == "MemTotal:") total = bytes;
    else if (parts[0] == "MemAvailable:") available = bytes;
    else if (parts[0] == "CommitLimit:") commitLimit = bytes;
    else if (parts[0] == "Committed_AS:") committed = bytes;
  }
  // The process's address space: its virtual size against the user-space limit.
  quint64 vmSize = 0;
  QFile status(QStringLiteral("/proc/self/status"));
  if (status.open(QIODevice::ReadOnly | QIODevice::Text)) {
    while (!status.atEnd()) {
      const QList<QByteArray> parts = status.readLine().simplified().split(' ');
      if (parts.size() >= 2 && parts[0] == "VmSize:") vmSize = parts[1].toULongLong() * 1024;
    }
  }
  const quint64 totalVirtual = quint64(1) << 47;
  // Used memory in whole percent: total 16000 and available 4000 give 75. The test avoids dividing
  // by a total of zero.
  const quint64 load = total ? (total - available) * 100 / total : 0;
  // Committed memory may exceed the limit; the unsigned subtraction would then wrap to a huge
  // number, so 0 is given.
  const quint64 pageFree = commitLimit > committed ? commitLimit - committed : 0;
  return std::array<quint64, 8>{load, total, available, commitLimit, pageFree, totalVirtual,
                                totalVirtual - vmSize, 0};
}

QString decimalQuotient(qint64 bytes) {
  // Exact: a whole number of bytes over 1024 has at most ten fraction digits.
  const bool negative = bytes < 0;
  quint64 n = quint64(negative ? -bytes : bytes);
  QString text = QString::number(n / 1024);
  quint64 rest = n % 1024;
  if (rest) {
    text += LocaleInfo::GetLocaleDecimalSeparator();
    // Long division: 1536 bytes give 1 and rest 512, then 5120 / 1024 is 5 with rest 0, so the
    // text is 1.5 with the locale's separator.
    while (rest) {
      rest *= 10;
      text += QChar(u'0' + int(rest / 1024));
      rest %= 1024;
    }
  }
  return negative ? QLatin1Char('-') + text : text;
}

}  // namespace

namespace Common {

void SetScreenLayoutSource(std::function<ScreenLayout()> source) { state().layoutSource = std::move(source); }

// Nothing is cached here: each call asks again, so a monitor added or removed meanwhile can be
// taken into account.
ScreenLayout CurrentScreenLayout() {
  return state().layoutSource ? state().layoutSource() : screensOfApplication();
}

void LoadDualMonitorSetting() {
  state().dualMonitor = Options::StoredIn(Program().productName, OptionKeys::DualMonitor);
}

void SetDualMonitor(bool on) {
  Trap("Common.SetDualMonitor", [&] {
    state().dualMonitor = on;
    SaveSetting(Program().productName, OptionKeys::DualMonitor.section, OptionKeys::DualMonitor.key,
                on ? QStringLiteral("True") : QStringLiteral("False"));
  });
}

bool GetDualMonitor() { return state().dualMonitor; }

std::int32_t ReasonableLeft(std::int32_t left) {
  return Trap("Common.ReasonableLeft", 0, [&] { return reasonableEdge(left, CurrentScreenLayout().widthTwips); });
}
std::int32_t ReasonableTop(std::int32_t top) {
  return Trap("Common.ReasonableTop", 0, [&] { return reasonableEdge(top, CurrentScreenLayout().heightTwips); });
}
std::int32_t ReasonableWidth(std::int32_t width) {
  return Trap("Common.ReasonableWidth", 0, [&] { return reasonableExtent(width, CurrentScreenLayout().widthTwips); });
}
std::int32_t ReasonableHeight(std::int32_t height) {
  return Trap("Common.ReasonableHeight", 0,
              [&] { return reasonableExtent(height, CurrentScreenLayout().heightTwips); });
}

void ResetRestorePoint() {
  state().restoreLeft = 0;
  state().restoreTop = 0;
}

// Returns the point as it was before stepping it 360 twips, a quarter inch, each way. From 0 the
// steps end at 32760, the last multiple of 360 that fits in 16 bits; after that the point stays
// put until ResetRestorePoint.
QPoint GetRestorePoint() {
  PlacementState& s = state();
  const QPoint current(s.restoreLeft, s.restoreTop);
  if (s.restoreLeft + 360 > 32767 || s.restoreTop + 360 > 32767) {
    ReportError(kOverflow, QStringLiteral("Common.GetRestorePoint"));
    return current;
  }
  s.restoreLeft += 360;
  s.restoreTop += 360;
  return current;
}

void RestoreWindowPosition(PlacedWindow& w) {
  Trap("Common.RestoreWindowPosition", [&] {
    PlacementState& s = state();
    const QString name = w.name();
    const QString app = Program().productName;
    DebugLog(QStringLiteral("Common.RestoreWindowPosition Form = ") + name);
    // Normal comes first so that the rectangle read next, the default for values not stored, is
    // not that of a minimized or maximized window.
    w.setState(WindowState::Normal);
    const QRect designed = w.twips();
    // Asked separately because GetLongSetting below fills a missing edge with the designed one,
    // after which the two cases look alike.
    const bool stored = !GetStringSetting(app, kWindows, name + QStringLiteral("Left"), QString()).isEmpty() ||
                        !GetStringSetting(app, kWindows, name + QStringLiteral("Top"), QString()).isEmpty();
    const std::int32_t left = GetLongSetting(app, kWindows, name + QStringLiteral("Left"), QString::number(designed.x()));
    const std::int32_t top = GetLongSetting(app, kWindows, name + QStringLiteral("Top"), QString::number(designed.y()));
    const std::int32_t width =
        GetLongSetting(app, kWindows, name + QStringLiteral("Width"), QString::number(designed.width()));
    const std::int32_t height =
        GetLongSetting(app, kWindows, name + QStringLiteral("Height"), QString::number(designed.height()));
    if (s.dualMonitor) {
      const double dx = w.dpiX(), dy = w.dpiY();
      // This QRect constructor takes the last pixel inside, hence the - 1: left 1440 and width
      // 2880 at 96 dpi give pixels 96 to 287, 192 in all.
      const QRect px(QPoint(roundHalfEven(left / 1440.0 * dx), roundHalfEven(top / 1440.0 * dy)),
                     QPoint(roundHalfEven(double(left + width) / 1440.0 * dx) - 1,
                            roundHalfEven(double(top + height) / 1440.0 * dy) - 1));
      bool onSomeMonitor = false;
      for (const QRect& m : CurrentScreenLayout().monitors)
        if (m.intersects(px)) onSomeMonitor = true;
      if (onSomeMonitor) {
        w.setLeft(left);
        w.setTop(top);
      } else {
        // Checked before either coordinate changes, so an overflow leaves the cascade point whole.
        // Unlike in GetRestorePoint, the point is stepped first and then used: after a reset the
        // first stray window is set to 360, 360.
        if (s.restoreLeft + 360 > 32767 || s.restoreTop + 360 > 32767) Raise(kOverflow);
        s.restoreLeft += 360;
        w.setLeft(s.restoreLeft);
        s.restoreTop += 360;
        w.setTop(s.restoreTop);
      }
    } else {
      w.setLeft(ReasonableLeft(left));
      w.setTop(ReasonableTop(top));
    }
    if (w.sizable()) {
      w.setWidth(ReasonableWidth(width));
      w.setHeight(ReasonableHeight(height));
    }
    // Comes after the extents, because whether the title bar can be grabbed depends on the width,
    // and before the stored state is applied.
    KeepTitleBarOnScreen(w);
    const std::int16_t st = GetIntegerSetting(app, kWindows, name + QStringLiteral("Windowstate"),
                                              QString::number(int(w.state())));
    if (st >= 0 && st <= 2) w.setState(WindowState(st));
    if (!stored) w.openWhereNew();
    if (GetDebug()) {
      const QRect now = w.twips();
      WriteErrorLog(QStringLiteral("Common.RestoreWindowPosition: ") + name + QStringLiteral(", DualMonitor = ") +
                    (s.dualMonitor ? QStringLiteral("True") : QStringLiteral("False")));
      WriteErrorLog(QStringLiteral("   from registry = (%1, %2, %3, %4)").arg(left).arg(top).arg(width).arg(height));
      WriteErrorLog(QStringLiteral("   restored to   = (%1, %2, %3, %4)")
                        .arg(now.x()).arg(now.y()).arg(now.width()).arg(now.height()));
      WriteErrorLog(QStringLiteral("   WindowState   = ") + QString::number(int(w.state())));
    }
  });
}

QPoint TitleBarOnScreen(const QRect& frame, const std::vector<QRect>& screens) {
  if (screens.empty()) return frame.topLeft();
  for (const QRect& s : screens)
    if (grabbableOn(frame, s)) return frame.topLeft();
  // The first screen wins a tie, since only a strictly smaller distance replaces it.
  const QRect* nearest = &screens.front();
  for (const QRect& s : screens)
    if (distance(frame, s) < distance(frame, *nearest)) nearest = &s;
  const QRect& s = *nearest;
  // A frame 800 wide at x 1850 on a screen 1920 wide moves to 1920 - 800 = 1120. For a frame
  // larger than the screen the inner max raises the upper bound to the screen's own left or top,
  // which keeps clamp's bounds in order and puts that edge of the frame there.
  const int x = std::clamp(frame.left(), s.left(), std::max(s.left(), s.right() + 1 - frame.width()));
  const int y = std::clamp(frame.top(), s.top(), std::max(s.top(), s.bottom() + 1 - frame.height()));
  return {x, y};
}

void KeepTitleBarOnScreen(PlacedWindow& w) {
  Trap("Common.KeepTitleBarOnScreen", [&] {
    const ScreenLayout layout = CurrentScreenLayout();
    const std::vector<QRect>& screens = layout.available.empty() ? layout.monitors : layout.available;
    const double dx = w.dpiX() / 1440.0, dy = w.dpiY() / 1440.0;
    const QRect t = w.twips();
    const QRect px(roundHalfEven(t.x() * dx), roundHalfEven(t.y() * dy), roundHalfEven(t.width() * dx),
                   roundHalfEven(t.height() * dy));
    // A window that can be resized is made no larger than the largest screen;
    // with several monitors in use it may span them as the operator left it.
    QSize fits = px.size();
    if (w.sizable() && !state().dualMonitor) {
      QSize largest;
      // Takes the greatest width and the greatest height separately, which may come from two
      // screens. With no screens largest stays at QSize's initial -1 by -1, counts as empty, and
      // nothing is shrunk.
      for (const QRect& s : screens) largest = largest.expandedTo(s.size());
      if (!largest.isEmpty()) fits = px.size().boundedTo(largest);
    }
    if (fits != px.size()) {
      w.setWidth(roundHalfEven(fits.width() / dx));
      w.setHeight(roundHalfEven(fits.height() / dy));
    }
    const QPoint to = TitleBarOnScreen(QRect(px.topLeft(), fits), screens);
    // Returns without writing, as the way through pixels could shift the window: at 96 dpi 100
    // twips round to 7 pixels, which are 105 twips.
    if (to == px.topLeft()) return;
    w.setLeft(roundHalfEven(to.x() / dx));
    w.setTop(roundHalfEven(to.y() / dy));
  });
}

// The state comes from stateToKeep and the edges from normalTwips, so a maximized window can be
// stored as maximized together with the rectangle it returns to.
void SaveWindowPosition(PlacedWindow& w) {
  // Its state and four edges: the settings file written once for them.
  const SettingsStore::WriteBatch batch;
  Trap("Common.SaveWindowPosition", [&] {
    const QString name = w.name();
    const QString app = Program().productName;
    const WindowState remembered = w.stateToKeep();
    DebugLog(QStringLiteral("Common.SaveWindowPosition Form = ") + name);
    DebugLog(QStringLiteral("   WindowState   = ") + QString::number(int(remembered)));
    // A window not shown in this run has no new place to keep: stored, its
    // designed place would stand instead of the one stored, or of where new
    // windows open at its first showing.
    if (!w.shownThisRun()) {
      DebugLog(QStringLiteral("   not shown: it keeps the place it had; nothing saved"));
      return;
    }
    SaveSetting(app, kWindows, name + QStringLiteral("WindowState"), QString::number(int(remembered)));
    // A minimized or maximized window is not restored to be measured: the
    // window system gives a restored window its frame back only later.
    const QRect r = w.normalTwips();
    SaveSetting(app, kWindows, name + QStringLiteral("Left"), QString::number(r.x()));
    SaveSetting(app, kWindows, name + QStringLiteral("Top"), QString::number(r.y()));
    SaveSetting(app, kWindows, name + QStringLiteral("Height"), QString::number(r.height()));
    SaveSetting(app, kWindows, name + QStringLiteral("Width"), QString::number(r.width()));
    DebugLog(QStringLiteral("   Left   = ") + QString::number(r.x()));
    DebugLog(QStringLiteral("   Top    = ") + QString::number(r.y()));
    DebugLog(QStringLiteral("   Height = ") + QString::number(r.height()));
    DebugLog(QStringLiteral("   Width  = ") + QString::number(r.width()));
    DebugLog(QStringLiteral("Common.SaveWindowPosition complete"));
  });
}

void SaveTooltipSetting(bool show) {
  Trap("Common.SaveTooltipSetting", [&] {
    SaveSetting(Program().productName, QStringLiteral("General"), QStringLiteral("ShowToolTips"),
                show ? QStringLiteral("True") : QStringLiteral("False"));
  });
}

void SetGlobalMemoryUsageCheckpoint() {
  Trap("Common.SetGlobalMemoryUsageCheckpoint", [] { state().checkpoint = readMemoryStatus(); });
}

// Each line is the checkpoint's figure less the present one, so a positive number is a fall: 8192
// bytes then and 4096 now print 4. Without a checkpoint or a present reading the text is empty.
QString GetGlobalMemoryUsageIncrement() {
  return Trap("Common.GetGlobalMemoryUsageIncrement", QString(), [] {
    const auto now = readMemoryStatus();
    const auto& then = state().checkpoint;
    if (!now || !then) return QString();
    static const char* labels[7] = {"Total physical:             ", "Available physical:         ",
                                    "Total page-file:            ", "Available page-file:        ",
                                    "Total virtual:              ", "Available virtual:          ",
                                    "Available extended virtual: "};
    QString report;
    // Starts at element 1 of the reading, as element 0 is the load in percent and has no label.
    // Both figures become signed before the subtraction, so one that grew comes out negative
    // instead of wrapping.
    for (int i = 0; i < 7; ++i)
      report += QString::fromLatin1(labels[i]) + decimalQuotient(qint64((*then)[i + 1]) - qint64((*now)[i + 1])) +
                QStringLiteral(" kb\r\n");
    return report;
  });
}

}  // namespace Common
