/*
 * Passes alarms on to the services that act on them: audio alarms to the announcer, e-mail alarms
 * through composition to the mail queue. A clock tick drives the spot-rate check and the
 * half-hourly DXpedition report.
 */
#include "services/SpotServices.h"

#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "services/EmailMessage.h"
#include "services/SmtpSender.h"

#include <cmath>

// Relies on the members' declaration order: ownTransport_ is built before transport_ reads it, and
// queue_ before announcements_ refers to it.
SpotServices::SpotServices(SoundPlayer* player, MailTransport* transport, QObject* parent)
    : QObject(parent),
      ownTransport_(transport ? nullptr : std::make_unique<SmtpSender>()),
      transport_(transport ? transport : ownTransport_.get()),
      announcements_(queue_) {
  queue_.setPlayer(player);
  mail_ = std::make_unique<MailQueue>(*transport_);
  dxpedition_ = std::make_unique<DXPeditionMonitor>(*transport_);
  connect(mail_.get(), &MailQueue::notificationDisabled, this, &SpotServices::emailNotificationDisabled);
}

SpotServices::~SpotServices() = default;

void SpotServices::audioAlarm(const AudioAlarm& alarm) { announcements_.SoundAlarm(alarm); }

void SpotServices::emailAlarm(const EmailAlarm& alarm) {
  const MailMessage m = EmailMessage::Compose(alarm);
  mail_->EnqueueEmail(m.subject, m.body, m.to, m.from);
}

void SpotServices::playIntro() {
  const QString intro = Options::Read(OptionKeys::IntroPathname);
  if (Options::Read(OptionKeys::AudioAlarm) && Options::Read(OptionKeys::PlayIntro) && !intro.isEmpty())
    queue_.EnqueueAnnouncement(Announcements::ExistingCase(intro), true, false);
}

void SpotServices::tick(double utc) {
  statistics_.CheckSpotStatistics();
  // utc counts days, so 0.5 gives minute 720; the small addition keeps a product rounded to
  // 719.9999999 from falling into minute 719.
  const auto minute = std::int64_t(std::floor(utc * 1440.0 + 1e-6));
  // The first tick only records its minute, so starting within minute 0 or 30 reports nothing.
  const bool newMinute = lastMinute_ >= 0 && minute != lastMinute_;
  lastMinute_ = minute;
  if (!newMinute || !Options::Read(OptionKeys::MonitorEnabled)) return;
  const int m = int(minute % 60);
  if (m == 0 || m == 30) {
    dxpedition_->ReportDXPeditionStats();
    dxpedition_->ClearDXPeditionStats();
  }
}
