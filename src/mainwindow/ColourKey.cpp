/*
 * Supplies the colour key's swatches and tooltips and handles the mouse on it. Clicks and
 * double-clicks meet in openColourSettings(), which brings up the configuration page; a
 * double-click with Ctrl flips the performance display instead. The shift state and the display
 * flag live in one shared State, because the double-click handler is not told which keys are down
 * and relies on the mouse-down before it.
 */
#include "mainwindow/ColourKey.h"

#include "awards/LogDatabaseModule.h"
#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/ConfigWindowView.h"
#include "common/MainWindowView.h"
#include "mainwindow/PerfFrameWindow.h"

#include <QStringList>

#include <functional>

namespace ColourKey {

namespace {

// lastShift holds the keys of the latest mouse-down, 0 until there has been one; perfDisplay is
// the state last asked for.
struct State {
  bool perfDisplay = false;
  int lastShift = 0;
};

// A function-local static is created on first use, so it does not depend on the order in which
// files are initialized.
State& state() {
  static State s;
  return s;
}

const QString kEQSL = QStringLiteral("eQSL");

// The configuration page "Spot Database Display", where the colours are
// chosen. Tolerant: each step goes on after a failure of the one before.
void openColourSettings(bool tolerant) {
  // When not tolerant, the first failing step throws to the caller and the later ones are not run;
  // when tolerant, each failure is dropped and the next step still runs.
  const auto step = [tolerant](const std::function<void()>& body) {
    if (!tolerant) return body();
    try {
      body();
    } catch (...) {
    }
  };
  try {
    if (Common::MainWindow().filterFieldVisible()) Common::MainWindow().focusFilterField();
  } catch (...) {
  }
  ConfigWindowView& config = Common::ConfigWindow();
  step([&config] { config.show(); });
  step([&config] {
    // Focus is set only on a window that is really showing, as show() may have failed in a
    // tolerant run.
    if (config.visible()) config.focus();
  });
  step([&config] { config.setTab(2); });
}

QString unworked(const QStringList& items) {
  return QStringLiteral("font color of spot database entries with unworked ") + items.join(QStringLiteral(", "));
}

}  // namespace

// Each entry's position equals its slot, so slot 3 keeps a place with empty texts and column 0
// although it is not shown. The other nine fill the three by three grid once each; slot 6, for
// example, sits at column 1, row 1.
const std::vector<Swatch>& Swatches() {
  static const std::vector<Swatch> swatches = {
      {0, QStringLiteral("unneeded"), QStringLiteral("font color of spot database entries whose entity or zone is unneeded"), 1, 2},
      {1, QStringLiteral("unconfrmd"), QStringLiteral("font color of spot database entries whose entity or zone is unconfirmed"), 1, 3},
      {2, QStringLiteral("unwrkd B or M"),
       QStringLiteral("font color of spot database entires whose entity-band, entity-mode, zone-band, or zone-mode are unworked"), 2, 1},
      {3, QString(), QString(), 0, 0},
      {4, QStringLiteral("LotW"), QStringLiteral("background color for known LotW participants"), 3, 1},
      {5, QStringLiteral("unwrkd counter"), QStringLiteral("font color of spot database entries whose entity or zone are unworked"), 2, 2},
      {6, QStringLiteral("verified"), QStringLiteral("font color of spot database entries whose entity and zone are verified"), 1, 1},
      {7, QStringLiteral("special tag"), QStringLiteral("font color of special tagged spot database entries"), 2, 3},
      {8, QStringLiteral("eQSL AG"), QStringLiteral("background color for Authenticity Guaranteed members of ") + kEQSL, 3, 2},
      {9, QStringLiteral("LotW && eQSL AG"),
       QStringLiteral("background color for known LotW participants and Authenticity Guaranteed members of ") + kEQSL, 3, 3},
  };
  return swatches;
}

// DXCC is listed in every case, the others only while active: with IOTA and WAZ the list ends as
// "DXCC entities, IOTA grps, WAZ zns".
QString UnworkedCounterToolTip() {
  QStringList items{QStringLiteral("DXCC entities")};
  if (LogDatabaseModule::GetIOTAActive()) items << QStringLiteral("IOTA grps");
  if (LogDatabaseModule::GetMarathonActive()) items << QStringLiteral("Mrthn countries") << QStringLiteral("Mrthn zns");
  if (LogDatabaseModule::GetWASActive()) items << QStringLiteral("WAS states");
  if (LogDatabaseModule::GetWAZActive()) items << QStringLiteral("WAZ zns");
  if (LogDatabaseModule::GetWPXActive()) items << QStringLiteral("WPX prefixes");
  return unworked(items);
}

// Same scheme for band and mode items; VUCC is named here and not in the counter tip.
QString UnworkedBandModeToolTip() {
  QStringList items{QStringLiteral("DXCC entity-bnds"), QStringLiteral("DXCC entity-mds")};
  if (LogDatabaseModule::GetIOTAActive()) items << QStringLiteral("IOTA grp-categories");
  if (LogDatabaseModule::GetMarathonActive())
    items << QStringLiteral("Mrthn cntry-bnds") << QStringLiteral("Mrthn cntry-mds") << QStringLiteral("Mrthn zn-bnds")
          << QStringLiteral("Mrthn zn-mds");
  if (LogDatabaseModule::GetVUCCActive()) items << QStringLiteral("VUCC grd-bnds");
  if (LogDatabaseModule::GetWASActive()) items << QStringLiteral("WAS state-bnds") << QStringLiteral("WAS state-mds");
  if (LogDatabaseModule::GetWAZActive()) items << QStringLiteral("WAZ zn-bnds") << QStringLiteral("WAZ zn-mds");
  if (LogDatabaseModule::GetWPXActive()) items << QStringLiteral("WPX prefix-bnds") << QStringLiteral("WPX prefix-mds");
  return unworked(items);
}

bool PerfDisplayEnabled() { return state().perfDisplay; }

}  // namespace ColourKey

namespace SpotDatabaseUI {

void ColorCodeFrame_MouseDown(int, int shift, float, float) { ColourKey::state().lastShift = shift; }

void ColorCodeFrame_DblClick() {
  ColourKey::State& s = ColourKey::state();
  // Only Ctrl alone matches: Ctrl with Shift arrives as 3 and opens the settings, as does a plain
  // double-click.
  if (s.lastShift != 2) {
    ColourKey::openColourSettings(true);
    return;
  }
  s.perfDisplay = !s.perfDisplay;
  try {
    SpotDatabaseUI::PerfFrame().setPerfFrameVisible(s.perfDisplay);
  } catch (...) {
  }
}

// Runs without tolerance, so a failing step reaches Trap; the swatch index is not used, since all
// swatches lead to the same page.
void KeySwatch_Click(int) { Common::Trap("SpotDatabaseUI.KeySwatch_Click", [] { ColourKey::openColourSettings(false); }); }

}  // namespace SpotDatabaseUI
