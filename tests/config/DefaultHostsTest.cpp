/*
 * Checks what loading the configuration puts into the options model and the stored settings, once
 * with nothing stored and once with a callsign already there, and how a node's host name reaches
 * two tooltips. The tests work through the fixture: Form_Load does the filling, value() reads the
 * model and stored() reads what was saved. Where cluster settings matter, ClusterSettings is
 * defined on the model before the load.
 */
#include "ConfigFixture.h"

#include "config/DefaultHosts.h"
#include "sources/ClusterSettings.h"

namespace {

// A first run leaves every spot source disabled, logging in with the new callsign.
TEST_F(ConfigTest, TheFirstRunSavesTheDefaultHostsWithTheNewCallsign) {
  ClusterSettings clusters(model);
  clusters.Define();
  // The real setup, as the program has it, in place of the fixture's recorder.
  config.give(static_cast<ConfigSources*>(nullptr));
  config.Form_Load();
  EXPECT_EQ(value("MyCallsign"), "K1ABC");
  for (int n = 0; n < 4; ++n) {
    const QString i = QString::number(n);
    EXPECT_EQ(stored("Cluster", "ClusterHost" + i), DefaultHosts::kNodes[n].address) << n;
    // Nodes 0 to 2 expect port 7300 and node 3 expects 8000.
    EXPECT_EQ(stored("Cluster", "ClusterPort" + i), n == 3 ? "8000" : "7300") << n;
    EXPECT_EQ(stored("Cluster", "ClusterUsername" + i), "K1ABC") << n;
    EXPECT_EQ(value(QStringLiteral("ClusterEnabled(%1)").arg(n)), "0") << n;
  }
  EXPECT_EQ(stored("Cluster", "ClusterOutgoingSpots"), "0");
  EXPECT_EQ(value("IRCChannel"), "CQDX");
  EXPECT_EQ(value("IRCUserName"), "K1ABC");
  EXPECT_EQ(value("IRCEnabled"), "0");
}

TEST_F(ConfigTest, AStoredCallsignLeavesTheHostsAlone) {
  // The cast gives the null pointer its type, which a bare nullptr would not tell the call.
  config.give(static_cast<ConfigSources*>(nullptr));
  store("General", "Callsign", "W1AW");
  store("General", "OperatorLocation", "1");
  config.Form_Load();
  EXPECT_EQ(value("HostName(0)"), "");
  // has_value() tells a key that was not written from one stored with an empty text.
  EXPECT_FALSE(stored("Cluster", "ClusterHost0").has_value());
}

// A node's initial command is explained with the node's name, or its number while it has none.
TEST_F(ConfigTest, ANodesHostNameNamesItsInitialCommand) {
  ClusterSettings clusters(model);
  clusters.Define();
  config.Form_Load();
  const struct {
    int node;
    const char* hostName;
    const char* label;
  } cases[] = {{0, "dxc.example.org", "dxc.example.org"}, {1, "", "DX Cluster 2"}, {3, "   ", "DX Cluster 4"},
               {2, "node.example.net:7300", "node.example.net:7300"}};
  for (const auto& c : cases) {
    // Setting "x" first makes the next value a change, even for node 1, whose name under test is
    // empty.
    model.setValue(QStringLiteral("HostName(%1)").arg(c.node), "x");
    model.setValue(QStringLiteral("HostName(%1)").arg(c.node), QString::fromLatin1(c.hostName));
    const QString label = QString::fromLatin1(c.label);
    EXPECT_EQ(model.property(QStringLiteral("InitialClusterCommandEnableCheck(%1)").arg(c.node), OptionsModel::kToolTip).toString(),
              "Check to send command to " + label + " after logging in")
        << c.node;
    EXPECT_EQ(model.property(QStringLiteral("InitialClusterCommand(%1)").arg(c.node), OptionsModel::kToolTip).toString(),
              "command sent to " + label + " after logging in")
        << c.node;
  }
}

}  // namespace
