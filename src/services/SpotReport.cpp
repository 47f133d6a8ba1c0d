/*
 * Writes the displayed spots as a text table of fixed-width columns and opens it.
 * GenerateSpotReport() reads the report fields from the database into a hash, picks them out in
 * the display's order, has Text() lay out title, headings and rows, and writes the result to a
 * dated file in the report folder. The cell functions pad their text so that the columns line up,
 * which holds only while headings and rows use the same widths.
 */
#include "services/SpotReport.h"

#include "platform/Characters.h"
#include "common/ErrorLog.h"
#include "common/LocaleInfo.h"
#include "common/MessageBox.h"
#include "common/NumberText.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "common/Shell.h"
#include "filters/SpotDisplayModel.h"
#include "platform/Database.h"
#include "platform/DateValue.h"
#include "platform/Recordset.h"
#include "platform/WholeFile.h"
#include "spotdb/SpotDatabaseStore.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <cmath>

namespace SpotReport {
namespace {

const QString kCrLf = QStringLiteral("\r\n");
constexpr int kFields[kColumns] = {0, 32, 2, 10, 3, 4, 6, 7};

// A line break inside a cell would split the row in two, so such text is replaced by blanks of the
// cell's width.
QString Cell(const QString& text, int width) {
  if (text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'))) return QString(width, QLatin1Char(' '));
  return Characters::LeftJustified(text, width);
}

// A value of 0 stands for no time and leaves the cell blank.
QString TimeCell(double value) {
  return value == 0 ? QString() : DateValue::ToDateTime(value).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

// "###,###.0": thousands grouped, one decimal, no leading zero.
QString Grouped(double v) {
  // Rounded to tenths before it is split, so a carry reaches the whole part: 999.96 gives 10000
  // tenths and prints as 1,000.0.
  const qint64 tenths = qint64(std::llround(std::fabs(v) * 10.0));
  QString whole = QString::number(tenths / 10), grouped;
  for (int i = 0; i < whole.size(); ++i) {
    // A comma goes in where the digits still to come are a multiple of three: in 14025 that is
    // before the 0, giving 14,025.
    if (i > 0 && (whole.size() - i) % 3 == 0) grouped += QLatin1Char(',');
    grouped += whole[i];
  }
  // A whole part of 0 is dropped, so 0.5 prints as .5.
  if (grouped == QLatin1String("0")) grouped.clear();
  return LocaleInfo::ConvertLocaleNumericString((v < 0 ? QStringLiteral("-") : QString()) + grouped + QLatin1Char('.') +
                                                QString::number(tenths % 10));
}

}  // namespace

// Position 1 gives 32; a position outside the table gives -1 instead of reading past its ends.
int SpotReportField(int position) { return position >= 0 && position < kColumns ? kFields[position] : -1; }

QString FrequencyCell(const QString& text) {
  const double v = Common::StoredTextToDouble(text).value_or(0.0);
  // Eleven blanks and the four characters after them fill the cell's 15 places.
  if (v > 1e9) return QString(11, QLatin1Char(' ')) + QStringLiteral("?   ");
  QString lead;
  // Adds a blank for each digit the number lacks, and two at a million, where a comma is missing
  // as well. For 14025 the powers 8, 7, 6 and 5 add 1, 1, 2 and 1; with "14,025.0" and the two
  // blanks at the end that makes 15.
  for (int e = 8; e >= 3; --e) {
    if (!(std::pow(10.0, e) > v)) break;
    lead += e == 6 ? QStringLiteral("  ") : QStringLiteral(" ");
  }
  return lead + Grouped(v) + QStringLiteral("  ");
}

QString HeadingCell(int position, const QString& caption) {
  const int width = kWidths[position];
  if (caption.size() >= width) return caption.left(width);
  // The frequency heading is set to the right, over its numbers, which end in two blanks. In a
  // cell of 15, a caption of 9 letters gets 4 blanks before it and 2 after.
  if (position == 2) {
    const int lead = width - int(caption.size()) - 2;
    // A caption too long for its two trailing blanks ends at the cell's end.
    if (lead < 0) return caption.rightJustified(width, QLatin1Char(' '));
    return QString(lead, QLatin1Char(' ')) + caption + QStringLiteral("  ");
  }
  return caption.leftJustified(width, QLatin1Char(' '));
}

// The widths written here have to agree with kWidths, which sets the headings, or the columns
// drift apart.
QString RowLine(const Row& r) {
  return Cell(r.callsign, 15) + Cell(r.country, 30) + Cell(FrequencyCell(r.frequency), 15) + Cell(r.mode, 6) +
         Cell(TimeCell(r.firstTime), 20) + Cell(TimeCell(r.lastTime), 20) + Cell(r.source, 15) + Cell(r.notes, 30);
}

QString Text(const QString& callsign, const QString& filterCaption, const QDate& localDate, const QStringList& captions,
             const std::vector<Row>& rows) {
  const QString date = LocaleInfo::DayMonthYear(localDate);
  QString text = callsign.toUpper() + QStringLiteral(" Spot Report [") + filterCaption + QStringLiteral("]  ") + date + kCrLf;
  text += kCrLf + kCrLf;
  // value() gives empty text for a caption that is not in the list, so a short list leaves blank
  // headings.
  for (int i = 0; i < kColumns; ++i) text += HeadingCell(i, captions.value(i));
  text += kCrLf + kCrLf;
  for (const Row& r : rows) text += RowLine(r) + kCrLf;
  return text;
}

QString ReportFolderName() {
  const QString program = Common::Program().programFolder;
  const QString path = QDir(program).filePath(QStringLiteral("Reports"));
  // The folder is looked for again after mkpath, and only then used. Otherwise the operator is
  // told and the program folder serves, so the caller gets a path either way.
  if (QDir(path).exists() || (QDir().mkpath(path) && QDir(path).exists())) return path;
  Common::ShowMessage(QStringLiteral("unable to create ") + path + QStringLiteral("; the requested report will be placed in ") +
                          program,
                      Common::MessageButtons::OK, QStringLiteral("Harnwick"));
  return program;
}

QString GenerateSpotReport(const QStringList& captions, const QString& filterCaption) {
  SpotDisplayModel& display = DisplayModel();
  const int count = display.entryCount();
  // An empty path tells the caller that no report was made.
  if (count == 0 || !SpotDatabaseModule::SpotDatabaseOpen()) return {};
  // The displayed entries' report fields, read once from the database.
  QHash<qint64, Row> byIndex;
  {
    Jet::Recordset r = SpotDatabaseModule::SpotDatabase().OpenRecordset(
        QStringLiteral("SELECT [Index], Callsign, DXCCCountry, Frequency, Mode, FirstTime, LastTime, Source, Notes FROM Spots"));
    const auto text = [&r](int i) { return r.Value(i).isNull() ? QString() : r.Value(i).toString(); };
    const auto date = [&r](int i) {
      const QVariant v = r.Value(i);
      if (v.isNull()) return 0.0;
      return v.typeId() == QMetaType::QDateTime ? DateValue::FromDateTime(v.toDateTime()) : v.toDouble();
    };
    for (; !r.Eof(); r.MoveNext())
      byIndex.insert(r.Value(0).toLongLong(), {text(1), text(2), text(3), text(4), date(5), date(6), text(7), text(8)});
  }
  std::vector<Row> rows;
  rows.reserve(size_t(count));
  for (int i = 0; i < count; ++i) {
    const auto row = display.rowAt(i);
    if (!row) continue;
    // Field 18 of a displayed row must hold the entry's [Index], the key of the hash. An entry the
    // database no longer has is left out, so the report can have fewer rows than the display.
    const auto it = byIndex.constFind(row->text(18).toLongLong());
    if (it != byIndex.constEnd()) rows.push_back(*it);
  }
  // Taken once, so the file's name and the title carry the same date even around midnight.
  const QDate today = QDate::currentDate();
  const QString path = QDir(ReportFolderName())
                           .filePath(QStringLiteral("Spots ") + LocaleInfo::DayMonthYear(today) +
                                     QStringLiteral(".txt"));
  // The day's earlier report stays whole until this one is.
  const QByteArray bytes = Text(Options::Read(OptionKeys::MyCallsign), filterCaption, today, captions, rows).toUtf8();
  WholeFile::Failure failure;
  if (!WholeFile::Write(path, bytes, &failure)) {
    // A file that could not be opened brings a notice, a failure while writing an error report;
    // both end with an empty path and nothing is opened.
    if (!failure.opened)
      Common::ShowNotice(QStringLiteral("the file ") + path + QStringLiteral(" cannot be opened because it is already in use"),
                         QStringLiteral("Harnwick Spot Report"));
    else
      Common::ReportError(0, QStringLiteral("SpotDatabaseModule.GenerateSpotReport: cannot write ") + path + QStringLiteral(": ") +
                                 failure.reason);
    return {};
  }
  Common::RunShellExecute(QStringLiteral("Open"), path);
  return path;
}

}  // namespace SpotReport
