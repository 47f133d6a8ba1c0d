#include "ConfigFixture.h"

#include "config/BridgeOptions.h"
#include "config/BridgeProgram.h"
#include "config/BrindleProcess.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace {

// Brindle as the options see it: whether it runs, and what they asked of it.
struct FakeBrindle : BridgeProgram {
  bool running() const override { return isRunning; }
  bool start() override {
    calls << QStringLiteral("start");
    return startWorks;
  }
  void link() override {
    calls << QStringLiteral("link");
    isLinked = true;
  }
  bool linked() const override { return isLinked; }
  void stop() override {
    calls << QStringLiteral("stop");
    isLinked = false;
  }
  void restartService() override { calls << QStringLiteral("restart"); }

  bool isRunning = false, startWorks = true, isLinked = false;
  QStringList calls;
};

class BridgeOptionsTest : public ConfigTest {
 protected:
  BridgeOptionsTest() {
    config.hooks().setDDEServerItem = [this](const QString& item, const QString& value) { items << item + "=" + value; };
    store("General", "Callsign", "W1AW");
    store("General", "OperatorLocation", "2");
  }
  bool dependentsEnabled(bool on) {
    for (const char* c : {"WSJTXColorCheck(0)", "WSJTXColorCheck(2)", "SpotDisplayColorSwatch(11)", "WSJTUDPServerPort",
                          "WSJTXLookupCheck", "WSJTAutoConfigCheck"})
      if (model.enabled(QLatin1String(c)) != on) return false;
    return true;
  }

  FakeBrindle brindle;
  BridgeOptions bridge{config, brindle};
  QStringList items;
};

TEST_F(BridgeOptionsTest, EnableStartsBrindleWhenAbsentAndLinksWhenItRuns) {
  config.Form_Load();
  model.setChecked("WSJTXEnabled", true);
  EXPECT_EQ(stored("WSJTX", "WSJTXEnable"), "1");
  EXPECT_EQ(brindle.calls, QStringList{"start"});
  EXPECT_TRUE(dependentsEnabled(false));
  EXPECT_TRUE(model.enabled("WSJTXCallbookCheck"));  // not among those waiting for the decoder

  // Unchecked at once: nothing is linked, so no stop goes out.
  model.setChecked("WSJTXEnabled", false);
  EXPECT_EQ(stored("WSJTX", "WSJTXEnable"), "0");
  EXPECT_EQ(brindle.calls, QStringList{"start"});
  EXPECT_TRUE(dependentsEnabled(true));

  brindle.isRunning = true;
  model.setChecked("WSJTXEnabled", true);
  model.setChecked("WSJTXEnabled", false);
  EXPECT_EQ(brindle.calls, QStringList({"start", "link", "stop"}));
}

TEST_F(BridgeOptionsTest, AStoredEnableStartsBrindleDuringTheLoadAfterTheOtherOptions) {
  store("WSJTX", "WSJTXEnable", "1");
  store("WSJTX", "WSJTXUDPPort", "2238");
  config.Form_Load();
  EXPECT_EQ(brindle.calls, QStringList{"start"});
  EXPECT_EQ(value("WSJTUDPServerPort"), "2238");
  EXPECT_TRUE(items.contains("WSJTUDPServerPort=2238"));
}

TEST_F(BridgeOptionsTest, HighlightLookupAndPortOptionsAreSavedAndPublishedToBrindle) {
  config.Form_Load();
  items.clear();
  struct Case {
    const char* control;
    const char* key;
    const char* item;
  };
  const Case cases[] = {{"WSJTXColorCheck(0)", "WSJTXCQEnabled", "WSJTXCQColor"},
                        {"WSJTXColorCheck(1)", "WSJTXMyCallEnabled", "WSJTXColorMyCall"},
                        {"WSJTXColorCheck(2)", "WSJTX73Enabled", "WSJTX73Color"},
                        {"WSJTXLookupCheck", "WSJTXLookup", "WSJTXLookup"}};
  for (const Case& c : cases) {
    model.setChecked(c.control, true);
    EXPECT_EQ(stored("WSJTX", c.key), "1") << c.control;
    EXPECT_EQ(items.value(items.size() - 1), QString::fromLatin1(c.item) + "=1") << c.control;
  }
  for (int i = 0; i < 4; ++i) {
    model.setChecked(QStringLiteral("WSJTXUploadEnable(%1)").arg(i), true);
    EXPECT_EQ(stored("WSJTX", QStringLiteral("WSJTXUploadEnable%1").arg(i)), "1");
  }
  // Each key of the port is saved as it is typed.
  QStringList typed;
  for (const char* text : {"2", "22", "223", "2237"}) {
    model.setValue("WSJTUDPServerPort", text);
    typed << *stored("WSJTX", "WSJTXUDPPort");
  }
  EXPECT_EQ(typed, QStringList({"2", "22", "223", "2237"}));
}

TEST_F(BridgeOptionsTest, TheBasePortDefaultsTo52000AndItsButtonsRestartTheService) {
  store("TCPServer", "ServiceBasePort", "");
  config.Form_Load();
  EXPECT_EQ(value("TCPServiceBasePort"), "52000");
  EXPECT_EQ(stored("TCPServer", "ServiceBasePort"), "52000");
  model.setValue("TCPServiceBasePort", "53000");
  bridge.TCPServiceCmd_Click(1);
  EXPECT_EQ(stored("TCPServer", "ServiceBasePort"), "53000");
  bridge.TCPServiceCmd_Click(0);
  EXPECT_EQ(stored("TCPServer", "ServiceBasePort"), "52000");
  EXPECT_EQ(brindle.calls, QStringList({"restart", "restart"}));
}

// Brindle beside this program: found by its bus name, started from its folder with no shell.
class BrindleProcessTest : public ::testing::Test {
 protected:
  static bool waitFor(const std::function<bool()>& done) {
    QDeadlineTimer deadline(20000);
    while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return done();
  }
  testing_support::TempHome home;
  const QString busName = QStringLiteral("org.harnwicktest.b") + QUuid::createUuid().toString(QUuid::Id128) + ".Brindle";
};

TEST_F(BrindleProcessTest, StartsTheBrindleOfItsFolderAndKnowsItRunsByItsBusName) {
  const QString folder = QDir::tempPath() + "/brindle-" + QUuid::createUuid().toString(QUuid::Id128);
  // A folder name with a blank and a quote reaches no shell.
  const QString spaced = folder + "/my 'bin";
  ASSERT_TRUE(QDir().mkpath(spaced));
  const QString marker = spaced + "/started";
  {
    QFile script(spaced + "/brindle");
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\npwd > started\n");
  }
  QFile::setPermissions(spaced + "/brindle", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

  BrindleProcess brindle(busName, spaced);
  EXPECT_FALSE(brindle.running());
  ASSERT_TRUE(brindle.start());
  ASSERT_TRUE(waitFor([&] { return QFileInfo(marker).size() > 0; }));
  QFile started(marker);
  ASSERT_TRUE(started.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromLocal8Bit(started.readAll()).trimmed(), spaced);

  QDBusConnection bus = QDBusConnection::sessionBus();
  ASSERT_TRUE(bus.registerService(busName));
  EXPECT_TRUE(brindle.running());
  bus.unregisterService(busName);
  QDir(folder).removeRecursively();
}

TEST_F(BrindleProcessTest, AFolderWithoutBrindleStartsNothingAndSaysSo) {
  BrindleProcess brindle(busName, QDir::tempPath() + "/no-such-folder");
  EXPECT_FALSE(brindle.start());
}

}  // namespace
