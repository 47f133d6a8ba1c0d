#include "recording/RecordingHooks.h"
#include "recording/SpotRecording.h"
#include "recording/SpotRecordingContext.h"
#include "common/ErrorNumbers.h"
#include "platform/Database.h"
#include "platform/DateValue.h"
#include "platform/JetSql.h"
#include "platform/Recordset.h"
#include "spotdb/SpotDatabaseHooks.h"
#include "spotdb/SpotDatabaseStore.h"

// What a recorded entry tells the others: the entity-lookup plot and lookup,
// the bridge's colours, the bandspread, the audio and e-mail alarms and the
// operator's SQL triggers.
namespace SpotDatabaseModule {
namespace {

RecordingHooks::Hooks& H() { return RecordingHooks::Get(); }
QString Opt(const char* control) { return SpotDatabaseHooks::OptionText(QString::fromLatin1(control)); }
bool Checked(const char* control) { return SpotDatabaseHooks::OptionChecked(QString::fromLatin1(control)); }
QString FreqText(const PendingEntry& e) { return e.Text(kFrequencyField); }

}  // namespace

void TellOthers(SpotRecordingContext& c, bool moved) {
  PendingEntry& e = c.entry;
  const QString band = e.Text(Field<"Band">());
  const QString mode = e.Text(kModeField);
  const std::int16_t need = static_cast<std::int16_t>(e.Value(Field<"NeedCategory">()).toInt());
  if (e.Text(Field<"Network">()).toUpper() == QLatin1String("WSJTX"))
    H().send(QStringLiteral("wsjtxcolor"), {{QStringLiteral("callsign"), e.Text(kCallsignField)},
                                            {QStringLiteral("band"), band},
                                            {QStringLiteral("need"), need},
                                            {QStringLiteral("lotw"), c.lotwMember},
                                            {QStringLiteral("eqsl"), c.eqslMember},
                                            {QStringLiteral("mode"), mode}});
  const QVariantMap common{{QStringLiteral("prefix"), e.Text(Field<"DXCCPrefix">())},
                           {QStringLiteral("band"), band},
                           {QStringLiteral("mode"), mode},
                           {QStringLiteral("origin"), c.spot->Origin},
                           {QStringLiteral("call"), e.Text(kCallsignField)},
                           {QStringLiteral("freq"), FreqText(e)},
                           {QStringLiteral("time"), DateValue::ToText(e.Value(kLastTimeField).toDouble())},
                           {QStringLiteral("index"), c.entryIndex},
                           {QStringLiteral("dxgrid"), e.Text(Field<"DXGrid">())},
                           {QStringLiteral("origingrid"), e.Text(Field<"OriginGrid">())},
                           {QStringLiteral("qsx"), c.qsxPassedOn},
                           {QStringLiteral("spotter"), c.spot->Source}};
  if (moved) H().send(QStringLiteral("plotfullcall"), common);
  if (e.isNew()) {
    H().send(QStringLiteral("prefixlookup"), {{QStringLiteral("call"), e.Text(kCallsignField)},
                                              {QStringLiteral("prefix"), e.Text(Field<"DXCCPrefix">())},
                                              {QStringLiteral("ignorable"), QStringLiteral("Y")}});
  }
  if (H().bandSpreadEnabled()) {
    const bool onBand = band.toUpper() == H().transceiverBand();
    if (onBand || !c.spotNeeded.isEmpty()) {
      const QString filter = H().bandSpreadFilter();
      const bool passes = filter == QLatin1String("0") || filter != QLatin1String("1") ||
                          H().passesDisplayFilter(c.entryIndex);
      bool controllerFilter = true;
      if (filter != QLatin1String("0") && filter != QLatin1String("1")) {
        // The controller's own filter runs under the database layer's read-only guard.
        Jet::Recordset r = SpotDatabase().OpenRecordset(QStringLiteral("Spots"), Jet::RecordsetType::Snapshot);
        controllerFilter = Common::Trap(QStringLiteral("SpotDatabaseModule.BandSpreadFilter"), false, [&] {
          return r.FindFirst(QStringLiteral("[Index] = ? AND (%1)").arg(filter), {c.entryIndex});
        });
      }
      if (passes && controllerFilter) {
        QVariantMap m = common;
        m.insert(QStringLiteral("kind"), e.isNew() ? QStringLiteral("new") : QStringLiteral("update"));
        m.insert(QStringLiteral("need"), need == 3 ? 2 : (need == -1 ? 0 : need));
        m.insert(QStringLiteral("notes"), e.Text(Field<"Notes">()));
        m.insert(QStringLiteral("lotw"), c.lotwMember);
        m.insert(QStringLiteral("eqsl"), c.eqslMember);
        m.insert(QStringLiteral("localspot"), c.local);
        m.insert(QStringLiteral("originators"), OriginatorsOf([&] {
                   QStringList flags;
                   for (int i = 0; i <= 8; ++i) flags << e.Text(Field<"UN">() + i);
                   return flags;
                 }()));
        H().send(QStringLiteral("bandspread"), m);
      }
    }
  }
}

// Audio and e-mail alarms: at most once per entry each.
void Alarms(SpotRecordingContext& c) {
  PendingEntry& e = c.entry;
  const bool special = !c.theTags.isEmpty();
  const bool wanted = special || c.unworked || c.unconfirmed;
  QVariantMap args{{QStringLiteral("callsign"), e.Text(kCallsignField)}, {QStringLiteral("special"), special},
                   {QStringLiteral("unworked"), c.unworked},            {QStringLiteral("unconfirmed"), c.unconfirmed},
                   {QStringLiteral("prefix"), c.neededDXCCPrefix},       {QStringLiteral("band"), e.Text(Field<"Band">())},
                   {QStringLiteral("mode"), e.Text(kModeField)},         {QStringLiteral("freq"), e.Value(kFrequencyField)},
                   {QStringLiteral("lotw"), c.lotwMember},               {QStringLiteral("eqsl"), c.eqslMember},
                   {QStringLiteral("needed"), e.Text(kNeededField)}};
  const bool unconfirmedCounts = Checked("AudioAnnounceUnconfirmedInfoCheck");
  if (c.notYetAnnounced && Checked("AudioAlarmCheck") && (special || c.unworked || (c.unconfirmed && unconfirmedCounts))) {
    H().send(QStringLiteral("announce"), args);
    e.SetText(Field<"Announced">(), QStringLiteral("Y"));
  }
  if (c.notYetEmailed && Checked("EmailAlarmCheck") && wanted) {
    H().send(QStringLiteral("email"), args);
    e.SetText(Field<"Emailed">(), QStringLiteral("Y"));
  }
  if (e.Text(Field<"Tags">()).toUpper().contains(QLatin1String("NOPRUNE"))) e.SetText(Field<"Lead">(), e.Text(Field<"Lead">()));
}

// The operator's SQL triggers, run on the written entry by its Index under
// the read-only guard of the database layer.
void SqlAlarms(SpotRecordingContext& c) {
  struct Trigger {
    const char* check;
    const char* filter;
    const char* channel;
    int field;
  };
  const Trigger triggers[] = {{"AudioAlarmCheck", "AudioAlarmSQLFilter", "sqlalarm", Field<"Announced">()},
                              {"EmailAlarmCheck", "EmailSQLFilter", "sqlalarm", Field<"Emailed">()}};
  for (const Trigger& t : triggers) {
    const QString sql = Opt(t.filter).trimmed();
    if (!Checked(t.check) || sql.isEmpty()) continue;
    if (c.entry.Text(t.field) == QLatin1String("Y")) continue;
    const bool hit = Common::Trap(QStringLiteral("SpotDatabaseModule.SQLAlarm"), false, [&] {
      Jet::Recordset r = SpotDatabase().OpenRecordset(
          QStringLiteral("SELECT [Index] FROM Spots WHERE Callsign = %1").arg(JetSql::QuoteText(c.entry.Text(kCallsignField))),
          Jet::RecordsetType::Snapshot);
      return r.FindFirst(QStringLiteral("[Index] = ? AND (%1)").arg(sql), {c.entryIndex});
    });
    if (!hit) continue;
    H().send(QString::fromLatin1(t.channel), {{QStringLiteral("trigger"), QString::fromLatin1(t.filter)},
                                               {QStringLiteral("index"), c.entryIndex},
                                               {QStringLiteral("callsign"), c.entry.Text(kCallsignField)}});
    SpotDatabase().Execute(QStringLiteral("UPDATE Spots SET [%1] = 'Y' WHERE Callsign = ? AND [Index] = ?")
                               .arg(SpotFieldName(t.field)),
                           {c.entry.Text(kCallsignField), c.entryIndex});
  }
}

}  // namespace SpotDatabaseModule
