#pragma once

#include <QString>

// The operator's SQL filters (the 32 named ones, the filter text box used as
// SQL, the alarms' expressions, the transceiver controller's bandspread
// filter) may hold comments ("//" ... "//") and macros in angle brackets that
// stand for the program's current state: the filter windows' clauses, the
// need filter, the age limit, the transceiver's band, frequency and mode.
// They are expanded at the moment of use.
//
// Values that come from outside the program (the transceiver's mode, the
// digital-mode application's mode, the WSJT-X mode) enter the SQL only as
// quoted string literals: inside a literal of the text they are written with
// that literal's quote doubled, elsewhere they become a literal of their own.
namespace SpotDatabaseModule {

// The expanded SQL. On a failure it is reported and logged, `ok` (when given)
// is set false and the result is empty.
QString GetExpandedSQL(const QString& text, const QString& filterTextboxContents, bool* ok = nullptr);
// Every occurrence of the macro, found without regard to case, replaced by
// the value. Text the value brings in is not searched again.
QString Expand(const QString& text, const QString& macro, const QString& value);
QString ExpandCaption(const QString& text, const QString& macro, const QString& value);
// The caption with its age macro written as "<agefilter N>" while the age box is checked.
QString GetExpandedCaption(const QString& caption);
// Applies an SQL filter to the display under its caption.
void FilterSQL(const QString& theSQL, const QString& caption, const QString& filterTextboxContents);
void SetBandspreadFilterExpandedSQL(const QString& text);
QString GetBandspreadFilterExpandedSQL();
// "PSK" for PSK31, any other mode unchanged.
QString GetDigiMode(const QString& mode);

// The SQL filter in force (unexpanded) and its caption; set by FilterSQL and
// by the filter history.
QString GetCurrentSQLFilter();
QString GetCurrentSQLCaption();
void SetCurrentSQLFilter(const QString& sql, const QString& caption);

}  // namespace SpotDatabaseModule
