#pragma once

#include <QString>

#include <optional>

// The sibling applications as every subsystem sees them over the suite link:
// which are linked, the items of the transceiver controller and the
// entity-lookup application, the bridge to the weak-signal decoders, and the
// commands the program sends them or queues for itself. The suite link implements it; the composition root
// gives it with Common::SetSuiteLink.
class SuiteLinkView {
 public:
  virtual ~SuiteLinkView() = default;

  // --- Links -------------------------------------------------------------------
  // 0 transceiver controller, 3 entity lookup, 6 digital mode, as the link orders them.
  virtual bool serverConnected(int server) const = 0;
  static constexpr int kTransceiverServer = 0;
  static constexpr int kEntityLookupServer = 3;
  bool transceiverConnected() const { return serverConnected(kTransceiverServer); }

  // --- The transceiver controller ------------------------------------------------
  // Whether the controller publishes a receive frequency beside the main one.
  virtual bool rcvFreqAvailable() const = 0;
  // The receive (or the main) frequency item, kHz as the controller writes
  // it; nothing when the controller does not answer.
  virtual std::optional<QString> xcvrFreq(bool receive) const = 0;
  // The frequency the operator listens on: the receive item when there is one.
  std::optional<QString> listeningFreq() const { return xcvrFreq(rcvFreqAvailable()); }
  virtual QString xcvrMode() const = 0;
  // The split note this program wrote into the outgoing spot's notes.
  virtual QString splitNote() const = 0;

  // --- The entity lookup and digital mode applications -----------------------------
  virtual QString digiMode() const = 0;
  virtual QString bandSpreadFilter() const = 0;
  virtual QString sunrise() const = 0;
  virtual QString sunset() const = 0;

  // --- The bridge to the weak-signal decoders -----------------------------------
  virtual bool brindleConnected() const = 0;
  // The mode the local decoder instance decodes; empty without one.
  virtual QString localInstanceMode() const = 0;

  // --- Commands ------------------------------------------------------------------
  // The program's own command queue ("004prune"): run later from the event loop.
  virtual void enqueueCommand(const QString& command) = 0;
  // The entity-lookup application's special-callsign windows and its end.
  virtual void openOrliskSpecial() = 0;
  virtual void closeOrliskSpecial() = 0;
  virtual void shutdownOrlisk() = 0;
  virtual void displayOrliskOverrides() = 0;
  // The CompactionStatus item the bridge follows: "Y" while compacting, else "N".
  virtual void sendCompactionStatus(const QString& status) = 0;
};

namespace Common {

// The suite link given (common/Seam.h).
SuiteLinkView& SuiteLink();
void SetSuiteLink(SuiteLinkView* link);

}  // namespace Common
