/*
 * Counts the distinct spotters of one watched callsign in a table of bands by regions, and writes
 * the table out as a text block and as a small mail picture. AcquireStats has to create the table
 * before a spot can count; UpdateDXPeditionStats then fills it, and ReportDXPeditionStats formats
 * it through FileBlock and MailBody. Reporting does not empty the table, so a caller that wants a
 * fresh period must call ClearDXPeditionStats afterwards.
 */
#include "services/DXPeditionMonitor.h"

#include "platform/Characters.h"
#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/FileNames.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "common/UTC.h"
#include "platform/DateValue.h"
#include "reference/BandTables.h"
#include "reference/OriginRegions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const char* const kBandNames[] = {"160m", "80m", "40m", "30m", "20m", "17m", "15m", "12m", "10m", "6m"};
// In the same order as kBandNames, both read with band - 1. Each code is two characters wide, " 6"
// with its space, so the cells start in the same column on each band's line.
const char* const kBandCodes[] = {"TB", "80", "40", "30", "20", "17", "15", "12", "10", " 6"};
const QString kCrLf = QStringLiteral("\r\n");

QString Field(const QString& text, int width) { return Characters::LeftJustified(text, width); }

QString Monitored() { return Options::Read(OptionKeys::MonitorCallsign); }

}  // namespace

DXPeditionMonitor::DXPeditionMonitor(MailTransport& transport, QObject* parent) : QObject(parent), transport_(transport) {}

void DXPeditionMonitor::AcquireStats(bool enable) {
  Common::Trap("DXPeditionModule.AcquireStats", [&] {
    // Stays false until everything is set up, so a return on the way leaves reporting off.
    monitoring_ = false;
    clearing_ = false;
    if (!enable) {
      table_.reset();
      return;
    }
    // Replaces an earlier table, so enabling again starts from zero.
    table_.emplace();
    const QString call = Monitored().trimmed();
    if (call.isEmpty()) return;
    const QDateTime start = DateValue::ToDateTime(UTC::CurrentTime());
    // The name is fixed when monitoring starts, so all reports until the next start go to one
    // file. The time is written with a hyphen because Windows file names allow no colon.
    reportPath_ = QDir(Common::Program().programFolder)
                      .filePath(Common::Safefilename(call) + QLatin1Char('_') +
                                start.toString(QStringLiteral("yyyy-MM-dd HH-mm")) + QStringLiteral(".txt"));
    monitoring_ = true;
  });
}

int DXPeditionMonitor::count(int band, int region) const {
  if (!table_ || band < 1 || band > kBands || region < 1 || region > kRegions) return 0;
  // Bands and regions count from 1, the arrays from 0: count(1, 1) reads [0][0].
  return (*table_)[band - 1][region - 1].count;
}

void DXPeditionMonitor::UpdateDXPeditionStats(const QString& callsign, const QString& band, const QString& origin,
                                              const QString& spotter, const QString& notes) {
  Common::Trap("DXPeditionModule.UpdateDXPeditionStats", [&] {
    // Only the monitored callsign is put in upper case here, so the spot's must arrive that way.
    if (!table_ || callsign != Monitored().toUpper()) return;
    const int b = SpotDatabaseModule::BandFilterIndex(band);
    if (b < 1 || b > kBands) return;
    const int r = SpotDatabaseModule::OriginFilterIndex(origin);
    if (r == 0) return;
    const QString upper = notes.toUpper();
    // A note that says please is not counted as a report of hearing the station.
    if (upper.contains(QLatin1String("PSE")) || upper.contains(QLatin1String("PLEASE"))) return;
    if (clearing_) return;
    Cell& cell = (*table_)[b - 1][r - 1];
    // The first spotter starts the list without a comma; later ones are added behind one. At
    // kMaxCount both the count and the list stop growing.
    if (cell.count == 0) {
      cell.count = 1;
      cell.spotters = spotter;
    } else if (!cell.spotters.contains(spotter) && cell.count < kMaxCount) {
      ++cell.count;
      cell.spotters += QLatin1Char(',') + spotter;
    }
  });
}

