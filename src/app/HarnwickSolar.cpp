/*
 * Routes solar reports from the spot sources to the stored history, the main window's panel, the
 * storm announcement and the propagation application. HandleReport sorts them into live
 * announcements and dated listing rows. What is to be shown, checked for a storm or forwarded
 * comes back as signals from reports_, which the constructor connects to their receivers.
 */
#include "app/HarnwickSolar.h"

#include "common/ErrorLog.h"
#include "common/LocaleInfo.h"
#include "common/UTC.h"
#include "mainwindow/ui/MainWindow.h"
#include "platform/DateValue.h"
#include "services/SpotServices.h"
#include "sources/ClusterSources.h"
#include "sources/SolarReport.h"
#include "suitelink/DDEClient.h"

#include <QGroupBox>
#include <QLineEdit>

namespace {
// The propagation application's folder beside the program folder, where its own history lives.
const QString kPropagationFolder = QStringLiteral("Suvela");
// The day is taken in UTC, so the history changes day at UTC midnight and not at the local one.
QDate utcToday() { return DateValue::ToDateTime(UTC::CurrentTime()).date(); }
}  // namespace

// reports_ is built on solar_, which has to stay declared before it. The services and the client
// are captured by reference below and must outlive this object.
HarnwickSolar::HarnwickSolar(SpotDatabaseUI::MainWindow& window, ClusterSources& sources, SpotServices& services,
                             SuiteLink::DDEClient& client)
    : window_(window),
      solar_(Common::Program().programFolder, kPropagationFolder),
      reports_(Common::Program().productName, solar_) {
  connect(&sources, &ClusterSources::solarReported, this, [this](int, const SolarReport& r) { HandleReport(r); });
  connect(&reports_, &Propagation::WWVReports::reportShown, this, &HarnwickSolar::show);
  connect(&reports_, &Propagation::WWVReports::stormCheck, this, [&services](int a, int previous) {
    services.announcements().AnnounceStorm(static_cast<std::int16_t>(a), static_cast<std::int16_t>(previous));
  });
  connect(&reports_, &Propagation::WWVReports::forwardReport, this, [&client](const QDateTime& now, int sfi, int a, int k) {
    // An empty short date format falls back to month, day and four-digit year, with no leading
    // zeros on month or day.
    const QString picture = LocaleInfo::GetShortDateFormat();
    client.SendSuvelaNewWWV(now.date().toString(picture.isEmpty() ? QStringLiteral("M/d/yyyy") : picture), sfi, a, k);
  });
}

void HarnwickSolar::Initialize() {
  reports_.LoadWWV();
  solar_.LoadSolarData(utcToday());
}

void HarnwickSolar::HandleReport(const SolarReport& r) {
  const QString sfi = QString::number(r.SFI), a = QString::number(r.A), k = QString::number(r.K);
  // A live announcement is recorded under the time it was received and goes no further; the
  // history step below is for listing rows, which bring their own date and hour.
  if (!r.FromListing) {
    reports_.RecordWWV(sfi, a, k, DateValue::ToDateTime(r.Received));
    return;
  }
  const QDate day = DateValue::ToDateTime(r.Date).date();
  // The history gets the numbers and reports_ the texts made above. The row enters the history
  // first, so it is already there when reports_, which holds the same history, is updated.
  solar_.NewSolarData(day, r.Hour, r.SFI, r.A, r.K, utcToday());
  reports_.UpdateWWV(day, r.Hour, sfi, a, k);
}

void HarnwickSolar::show(const QString& sfi, const QString& a, const QString& k, const QString& caption) {
  // Only the first element spells out the pair type, from which the list's type is deduced. A
  // control that is missing or is not a line edit is skipped, and the others are still filled.
  for (const auto& [name, text] : {std::pair{QStringLiteral("SFI"), sfi}, {QStringLiteral("A"), a}, {QStringLiteral("K"), k}})
    if (auto* box = qobject_cast<QLineEdit*>(window_.control(name))) box->setText(text);
  if (auto* frame = qobject_cast<QGroupBox*>(window_.control(QStringLiteral("PropFrame")))) frame->setTitle(caption);
}
