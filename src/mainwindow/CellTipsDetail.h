#pragma once

#include "mainwindow/SpotGridAccess.h"

#include <QString>

#include <optional>

// Inside the cell tips: the hovered row's values, read once per request,
// and the column bodies.
namespace SpotDatabaseUI::CellTipsDetail {

struct TipRow {
  TipRow(const SpotGridAccess& g, Jet::Bookmark b, int c) : grid(g), bookmark(b), column(c) {}

  const SpotGridAccess& grid;
  Jet::Bookmark bookmark = 0;
  int column = 0;

  QString callsign, frequency, band, mode, nearPhrase, azimuth;
  QString columnName, cell, status;
  QString shownCell;  // the cell as the grid draws it, which heads the tip
  QString zone, marathonCode, dxccPrefix, entity, primary, grid4, island;
  QString dxccModeName, wasModeName, wazModeName, wpxModeName, marathonModeName;
  bool usEntry = false, russianEntry = false;
  QString subdivision;
  bool noValue = false;  // the body leaves the cell's value out of the prefix

  QString read(int field) const { return grid.FieldText(bookmark, field); }
  QString shown(int field) const { return grid.ShownText(bookmark, field); }
  // The frequency as a number of kHz, read from its stored text.
  std::optional<double> kHz() const;
};

// The body of a field column (not Callsign, not an award progress column);
// false when the column has no body of its own.
bool FieldBody(TipRow& row, const QString& handedIn, QString& body);
// The body of an award progress, worked-before or enable column.
bool AwardBody(TipRow& row, QString& body);
// The Callsign body, appended to the tip text as it is built.
void CallsignBody(TipRow& row, QString& tip);

QString MarathonCountryName(const QString& code);
// The position of a Spots field by its exact name, -1 for none.
int FieldOfName(const QString& name);
QString LongPath(int azimuth);

}  // namespace SpotDatabaseUI::CellTipsDetail
