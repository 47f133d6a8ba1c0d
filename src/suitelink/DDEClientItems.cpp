/*
 * Acts on the values that sibling programs publish: changed and notified receive a box name and
 * either emit a signal or call a handler that updates state first. The receive and transmit
 * frequencies and the split flag feed UpdateSplit, which rewrites the split note in the operator's
 * notes. Several handlers work with timers: a frequency is spoken after it has rested, a missing
 * RcvFreq is asked for, and an SNR request is given up after 60 ticks. Frequencies are read
 * through Number, where 0 stands for no usable value.
 */
#include "suitelink/DDEClient.h"

#include "common/ErrorLog.h"
#include "common/LocaleInfo.h"
#include "common/NumberText.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"

#include <cmath>

// What the program does with the values the siblings publish: the
// transceiver's state and split note, the entity-lookup application's
// antenna, sun times and notices, the SNR forecast, and spot requests.
namespace SuiteLink {

namespace {

double Number(const QString& text) { return Common::StoredTextToDouble(text).value_or(0.0); }

// One decimal, no leading zero, a whole value ending in its point ("2.",
// ".5"), optionally grouped by three with ",".
QString OneDecimal(double value, bool grouped) {
  QString text = QString::number(std::fabs(value), 'f', 1);
  if (text.endsWith(QLatin1String(".0"))) text.chop(1);
  if (text.startsWith(QLatin1String("0."))) text.remove(0, 1);
  if (grouped) {
    int point = text.indexOf(QLatin1Char('.'));
    // Commas go in from the right, so an insertion does not move the places still to come. For
    // 2400100.5 the point is at 7: commas at 4 and then 1 give 2,400,100.5, and the next place,
    // -2, ends the loop.
    for (int at = point - 3; at > 0; at -= 3) text.insert(at, QLatin1Char(','));
  }
  return text;
}

const QHash<QString, QString>& ModeSounds() {
  static const QHash<QString, QString> sounds = {
      {QStringLiteral("CW"), QStringLiteral("CW.wav")},
      {QStringLiteral("CW-R"), QStringLiteral("CW Reversed.wav")},
      {QStringLiteral("USB"), QStringLiteral("Upper Sideband.wav")},
      {QStringLiteral("LSB"), QStringLiteral("Lower Sideband.wav")},
      {QStringLiteral("RTTY"), QStringLiteral("RTTY.wav")},
      {QStringLiteral("RTTY-R"), QStringLiteral("RTTY Reversed.wav")},
      {QStringLiteral("AM"), QStringLiteral("AM.wav")},
      {QStringLiteral("FM"), QStringLiteral("FM_mode.wav")},
  };
  return sounds;
}

}  // namespace

QString SplitNoteOf(bool splitOn, double rcvKHz, double xmitKHz, bool satellite, const QString& previous) {
  if (!splitOn) return {};
  // A frequency of 0 means not known, so the earlier note stands rather than being replaced by one
  // worked out from half the data.
  if (xmitKHz == 0 || rcvKHz == 0) return previous;
  // As a double, 14025.3 minus 14025 can miss 0.3 by a rounding error. Narrowed to float it equals
  // 0.3f, so a split of exactly 0.3 passes the limit below and gives up .3.
  const float d = static_cast<float>(xmitKHz - rcvKHz);
  if (satellite) return QStringLiteral("uplink ") + OneDecimal(xmitKHz, true);
  // With 14025 received, 14027 gives up 2, 14023 gives dn 2, 14026.5 gives up 1.5, and 14035, more
  // than 9.9 away, gives QSX 14035. A difference under 0.3 kHz counts as no split.
  QString note;
  if (std::fabs(d) < 0.3f) return {};
  if (std::fabs(d) > 9.9f) note = QStringLiteral("QSX ") + OneDecimal(xmitKHz, false);
  else if (d > 0) note = QStringLiteral("up ") + OneDecimal(d, false);
  else note = QStringLiteral("dn ") + OneDecimal(d, false);
  if (note.endsWith(QLatin1Char('.'))) note = note.chopped(1).trimmed();
  return note;
}

QString NotesWithoutSplitNote(const QString& notes, const QString& previousNote) {
  const QString note = previousNote.trimmed();
  if (note.isEmpty() || !notes.startsWith(note, Qt::CaseInsensitive)) return notes;
  // The length test comes first because at() must not be asked for a character past the end. After
  // it, only a note followed by a space counts: with the note up 2, the notes up 2 tnx become tnx,
  // while up 20 stays whole.
  if (notes.size() == note.size()) return {};
  if (notes.at(note.size()) != QLatin1Char(' ')) return notes;
  return notes.mid(note.size() + 1);
}

double DDEClient::GetXcvrFreq() const {
  return Number(text(rcvFreqAvailable_ ? QStringLiteral("RcvFreq") : QStringLiteral("Freq")));
}

QString DDEClient::GetSplitNote() const {
  if (!Options::Read(OptionKeys::SpotXcvrSplit)) return {};
  return ServerConnected(kTransceiver) ? splitNote_ : QString();
}

void DDEClient::UpdateSplit() {
  if (!Options::Read(OptionKeys::SpotXcvrSplit)) return;
  if (!ServerConnected(kTransceiver)) return;
  const QString satellite = text(QStringLiteral("SatName")).trimmed();
  // The old note must be stripped before the next line overwrites splitNote_, the record of what
  // was put in front. Notes of up 2 tnx with a new split of 5 kHz give the base tnx and then up 5
  // tnx. A satellite name takes the place of the operator's notes and stands before the uplink.
  const QString base = satellite.isEmpty() ? NotesWithoutSplitNote(notes_().notes(), splitNote_) : satellite;
  splitNote_ = SplitNoteOf(xcvrSplitOn_, xcvrRcvFreq_, xcvrXmitFreq_, !satellite.isEmpty(), splitNote_);
  QString notes;
  if (splitNote_.isEmpty()) notes = base;
  else if (base.isEmpty()) notes = splitNote_;
  else if (!satellite.isEmpty()) notes = base + QLatin1Char(' ') + splitNote_;
  else notes = splitNote_ + QLatin1Char(' ') + base;
  notes_().setNotes(notes);
}

// --- Change handlers ------------------------------------------------------------

void DDEClient::changed(const QString& box) {
  const QString value = text(box);
  if (box == QLatin1String("Freq")) return freqChanged();
  if (box == QLatin1String("RcvFreq")) return rcvFreqChanged();
  if (box == QLatin1String("XmitFreq")) {
    xcvrXmitFreq_ = Number(value);
    return UpdateSplit();
  }
  if (box == QLatin1String("Split")) {
    xcvrSplitOn_ = value.trimmed() == QLatin1String("1");
    return UpdateSplit();
  }
  if (box == QLatin1String("XcvrMode")) return modeChanged();
  if (box == QLatin1String("SatName")) {
    if (value.trimmed().isEmpty() && ServerConnected(kTransceiver)) notes_().setNotes({});
    return;
  }
  if (box == QLatin1String("RadioName")) return Q_EMIT radioNameChanged(value);
  if (box == QLatin1String("DataModeCaption")) return Q_EMIT dataModeCaptionChanged(value);
  if (box == QLatin1String("BandSpreadEnabled")) {
    Common::DebugLog(QStringLiteral("DDEClient.BandSpreadEnabled_Change, BandspreadEnabled = ") + value);
    return Q_EMIT bandspreadEnableChanged();
  }
  if (box == QLatin1String("BandSpreadFilter")) return bandSpreadFilterChanged();
  if (box == QLatin1String("BandSpreadFilterSQL")) {
    Common::DebugLog(QStringLiteral("DDEClient.BandSpreadFilterSQL_Change: ") + value);
    return Q_EMIT bandspreadFilterSQLChanged(value);
  }
  if (box == QLatin1String("AntPath")) return antPathChanged();
  if (box == QLatin1String("AntHeading")) return antHeadingChanged();
  // Padded to four digits: 630 becomes 0630, and text that is no number becomes 0000. Sunset is
  // treated alike.
  if (box == QLatin1String("Sunrise"))
    return Q_EMIT sunriseChanged(QStringLiteral("%1").arg(value.trimmed().toInt(), 4, 10, QLatin1Char('0')));
  if (box == QLatin1String("Sunset"))
    return Q_EMIT sunsetChanged(QStringLiteral("%1").arg(value.trimmed().toInt(), 4, 10, QLatin1Char('0')));
  if (box == QLatin1String("SNRForecast")) return snrForecastChanged();
}

void DDEClient::notified(const QString& box) {
  if (box == QLatin1String("OrliskUpdateOverridesCmd")) return Q_EMIT overridesChanged();
  if (box == QLatin1String("VantrellSpotCmd")) return spotCommand(kLogger);
  if (box == QLatin1String("SpotCmd")) return spotCommand(kKeyboard);
}

void DDEClient::freqChanged() {
  // Each new value restarts the wait, so tuning through a band is not spoken step by step. The
  // stop by itself also cancels a pending announcement when the option has been turned off.
  freqChangeTimer_.stop();
  if (ServerConnected(kTransceiver) && checked(QStringLiteral("AnnounceFreqChangesCheck")))
    freqChangeTimer_.start(timings_.secondMs);
  if (!rcvFreqAvailable_) takeReceiveFrequency(QStringLiteral("Freq"));
}

void DDEClient::rcvFreqChanged() {
  qsyAssuranceTimer_.stop();
  if (!rcvFreqAvailable_) return;
  takeReceiveFrequency(QStringLiteral("RcvFreq"));
  UpdateSplit();
}

void DDEClient::takeReceiveFrequency(const QString& box) {
  const double kHz = Number(text(box));
  // Unreadable text also ends here, so the last good frequency stays and no signal goes out.
  if (kHz == 0) return;
  xcvrRcvFreq_ = kHz;
  Q_EMIT transceiverFrequencyChanged(kHz);
}

void DDEClient::speakFrequency() {
  if (!ServerConnected(kTransceiver) || !checked(QStringLiteral("AnnounceFreqChangesCheck"))) return;
  const QString digits = option(QStringLiteral("SoundPathname(3)"));
  const QString words = option(QStringLiteral("SoundPathname(2)"));
  // The controller's display is in the operator's locale: its decimal
  // separator is the point spoken, its grouping is not spoken.
  const QChar point = LocaleInfo::GetLocaleDecimalSeparator();
  for (const QChar c : text(QStringLiteral("Freq"))) {
    // isDigit accepts digits of other scripts too; the limit of 128 keeps to 0 to 9, from which
    // the file names are formed. With a comma as decimal separator, 14.025,5 is spoken as 1 4 0 2
    // 5 point 5.
    if (c.isDigit() && c.unicode() < 128) Q_EMIT announcementDue(digits + QLatin1Char('/') + c + QStringLiteral(".wav"));
    else if (c == point) Q_EMIT announcementDue(words + QStringLiteral("/Point.wav"));
  }
}

void DDEClient::modeChanged() {
  if (!ServerConnected(kTransceiver) || !checked(QStringLiteral("AnnounceModeChangesCheck"))) return;
  const QString mode = text(QStringLiteral("XcvrMode"));
  QString file = ModeSounds().value(mode.toUpper());
  if (file.isEmpty()) {
    file = mode;
    // A slash in a mode name would be taken for a folder in the path, so a mode A/B looks for
    // A-B.wav.
    file.replace(QLatin1Char('\\'), QLatin1Char('-')).replace(QLatin1Char('/'), QLatin1Char('-'));
    file += QStringLiteral(".wav");
  }
  Q_EMIT announcementDue(option(QStringLiteral("SoundPathname(2)")) + QLatin1Char('/') + file);
}

void DDEClient::bandSpreadFilterChanged() {
  const QString value = text(QStringLiteral("BandSpreadFilter"));
  Common::DebugLog(QStringLiteral("DDEClient.BandSpreadFilter_Change, BandSpreadFilter = ") + value);
  bool clear = true;
  // 0 asks for a resend without clearing and 1 for one with clearing. Other values clear as well,
  // with the SQL text signalled before the resend.
  if (value == QLatin1String("0")) clear = false;
  else if (value != QLatin1String("1")) Q_EMIT bandspreadFilterSQLChanged(text(QStringLiteral("BandSpreadFilterSQL")));
  Q_EMIT bandspreadResendDue(clear);
}

void DDEClient::qsyAssurance() {
  Common::DebugLog(QStringLiteral("DDEClient.QSYAssuranceTimer_Timer, DDEClient.RcvFreq.Text = ") + text(QStringLiteral("RcvFreq")));
  if (Link::Client* client = siblings_[kTransceiver].server.get()) client->request(QStringLiteral("RcvFreq"));
}

void DDEClient::antPathChanged() {
  const QString path = text(QStringLiteral("AntPath"));
  Common::DebugLog(QStringLiteral("DDEClient.AntPath_Change, thePath = ") + path);
  if (path == QLatin1String("0") || path.isEmpty() || path == QLatin1String("1") || path == QLatin1String("S"))
    boxes_.insert(QStringLiteral("AntPathString"), QStringLiteral("S"));
  else if (path == QLatin1String("2") || path == QLatin1String("L"))
    boxes_.insert(QStringLiteral("AntPathString"), QStringLiteral("L"));
}

void DDEClient::antHeadingChanged() {
  // The link is queried only while AntPath is empty. If the requests leave it empty,
  // antPathChanged settles on S.
  if (!text(QStringLiteral("AntPath")).isEmpty() || !ServerConnected(kEntityLookup)) return;
  if (Link::Client* client = siblings_[kEntityLookup].window.get()) {
    client->request(QStringLiteral("RotorHeading"));
    client->request(QStringLiteral("AntPath"));
  }
  antPathChanged();
}

void DDEClient::snrForecastChanged() {
  const QString record = text(QStringLiteral("SNRForecast"));
  if (record.isEmpty()) return;
  snrResponseTimer_.stop();
  // Emptied before the signal, because snrResponseTick takes a non-empty box for an answer still
  // to be delivered and would report the same record again.
  boxes_.insert(QStringLiteral("SNRForecast"), QString());
  Q_EMIT snrForecastArrived(record);
}

void DDEClient::snrResponseTick() {
  if (!text(QStringLiteral("SNRForecast")).isEmpty()) return snrForecastChanged();
  if (++snrResponseSeconds_ < 60) return snrResponseTimer_.start(timings_.secondMs);
  Common::DebugLog(QStringLiteral("DDEClientModule.HandleSNRResponseTimer terminating SNR prediction request and declaring "
                                  "Suvela 'down' after %1 seconds")
                       .arg(snrResponseSeconds_));
  SetServerConnected(kPropagation, false);
}

// A sibling changed its SpotCmd item: the spot is what its other spot items
// hold now.
void DDEClient::spotCommand(int server) {
  const bool logger = server == kLogger;
  // The logger's items have the same names behind a prefix: SpotCall is read from VantrellSpotCall
  // for the logger and from SpotCall for the keyboard application.
  auto box = [&](const char* name) { return (logger ? QStringLiteral("Vantrell") : QString()) + QLatin1String(name); };
  if (!logger) {
    Common::DebugLog(QStringLiteral("DDEClient.SpotCmd_LinkNotify, SpotCall = ") + text(box("SpotCall")) +
                     QStringLiteral(", SpotFreq = ") + text(box("SpotFreq")) + QStringLiteral(", SpotMode = ") +
                     text(box("SpotMode")) + QStringLiteral(", SpotSubmode = ") + text(box("SpotSubmode")) +
                     QStringLiteral(", SpotKind = ") + text(box("SpotKind")));
    // Written back to the box so that the request below, which reads the box again, carries PSK.
    if (text(box("SpotMode")).toUpper() == QLatin1String("PSK31")) boxes_.insert(box("SpotMode"), QStringLiteral("PSK"));
  }
  const auto kind = Common::StoredTextToDouble(text(box("SpotKind")));
  if (!kind) {
    // Told once per sibling with the kind it gave, then counted.
    const QString where = logger ? QStringLiteral("DDEClient.VantrellSpotCmd_LinkNotify") : QStringLiteral("DDEClient.SpotCmd_LinkNotify");
    badSpotKinds_.Tell(
        where,
        [&] {
          return where + QStringLiteral(": the spot kind \"%1\" is not a number; nothing spotted, later ones are counted")
                             .arg(Common::LogText(text(box("SpotKind")), 100));
        },
        [&](qint64 n) { return where + QStringLiteral(": %1 spots not made, their kind no number").arg(n); });
    return;
  }
  // Compared as a double before the cast, so a kind of 0.5 is dropped here instead of being cut to
  // 0.
  if (*kind != 0 && *kind != 1) return;
  SpotRequest request{server, static_cast<int>(*kind), text(box("SpotCall")), text(box("SpotFreq")),
                      text(box("SpotMode")), text(box("SpotSubmode")), text(box("SpotNotes"))};
  Q_EMIT spotRequested(request);
}

}  // namespace SuiteLink
