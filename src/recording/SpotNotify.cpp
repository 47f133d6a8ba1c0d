#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "recording/RecordingNeighbours.h"
#include "common/MainWindowView.h"
#include "recording/SpotRecording.h"
#include "recording/SpotRecordingContext.h"
#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/LocaleInfo.h"
#include "common/Options.h"
#include "common/Settings.h"
#include "filters/DisplayFilter.h"
#include "filters/DisplayRefresh.h"
#include "filters/FilterWindows.h"
#include "filters/SQLFilterMacros.h"
#include "intake/SpotNotesHelpers.h"
#include "platform/Database.h"
#include "platform/DateValue.h"
#include "spotdb/SQLErrorDisplay.h"
#include "common/ConfigWindowView.h"
#include "common/ControlProperties.h"
#include "spotdb/SpotDatabaseStore.h"

#include <cmath>
#include <cstdlib>
#include <utility>

// What a recorded entry tells the others: the audio and e-mail alarm
// decisions, the entity-lookup plot and lookup, the bridge's colours, the
// display's auto-scroll, the bandspread and the operator's SQL triggers.
//
// Operator and transceiver-controller SQL is only ever compiled as search
// criteria of a recordset, under the database layer's read-only guard, and
// is tested against the one entry named by its Index.
namespace SpotDatabaseModule {
namespace {

RecordingEvents& Tell() { return SpotRecording::Events(); }

const QString kY = QStringLiteral("Y");
const QString kN = QStringLiteral("N");

QString Procedure(const SpotRecordingContext& c) {
  return c.entry.isNew() ? QStringLiteral("SpotDatabaseModule.AppendSpot") : QStringLiteral("SpotDatabaseModule.RecordSpot");
}

constexpr int kFilteredStyle = 1;
constexpr int kSQLStyle = 2;

// One alarm channel and the controls that steer it.
struct Channel {
  const CheckOption& enable;
  const GroupOption& style;
  const CheckOption& unconfirmed;  // "Needed includes Unconfirmed as well as Unworked"
  const CheckOption& special;      // announce or e-mail special callsigns
  const TextOption& sql;
  const char* filterName;
  int updateState;  // the step of the trigger's test, for its debug line
  int newState;
  const char* errorCaption;
  const char* errorText;
  bool audio;
};

const Channel kAudio{OptionKeys::AudioAlarm,
                     OptionKeys::AudioAlarmStyle,
                     OptionKeys::AudioAnnounceUnconfirmed,
                     OptionKeys::AnnounceSpecialCreation,
                     OptionKeys::AudioAlarmSQLFilter,
                     "AudioAlarmFilter",
                     473,
                     383,
                     ": Audio Alarm SQL filter error",
                     "the SQL expression specified in the Audi Alarm trigger panel on the Configuration window's Audio "
                     "Alarm tab is invalid\n\nAudio alarms have been disabled",
                     true};
const Channel kEmail{OptionKeys::EmailEnabled,
                     OptionKeys::EmailAlarmStyle,
                     OptionKeys::EmailUnconfirmed,
                     OptionKeys::EmailSpecialCreation,
                     OptionKeys::EmailSQLFilter,
                     "EmailFilter",
                     483,
                     393,
                     ": Email SQL filter error",
                     "the SQL expression specified in the Email Alarm trigger panel on the Configuration window's Email "
                     "Alarm tab is invalid\n\nEmail alarms have been disabled",
                     false};

int MarkField(const Channel& ch) { return ch.audio ? Field<"Announced">() : Field<"Emailed">(); }

// The spot's own values: as received on the update path, as copied for the
// new entry on the other.
struct Received {
  QString callsign, band, mode, freq, qsx, origin, source;
  double kHz = 0;
};

Received ReceivedSpot(const SpotRecordingContext& c) {
  if (c.entry.isNew()) {
    return {c.aCallsign, c.band, c.mode, c.freqText, c.qsx, c.origin, c.source, NumberOr0(c.freqText)};
  }
  const SpotQueueEntry& s = *c.spot;
  return {s.Callsign, s.Band, s.Mode, s.Freq, s.QSX, s.Origin, s.Source, c.spotFreq};
}

// The eight award values an alarm names.
using AwardValues = AlarmAwardValues;

// The entry's own values, needed or not: as the award steps found them, or
// as the entry holds them where a step had no reason to look.
AwardValues EntryValues(const SpotRecordingContext& c) {
  const PendingEntry& e = c.entry;
  const auto either = [&](const QString& found, int field) { return found.isEmpty() ? e.Text(field) : found; };
  AwardValues v;
  v.dxccPrefix = either(c.dxccPrefix, Field<"DXCCPrefix">());
  v.cqZone = either(c.cqZone, Field<"CQ">());
  v.marathonCountry = c.marathonPrefix;
  v.marathonZone = either(c.marathonZone, Field<"CQ">());
  v.iota = either(c.iota, Field<"IOTA">());
  v.grid = either(c.theDXGrid, Field<"DXGrid">());
  v.state = c.usState;
  v.wpxPrefix = either(c.wpxPrefix, Field<"WPX">());
  return v;
}

// Each value only when its award makes the entry needed (the Marathon values
// also not while Marathon announcements are suppressed).
AwardValues NeededValues(const SpotRecordingContext& c) {
  return {c.neededDXCCPrefix, c.neededCQZone, c.neededMarathonCountry, c.neededMarathonZone,
          c.neededIOTA,       c.neededGrid,   c.neededState,           c.neededWPXPrefix};
}

// The fields of the entry by name, for the e-mail's notes and subdivisions.
SpotFieldReader Reader(const PendingEntry& e) {
  return [&e](const QString& name) -> std::optional<QString> {
    const int f = SpotFieldIndex(name);
    if (f < 0 || e.Value(f).isNull()) return std::nullopt;
    return e.Text(f);
  };
}

QString Originators(const PendingEntry& e) {
  QStringList flags;
  for (int i = 0; i <= 8; ++i) flags << e.Text(Field<"UN">() + i);
  return OriginatorsOf(flags);
}

AlarmEmailTexts EmailTexts(const PendingEntry& e) {
  return {Originators(e), e.Text(kSourceField), GetEmailNotes(Reader(e)), GetEmailPriSec(Reader(e)),
          e.Text(Field<"Origin">())};
}

// "###,###,###.0" in the locale's separators.
QString EmailFrequency(double kHz) {
  const double tenths = std::round(kHz * 10.0);
  const qint64 whole = static_cast<qint64>(std::trunc(std::fabs(tenths) / 10.0));
  const int tenth = static_cast<int>(std::fmod(std::fabs(tenths), 10.0));
  QString digits = QString::number(whole), grouped;
  for (int i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += QLatin1Char(',');
    grouped += digits[i];
  }
  if (grouped == QLatin1String("0")) grouped.clear();
  const QString standard = (tenths < 0 ? QStringLiteral("-") : QString()) + grouped + QLatin1Char('.') + QString::number(tenth);
  return LocaleInfo::ConvertLocaleNumericString(standard);
}

bool Special(const SpotRecordingContext& c) {
  return !c.theTags.isEmpty() && c.upperTags != QLatin1String("NOPRUNE");
}

// A new entry's leaderboard need is judged with its letters; a found entry's
// is read from the letters it keeps.
bool LeaderboardNeeded(const SpotRecordingContext& c) {
  if (c.entry.isNew()) return c.leaderboardNeeded;
  for (char letter : {'J', 'K', 'L'})
    if (c.spotNeeded.contains(QLatin1Char(letter))) return true;
  return false;
}

// The alarm services' part of a decision: nothing unless the channel is on
// and the entry is special, unworked, or unconfirmed while that counts; then
// the "Needed" style always, "Needed && Filtered" while the entry passes the
// display filter (or no display filtering is on), "SQL expression:" never
// here. An alarm that goes out marks the entry within the pending write.
void Decide(SpotRecordingContext& c, const Channel& ch, const QString& name, bool special, bool unworked,
            bool unconfirmed, const AwardValues& values) {
  Debug(c, [&]() -> QString {
    const Received r = ReceivedSpot(c);
    return name + QStringLiteral(": Callsign = ") + r.callsign + QStringLiteral(", Band = ") + r.band +
           QStringLiteral(", Mode = ") + r.mode + QStringLiteral(", CQZone = ") + values.cqZone +
           QStringLiteral(", MarathonCountry = ") + values.marathonCountry + QStringLiteral(", MarathonZone = ") +
           values.marathonZone + QStringLiteral(", Special = ") + TrueFalse(special) + QStringLiteral(", Unworked = ") +
           TrueFalse(unworked) + QStringLiteral(", Unconfirmed = ") + TrueFalse(unconfirmed);
  });
  if (!Options::Read(ch.enable)) return;
  if (!(special || unworked || (unconfirmed && Options::Read(ch.unconfirmed)))) return;
  const int style = Options::Read(ch.style);
  if (style == kFilteredStyle) {
    const bool disabled = GetAllSDBFilteringDisabled();
    Debug(c, [&]() -> QString {
      return name + (disabled ? QStringLiteral(": AlarmStyle = Filtered, AllSDBFilteringDisabled = true")
                              : QStringLiteral(": AlarmStyle = Filtered, PassesFilters = ") + TrueFalse(c.passesMOCLE) +
                                    QStringLiteral(", PassesBandFilter = ") + TrueFalse(c.passesBand));
    });
    if (!disabled && !(c.passesMOCLE && c.passesBand)) return;
  } else if (style == 0) {
    Debug(c, [&] { return name + QStringLiteral(": AlarmStyle = Unfiltered"); });
  } else {
    return;
  }
  const Received r = ReceivedSpot(c);
  SpotAlarm alarm;
  alarm.callsign = r.callsign;
  alarm.special = special;
  alarm.unworked = unworked;
  alarm.unconfirmed = unconfirmed;
  alarm.band = r.band;
  alarm.mode = r.mode;
  alarm.bandIndex = c.bandFilterIndex;
  alarm.passesMOCLE = c.passesMOCLE;
  alarm.freqKHz = r.kHz;
  alarm.lotw = c.lotwMember;
  alarm.eqsl = c.eqslMember;
  alarm.awards = values;
  if (ch.audio) {
    Q_EMIT Tell().announce(alarm);
  } else {
    alarm.freqText = EmailFrequency(r.kHz);
    alarm.email = EmailTexts(c.entry);
    Q_EMIT Tell().email(alarm);
  }
  c.entry.SetText(MarkField(ch), kY);
}

// A failure inside a decision is reported under its name; no alarm goes out
// and the entry's mark stays as it was, and the spot is recorded all the same.
void Alarm(SpotRecordingContext& c, const Channel& ch, bool special, bool unworked, bool unconfirmed,
           const AwardValues& values) {
  const QString name = ch.audio ? QStringLiteral("SpotDatabaseModule.AnnounceSpot")
                                : QStringLiteral("SpotDatabaseModule.EmailSpot");
  Common::Trap(name, [&] { Decide(c, ch, name, special, unworked, unconfirmed, values); });
}

// ---------------------------------------------------------------------------
// The guarded single-entry test.

enum class Test { Passes, Fails, Refused };

// Whether the entry of that Index meets the operator's or the controller's
// condition; a condition the database refuses gives Refused with its number.
Test TestEntry(std::int32_t index, const QString& condition, int* errorNumber = nullptr) {
  try {
    return EntryMeets(index, condition) ? Test::Passes : Test::Fails;
  } catch (...) {
    if (errorNumber) *errorNumber = Common::CurrentErrorNumber();
    return Test::Refused;
  }
}

QString ErrorLine(const SpotRecordingContext& c, int state, int number, const char* blank = " ") {
  return Procedure(c) + QStringLiteral(", State = ") + QString::number(state) + QStringLiteral(", error =") +
         QLatin1String(blank) + QString::number(number) + QStringLiteral(" = ") + Common::ErrorText(number);
}

// ---------------------------------------------------------------------------
// Telling the others.

// Where the entry is, as the entity-lookup application and the bandspread take it.
EntryWhereabouts Whereabouts(const SpotRecordingContext& c, const Received& r, const QString& origin,
                             const QString& call) {
  const PendingEntry& e = c.entry;
  return {e.Text(Field<"DXCCPrefix">()),
          r.band,
          r.mode,
          origin,
          call,
          r.freq,
          r.qsx,
          DateValue::ToText(c.newSpottime),
          c.entryIndex,
          e.Text(Field<"DXGrid">()),
          c.spotterGrid};
}

bool NeededCategory(std::int16_t category, bool isNew) {
  return (isNew && category == -2) || category == -1 || category == 0 || category == 1;
}

void Bandspread(SpotRecordingContext& c, const Received& r, std::int16_t category) {
  const PendingEntry& e = c.entry;
  const bool isNew = e.isNew();
  const QString filter = SpotRecording::Bandspread().filter();
  if (filter != QLatin1String("0")) {
    const QString x = filter == QLatin1String("1") ? GetSpotFilter() : GetBandspreadFilterExpandedSQL();
    // No condition (no display filter, or none of the controller's) passes
    // every entry, as the resend of the band takes them all.
    if (!x.trimmed().isEmpty()) {
      Debug(c, [&]() -> QString {
        return (isNew ? QStringLiteral("SpotDatabaseModule.AppendSpot, BandspreadUpdateFilter = ")
                      : QStringLiteral("SpotDatabaseModule.RecordSpot existing entry, BandspreadUpdateFilter = ")) +
               QStringLiteral("[Index] = ") + QString::number(c.entryIndex) + QStringLiteral(" AND (") + x +
               QLatin1Char(')');
      });
      int number = 0;
      const Test t = TestEntry(c.entryIndex, x, &number);
      if (t == Test::Refused) {
        Debug(c, [&]() -> QString { return ErrorLine(c, isNew ? 367 : 443, number); });
        return;
      }
      if (t == Test::Fails) return;
    }
  }
  const QString kind = filter == QLatin1String("0") ? QStringLiteral("unfiltered") : QStringLiteral("filtered");
  Debug(c, [&]() -> QString {
    return (isNew ? QStringLiteral("SpotDatabaseModule.AppendSpot, new Spot Database Entry updating ")
                  : QStringLiteral("SpotDatabaseModule.RecordSpot, updated Spot Database Entry updating ")) +
           kind + QStringLiteral(" Bandspread");
  });
  BandspreadEntry entry;
  entry.where = Whereabouts(c, r, Originators(e), isNew ? c.callsign : r.callsign);
  entry.isNew = isNew;
  // The controller knows the categories 0 to 2 (and -2).
  entry.need = category == 3 ? 2 : (category == -1 ? 0 : category);
  entry.notes = isNew ? e.Text(Field<"Notes">()) : c.spotNotes;
  entry.lotw = e.Text(Field<"LotW">());
  entry.eqsl = e.Text(Field<"eQSL">());
  entry.local = c.local;
  Q_EMIT Tell().bandspread(entry);
}

// The SQL trigger of one channel.
void SqlTrigger(SpotRecordingContext& c, const Channel& ch, bool specialAlarm) {
  PendingEntry& e = c.entry;
  if (Options::Read(ch.style) != kSQLStyle) return;
  const QString expression = Options::Read(ch.sql);
  if (expression.trimmed().isEmpty()) return;
  // Once per entry: an entry this channel has already alarmed for stays quiet.
  if (e.Text(MarkField(ch)) == kY) return;
  if (!Options::Read(ch.enable)) return;
  bool expanded = true;
  const QString condition = GetExpandedSQL(expression, FilterWindows::Panel().FilterField(), &expanded);
  Debug(c, [&]() -> QString {
    return Procedure(c) + QStringLiteral(", ") + QLatin1String(ch.filterName) + QStringLiteral(" = [Index] = ") +
           QString::number(c.entryIndex) + QStringLiteral(" AND (") + condition + QLatin1Char(')');
  });
  int number = Common::kSyntaxErrorInExpression;
  const Test t = expanded ? TestEntry(c.entryIndex, condition, &number) : Test::Refused;
  if (t == Test::Refused) {
    const int state = e.isNew() ? ch.newState : ch.updateState;
    Debug(c, [&]() -> QString { return ErrorLine(c, state, number, ch.audio && !e.isNew() ? "  " : " "); });
    const QString style = ch.style.control + QStringLiteral("(2)");
    Common::Trap(QStringLiteral("SpotDatabaseModule.SQLAlarmCaption"), [&] {
      if (OptionsModel* m = Options::Current()) m->setProperty(style, OptionsModel::kForeColor, 0x0000FF);
      Common::ConfigWindow().setControlProperty(style, Common::kForeColor, QStringLiteral("red"));
    });
    Common::Trap(QStringLiteral("SpotDatabaseModule.SQLAlarmDisable"), [&] {
      Options::Store(ch.enable, QStringLiteral("0"));
    });
    Common::Trap(QStringLiteral("SpotDatabaseModule.SQLAlarmError"), [&] {
      SpotDatabaseModule::SQLErrors().showSQLError(Common::Program().productName + QLatin1String(ch.errorCaption),
                                                        QString::fromLatin1(ch.errorText));
    });
    return;
  }
  if (t == Test::Fails) return;
  const Received r = ReceivedSpot(c);
  const bool countersOnly = ch.audio ? Options::Read(OptionKeys::AudioAnnounceNeededCountersOnly) : false;
  AwardValues values = ch.audio && countersOnly ? NeededValues(c) : EntryValues(c);
  if (!ch.audio && !e.isNew()) {
    const AwardValues needed = NeededValues(c);
    values.marathonCountry = needed.marathonCountry;
    values.marathonZone = needed.marathonZone;
  }
  SqlAlarm alarm;
  alarm.channel = ch.audio ? AlarmChannel::Audio : AlarmChannel::Email;
  alarm.callsign = r.callsign;
  alarm.special = specialAlarm;
  alarm.band = r.band;
  alarm.mode = r.mode;
  alarm.lotw = c.lotwMember;
  alarm.eqsl = c.eqslMember;
  alarm.index = c.entryIndex;
  alarm.freqText = ch.audio ? r.freq : EmailFrequency(r.kHz);
  alarm.awards = values;
  if (!ch.audio) alarm.email = EmailTexts(e);
  Q_EMIT Tell().sqlAlarm(alarm);
  e.Set(MarkField(ch), kY);
  SpotDatabase().Execute(QStringLiteral("UPDATE Spots SET [%1] = 'Y' WHERE [Index] = ?").arg(SpotFieldName(MarkField(ch))),
                         {c.entryIndex});
}

}  // namespace

// ---------------------------------------------------------------------------

void Alarms(SpotRecordingContext& c) {
  PendingEntry& e = c.entry;
  const bool hidden = e.Text(Field<"Hidden">()) == kY;
  const AwardValues needed = NeededValues(c);
  const bool leaderboardNeeded = LeaderboardNeeded(c);
  if (e.isNew()) {
    e.SetText(Field<"Announced">(), kN);
    e.SetText(Field<"Emailed">(), kN);
    if (hidden) return;
    const bool special = Special(c);
    const bool leaderboard = c.theTags.toUpper().contains(QLatin1String("LEADERBOARD"));
    for (const Channel* ch : {&kAudio, &kEmail}) {
      if (Options::Read(ch->style) == kSQLStyle) continue;
      if (!special || !Options::Read(ch->special)) {
        Alarm(c, *ch, false, c.unworked, c.unconfirmed, needed);
        continue;
      }
      AwardValues v = needed;
      v.marathonCountry.clear();
      v.marathonZone.clear();
      if (!ch->audio) {
        // The message names the entity and zone whether or not they are needed.
        const AwardValues own = EntryValues(c);
        v.dxccPrefix = own.dxccPrefix;
        v.cqZone = own.cqZone;
      }
      if (!leaderboard) Alarm(c, *ch, true, c.unworked, c.unconfirmed, v);
      else if (leaderboardNeeded) Alarm(c, *ch, true, true, false, v);
    }
    return;
  }
  const auto open = [&](const Channel& ch, bool notYet) {
    return Options::Read(ch.enable) && notYet && Options::Read(ch.style) != kSQLStyle;
  };
  if (hidden || !(open(kAudio, c.notYetAnnounced) || open(kEmail, c.notYetEmailed))) return;
  c.theTags = e.Text(Field<"Tags">());
  if (Special(c)) {
    const bool leaderboard = c.theTags.toUpper().contains(QLatin1String("LEADERBOARD"));
    for (const auto& [ch, notYet] : {std::pair<const Channel*, bool*>{&kAudio, &c.notYetAnnounced},
                                     std::pair<const Channel*, bool*>{&kEmail, &c.notYetEmailed}}) {
      if (!Options::Read(ch->special) || !*notYet) continue;
      if (!leaderboard) {
        Alarm(c, *ch, true, false, false, needed);
        *notYet = false;
      } else if (leaderboardNeeded) {
        Alarm(c, *ch, true, true, false, needed);
        *notYet = false;
      }
    }
  }
  if (!(open(kAudio, c.notYetAnnounced) || open(kEmail, c.notYetEmailed))) return;
  if (Options::Read(kAudio.enable) && c.notYetAnnounced) Alarm(c, kAudio, false, c.unworked, c.unconfirmed, needed);
  if (Options::Read(kEmail.enable) && c.notYetEmailed) Alarm(c, kEmail, false, c.unworked, c.unconfirmed, needed);
}

void TellOthers(SpotRecordingContext& c, bool moved) {
  PendingEntry& e = c.entry;
  const bool isNew = e.isNew();
  // An entry whose last spot lies well after this one's has moved as well.
  moved = moved || (!isNew && std::abs(c.timeDiff) > 5);
  const Received r = ReceivedSpot(c);
  const std::int16_t category = static_cast<std::int16_t>(e.Value(Field<"NeedCategory">()).toInt());
  const bool allPass = c.passesMOCLE && c.passesBand && c.passesOptional;
  if ((isNew ? c.net : c.spot->Net) == QLatin1String("WSJTX"))
    Q_EMIT Tell().bridgeColour({r.callsign, r.band, category, c.lotwMember, c.eqslMember});
  const BandspreadController& controller = SpotRecording::Bandspread();
  const bool spreadOn = controller.enabled();
  const QString xcvrBand = controller.transceiverBand();
  const bool branchB = spreadOn && (r.band == xcvrBand || NeededCategory(category, isNew));
  if (c.debug && isNew) {
    Common::WriteErrorLog(QStringLiteral("SpotDatabaseModule.AppendSpot: BandSpreadEnabled = ") + TrueFalse(spreadOn) +
                          QStringLiteral(", XcvrBand = ") + xcvrBand + QStringLiteral(", RA_NeedCategory = ") +
                          QString::number(category));
    Common::WriteErrorLog(QStringLiteral("   ") + r.callsign + QStringLiteral(" on ") + r.freq + QStringLiteral(" @ ") +
                          DateValue::ToText(c.newSpottime) + QStringLiteral(", band: ") + r.band +
                          QStringLiteral(", mode: ") + r.mode);
  }
  if (isNew) {
    if (Options::Read(OptionKeys::AutoOrliskLookup) && allPass) {
      Q_EMIT Tell().prefixLookup(c.callsign, e.Text(Field<"DXCCPrefix">()));
      Q_EMIT Tell().bestPosition(e.Text(Field<"DXGrid">()), c.pota, c.sota);
    }
    if (allPass) EnableAutoScrollIfNeeded(AlphabetizeNeed(c.spotNeeded));
  } else if (AlphabetizeNeed(c.spotNeeded) != c.originalSpotNeeded && allPass) {
    // A newly needed (or no longer needed) entry brings the display to it.
    if (branchB) {
      EnableAutoScrollIfConfigured();
    } else if (Options::Read(OptionKeys::AutoscrollOnNewNeed)) {
      Common::MainWindow().setAutoScrollEnabled(true);
    }
  }
  if (moved) {
    Q_EMIT Tell().plotFullCall({Whereabouts(c, r, r.origin, r.callsign), r.source});
  }
  if (!branchB) return;
  if (c.debug && isNew)
    Common::WriteErrorLog(QStringLiteral("SpotDatabaseModule.AppendSpot: RA_SpotPassesMOCLEFilters = ") +
                          TrueFalse(c.passesMOCLE) + QStringLiteral(", RA_SpotPassesBandFilter = ") + TrueFalse(c.passesBand) +
                          QStringLiteral(", RA_SpotPassesOptionalFilter = ") + TrueFalse(c.passesOptional) +
                          QStringLiteral(", DDEClient.BandSpreadFilter.Text = ") +
                          controller.filter());
  // An update goes to the bandspread only when it changes what the controller shows.
  if (!isNew && !moved && c.spotNotes.isEmpty() && !(c.local && !c.wasLocal)) return;
  Bandspread(c, r, category);
}

void SqlAlarms(SpotRecordingContext& c) {
  const bool specialAlarm = Special(c) && Options::Read(OptionKeys::AnnounceSpecialCreation);
  SqlTrigger(c, kAudio, specialAlarm);
  SqlTrigger(c, kEmail, specialAlarm);
}

}  // namespace SpotDatabaseModule
