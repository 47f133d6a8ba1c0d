#pragma once

#include "services/AnnouncementQueue.h"
#include "services/Announcements.h"
#include "services/AudioAlarm.h"
#include "services/DXPeditionMonitor.h"
#include "services/EmailAlarm.h"
#include "services/MailQueue.h"
#include "services/SpotRateStatistics.h"

#include <QObject>

#include <cstdint>
#include <memory>

// The spot services of the running program in one place: the announcement
// queue and what it speaks, the mail queue and its sender, the DXpedition
// monitor and the spot-rate statistics. What recording decided arrives here
// as typed calls.
class SpotServices : public QObject {
  Q_OBJECT

 public:
  // A null player plays nothing; a null transport sends over SMTP.
  explicit SpotServices(SoundPlayer* player = nullptr, MailTransport* transport = nullptr, QObject* parent = nullptr);
  ~SpotServices() override;

  AnnouncementQueue& announcementQueue() { return queue_; }
  Announcements& announcements() { return announcements_; }
  MailQueue& mail() { return *mail_; }
  MailTransport& transport() { return *transport_; }
  DXPeditionMonitor& dxpedition() { return *dxpedition_; }
  SpotRateStatistics& statistics() { return statistics_; }

  // An audio alarm raised for an entry.
  void audioAlarm(const AudioAlarm& alarm);
  // An e-mail alarm raised for an entry: composed and queued.
  void emailAlarm(const EmailAlarm& alarm);
  // The intro at start-up, when the audio alarm and the intro are on.
  void playIntro();

  // The one-second clock: the spot-rate countdown, and the DXpedition
  // report and clearing on the first tick of UTC minutes 0 and 30.
  void tick(double utc);

 Q_SIGNALS:
  void emailNotificationDisabled();

 private:
  std::unique_ptr<MailTransport> ownTransport_;
  MailTransport* transport_;
  AnnouncementQueue queue_;
  Announcements announcements_;
  std::unique_ptr<MailQueue> mail_;
  std::unique_ptr<DXPeditionMonitor> dxpedition_;
  SpotRateStatistics statistics_;
  std::int64_t lastMinute_ = -1;
};
