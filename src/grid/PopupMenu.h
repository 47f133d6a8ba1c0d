#pragma once

#include "grid/ActivationOptions.h"
#include "grid/SelectedSpot.h"
#include "grid/SuiteCommands.h"
#include "grid/WeakSignalBands.h"

#include <QHash>
#include <QString>

#include <cstdint>

// The right-clicked entry's record and the captions of its pop-up menu, each
// naming the entry it acts on.
namespace SpotDatabaseUI {

struct PopupSpotInfo {
  QString callsign, frequency, qsx, mode, submode, index, lastTime, band, dxccCountry, countryProgress, countryWorked,
      bandSought, bandProgress, bandWorked, modeSought, modeProgress, modeWorked, needed, dxccPrefix, dxGrid, cq, itu,
      iota, primary, secondary, regCode, cont, tags, npota, sota, pota, wwff, cumulative;
  QString hidden = QStringLiteral("N");
  std::int32_t indexNumber = 0;
  // The award groups of the awards active in the log, by field name;
  // MarathonCode and MarathonZone besides the fields of Spots.
  QHash<QString, QString> award;
};

// What preparing the menu sets: captions by item name, and the two enabled
// states it decides (the others follow the siblings' connections).
struct PopupMenuState {
  QHash<QString, QString> captions;
  bool qsySimplexEnabled = false;
  bool predictSNREnabled = false;
};

// The items of the menu in order; "-" a separator.
const QStringList& PopupMenuItems();

// Reads the right-clicked row into the record: the entry values, then the
// award groups of the awards active in the log.
void ReadPopupSpotInfo(PopupSpotInfo& info, const FieldReader& row);
// The entry and award values the award window shows (a left click while it is open).
void ReadPopupAwardValues(PopupSpotInfo& info, const FieldReader& row);

// Captions and enabled states; empties the record's QSX when it does not apply.
PopupMenuState PreparePopupMenu(PopupSpotInfo& info, const SuiteCommands& suite, const ActivationOptions& options,
                                const BrindleModule::TolvarBaseFreq& table);

// The one-line summary the "Copy to Windows Clipboard" item copies.
QString ClipboardLine(const PopupSpotInfo& info);

}  // namespace SpotDatabaseUI
