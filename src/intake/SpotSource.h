#pragma once

#include <QString>

// The spot-source index that the lamps, the hide boxes and the designation of
// the outgoing-spot source name a source by.
namespace SourceIndex {
inline constexpr int kClusters = 4;  // 0..3: the telnet clusters
inline constexpr int kPacket = 4;
inline constexpr int kIRC = 5;
inline constexpr int kBridge = 6;  // the bridge to WSJT-X
// The sources below the bridge take the operator's outgoing spots and have a hide box.
inline constexpr int kOutgoingSources = kBridge;
}  // namespace SourceIndex

// How the operator's messages about outgoing spots name a source: its
// caption, else its host.
struct SourceName {
  QString caption;
  QString host;
};

// What became of an outgoing spot line given to a source.
struct SpotSendResult {
  enum Kind { Sent, NotConnected, Failed } kind = NotConnected;
  QString failure;  // Failed: the connection's own description
};

// A spot source as intake meets it: the telnet clusters, IRC, packet and the
// bridge link each implement it, and intake holds them as a list. A source
// reads its peer only while the spot queue has room (SpotQueueHasRoom), so
// what it accepted is never overwritten; the dequeue resumes it once a pass
// has freed the queue. A new source takes an index here, implements this and
// is added by the composition root (Intake::AddSpotSource); intake and the
// outgoing spots need no change.
class SpotSource {
 public:
  virtual ~SpotSource() = default;

  virtual int sourceIndex() const = 0;
  virtual SourceName sourceName() const = 0;

  // After a dequeue pass: the source goes on with what it held back.
  virtual void resumeIncoming() = 0;
  // A pass of the source's own over what it received, which a dequeue pass waits for.
  virtual bool dequeueInProgress() const { return false; }

  // Why the source can take no outgoing spot at all (told to the operator), or empty.
  virtual QString spotRefusal() const { return {}; }
  // An outgoing spot as a cluster line ("DX 14025.0 K1ABC tnx").
  virtual SpotSendResult sendSpot(const QString& line) = 0;
};
