#pragma once

#include <QString>

// How outgoing spots name a source.
struct SourceName {
  QString caption;
  QString host;  // the packet source's callsign for index 4
};

// The spot sources as intake meets them: the data they held back while a
// dequeue pass ran, resumed at its end, and the connections outgoing spots
// go out on. The program gives the telnet clusters, IRC and packet.
class SpotSources {
 public:
  virtual ~SpotSources() = default;

  // --- Resuming held data --------------------------------------------------------
  virtual void ircHandleIncomingData() = 0;
  virtual void clusterProcessIncomingData(int index) = 0;
  virtual qint64 clusterBytesReceived(int index) const = 0;
  virtual void startClusterIncomingDataTimer(int index) = 0;
  virtual qint64 ircBytesReceived() const = 0;
  virtual void startIRCIncomingDataTimer() = 0;
  // The bridge link's own queue of spots.
  virtual bool tcpDequeueInProgress() const = 0;
  virtual void stopBrindleDequeueTimer() = 0;
  virtual void tcpDequeue() = 0;

  // --- Outgoing spots ----------------------------------------------------------------
  // Telnet 0..3 and packet 4: the window's transmit; true when the line went
  // out (connection open and source enabled).
  virtual bool transmit(int index, const QString& line) = 0;
  // Writes raw text to the IRC connection; the failure's description, or
  // empty when it was written.
  virtual QString ircSend(const QString& text) = 0;
  virtual SourceName sourceName(int index) const = 0;
};

// Until the sources are given: nothing held back, nothing connected.
class UnlinkedSpotSources : public SpotSources {
 public:
  void ircHandleIncomingData() override {}
  void clusterProcessIncomingData(int) override {}
  qint64 clusterBytesReceived(int) const override { return 0; }
  void startClusterIncomingDataTimer(int) override {}
  qint64 ircBytesReceived() const override { return 0; }
  void startIRCIncomingDataTimer() override {}
  bool tcpDequeueInProgress() const override { return false; }
  void stopBrindleDequeueTimer() override {}
  void tcpDequeue() override {}
  bool transmit(int, const QString&) override { return false; }
  QString ircSend(const QString&) override { return QStringLiteral("the IRC connection is not open"); }
  SourceName sourceName(int) const override { return {}; }
};
