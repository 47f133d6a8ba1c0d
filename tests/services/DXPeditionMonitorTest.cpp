/*
 * Feeds the DXpedition monitor hand-made spots under a clock set by the test, then checks its
 * counts, its report file and the mail it hands over. KeptMail takes the place of a mail server,
 * so a report's mail can be read back from a list. The tests that call the monitor directly run
 * AcquireStats first, then spots, then a report. The last test goes through SpotServices::tick
 * instead, which decides by the clock when a report is due.
 */
#include "ServicesFixture.h"

#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "services/DXPeditionMonitor.h"
#include "services/SpotServices.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Keeps what would be mailed and answers with `result`.
struct KeptMail : MailTransport {
  void send(const MailMessage& m, std::function<void(const MailResult&)> done) override {
    sent << m;
    // Answers before send returns, so a test can look at the mail right after the report without
    // running an event loop.
    done(result);
  }
  QList<MailMessage> sent;
  MailResult result;
};

class DXPeditionMonitorTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    option(OptionKeys::MonitorCallsign, QStringLiteral("3Y0J"));
    option(OptionKeys::MonitorFromAddress, QStringLiteral("monitor@example.org"));
    option(OptionKeys::MonitorToAddress, QStringLiteral("team@example.org"));
    UTC::SetClock([] { return UTC::ClockReading{2024, 3, 5, 14, 7, 0, 0}; });
  }
  void spot(const char* band, const char* origin, const char* spotter, const char* notes = "", const char* call = "3Y0J") {
    monitor.UpdateDXPeditionStats(QString::fromLatin1(call), QString::fromLatin1(band), QString::fromLatin1(origin),
                                  QString::fromLatin1(spotter), QString::fromLatin1(notes));
  }
  // Must stay declared before the monitor, which is built on it and has to be destroyed first.
  KeptMail mail;
  DXPeditionMonitor monitor{mail};
};

// Index 5 is 20M and 6 is 17M; region 5 is EU and 1 is NA-E. Of the 20M spots from EU only DL1ABC
// and G4XYZ count, giving 2: the repeat, the contained callsign and the two spots with notes add
// nothing.
TEST_F(DXPeditionMonitorTest, EachSpotterCountsOncePerBandAndRegion) {
  monitor.AcquireStats(true);
  ASSERT_TRUE(monitor.monitoring());
  spot("20M", "EU", "DL1ABC");
  spot("20M", "EU", "DL1ABC");  // again: no change
  spot("17M", "EU", "DL1ABC");  // another band counts
  spot("20M", "EU", "G4XYZ");
  spot("20M", "EU", "DL1AB");   // contained in a listed callsign: not counted
  spot("20M", "EU", "F5AA", "PSE QSY 14025");
  spot("20M", "EU", "F5AB", "please up");
  spot("2M", "EU", "F5AC");
  spot("60M", "EU", "F5AD");
  spot("20M", "?", "F5AE");
  // Another callsign than the monitored one, so the NA-E count stays 0.
  spot("20M", "NA-E", "K1ABC", "", "3Y0X");
  EXPECT_EQ(monitor.count(5, 5), 2);
  EXPECT_EQ(monitor.count(6, 5), 1);
  EXPECT_EQ(monitor.count(5, 1), 0);
  monitor.ClearDXPeditionStats();
  EXPECT_EQ(monitor.count(5, 5), 0);
}

