/*
 * Changes bridge options through the options model and checks the results in three places: the
 * settings store, the items published to the neighbours and the calls made on a fake bridge
 * program. A callsign and a location are stored beforehand, so Form_Load has no first-run question
 * to ask. The load itself hands stored values on, so a test loads first and then looks at what a
 * later change adds.
 */
#include "ConfigFixture.h"

#include "config/BridgeOptions.h"
#include "config/BridgeProgram.h"


namespace {

// The bridge program as the options see it: what they asked of it.
struct FakeBrindle : BridgeProgram {
  void setEnabled(bool on) override { calls << (on ? QStringLiteral("on") : QStringLiteral("off")); }
  void restartService() override { calls << QStringLiteral("restart"); }
  QStringList calls;
};

class BridgeOptionsTest : public ConfigTest {
 protected:
  BridgeOptionsTest() {
    store("General", "Callsign", "W1AW");
    store("General", "OperatorLocation", "2");
  }
  // A mixed state gives false for either argument, so a test asks for the state it expects instead
  // of negating the opposite question.
  bool dependentsEnabled(bool on) {
    for (const char* c : {"WSJTXColorCheck(0)", "WSJTXColorCheck(2)", "SpotDisplayColorSwatch(11)", "WSJTUDPServerPort",
                          "WSJTXLookupCheck", "WSJTAutoConfigCheck"})
      if (model.enabled(QLatin1String(c)) != on) return false;
    return true;
  }

  // The options keep working with the fake, so it has to be declared, and thus constructed, before
  // them.
  FakeBrindle brindle;
  BridgeOptions bridge{config, brindle};
  QStringList& items = neighbours.items;
};

TEST_F(BridgeOptionsTest, TheEnableBoxIsSavedAndHandedToTheBridgeProgram) {
  config.Form_Load();
  model.setChecked("WSJTXEnabled", true);
  EXPECT_EQ(stored("WSJTX", "WSJTXEnable"), "1");
  model.setChecked("WSJTXEnabled", false);
  EXPECT_EQ(stored("WSJTX", "WSJTXEnable"), "0");
  // Exactly two entries: with no enable stored, the load itself sent nothing to the program.
  EXPECT_EQ(brindle.calls, QStringList({"on", "off"}));
}

TEST_F(BridgeOptionsTest, OnlyTheControlsBrindleFollowsWaitForIt) {
  config.Form_Load();
  BridgeOptions::EnableBrindleControls(model, false);
  EXPECT_TRUE(dependentsEnabled(false));
  EXPECT_TRUE(model.enabled("WSJTXCallbookCheck"));
  // The enable box must stay usable while its dependents are off, or the operator could not switch
  // them on again.
  EXPECT_TRUE(model.enabled("WSJTXEnabled"));
  BridgeOptions::EnableBrindleControls(model, true);
  EXPECT_TRUE(dependentsEnabled(true));
}

TEST_F(BridgeOptionsTest, AStoredEnableIsHandedOnDuringTheLoadAfterTheOtherOptions) {
  store("WSJTX", "WSJTXEnable", "1");
  store("WSJTX", "WSJTXUDPPort", "2238");
  config.Form_Load();
  EXPECT_EQ(brindle.calls, QStringList{"on"});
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
  // The published item's name does not follow from the key, as with WSJTXCQEnabled and
  // WSJTXCQColor, so both are spelled out.
  const Case cases[] = {{"WSJTXColorCheck(0)", "WSJTXCQEnabled", "WSJTXCQColor"},
                        {"WSJTXColorCheck(1)", "WSJTXMyCallEnabled", "WSJTXColorMyCall"},
                        {"WSJTXColorCheck(2)", "WSJTX73Enabled", "WSJTX73Color"},
                        {"WSJTXLookupCheck", "WSJTXLookup", "WSJTXLookup"}};
  for (const Case& c : cases) {
    model.setChecked(c.control, true);
    EXPECT_EQ(stored("WSJTX", c.key), "1") << c.control;
    // The newest item belongs to this case. If nothing was published, value(-1) gives an empty
    // string and the comparison fails without an out-of-range access.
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
  // Stored but empty text must give the default just as a missing key would.
  store("TCPServer", "ServiceBasePort", "");
  config.Form_Load();
  EXPECT_EQ(value("TCPServiceBasePort"), "52000");
  EXPECT_EQ(stored("TCPServer", "ServiceBasePort"), "52000");
  model.setValue("TCPServiceBasePort", "53000");
  // Button 1 leaves the typed 53000 stored and button 0 puts 52000 back; either click restarts the
  // service once.
  bridge.TCPServiceCmd_Click(1);
  EXPECT_EQ(stored("TCPServer", "ServiceBasePort"), "53000");
  bridge.TCPServiceCmd_Click(0);
  EXPECT_EQ(stored("TCPServer", "ServiceBasePort"), "52000");
  EXPECT_EQ(brindle.calls, QStringList({"restart", "restart"}));
}

}  // namespace
