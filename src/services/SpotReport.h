#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// The spot report: what the spot display shows, in its order, as a dated
// text file of fixed-width columns in the program's Reports folder.
namespace SpotReport {

// One displayed entry's report fields.
struct Row {
  QString callsign, country;
  QString frequency;  // the field's text, kHz
  QString mode;
  double firstTime = 0, lastTime = 0;  // date values, 0 for none
  QString source, notes;
};

constexpr int kColumns = 8;
constexpr int kWidths[kColumns] = {15, 30, 15, 6, 20, 20, 15, 30};
// The spot field index of a report column, -1 for any other position.
int SpotReportField(int position);

QString FrequencyCell(const QString& text);
QString HeadingCell(int position, const QString& caption);
QString RowLine(const Row& row);

// The whole report, lines ended by CR LF.
QString Text(const QString& callsign, const QString& filterCaption, const QDate& localDate, const QStringList& captions,
             const std::vector<Row>& rows);

// The Reports folder below the program folder, made when missing; the
// program folder itself (after telling the operator) when it cannot be made.
QString ReportFolderName();

// Writes the report of the display's entries and opens it; nothing for an
// empty display. `captions` are the grid's captions of the eight columns,
// `filterCaption` the filter frame's caption. Returns the file written,
// empty when none was.
QString GenerateSpotReport(const QStringList& captions, const QString& filterCaption);

}  // namespace SpotReport
