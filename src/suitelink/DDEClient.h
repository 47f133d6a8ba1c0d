#pragma once

#include "common/RepeatCount.h"
#include "common/Seam.h"
#include "platform/LinkClient.h"
#include "suitelink/SuiteNames.h"
#include "suitelink/OutgoingNotes.h"
#include "suitelink/SuiteNeighbours.h"

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class OptionsModel;

namespace SuiteLink {

// The values of one bandspread entry the transceiver controller shows.
struct BandspreadEntry {
  QString kind;  // "New" or "Update"
  QString prefix, band, mode, origin, call, freq, qsx, time, index, dxgrid, origingrid;
  int needCategory = 0;
  QString notes, lotw, eqsl;
  bool local = false;
};

// The entry fields the entity-lookup application plots.
struct PlotEntry {
  QString prefix, band, mode, origin, call, freq, time, index, dxgrid, origingrid, qsx, spotter;
};

// A new log entry for the logger, from a spot.
struct LogEntry {
  QString callsign, frequencyMHz, mode;
  int rotation = 0;  // 0 none, 2 short path, 4 long path
  QString prefix, grid, cq, itu, iota, primary, secondary, region, continent, tags, npota, sota, pota, wwff;
};

// A QSO handed to the logger as one ADIF record.
struct LoggedQSO {
  QString description, adif;
  bool uploadEQSL = false, uploadLoTW = false, uploadClubLog = false, uploadQRZ = false;
  bool deduceMissing = true, queryCallbook = false, updateEQSL = true, updateLoTW = true, checkOverrides = true;
};

// A new entry for the keyboard application.
struct KeyboardEntry {
  QString frequency, qsx, mode, callsign, logMode, submode;
  int rotation = 0;
  QString prefix, grid, cq, itu, iota, primary, secondary, region, continent, tags, npota, sota, pota, wwff;
};

// A sibling's request to spot a station: kind 0 to the designated spot
// source, 1 a local spot.
struct SpotRequest {
  int server = 0;  // kLogger or kKeyboard
  int kind = 0;
  QString callsign, frequency, mode, submode, notes;
};

// The client of the suite: one link per sibling application, each followed
// item kept as the text of a named box (the names of the program's other
// modules read: "Freq", "RcvFreq", "Mode", "SatName", "BandSpreadFilter",
// "AntHeading", "AntPathString", ...), and the commands sent to each sibling.
// A command is one Execute on the sibling's topic DDEServer, sent in order,
// one at a time, each answered (or timed out) before the next leaves; a
// command that fails reports its sibling down, which drops what waits.
class DDEClient : public QObject {
  Q_OBJECT
 public:
  struct Timings {
    int retryMs = 5000;
    int secondMs = 1000;          // the frequency-change, assurance and response ticks
    int lookupWaitTickMs = 100;   // the asynchronous-lookup wait: 21 ticks
    int loggedQSOCheckMs = 15000;
    int xcvrTimeoutMs = 30000;    // link time-outs: 300 tenths
    int lookupTimeoutMs = 30000;
    int forecastTimeoutMs = 5000;
    int defaultTimeoutMs = 5000;
    int syncPollMs = 10;
  };

  DDEClient(QDBusConnection bus, QString prefix, QObject* parent = nullptr);
  ~DDEClient() override;

  void setNeighbours(const SuiteNeighbours* neighbours) { neighbours_.set(neighbours); }
  void setOutgoingNotes(OutgoingNotes* notes) { notes_.set(notes); }
  void setTimings(const Timings& timings) { timings_ = timings; }

  // --- Connection manager --------------------------------------------------
  void Initialize();
  void Terminate();
  bool ServerConnected(int server) const;
  void SetServerConnected(int server, bool up);
  void ConnectToServer(int server);
  void ConnectToDigiModeServer();
  // A sibling's execute on this program's topic DDEClient: "NNNstart".
  bool LinkExecute(const QString& command);
  bool VantrellSupportsNC() const { return vantrellSupportsNC_; }
  bool OrliskSupportsPOTASOTA() const { return orliskSupportsPOTASOTA_; }
  int SuvelaVersion() const { return suvelaVersion_; }
  bool GetRcvFreqAvailable() const { return rcvFreqAvailable_; }
  QString InteropCaption() const;

  // --- Followed items --------------------------------------------------------
  QString text(const QString& box) const { return boxes_.value(box); }
  // Sets a box as a link would, running its change handler when it changed.
  void setText(const QString& box, const QString& value);
  double GetXcvrFreq() const;

  // --- Transceiver state -----------------------------------------------------
  void UpdateSplit();
  QString GetSplitNote() const;