// A line is laid out as 18 + 8 × 6 = 66 columns; a count of 32000 still leaves one blank before
// the next.
QString DXPeditionMonitor::FileBlock(double reportTime) const {
  QString block = Field(DateValue::ToDateTime(reportTime).toString(QStringLiteral("yyyy-MM-dd HH:mm")), 18);
  for (int r = 1; r <= kRegions; ++r) block += Field(SpotDatabaseModule::GetOriginString(std::int16_t(r)), 6);
  block += kCrLf;
  for (int b = 1; b <= kBands; ++b) {
    block += Field(QString::fromLatin1(kBandNames[b - 1]), 18);
    for (int r = 1; r <= kRegions; ++r) block += Field(QString::number(count(b, r)), 6);
    block += kCrLf;
  }
  // The extra line end leaves an empty line between appended blocks.
  return block + kCrLf;
}

QString DXPeditionMonitor::MailBody(double reportTime) const {
  const QString hour = DateValue::ToDateTime(reportTime).toString(QStringLiteral("HH"));
  // The headings read downwards: at 13 hours the 1 stands above the 3, and the first region is N
  // above E.
  QString body = hour.at(0) + QStringLiteral(" NNNSEAAO") + kCrLf + hour.at(1) + QStringLiteral(" EMWAUFSC") + kCrLf;
  for (int b = 1; b <= kBands; ++b) {
    body += QString::fromLatin1(kBandCodes[b - 1]) + QLatin1Char(' ');
    for (int r = 1; r <= kRegions; ++r) {
      const int n = count(b, r);
      // Counts of 0, 2 and 7 give a blank, a dot and a star.
      body += n == 0 ? QLatin1Char(' ') : n <= 2 ? QLatin1Char('.') : QLatin1Char('*');
    }
    body += kCrLf;
  }
  return body;
}

void DXPeditionMonitor::ReportDXPeditionStats() {
  Common::Trap("DXPeditionModule.ReportDXPeditionStats", [&] {
    if (!monitoring_) return;
    // Read once, so the file block and the mail carry the same time.
    const double now = UTC::CurrentTime();
    QFile file(reportPath_);
    // When the file cannot be opened, no mail goes out either.
    if (!file.open(QIODevice::Append)) {
      Common::ReportError(0, QStringLiteral("DXPeditionModule.ReportDXPeditionStats: cannot write ") + reportPath_);
      return;
    }
    file.write(FileBlock(now).toLatin1());
    file.close();
    const QString from = Options::Read(OptionKeys::MonitorFromAddress);
    const QString to = Options::Read(OptionKeys::MonitorToAddress);
    if (from.trimmed().isEmpty() || to.trimmed().isEmpty()) return;
    // The callback uses this monitor, which must still exist when the transport answers.
    transport_.send({Monitored().trimmed(), MailBody(now), to, from}, [this, to](const MailResult& r) {
      if (!r.sent())
        Common::DebugLog(QStringLiteral("DXPeditionModule.ReportDXPeditionStats unable to send DXPedition Propagation "
                                        "Monitor message to ") + to);
      Q_EMIT mailed(r.sent(), to);
    });
  });
}

void DXPeditionMonitor::ClearDXPeditionStats() {
  Common::Trap("DXPeditionModule.ClearDXPeditionStats", [&] {
    if (!table_) return;
    // While set, UpdateDXPeditionStats drops spots instead of writing to cells being emptied.
    clearing_ = true;
    for (auto& band : *table_)
      for (Cell& c : band) c = Cell{};
    clearing_ = false;
  });
}

DXPeditionMonitor::Display DXPeditionMonitor::DisplayDXPeditionStats() const {
  // The path outlives AcquireStats(false), so the last report can still be opened after monitoring
  // stops.
  if (!reportPath_.isEmpty() && QFileInfo::exists(reportPath_)) return {reportPath_, {}};
  return {{}, QStringLiteral("A propagation report for ") + Monitored().trimmed() + QStringLiteral(" has not yet been recorded")};
}