// The file name keeps the time of AcquireStats, 14-07, while the table's first cell shows the time
// of the report, 14:30.
TEST_F(DXPeditionMonitorTest, EveryHalfHourTheTableGoesToTheFileAndTheMail) {
  monitor.AcquireStats(true);
  EXPECT_EQ(QFileInfo(monitor.reportPath()).fileName(), QStringLiteral("3Y0J_2024-03-05 14-07.txt"));
  spot("20M", "EU", "DL1ABC");
  spot("20M", "EU", "G4XYZ");
  spot("20M", "AS", "JA1A");
  spot("20M", "AS", "JA1B");
  spot("20M", "AS", "JA1C");
  UTC::SetClock([] { return UTC::ClockReading{2024, 3, 5, 14, 30, 0, 0}; });
  monitor.ReportDXPeditionStats();
  QFile f(monitor.reportPath());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
  ASSERT_EQ(lines.size(), 13);
  EXPECT_EQ(lines[0], QStringLiteral("2024-03-05 14:30  NA-E  NA-M  NA-W  SA    EU    AF    AS    OC    "));
  EXPECT_EQ(lines[5], QStringLiteral("20m               0     0     0     0     2     0     3     0     "));
  // 18 characters for the time or band, then 8 regions of 6 each: 18 + 48 = 66.
  EXPECT_EQ(lines[5].size(), 66);
  EXPECT_EQ(lines[11], QString());
  ASSERT_EQ(mail.sent.size(), 1);
  EXPECT_EQ(mail.sent[0].subject, QStringLiteral("3Y0J"));
  EXPECT_EQ(mail.sent[0].to, QStringLiteral("team@example.org"));
  const QStringList body = mail.sent[0].body.split(QStringLiteral("\r\n"));
  // The region names are read downwards over two lines, NE, NM, NW, SA and so on, with the hour 14
  // in front of them.
  EXPECT_EQ(body[0], QStringLiteral("1 NNNSEAAO"));
  EXPECT_EQ(body[1], QStringLiteral("4 EMWAUFSC"));
  EXPECT_EQ(body[2], QStringLiteral("TB         "));
  // Three characters of band, then one per region: the fifth, EU, shows a dot for 2 spotters, the
  // seventh, AS, a star for 3, and a count of 0 is a blank.
  EXPECT_EQ(body[6], QStringLiteral("20     . * "));
  EXPECT_EQ(body[11], QStringLiteral(" 6         "));
}

TEST_F(DXPeditionMonitorTest, WithoutAddressesOrCallsignNothingIsMailed) {
  // An address of blanks counts as none: the file is still written, but no mail goes out.
  option(OptionKeys::MonitorToAddress, QStringLiteral("  "));
  monitor.AcquireStats(true);
  // The Stats button before any report.
  EXPECT_EQ(monitor.DisplayDXPeditionStats().message, QStringLiteral("A propagation report for 3Y0J has not yet been recorded"));
  monitor.ReportDXPeditionStats();
  EXPECT_TRUE(QFileInfo::exists(monitor.reportPath()));
  EXPECT_EQ(monitor.DisplayDXPeditionStats().file, monitor.reportPath());
  EXPECT_TRUE(mail.sent.isEmpty());
  option(OptionKeys::MonitorCallsign, QStringLiteral("  "));
  monitor.AcquireStats(true);
  EXPECT_FALSE(monitor.monitoring());
}

// Minutes 28 to 31 get two ticks each, and these eight ticks give one mail, at 30. With the option
// off, even a full hour sends nothing.
TEST_F(DXPeditionMonitorTest, TheClockReportsAtMinutes0And30Only) {
  KeptMail transport;
  SpotServices services(nullptr, &transport);
  option(OptionKeys::MonitorEnabled, "1");
  services.dxpedition().AcquireStats(true);
  int minute = 28;
  for (int i = 0; i < 4; ++i, ++minute) {
    UTC::SetClock([minute] { return UTC::ClockReading{2024, 3, 5, 14, minute, 0, 0}; });
    services.tick(UTC::CurrentTime());
    services.tick(UTC::CurrentTime());  // a second tick in the same minute adds nothing
  }
  EXPECT_EQ(transport.sent.size(), 1);
  option(OptionKeys::MonitorEnabled, "0");
  UTC::SetClock([] { return UTC::ClockReading{2024, 3, 5, 15, 0, 0, 0}; });
  services.tick(UTC::CurrentTime());
  EXPECT_EQ(transport.sent.size(), 1);
}

}  // namespace
