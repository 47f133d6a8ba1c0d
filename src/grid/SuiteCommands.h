#pragma once

#include <QString>

#include <cstdint>

// What the spot grid asks of the sibling applications of the suite. Every
// value goes as a value: the link that carries a command builds its wire form
// and strips the delimiters of that form from entry texts. Each sender does
// nothing while its application is not connected, except Iconify and
// CreateOverride, which go regardless. The composition root gives the suite
// link.
namespace SpotDatabaseUI {

// Server numbers of the suite.
enum SuiteServer : int {
  kXcvrControlServer = 0,
  kLogServer = 1,
  kQSLInfoServer = 2,
  kOrliskServer = 3,
  kPropagationServer = 5,
  kModeServer = 6,
};

// The award and location fields of an entry that a new log entry carries.
struct EntryFields {
  QString callsign, dxccPrefix, grid, cq, itu, iota, primary, secondary, regCode, cont, tags, npota, sota, pota, wwff;
  bool operator==(const EntryFields&) const = default;
};

struct SoundcardEntry {
  QString frequency, qsx, xcvrMode, logMode, submode;
  std::int16_t rotate = 0;
  EntryFields fields;
  bool operator==(const SoundcardEntry&) const = default;
};

struct LogEntry {
  QString frequencyMHz, logMode;
  std::int16_t rotate = 0;
  EntryFields fields;
  bool operator==(const LogEntry&) const = default;
};

class SuiteCommands {
 public:
  virtual ~SuiteCommands() = default;
  virtual bool serverConnected(int server) const = 0;
  // Transceiver control.
  virtual void xcvrFreqMode(const QString& kHz, const QString& mode) = 0;
  virtual void xcvrSplit(const QString& qsx) = 0;
  virtual void xcvrQsy(double kHz) = 0;
  // Entity lookup.
  virtual void prefixLookup(const QString& call, const QString& prefix, bool ignorable) = 0;
  virtual void asyncPrefixLookup(const QString& call, const QString& prefix, const QString& grid, const QString& pota,
                                 const QString& sota, bool ignorable) = 0;
  virtual void updateBestPosition(const QString& grid, const QString& pota, const QString& sota, const QString& suffix) = 0;
  virtual void rotate(bool shortPath) = 0;
  virtual void lookup(const QString& call) = 0;
  virtual void createOverride(const QString& call) = 0;
  // Propagation.
  virtual void requestForecast(const QString& kHz, const QString& mode, bool activate, bool longPath) = 0;
  // Keyboard application.
  virtual void sendSoundcardNewEntry(const SoundcardEntry& entry) = 0;
  virtual void activateDigiModeServer() = 0;
  virtual void iconifyDigiModeServer() = 0;
  // Logging application.
  virtual void sendLogNewEntry(const LogEntry& entry) = 0;
  virtual void sendLogActivate() = 0;
  virtual void filterLog(const QString& call) = 0;
  virtual void filterLogCallOrPrefix(const QString& call, const QString& prefix) = 0;
  virtual void checkCallsign(const QString& call, bool noCheckSuffix) = 0;
  virtual void setFilterPanelTextbox(const QString& text) = 0;
  // QSL information.
  virtual void requestQSLInfo(const QString& call) = 0;
  // The program's own published item read by the bridge program.
  virtual void setLastActivatedTolvarSpotCall(const QString& call) = 0;
};

// The suite given (common/Seam.h).
SuiteCommands& Suite();
void SetSuite(SuiteCommands* suite);

}  // namespace SpotDatabaseUI