  // --- Transceiver commands ----------------------------------------------------
  void XCVRQSY(double kHz);
  void XCVRFreqMode(const QString& frequency, const QString& mode);
  void XCVRSplit(const QString& transmitFrequency);
  void XCVRBandspreadBand(int band);
  void ExecuteNamedUserSequence(const QString& name);
  void doUpdateBandSpread(const BandspreadEntry& entry);
  void XCVRClearSpots();
  void SendNewSpotColors();
  // The handshake before an outgoing spot; `then` runs when it ends, at once
  // when the controller takes no part.
  void SyncIcom(std::function<void()> then);

  // --- Propagation application -----------------------------------------------
  void SendSuvelaNewWWV(const QString& shortDate, int sfi, int a, int k);
  void RequestSuvelaForecast(const QString& frequency, const QString& mode, bool activate);
  void RequestSuvelaLongpathForecast(const QString& frequency, const QString& mode, bool activate);
  bool SuvelaPredictsSNR() const { return suvelaVersion_ > 186; }
  void RequestSuvelaSNRForecast(const QString& frequency, const QString& mode, const QString& grid);

  // --- Entity-lookup application ----------------------------------------------
  void Lookup(const QString& callsign);
  void PrefixLookup(const QString& callsign, const QString& prefix, bool ignorable);
  void AsyncPrefixLookup(const QString& callsign, const QString& prefix, const QString& grid, const QString& pota,
                         const QString& sota, bool ignorable);
  void UpdateOrliskGrid(const QString& grid, const QString& marker);
  void UpdateOrliskPOTA(const QString& reference, const QString& marker);
  void UpdateOrliskSOTA(const QString& reference, const QString& marker);
  void UpdateOrliskBestPosition(const QString& grid, const QString& pota, const QString& sota, const QString& marker);
  void Rotate(bool shortPath);
  void PlotFullCall(const PlotEntry& entry);
  void OpenOrliskSpecial();
  void CloseOrliskSpecial();
  void ShutdownOrlisk();
  void DisplayOrliskOverrides();
  void CreateOverride(const QString& text);

  // --- Logger and QSL information ---------------------------------------------
  void SendLogCheck(const QString& callsign);
  void CheckCallsign(const QString& callsign, bool ncWanted);
  void SendLogActivate();
  void FilterLogCallorPrefix(const QString& callsign, QString& prefix);
  void FilterLog(const QString& callsign);
  void SetVTLFilterPanelTextbox(const QString& text);
  void SendLogNewEntry(LogEntry entry);
  void SendLogNewQSO(const LoggedQSO& qso);
  void RequestQSLInfo(const QString& callsign);

  // --- Keyboard application ---------------------------------------------------
  void InvokeDigiModeMacro(int number);
  void SendSoundcardNewEntry(const KeyboardEntry& entry);
  void ActivateDigiModeServer();
  void IconifyDigiModeServer();

 Q_SIGNALS:
  void serverConnectionChanged(int server, bool up);
  void interopCaptionChanged(const QString& caption);
  // The receive frequency the program follows (kHz): caption, filters, band.
  void transceiverFrequencyChanged(double kHz);
  void announcementDue(const QString& soundFile);
  void bandspreadEnableChanged();
  void bandspreadResendDue(bool clearFirst);
  void bandspreadFilterSQLChanged(const QString& sql);
  void dataModeCaptionChanged(const QString& caption);
  void radioNameChanged(const QString& name);
  void sunriseChanged(const QString& hhmm);
  void sunsetChanged(const QString& hhmm);
  void overridesChanged();
  void orliskSpotsWanted();
  void snrForecastArrived(const QString& record);
  void spotRequested(const SuiteLink::SpotRequest& request);
  // A message for the bridge status window.
  void bridgeMessage(const QString& text);

 private:
  struct Command {
    QString text;
    std::function<void()> done;
    std::function<void(const QString& why)> failed;
    bool waitForLookups = false;
    int waited = 0;
    int timeoutMs = 0;
  };
  struct Step;
  struct Sibling {
    QString application;
    std::unique_ptr<Link::Client> server;  // topic DDEServer
    std::unique_ptr<Link::Client> window;  // MaltrenUI or OrliskMain
    std::deque<Command> queue;
    bool inFlight = false;
    int timeoutMs = 5000;
    quint64 generation = 0;  // of the connect attempt; a newer one ignores older answers
    quint64 commands = 0;    // of the queue; dropping it ignores answers to what was dropped
  };

