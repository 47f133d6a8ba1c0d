/*
 * Three test doubles that stand between the grid and its outside: the suite's applications, the
 * decoder bridge and the neighbouring windows. The test sets public fields first, and the queries
 * answer from them; the calls that act become strings appended to a public list in the order they
 * came, for the test to compare. Commands in the suite double mostly pass one private gate, which
 * looks up the server number in the set of connected ones. The lists are not cleared here, so a
 * test that acts twice sees both rounds unless it empties them.
 */
#pragma once

#include "grid/DecoderBridge.h"
#include "grid/GridNeighbours.h"
#include "grid/PopupMenu.h"
#include "grid/SuiteCommands.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>
#include "support/standins/UnlinkedDecoderBridge.h"
#include "support/standins/UnlinkedGridNeighbours.h"

namespace testing_support {

// The suite as the link delivers it: a command to an application that is not
// connected is dropped (Iconify and createoverride go regardless), every
// command sent is recorded as "verb arguments".
class RecordingSuite : public SpotDatabaseUI::SuiteCommands {
 public:
  // Empty at first, so a gated command leaves no record until the test fills this.
  QSet<int> connected;
  QStringList sent;
  // The starting word tells a setter that was never called from one called with an empty string.
  QString lastTolvarCall = QStringLiteral("unchanged");

  // Replaces the set rather than adding to it. Number 4 is left out, and no command here goes to
  // it.
  void connectAll() { connected = {0, 1, 2, 3, 5, 6}; }
  bool serverConnected(int server) const override { return connected.contains(server); }
  void xcvrFreqMode(const QString& kHz, const QString& mode) override { to(0, "xcvrfreqmode " + kHz + " " + mode); }
  void xcvrSplit(const QString& qsx) override { to(0, "split " + qsx); }
  // Fifteen significant digits keep the fraction: 14074.123 is recorded as "qsy 14074.123", where
  // the default of six would give 14074.1.
  void xcvrQsy(double kHz) override { to(0, "qsy " + QString::number(kHz, 'g', 15)); }
  void prefixLookup(const QString& call, const QString& prefix, bool) override { to(3, "prefixlookup " + call + " " + prefix); }
  void asyncPrefixLookup(const QString& call, const QString& prefix, const QString& grid, const QString&, const QString&,
                         bool) override {
    // The two strings after the grid and the flag are not in the record, so a test cannot compare
    // them here.
    to(3, "asyncprefixlookup " + call + " " + prefix + " " + grid);
  }
  void updateBestPosition(const QString& grid, const QString& pota, const QString& sota, const QString&) override {
    // Bars part the fields so that an empty one still shows: a grid of FN31 alone gives "position
    // FN31||".
    to(3, "position " + grid + "|" + pota + "|" + sota);
  }
  void rotate(bool shortPath) override { to(3, shortPath ? "rotatesp" : "rotatelp"); }
  void lookup(const QString& call) override { to(3, "lookup " + call); }
  void createOverride(const QString& call) override { sent << "createoverride " + call; }
  void requestForecast(const QString& kHz, const QString& mode, bool activate, bool longPath) override {
    // A kHz of 14074 and mode FT8 with both flags set give "predlp 14074 FT8 activate".
    to(5, QString(longPath ? "predlp " : "predsp ") + kHz + " " + mode + (activate ? " activate" : ""));
  }
  void sendSoundcardNewEntry(const SpotDatabaseUI::SoundcardEntry& e) override {
    to(6, "setscnewentry " + e.fields.callsign + " " + e.frequency + " " + e.xcvrMode + " " + e.logMode + " " +
              QString::number(e.rotate));
  }
  void activateDigiModeServer() override { to(6, "Activate"); }
  void iconifyDigiModeServer() override { sent << "Iconify"; }
  void sendLogNewEntry(const SpotDatabaseUI::LogEntry& e) override {
    to(1, "newentry " + e.fields.callsign + " " + e.frequencyMHz + " " + e.logMode + " " + QString::number(e.rotate));
  }
  void sendLogActivate() override { to(1, "activate"); }
  void filterLog(const QString& call) override { to(1, "filterlog " + call); }
  // Shares its verb with filterLog; an empty prefix still leaves a trailing space, which tells the
  // two records apart.
  void filterLogCallOrPrefix(const QString& call, const QString& prefix) override { to(1, "filterlog " + call + " " + prefix); }
  // The suffix follows the call with no space between, and a test must expect it so.
  void checkCallsign(const QString& call, bool nc) override { to(1, "check " + call + (nc ? "<NC>" : "")); }
  void setFilterPanelTextbox(const QString& text) override { to(1, "setfilterpanelcheckbox " + text); }
  void requestQSLInfo(const QString& call) override { to(2, "getqslinfo " + call); }
  // Bypasses both the gate and the list; a later call overwrites the earlier one.
  void setLastActivatedTolvarSpotCall(const QString& call) override { lastTolvarCall = call; }

