#pragma once

#include <QString>

// Quick filters: one callsign pattern, a frequency range, one entity, one
// special-callsign tag, or the entries still needed. Each is an SQL condition
// with a caption that the display filter joins with the standard clauses.
// Text typed by the operator or posted by a browser enters the condition as
// a quoted literal with its quotes doubled.
namespace SpotDatabaseModule {

void FilterCall(const QString& text);
void FilterFreq(double kHz, bool clearBandspread);
void FilterDXCC(const QString& text);
void FilterTag(const QString& tag);
void FilterNeeded();
void FilterDXCCCountryNeeded();
void FilterMarathonCountryNeeded();

// The need filter's condition and caption for the awards the log tracks now.
QString GetNeedSQL();
QString GetNeedDescription();

// The text of the last callsign, DXCC or tag quick filter.
QString GetQuickFilterText();
void SetQuickFilterText(const QString& text);

}  // namespace SpotDatabaseModule
