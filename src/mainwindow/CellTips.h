#pragma once

#include <QString>

class SpotGridAccess;

// The floating tips of the spot grid: a column heading tells how a
// double-click sorts by it, a row's record selector what clicking that row
// does, and a data cell explains its value for that entry in a sentence
// about the entry's callsign, headed by the column's field name and the
// cell's value. The Callsign cell sums the entry up: where the station is,
// where it was spotted from and every award item for which it is still
// unworked or unconfirmed. Tips show only while "Show control explanations"
// is checked.
namespace SpotDatabaseUI {

// The grid's cell-tip request: column index -1 is the record selector, row
// index -1 the heading; cellTip holds the cell's displayed text on entry and
// the tip on return (empty: no tip).
void SpotGrid_FetchCellTips(const SpotGridAccess& grid, int splitIndex, int colIndex, int rowIndex, QString& cellTip,
                            bool fullyDisplayed = false);

// "an override", "spot notes", "USAP database", "DXCC database", "your QTH",
// "unknown" for none; "" for any other letter.
QString GetDXGridSourceName(const QString& letter);
// From how far the captured SNR reports come: "anywhere" or "within N miles of your location".
QString GetMaxSNRODX();
// An award progress letter in words: "unworked", "worked", "confirmed", "credit granted".
QString CounterProgress(const QString& status);

}  // namespace SpotDatabaseUI