  // Link set-up.
  static const std::vector<Step>& Plan(int server);
  void startConnect(int server, const QString& application);
  void linkTopic(int server, quint64 generation, bool windowTopic);
  void linked(int server, bool windowTopic, const QVariantMap& items);
  void connectFailed(int server, const QString& why);
  void connectSucceeded(int server);
  void follow(int server, Link::Client* client, bool windowTopic);
  void itemArrived(int server, bool windowTopic, const QString& item, const QString& value, bool notify);
  void upActions(int server);
  void downActions(int server);
  void setPredictEnables();
  void scheduleRetry();
  void retryDeadServers();

  // Commands.
  void send(int server, const QString& verbAndArgument, Command command);
  void send(int server, const QString& verbAndArgument);
  void sendFront(int server, const QString& verbAndArgument, Command command);
  void pump(int server);
  void answer(int server, quint64 generation, bool ok, const QString& why);
  void dropCommands(int server);
  bool lookupsPending() const { return text(QStringLiteral("OrliskAsyncLookupQueueCount")) != QLatin1String("0"); }
  void reportDownOnFailure(int server, Command& command, const QString& label = {});

  // Item handlers.
  void changed(const QString& box);
  void notified(const QString& box);
  void freqChanged();
  void rcvFreqChanged();
  void takeReceiveFrequency(const QString& box);
  void speakFrequency();
  void modeChanged();
  void bandSpreadFilterChanged();
  void qsyAssurance();
  void antPathChanged();
  void antHeadingChanged();
  void snrForecastChanged();
  void snrResponseTick();
  void spotCommand(int server);
  void executePostQSYSequence();
  void checkLoggedNewQSO();
  void plotAttempt(const QString& command, int attempt);
  void requestForecast(const QString& frequency, const QString& mode, bool activate, bool longPath);
  void updateOrliskReference(const QString& kind, const QString& reference, const QString& marker, bool available);
  QString logFilterExpression(const QString& callsign) const;

  QString option(const QString& name, const QString& fallback = {}) const;
  bool checked(const QString& name) const;
  void setOptionProperty(const QString& control, const QString& property, const QVariant& value);

  QDBusConnection bus_;
  QString prefix_;
  Seam<const SuiteNeighbours> neighbours_{"SuiteLink::DDEClient::setNeighbours"};
  Seam<OutgoingNotes> notes_{"SuiteLink::DDEClient::setOutgoingNotes"};
  Timings timings_;

  std::array<bool, kServerCount> connected_{};
  std::array<bool, kServerCount> died_{};
  std::array<bool, kServerCount> retrying_{};
  std::array<Sibling, kServerCount> siblings_;
  QHash<QString, QString> boxes_;
  bool started_ = false;
  std::deque<int> startOrder_;  // the start-up connects still to make, one at a time
  int startConnecting_ = -1;
  bool shutdown_ = false;
  bool rcvFreqAvailable_ = false;
  bool orliskConnectInProgress_ = false;
  bool vantrellSupportsNC_ = false;
  bool orliskSupportsPOTASOTA_ = false;
  int suvelaVersion_ = 0;
  int retryPostponementCount_ = 0;
  int snrResponseSeconds_ = 0;
  std::int32_t loggedQSOCount_ = -1;
  QString loggedQSODescription_;
  Common::RepeatCount refused_;  // announcements without a server number
  Common::RepeatCount dropped_;  // commands to a sibling that does not keep up, by sibling
  Common::RepeatCount badSpotKinds_;  // spot commands whose kind is no number, by sibling

  double xcvrRcvFreq_ = 0;
  double xcvrXmitFreq_ = 0;
  bool xcvrSplitOn_ = false;
  QString splitNote_;

  QTimer retryTimer_, freqChangeTimer_, postQSYTimer_, snrResponseTimer_, qsyAssuranceTimer_, updateOrliskSpotsTimer_,
      checkQSOLoggedTimer_;
};

// "up 2", "QSX 14040", "uplink 145,900." and so on: the split note of a
// receive and transmit frequency (kHz), with the locale's separators turned
// into standard ones; empty while split is off or the offset is below 0.3.
// `previous` is kept while either frequency is still 0.
QString SplitNoteOf(bool splitOn, double rcvKHz, double xmitKHz, bool satellite, const QString& previous);
// The spot notes with the previous split note taken off (a leading "QSX ",
// "UP " or "DN " word and its value, when it is `previousNote`).
// Only the note this program put there is taken off: text the operator typed
// that merely looks like one ("QSX 7005 pse") stays.
QString NotesWithoutSplitNote(const QString& notes, const QString& previousNote);
// Verb and argument sent raw: field-record markup taken out, so that a
// hashed WSJT-X call ("<K1ABC>") is read by the peer as the plain call.
QString PlainArgument(const QString& text);
// The version number at the start of a version text ("1804.2" -> 1804.2).
double VersionValue(const QString& text);

}  // namespace SuiteLink

Q_DECLARE_METATYPE(SuiteLink::SpotRequest)
