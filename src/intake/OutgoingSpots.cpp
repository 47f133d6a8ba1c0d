/*
 * Turns a callsign, frequency and notes into an outgoing spot, by one of two routes. The cluster
 * functions build a "DX frequency callsign" line and send it through the source the operator
 * designated, after checking that it is connected. The local functions fill a SpotQueueEntry and
 * hand it to EnqueueSpot without using that source. SpotCluster and SpotLocal take their input
 * from the outgoing spot panel and reset it after success, while the Server functions get theirs
 * as arguments and leave the panel alone. Line frequencies carry a point as decimal separator;
 * entry frequencies keep the user's locale.
 */
#include "intake/OutgoingSpots.h"

#include "common/MainWindowView.h"
#include "common/Prompts.h"
#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/LocaleInfo.h"
#include "common/MessageBox.h"
#include "common/NumberText.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "common/SuiteLinkView.h"
#include "common/UTC.h"
#include "intake/IntakeNeighbours.h"
#include "intake/NumberFormat.h"
#include "intake/SpotNotesParser.h"
#include "intake/SpotQueue.h"
#include "platform/DateValue.h"
#include "reference/BandTables.h"
#include "reference/OriginRegions.h"
#include "reference/ReferenceNeighbours.h"
#include "reference/SubBandTable.h"

#include <QCoreApplication>
#include <QDate>

