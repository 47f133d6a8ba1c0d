#pragma once

#include "bridge/BridgeLinkClient.h"
#include "bridge/BrindleOptions.h"
#include "bridge/WSJTXEndpoint.h"
#include "common/ProcessPriority.h"
#include "common/RepeatCount.h"
#include "platform/LinkClient.h"
#include "platform/LinkServer.h"

#include <QDBusConnection>
#include <QObject>
#include <QTimer>

#include <memory>

// Brindle's run: the decoders' UDP endpoint joined to the link to Harnwick,
// its topic WSJTX_DDEClient on the session bus (the decoder connection state
// and Harnwick's start and stop commands, taken only from Harnwick), and the
// options Harnwick publishes on its topic DDEServer, followed while linked.
// Harnwick's name leaving the bus ends the run at once; its stop removes
// this program's highlights first.
class BrindleProgram : public QObject, public Link::ExecuteHandler {
  Q_OBJECT

 public:
  struct Setup {
    BrindleOptions options;
    QString busPrefix = QStringLiteral("org.harnwick");
    int stopFirstMs = 250;   // the highlights go
    int stopSecondMs = 500;  // then the run ends
    // Where Harnwick's ProcessPriority item is applied.
    ProcessPriority::System* priority = &ProcessPriority::LinuxSystem();
  };

  BrindleProgram(Setup setup, QDBusConnection bus, QObject* parent = nullptr);
  ~BrindleProgram() override;

  // Binds the UDP port, publishes the topic and connects to Harnwick; false
  // with the reason when the port cannot be had.
  bool Start(QString* error);
  // After a fatal condition: tells Harnwick, then ends.
  void ErrorShutdown();
  // Link::ExecuteHandler: "NNNstart" and "NNNstop".
  bool execute(const QString& command) override;

  // The test panel's spot: on the first client's dial frequency and band, in FT8.
  void SendTestSpot(const QString& callsign, const QString& source, const QString& notes);

  WSJTXEndpoint& Endpoint() { return *endpoint_; }
  BridgeLinkClient& Link() { return *link_; }

 Q_SIGNALS:
  void harnwickStatusChanged(bool connected);
  void wsjtxStatusChanged(bool connected);
  void wsjtxVersionChanged(const QString& version);
  // A notice for the operator; caption is "Dismiss" or "Abort".
  void notice(const QString& caption, const QString& text);
  void finished(int exitCode);

 private:
  void connectEndpoint();
  void connectLink();
  void followHarnwick();
  void optionChanged(const QString& item, const QString& value);
  void terminateStep();

  Setup setup_;
  QDBusConnection bus_;
  std::unique_ptr<WSJTXEndpoint> endpoint_;
  std::unique_ptr<BridgeLinkClient> link_;
  Link::Server server_;
  Link::Topic* topic_ = nullptr;
  std::unique_ptr<Link::Client> harnwick_;
  bool followed_ = false;
  QTimer terminateTimer_;
  int terminationState_ = 0;
  bool ending_ = false;
  Common::RepeatCount unnumbered_;  // Harnwick's commands without their number
};
