/*
 * Checks that recording's events, statistics and position queries reach the services through one
 * RecordingChannels object. The fixture links a fresh one to real services, an operator location
 * and a mail transport that only stores messages. The tests then emit recording's signals or query
 * its statics, and read the outcome from the service queues and counters. Links are program-wide
 * state, so they are cleared before and after each test.
 */
#include "app/RecordingChannels.h"

#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "common/Seam.h"
#include "common/UTC.h"
#include "recording/RecordingNeighbours.h"
#include "services/DistanceUnit.h"
#include "services/OperatorLocation.h"
#include "services/SpotServices.h"
#include "support/UnlinkedNeighbours.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace {

struct KeptMail : MailTransport {
  // The callback is dropped without being run, so the queue is told of no result for a message it
  // hands over.
  void send(const MailMessage& m, std::function<void(const MailResult&)>) override { sent << m; }
  QList<MailMessage> sent;
};

class RecordingChannelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fixed time is what makes the mail subject predictable: 12:00 on 15 June 2025 appears as
    // "2025-06-15 1200Z".
    UTC::SetClock([] { return UTC::ClockReading{2025, 6, 15, 12, 0, 0, 0}; });
    testing_support::UnlinkNeighbours();
    channels = std::make_unique<RecordingChannels>(services, &location);
  }
  void TearDown() override {
    // The channels go before the general unlinking and while the services and location they were
    // built on still exist.
    channels.reset();
    testing_support::UnlinkNeighbours();
    UTC::SetClock({});
  }
  static void option(const OptionKey& key, const char* value) { Options::Set(key, QString::fromLatin1(value)); }
  testing_support::TempHome home;
  KeptMail mail;
  SpotServices services{nullptr, &mail};
  OperatorLocation location;
  // Declared last so that it is destroyed first, ahead of the members it was built from.
  std::unique_ptr<RecordingChannels> channels;
};

TEST_F(RecordingChannelsTest, RecordingsAlarmsAndCountsReachTheServices) {
  option(OptionKeys::AlarmPathname, "/sounds/DX!.wav");
  option(OptionKeys::EmailToAddress, "op@example.org");
  RecordingEvents& events = SpotRecording::Events();
  SpotAlarm alarm;
  alarm.callsign = QStringLiteral("VP8XX");
  alarm.band = QStringLiteral("20M");
  alarm.mode = QStringLiteral("CW");
  alarm.freqKHz = 14025.0;
  Q_EMIT events.announce(alarm);
  ASSERT_EQ(services.announcementQueue().waiting(), 1);
  EXPECT_EQ(services.announcementQueue().pending()[0].filename, QStringLiteral("/sounds/DX!.wav"));

  alarm.freqText = QStringLiteral("14,025.0");
  // The body spells these out: "NAE, EU" becomes "NA-E and EU", followed by the last spotter K1ABC
  // and its region.
  alarm.email = {QStringLiteral("NAE, EU"), QStringLiteral("K1ABC"), {}, {}, QStringLiteral("NA-E")};
  Q_EMIT events.email(alarm);
  SqlAlarm sql;
  sql.channel = AlarmChannel::Email;
  sql.callsign = QStringLiteral("VP8YY");
  sql.freqText = QStringLiteral("7,010.0");
  Q_EMIT events.sqlAlarm(sql);
  // An SQL alarm on the e-mail channel joins the same queue as the ordinary one, hence two.
  EXPECT_EQ(services.mail().waiting(), 2);
  // One call hands over one message, the oldest, so the subject below is VP8XX's.
  services.mail().DequeueEmail();
  ASSERT_EQ(mail.sent.size(), 1);
  EXPECT_EQ(mail.sent[0].subject, QStringLiteral("VP8XX on 20M in CW @ 2025-06-15 1200Z"));
  EXPECT_TRUE(mail.sent[0].body.contains(QStringLiteral("Spotted from NA-E and EU; last spotted by K1ABC from NA-E\r\n")))
      << mail.sent[0].body.toStdString();
  EXPECT_EQ(mail.sent[0].to, QStringLiteral("op@example.org"));

  option(OptionKeys::MonitorCallsign, "3Y0J");
  services.dxpedition().AcquireStats(true);
  Q_EMIT events.dxpedition({QStringLiteral("3Y0J"), QStringLiteral("20M"), QStringLiteral("EU"), QStringLiteral("DL1A"), {}});
  EXPECT_EQ(services.dxpedition().count(5, 5), 1);

  EXPECT_EQ(SpotRecording::Statistics().track({QStringLiteral("VP8XX"), UTC::CurrentTime(), 5, 1, 1, 2, {}}), 1);
  EXPECT_EQ(services.statistics().bandTotal(), 0);  // the filter windows show nothing here
}

TEST_F(RecordingChannelsTest, RecordingTakesTheOperatorsLocationAndTheUnitInForce) {
  EXPECT_FALSE(SpotRecording::Position().location());
  // Degrees and minutes become decimal degrees, 42 + 30/60 = 42.5, and west longitude turns
  // negative.
  location.UpdateLatitude(QStringLiteral("42 30' 0\" N"));
  location.UpdateLongitude(QStringLiteral("71 0' 0\" W"));
  ASSERT_TRUE(SpotRecording::Position().location());
  EXPECT_NEAR(SpotRecording::Position().location()->first, 42.5, 1e-6);
  EXPECT_NEAR(SpotRecording::Position().location()->second, -71.0, 1e-6);
  DistanceUnit::SetUnitInForce(1);
  EXPECT_FALSE(SpotRecording::Position().distanceInMiles());
  DistanceUnit::SetUnitInForce(0);
  EXPECT_TRUE(SpotRecording::Position().distanceInMiles());
}

// Gone with its owner, the channels leave recording unlinked: a later alarm
// reaches no services, which may already be gone too.
TEST_F(RecordingChannelsTest, ChannelsGoneAnAlarmReachesTheServicesNoMore) {
  // With a sound file set, an empty queue below can only come from the missing link.
  option(OptionKeys::AlarmPathname, "/sounds/DX!.wav");
  channels.reset();
  SpotAlarm alarm;
  alarm.callsign = QStringLiteral("VP8XX");
  Q_EMIT SpotRecording::Events().announce(alarm);
  EXPECT_EQ(services.announcementQueue().waiting(), 0);
  EXPECT_TRUE(Seams::Ungiven().contains(QStringLiteral("SpotRecording::SetSpotStatistics")));
}

}  // namespace
