/*
 * Chooses the text and background colours of a spot entry. InstallGridRowStyles gives the display
 * model a callback that finds the row at a position, has FetchRowStyle judge it and converts both
 * colours for Qt. BackgroundSlot also serves SpotBackgroundColor, so a grid row and a database
 * record with the same flags get the same slot.
 */
#include "mainwindow/RowStyle.h"

#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "filters/SpotDisplayModel.h"
#include "common/MainWindowView.h"
#include "mainwindow/DisplaySettings.h"
#include "mainwindow/SpotFieldIndex.h"
#include "mainwindow/SpotGridAccess.h"
#include "mainwindow/SpotNeed.h"
#include "spotdb/SpotFields.h"

namespace SpotDatabaseUI {

int BackgroundSlot(const QString& lotw, const QString& eqsl) {
  const bool l = lotw == QLatin1String("Y");
  const bool e = eqsl == QLatin1String("A");
  return l && e ? 9 : l ? 4 : e ? 8 : 3;
}

void FetchRowStyle(int, const SpotGridAccess& grid, Jet::Bookmark bookmark, RowColours& style) {
  Common::Trap("SpotDatabaseUI.FetchRowStyle", [&] {
    Common::MainWindow().stopGridRefreshTimer();
    const DisplaySettings& colours = DisplaySettings::Instance();
    // Set before the need is judged, so a text colour is in place should that reading raise.
    style.fore = colours.GetPaneColor(0);
    style.fore = colours.NeedColor(SpotGridNeed(grid, bookmark));
    const QString lotw = grid.FieldText(bookmark, SpotFieldIndex::LotW);
    const QString eqsl = grid.FieldText(bookmark, SpotFieldIndex::eQSL);
    style.back = colours.GetPaneColor(BackgroundSlot(lotw, eqsl));
  });
}

std::uint32_t SpotBackgroundColor(const Jet::Recordset& recordset) {
  return Common::Trap("SpotDatabaseUI.SpotBackgroundColor", std::uint32_t(0), [&] {
    return DisplaySettings::Instance().GetPaneColor(BackgroundSlot(SpotDatabaseModule::GetSpotFieldText(recordset, SpotFieldIndex::LotW),
                                                  SpotDatabaseModule::GetSpotFieldText(recordset, SpotFieldIndex::eQSL)));
  });
}

void InstallGridRowStyles() {
  // Static because the callback outlives this call and uses the grid without capturing it.
  static DisplayModelGrid grid(DisplayModel());
  DisplayModel().setStyleProvider([](int position) {
    SpotDisplayModel::Colours colours;
    const auto row = DisplayModel().rowAt(position);
    if (!row) return colours;
    RowColours style;
    FetchRowStyle(0, grid, row->bookmark, style);
    colours.fore = ToQColor(style.fore);
    colours.back = ToQColor(style.back);
    return colours;
  });
}

// Red sits in the low byte: 0x0091FF gives red 255, green 145 and blue 0.
QColor ToQColor(std::uint32_t bbggrr) { return QColor(int(bbggrr & 0xFF), int((bbggrr >> 8) & 0xFF), int((bbggrr >> 16) & 0xFF)); }

}  // namespace SpotDatabaseUI
