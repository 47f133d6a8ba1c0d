// The packet source in the running program, against a TNC double on a socat
// pty pair: the clock's automatic connection goes through the TNC's command
// mode to the node, whose DX and WWV lines become entries and solar data; a
// lost link turns the lamp red and the next tick connects again.
#include "HarnwickFixture.h"
#include "TNCDouble.h"

#include "app/HarnwickProgram.h"
#include "common/MainWindowView.h"
#include "mainwindow/ui/MainWindow.h"
#include "platform/DateValue.h"
#include "platform/Recordset.h"
#include "sources/TNCPortSettings.h"
#include "spotdb/SpotDatabaseStore.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

constexpr std::uint32_t kRed = 0x0000FF;
constexpr std::uint32_t kGreen = 65280;

class PacketRunTest : public HarnwickFixture {
 protected:
  void SetUp() override {
    HarnwickFixture::SetUp();
    ASSERT_TRUE(tnc_.Ready());
    const QString folder = home_->programFolder() + QStringLiteral("/TNCs");
    QDir().mkpath(folder);
    QFile model(folder + QStringLiteral("/Double.txt"));
    ASSERT_TRUE(model.open(QIODevice::WriteOnly));
    model.write("initcmd=<3>echo off<13>\npacketconnectcmd=<3>c<32>\npacketdisconnectcmd=<3>d\n"
                "termcmd=<3>k<13>\npacketconnectmsg=*** connected to\npacketdisconnectmsg=*** disconnected\n");
    model.close();
    setting("TNC", "Model", QStringLiteral("Double"));
    TNCPortSettings::SetDeviceOf(QStringLiteral("Harnwick"), 3, tnc_.ProgramEnd());
    TNCPortSettings::Save(QStringLiteral("Harnwick"), QStringLiteral("TNCPort"), 3);
    setting("Cluster", "PacketCallsign", QString::fromLatin1(TNCDouble::kNode));
    setting("Cluster", "PacketEnabled", QStringLiteral("1"));
    setting("Cluster", "PacketAutoConnect", QStringLiteral("1"));
  }

  static qint64 entries() {
    SpotDatabaseModule::SpotRecordset().Requery();
    return SpotDatabaseModule::SpotRecordset().RecordCount();
  }

  static QByteArray hhmm() {
    const DateValue::Parts now = DateValue::ToParts(UTC::CurrentTime());
    return QString::asprintf("%02d%02dZ", now.hour, now.minute).toLatin1();
  }

  TNCDouble tnc_;
};

}  // namespace

TEST_F(PacketRunTest, TheNodesLinesThroughTheTNCBecomeEntriesAndSolarDataAndALostLinkIsMadeAgain) {
  HarnwickProgram program;
  ASSERT_EQ(program.Start(false), HarnwickProgram::StartResult::Started);
  // The packet window exists and the configuration names the serial port library.
  QWidget* packetWindow = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->inherits("PacketUI")) packetWindow = w;
  ASSERT_NE(packetWindow, nullptr);
  EXPECT_TRUE(packetWindow->isVisible());
  QLabel* version = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* label = w->findChild<QLabel*>(QStringLiteral("ScommVersionLabel"))) version = label;
  ASSERT_NE(version, nullptr);
  EXPECT_TRUE(version->text().startsWith(QStringLiteral("6."))) << version->text().toStdString();

  program.ClockTimer_Timer();  // the clock offers the automatic connection
  ASSERT_TRUE(QTest::qWaitFor([&] { return tnc_.Connected(); }, 10000)) << tnc_.Received().toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return program.window()->lampColour(4) == kGreen; }, 10000));
  QTest::qWait(100);

  tnc_.Send("DX de W3LPL:     14025.0  JA1XYZ       cq up 2                        " + hhmm() + "\a\a\r");
  tnc_.Send("WWV de Q5WX <18>:   SFI=152, A=10, K=2, No Storms -> No Storms\a\a\r");
  ASSERT_TRUE(QTest::qWaitFor([&] { return entries() == 1; }, 15000)) << home_->readLog().right(4000).toStdString();
  Jet::Recordset& rs = SpotDatabaseModule::SpotRecordset();
  ASSERT_TRUE(rs.FindFirst(QStringLiteral("Callsign = 'JA1XYZ'")));
  // A spot from the packet cluster carries the node's callsign as its network.
  EXPECT_EQ(rs.Value(QStringLiteral("Network")).toString(), QString::fromLatin1(TNCDouble::kNode));
  EXPECT_EQ(rs.Value(QStringLiteral("DXCCCountry")).toString(), QStringLiteral("Japan"));
  EXPECT_EQ(rs.Value(QStringLiteral("Band")).toString(), QStringLiteral("20M"));
  EXPECT_EQ(rs.Value(QStringLiteral("Mode")).toString(), QStringLiteral("CW"));
  auto* sfi = qobject_cast<QLineEdit*>(program.window()->control(QStringLiteral("SFI")));
  ASSERT_NE(sfi, nullptr);
  EXPECT_TRUE(QTest::qWaitFor([&] { return sfi->text() == QStringLiteral("152"); }, 10000));

  // The radio link fades: the TNC says so, the lamp goes red, the next tick connects again.
  tnc_.Drop();
  ASSERT_TRUE(QTest::qWaitFor([&] { return program.window()->lampColour(4) == kRed; }, 10000));
  program.ClockTimer_Timer();
  ASSERT_TRUE(QTest::qWaitFor([&] { return tnc_.ConnectRequests() == 2 && tnc_.Connected(); }, 10000));
  program.Terminate();
}