 private:
  // Drops without a trace, so an empty list can mean "not connected" as well as "not called".
  void to(int server, const QString& command) {
    if (connected.contains(server)) sent << command;
  }
};

// A bridge with its decoder clients set by the test.
class FakeBridge : public SpotDatabaseUI::UnlinkedDecoderBridge {
 public:
  // Independent of the clients below, which are found and returned whether this is true or not.
  bool linked = false;
  // A client's number is its index here, so reordering the vector renumbers the clients.
  std::vector<SpotDatabaseUI::DecoderClient> clients;
  std::int16_t local = -1;
  QStringList configured;

  bool connected() const override { return linked; }
  // Band and mode must both match exactly, letter case included. When two valid clients share
  // them, the lower number wins; an entry that is not valid is passed over but keeps its number.
  std::int16_t clientForBandMode(const QString& band, const QString& mode) const override {
    for (std::size_t i = 0; i < clients.size(); ++i)
      if (clients[i].valid && clients[i].decodeBand == band && clients[i].decodeMode == mode) return static_cast<std::int16_t>(i);
    return -1;
  }
  std::int16_t localInstanceClient() const override { return local; }
  // A number out of range, such as the -1 of a search that found nothing, gives a default-built
  // client instead of reading outside the vector.
  SpotDatabaseUI::DecoderClient client(std::int16_t n) const override {
    return n >= 0 && n < static_cast<int>(clients.size()) ? clients[n] : SpotDatabaseUI::DecoderClient{};
  }
  void configureClient(std::int16_t client, const QString& call, const QString& mode, const QString& grid) override {
    // The three strings go in with a single arg call, so a percent sign and digit inside one of
    // them is not taken for a placeholder.
    configured << QStringLiteral("%1 %2 %3 %4").arg(client).arg(call, mode, grid);
  }
};

// The neighbours, recording what they were asked.
class RecordingNeighbours : public SpotDatabaseUI::UnlinkedGridNeighbours {
 public:
  QStringList asked;
  // Set by the test alone: showAwardTracking records its call but does not turn this on.
  bool awardVisible = false;
  bool overrides = false;
  void newSpotHistory(std::int32_t index) override { asked << QStringLiteral("history %1").arg(index); }
  bool awardTrackingVisible() const override { return awardVisible; }
  void showAwardTracking(const SpotDatabaseUI::PopupSpotInfo& e) override { asked << "award " + e.callsign; }
  void showNotes(const QString& caption, const QString& notes) override { asked << "notes " + caption + ": " + notes; }
  void setFilterPanelText(const QString& text) override { asked << "filter " + text; }
  bool overrideDatabasePresent() const override { return overrides; }
  void showSpecialCall(const QString& call) override { asked << "special " + call; }
  void openIgnoreUntil(const QString& call) override { asked << "ignoreuntil " + call; }
  bool enqueueSNRPrediction(const QString& call, const QString& kHz, const QString& mode, const QString& grid,
                            std::int32_t index) override {
    asked << QStringLiteral("snr %1 %2 %3 %4 %5").arg(call, kHz, mode, grid).arg(index);
    // Reports success whatever the input, so a caller's handling of a refusal is not reached
    // through this double.
    return true;
  }
  void headingSort(int column, const QString& field, const QString& caption) override {
    asked << QStringLiteral("sort %1 %2 %3").arg(column).arg(field, caption);
  }
};

}  // namespace testing_support
