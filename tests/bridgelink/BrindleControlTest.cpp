#include "bridgelink/BridgeLinkServer.h"
#include "bridgelink/BrindleControl.h"
#include "common/Settings.h"
#include "support/TempHome.h"

#include <QDBusConnection>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct RecordingView : BrindleView {
  void setLamp(std::uint32_t c) override { lamps.push_back(c); }
  std::uint32_t connectedColour() const override { return 0x123456; }
  void informUser(const QString& m) override { messages << m; }
  void publish(const QString& item, const QString& value) override { items.insert(item, value); }
  std::vector<std::uint32_t> lamps;
  QStringList messages;
  QHash<QString, QString> items;
};

QString Option() {
  return Common::GetStringSetting(QStringLiteral("Harnwick"), QStringLiteral("WSJTX"), QStringLiteral("WSJTXEnable"), {});
}

class Control : public ::testing::Test {
 protected:
  std::unique_ptr<BrindleControl> make(const QString& program) {
    BrindleControl::Setup s;
    s.program = program;
    s.busPrefix = QStringLiteral("org.harnwick.c%1").arg(QCoreApplication::applicationPid());
    return std::make_unique<BrindleControl>(s, server_, view_, QDBusConnection::sessionBus());
  }
  testing_support::TempHome home_;
  BridgeLinkServer server_{QStringLiteral("token")};
  RecordingView view_;
};

TEST_F(Control, AStartThatCannotBeMadeIsReportedAndTurnsTheSourceOff) {
  auto control = make(home_.path() + QStringLiteral("/no-such-brindle"));
  QSignalSpy failed(control.get(), &BrindleControl::startFailed);
  control->SetEnabled(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !failed.isEmpty(); }, 10000));
  EXPECT_FALSE(control->Enabled());
  EXPECT_EQ(Option(), QStringLiteral("0"));
  ASSERT_EQ(view_.messages.size(), 1);
  EXPECT_TRUE(view_.messages[0].startsWith(QLatin1String("Brindle could not be started"))) << view_.messages[0].toStdString();
  EXPECT_EQ(view_.lamps.back(), BrindleControl::kRed);
}

TEST_F(Control, TheOptionDecidesAtStartUpAndOffIsSaved) {
  Common::SaveSetting(QStringLiteral("Harnwick"), QStringLiteral("WSJTX"), QStringLiteral("WSJTXEnable"), QStringLiteral("0"));
  auto control = make(home_.path() + QStringLiteral("/no-such-brindle"));
  QSignalSpy failed(control.get(), &BrindleControl::startFailed);
  control->Initialize();
  QTest::qWait(200);
  EXPECT_TRUE(failed.isEmpty());  // off: nothing started
  EXPECT_EQ(view_.lamps, std::vector<std::uint32_t>{BrindleControl::kRed});
}

TEST_F(Control, PublishedSettingsFollowTheStoredOptions) {
  for (auto [key, value] : {std::pair{"WSJTXCQEnabled", "1"}, {"WSJTXCQColor", "200"}, {"WSJTXLookup", "1"}})
    Common::SaveSetting(QStringLiteral("Harnwick"), QStringLiteral("WSJTX"), QLatin1String(key), QLatin1String(value));
  auto control = make({});
  control->ConveySettings();
  EXPECT_EQ(view_.items.value(QStringLiteral("WSJTXCQColor")), QStringLiteral("1"));
  EXPECT_EQ(view_.items.value(QStringLiteral("WSJTXCQColorValue")), QStringLiteral("200"));
  EXPECT_EQ(view_.items.value(QStringLiteral("WSJTXColorMyCall")), QStringLiteral("0"));
  // One default for the 73 colour on both sides of the link.
  EXPECT_EQ(view_.items.value(QStringLiteral("WSJTX73ColorValue")), QStringLiteral("65280"));
  EXPECT_EQ(view_.items.value(QStringLiteral("WSJTXLookup")), QStringLiteral("1"));
}

}  // namespace