namespace SpotDatabaseModule {

namespace {

bool saveSpotNotes() { return Options::Read(OptionKeys::SaveSpotNotes); }

QString productName() { return Common::Program().productName; }

// Unreadable text becomes 0, which SpotCluster and SpotLocal treat as no usable frequency.
double numberOf(const QString& text) { return Common::StoredTextToDouble(text).value_or(0.0); }

// "#########.0", then always with a point: what a cluster line carries.
QString spotFrequencyText(double kHz) {
  // Where the locale writes 14025,5 the line still gets 14025.5.
  QString text = NumberFormat::Format(kHz, NumberFormat::kOneDecimal);
  return text.replace(LocaleInfo::GetLocaleDecimalSeparator(), QLatin1Char('.'));
}

QString phoneAsSSB(const QString& mode) {
  return (mode == QLatin1String("LSB") || mode == QLatin1String("USB")) ? QStringLiteral("SSB") : mode;
}

// The caption wins over the host name; the result is empty when no source has this index or both
// names are blank, and showNotConnected() then uses its general wording.
QString sourceName(int index) {
  const SpotSource* source = Intake::SourceAt(index);
  const SourceName n = source ? source->sourceName() : SourceName{};
  const QString caption = n.caption.trimmed();
  return caption.isEmpty() ? n.host.trimmed() : caption;
}

void showNotConnected(int index) {
  const QString name = sourceName(index);
  Common::Prompt().displayMessage(
      name.isEmpty()
          ? productName() + QStringLiteral(" is not connected to the Spot Source that you have designated to convey outgoing spots")
          : productName() + QStringLiteral(" is not connected to the Spot Source ") + name +
                QStringLiteral(" that you have designated to convey outgoing spots"));
}

// The frequency the transceiver controller reports; nothing (and the
// operator told) when it does not answer.
std::optional<QString> transceiverFrequency() {
  std::optional<QString> freq = Common::SuiteLink().listeningFreq();
  // Pending events run here, so other handlers may change the panel meanwhile. Callers copy its
  // callsign and notes before asking for the frequency.
  QCoreApplication::processEvents();
  if (!freq)
    Common::ShowMessage(QStringLiteral("Maltren did not respond to request for frequency"),
                        Common::MessageButtons::OK, productName() + QStringLiteral(": unable to generate outgoing spot"));
  return freq;
}

// Sends one spot line through the designated source.
SpotSendResult send(int index, const QString& line) {
  SpotSource* source = Intake::SourceAt(index);
  return source ? source->sendSpot(line) : SpotSendResult{};
}

// Empty text means there is no objection to sending; a missing source also gives empty text.
QString refusal(int index) {
  const SpotSource* source = Intake::SourceAt(index);
  return source ? source->spotRefusal() : QString();
}

// A sibling's spot shows no message box: a source that refuses every spot is not asked.
void sendForSibling(int index, const QString& line) {
  if (!refusal(index).isEmpty()) return;
  const SpotSendResult r = send(index, line);
  switch (r.kind) {
    case SpotSendResult::Sent: break;
    // Goes to the log alone, whereas SpotCluster shows the same failure to the operator.
    case SpotSendResult::Failed: Common::DebugLog(QStringLiteral("   cannot send spot: ") + r.failure); break;
    case SpotSendResult::NotConnected: showNotConnected(index); break;
  }
}

// "CW", or "PSK-31" with a submode.
QString modeWithSubmode(const QString& mode, const QString& submode) {
  return submode.isEmpty() ? mode : mode + QLatin1Char('-') + submode;
}

// The callsign is cleared each time. The notes stay if the operator chose to save them; otherwise
// they are replaced by the suite link's split note, not simply blanked.
void resetPanel() {
  Intake::OutgoingWindow().setPanelCallsign(QString());
  if (!saveSpotNotes()) Intake::OutgoingWindow().setPanelNotes(Common::SuiteLink().splitNote());
}

QString localDate(double now) {
  const DateValue::Parts p = DateValue::ToParts(now);
  return QDate(p.year, p.month, p.day).toString(LocaleInfo::GetShortDateFormat());
}

// Hours and minutes are padded to two digits: five past nine is written 0905Z.
QString localTime(double now) {
  const DateValue::Parts p = DateValue::ToParts(now);
  return QStringLiteral("%1%2Z").arg(p.hour, 2, 10, QLatin1Char('0')).arg(p.minute, 2, 10, QLatin1Char('0'));
}

// Fills the fields both local routes share; mode, submode, QSX and notes are left to the caller.
// The operator's own callsign stands as the spot's source and "local" as its net.
SpotQueueEntry localSpot(const QString& callsign, const QString& freqText, const QString& band) {
  // Read once for both date and time, so a spot made at midnight cannot get the date of one day
  // and the time of the other.
  const double now = UTC::CurrentTime();
  SpotQueueEntry e;
  e.Callsign = callsign;
  e.Freq = freqText;
  e.SpotTime = localTime(now);
  e.SpotDate = localDate(now);
  e.Source = Options::Read(OptionKeys::MyCallsign).toUpper();
  e.Net = QStringLiteral("local");
  e.Band = band.toUpper();
  e.Origin = GetOriginString(std::int16_t(Options::Read(OptionKeys::OperatorLocation)));
  e.SNR = ClusterModule::kNoSNR;
  return e;
}

// Runs the notes through the spot line tokenizer and parses the full token range, 1 to TokenCount.
// Frequency and band are passed along with the tokens.
NotesParseResult readNotes(const QString& notes, double freq, const QString& band) {
  TelnetParseRecord rec;
  ClusterModule::Parse(notes, ClusterModule::kSpotLineMode, rec);
  return ClusterModule::ParseNotes(freq, band, rec, 1, rec.TokenCount);
}

}  // namespace

// The result is a spot source index; a negative value means that none is designated.
std::int16_t GetSpottingCluster() {
  return std::int16_t(Options::Read(OptionKeys::OutgoingSpots));
}

// Keeps the text on one line: a line break inside a callsign or note would end the spot line
// early. Characters are removed without a blank in their place, so two words parted by a tab alone
// run together.
QString StripControlCharacters(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (QChar c : text) {
    const QChar::Category cat = c.category();
    if (cat == QChar::Other_Control || cat == QChar::Separator_Line || cat == QChar::Separator_Paragraph) continue;
    out += c;
  }
  return out;
}

// Besides answering, it tells the operator why the answer is no, so callers just return on false.
bool SpotClusterConnected(std::int16_t source) {
  return Common::Trap("SpotDatabaseModule.SpotClusterConnected", false, [&] {
    if (source < 0) {
      Common::Prompt().displayMessage(QStringLiteral(
          "On the Configuration window's Spot Sources tab, you have not designated a Spot Source to convey outgoing "
          "spots"));
      return false;
    }
    // The upper bound is tested first, which keeps the lamp index within the outgoing sources; an
    // index beyond them counts as not connected.
    if (source < SourceIndex::kOutgoingSources && Intake::OutgoingWindow().sourceLampConnected(source)) return true;
    showNotConnected(source);
    return false;
  });
}

void SpotCluster() {
  Common::Trap("SpotDatabaseModule.SpotCluster", [&] {
    MainWindowView& main = Common::MainWindow();
    const OutgoingSpotWindow& panel = Intake::OutgoingWindow();
    const SuiteLinkView& link = Common::SuiteLink();
    Common::DebugLog(QStringLiteral("SpotDatabaseModule.SpotCluster"));
    // The selection moves before the checks below, so it changes even when no spot is sent.
    if (Intake::Store().ascendingSort())
      main.selectLastEntry();
    else
      main.selectFirstEntry();
    const std::int16_t index = GetSpottingCluster();
    const QString callsign = StripControlCharacters(panel.panelCallsign()).trimmed();
    const QString notes = StripControlCharacters(panel.panelNotes()).trimmed();
    Common::DebugLog(QStringLiteral("   theSpot = ") + callsign + QStringLiteral(", theSpottingCluster = ") +
                     QString::number(index));
    // A missing designation ends here without a message, since SpotClusterConnected(), which would
    // report it, is not reached.
    if (index < 0 || callsign.isEmpty()) return;
    // A spot its source cannot send stays in the panel, and the operator is told.
    if (!SpotClusterConnected(index)) return;

    QString freqText;
    if (link.transceiverConnected()) {
      const std::optional<QString> item = transceiverFrequency();
      if (!item) return;
      // The controller's frequency takes the place of the panel's while a transceiver is
      // connected.
      freqText = NumberFormat::Format(numberOf(*item), NumberFormat::kOneDecimal);
    } else {
      freqText = NumberFormat::Format(numberOf(panel.panelFreq()), NumberFormat::kOneDecimal);
    }
    Common::DebugLog(QStringLiteral("   RadioFreq = ") + freqText);
    // Read back from the rounded text, so the checks apply to the value that will be sent: 0.04 is
    // rounded to zero and refused.
    const double freq = numberOf(freqText);
    if (freq == 0) {
      Common::ShowMessage(QStringLiteral("0 is not a valid spot frequency"));
      return;
    }
    // "?" is the sub-band table's answer for a frequency in no band.
    if (ClusterModule::GetBandNameForFreq(freq) == QLatin1String("?")) {
      Common::ShowMessage(freqText + QStringLiteral(" kHz is not a valid spot frequency"));
      return;
    }
    // Done after the checks, because the messages above show the frequency as the user's locale
    // writes it.
    freqText.replace(LocaleInfo::GetLocaleDecimalSeparator(), QLatin1Char('.'));

    // The operator's notes go out as typed. Without notes the mode is added in one case, a
    // connected transceiver in RTTY.
    QString tail;
    if (!notes.isEmpty())
      tail = QLatin1Char(' ') + notes;
    else if (link.transceiverConnected() && StripControlCharacters(link.xcvrMode()) == QLatin1String("RTTY"))
      tail = QStringLiteral(" RTTY");
    const QString line = QStringLiteral("DX ") + freqText + QLatin1Char(' ') + callsign + tail;

    // Asked before sending, so that the operator sees the source's own reason; the spot stays in
    // the panel.
    if (const QString why = refusal(index); !why.isEmpty()) {
      Common::ShowMessage(why);
      return;
    }
    Common::DebugLog(QStringLiteral("   via ") + sourceName(index) + QStringLiteral(", Message = ") + line);
    const SpotSendResult r = send(index, line);
    // Failure and lost connection both return before resetPanel(), which leaves the spot in place
    // for another try.
    switch (r.kind) {
      case SpotSendResult::Sent: break;
      case SpotSendResult::Failed: Common::ShowMessage(QStringLiteral("cannot send spot: ") + r.failure); return;
      case SpotSendResult::NotConnected: showNotConnected(index); return;
    }
    resetPanel();
  });
}

// Sends a spot given by a sibling program. Notes take the place of the mode here: mode PSK with
// submode 31 adds "PSK-31" when the notes are empty, and is left out when they are not.
void SpotModeServer(const QString& callsign, const QString& frequency, const QString& mode, const QString& submode,
                    const QString& notes) {
  Common::Trap("SpotDatabaseModule.SpotModeServer", [&] {
    Common::DebugLog(QStringLiteral("SpotDatabaseModule.SpotModeServer: ") + callsign + QLatin1Char(' ') + frequency +
                     QLatin1Char(' ') + mode + QLatin1Char(' ') + submode + QLatin1Char(' ') + notes);
    const std::int16_t index = GetSpottingCluster();
    if (!SpotClusterConnected(index)) return;
    const QString freqText = spotFrequencyText(numberOf(frequency));
    const QString call = StripControlCharacters(callsign);
    const QString n = StripControlCharacters(notes).trimmed();
    const QString m = StripControlCharacters(mode);
    const QString sub = StripControlCharacters(submode);
    QString tail;
    if (!n.isEmpty())
      tail = QLatin1Char(' ') + n;
    else if (!m.isEmpty())
      tail = QLatin1Char(' ') + modeWithSubmode(m, sub);
    const QString line = QStringLiteral("DX ") + freqText + QLatin1Char(' ') + call + tail;
    sendForSibling(index, line);
  });
}

// Unlike SpotModeServer, this one requires a mode and puts the notes after it, so both reach the
// line.
void SpotClusterServer(const QString& callsign, const QString& frequency, const QString& mode,
                       const QString& submode, const QString& notes) {
  Common::Trap("SpotDatabaseModule.SpotClusterServer", [&] {
    const std::int16_t index = GetSpottingCluster();
    if (!SpotClusterConnected(index)) return;
    const QString freqText = spotFrequencyText(numberOf(frequency));
    QString n = StripControlCharacters(notes).trimmed();
    // The blank travels with the notes, so empty notes leave no trailing blank on the line.
    if (!n.isEmpty()) n.prepend(QLatin1Char(' '));
    const QString m = StripControlCharacters(mode);
    const QString sub = StripControlCharacters(submode);
    // Without a mode nothing is sent and no message appears, although the connection check above
    // may already have shown one.
    if (m.isEmpty()) return;
    Common::MainWindow().enableAutoScroll();
    const QString line = QStringLiteral("DX ") + freqText + QLatin1Char(' ') + StripControlCharacters(callsign) +
                         QLatin1Char(' ') + modeWithSubmode(m, sub) + n;
    sendForSibling(index, line);
  });
}

// Queues the panel's spot locally. The frequency comes from a prompt if asked for, else from a
// connected transceiver, else from the panel.
void SpotLocal(bool askForFrequency) {
  Common::Trap("SpotDatabaseModule.SpotLocal", [&] {
    const OutgoingSpotWindow& panel = Intake::OutgoingWindow();
    Common::DebugLog(QStringLiteral("SpotDatabaseModule.SpotLocal, SpotDatabaseUI.Callsign.Text = ") +
                     panel.panelCallsign());
    const QString callsign = panel.panelCallsign().trimmed();
    if (callsign.isEmpty()) return;
    const QString notes = panel.panelNotes().trimmed();

    double freq = 0;
    if (askForFrequency) {
      // A cancelled prompt gives empty text and so 0, which ends the call quietly below.
      freq = numberOf(Common::Prompt().inputBox(QStringLiteral("Frequency in kHz?")).value_or(QString()));
    } else if (Common::SuiteLink().transceiverConnected()) {
      const std::optional<QString> item = transceiverFrequency();
      if (!item) return;
      freq = numberOf(*item);
    } else {
      freq = numberOf(NumberFormat::Format(numberOf(panel.panelFreq()), NumberFormat::kOneDecimal));
    }
    if (freq == 0) return;
    // Grouped, as the entry stores it: 14025.5 becomes 14,025.5 where the locale groups with
    // commas.
    const QString freqText = NumberFormat::Format(freq, NumberFormat::kGroupedOneDecimal);

    // The band table is asked first and the sub-band table fills in when it has no name; the spot
    // is refused only when both fail.
    QString band = GetFreqBandName(freq);
    if (band.isEmpty()) {
      const QString subBand = ClusterModule::GetBandNameForFreq(freq);
      if (subBand != QLatin1String("?")) band = subBand;
    }
    if (band.isEmpty()) {
      Common::ShowMessage(freqText + QStringLiteral(" kHz is not a valid spot frequency"));
      return;
    }

    const NotesParseResult r = readNotes(notes, freq, band);
    SpotQueueEntry e = localSpot(callsign, freqText, band);
    e.QSX = r.QSX;
    // A mode named in the notes outranks the one usual for the frequency; LSB and USB from the
    // latter are stored as SSB.
    e.Mode = r.Mode.isEmpty() ? phoneAsSSB(ClusterModule::GetModeForFrequency(freq)) : r.Mode;
    e.Submode = r.Submode;
    e.Notes = notes;
    e.SourceGrid = ReferenceData::LocalQTHGrid();
    e.QSXCertain = r.QSXCertain;
    EnqueueSpot(e);
    // Reached once the entry has been handed over; the early returns above keep the panel as it
    // was.
    resetPanel();
  });
}

// Queues a sibling's spot locally, with no prompt and no message box of its own. The band is
// looked up in the band table alone.
void SpotLocalServer(const QString& callsign, const QString& frequency, const QString& mode, const QString& submode,
                     const QString& notes) {
  Common::Trap("SpotDatabaseModule.SpotLocalServer", [&] {
    Common::DebugLog(QStringLiteral("SpotDatabaseModule.SpotLocalServer, theCall = ") + callsign);
    const QString call = callsign.trimmed();
    if (call.isEmpty()) return;
    const double freq = numberOf(frequency);
    const QString band = GetFreqBandName(freq).toUpper();
    SpotQueueEntry e = localSpot(call, NumberFormat::Format(freq, NumberFormat::kGroupedOneDecimal), band);
    const QString n = notes.trimmed();
    e.Mode = mode;
    if (!n.isEmpty()) {
      const NotesParseResult r = readNotes(n, freq, band);
      e.QSX = r.QSX;
      e.QSXCertain = r.QSXCertain;
      // A mode read from the notes replaces the one passed in, while the submode stays the
      // caller's. Without notes the parser is not run and the QSX fields keep their defaults.
      if (!r.Mode.isEmpty()) e.Mode = r.Mode;
    }
    e.Submode = submode;
    e.Notes = n;
    EnqueueSpot(e);
  });
}

}  // namespace SpotDatabaseModule
