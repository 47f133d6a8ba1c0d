#pragma once

#include "common/OutsideListener.h"
#include "bridgelink/BrindleView.h"
#include "common/OptionKey.h"
#include "platform/LinkClient.h"

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>

#include <memory>

class BridgeLinkServer;

// Harnwick's control of Brindle: whether the WSJT-X spot source (and with it
// Brindle) is on, starting the brindle program as a plain process with an
// argument list or linking to one already running, following its decoder
// connection state on its topic WSJTX_DDEClient for the lamp, answering its
// status reports and stopping it. Nothing here waits: the bus and the start
// answer by signal.
class BrindleControl : public QObject {
  Q_OBJECT

 public:
  static constexpr std::uint32_t kRed = 0x0000FF;
  static constexpr std::uint32_t kYellow = 0x00FFFF;
  static constexpr std::uint32_t kGreen = 0x00FF00;

  struct Setup {
    QString program;          // the brindle executable
    QStringList arguments;
    QString busPrefix = QStringLiteral("org.harnwick");
    QString application = QStringLiteral("Harnwick");  // whose settings hold the options
    int linkDelayMs = 100;     // after Brindle's first status
    int shutdownWaitMs = 4750;  // for Brindle to leave after the stop at shutdown
  };

  BrindleControl(Setup setup, BridgeLinkServer& server, BrindleView& view, QDBusConnection bus, QObject* parent = nullptr);
  ~BrindleControl() override;

  // Lamp red, and Brindle started when the option is on.
  void Initialize();
  // The option's handler: saves it, then starts or links Brindle, or stops it.
  // Before Initialize only the choice is kept: the start waits for the link server.
  void SetEnabled(bool on);
  bool Enabled() const { return enabled_; }
  // The link flag: Brindle's topic is linked.
  bool Connected() const { return linked_; }
  // The shutdown's step that stops Brindle: with Brindle linked, the stop command, and
  // `done` once Brindle has left the bus or the wait for it is over; false
  // (and `done` not kept) when there is nothing to wait for. The wait blocks nothing.
  bool StopForShutdown(std::function<void()> done);
  bool Stopping() const { return bool(afterStop_); }
  // At shutdown, after the stop: the link to Brindle dropped; nothing waits on it any more.
  void Unload();
  // The options Brindle follows, published as items.
  void ConveySettings();
  // The ProcessPriority item for a level (1 high, 2 above normal, 3 normal); none changes nothing.
  void SendProcessPriority(int level);
  static QString ProcessPriorityItem(int level);
  // With auto-configuration on and Brindle linked, the WSJT-X instance on this
  // computer switches to the configuration named after the transceiver controller's radio.
  void UpdateWSJTXConfiguration();

 Q_SIGNALS:
  // For the tests: the operator is told and the option is turned off here.
  OUTSIDE_LISTENER void startFailed(const QString& why);

 private:
  void lookForBrindle();
  void startProcess();
  void linkToBrindle(bool startIt);
  void setConnected(bool value);
  void stopBrindle();
  void stopped(bool gaveUp);
  void statusReported(int status);
  void linkLost(const QString& message);
  void connectionState(const QString& value);
  void clientsChanged();
  QString busName() const;
  bool option(const CheckOption& option) const;

  Setup setup_;
  BridgeLinkServer& server_;
  BrindleView& view_;
  QDBusConnection bus_;
  std::unique_ptr<Link::Client> brindle_;
  bool initialized_ = false;
  bool enabled_ = false;
  bool linked_ = false;
  bool terminating_ = false;
  int localInstance_ = -1;
  QTimer stopWait_;
  std::function<void()> afterStop_;
};
