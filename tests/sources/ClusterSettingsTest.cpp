// The cluster rows and the outgoing-spot source in the settings store.
#include "ClusterFixture.h"
#include "common/LocaleInfo.h"
#include "platform/SecretStore.h"

#include <QDate>

namespace {

QString stored(const char* section, const QString& key) {
  return Common::GetStringSetting(ClusterSources::App(), QLatin1String(section), key, QStringLiteral("<none>"));
}

}  // namespace

// Unlike ClusterTest, this fixture can start several times over one store: home_ lasts for the
// whole test while start puts in new options and sources, so a value seen after the second start
// has come from what was saved.
class ClusterSettingsTest : public ::testing::Test {
 protected:
  // A start, after the end of the run before, which waits for its passwords' saves.
  void start() {
    // Passwords are saved in the background; without this wait the new run could read the secret
    // store before the last password is in it.
    SecretStore::WaitForPending();
    options_ = std::make_unique<OptionsModel>();
    sources_ = std::make_unique<ClusterSources>(*options_, host_);
    sources_->Initialize();
  }
  bool checked(const char* control, int n) const { return options_->checked(ClusterSettings::Control(control, n)); }
  QString value(const char* control, int n) const { return options_->value(ClusterSettings::Control(control, n)); }

  // A product name of its own: the secret store is shared by the tests that run at the same time.
  testing_support::TempHome home_{QStringLiteral("HarnwickSettingsTest")};
  // Members are destroyed in reverse order, so the sources go before the options and host they
  // were given, and the home goes last.
  TestHost host_;
  std::unique_ptr<OptionsModel> options_;
  std::unique_ptr<ClusterSources> sources_;
};

TEST_F(ClusterSettingsTest, AnEmptyStoreEnablesClusterZeroOnlyWithEmptyRows) {
  start();
  EXPECT_TRUE(checked("ClusterEnabled", 0));
  for (int n = 1; n < 4; ++n) EXPECT_FALSE(checked("ClusterEnabled", n));
  EXPECT_TRUE(value("HostName", 0).isEmpty());
  // An empty row has its password box disabled; the next test finds it enabled on a row with a
  // host, port and user name.
  EXPECT_FALSE(options_->enabled(ClusterSettings::Control("Password", 0)));
  EXPECT_EQ(sources_->GetSpottingCluster(), 0);
}

TEST_F(ClusterSettingsTest, EveryEditIsSavedAndComesBackAtTheNextStart) {
  start();
  options_->setValue(ClusterSettings::Control("HostName", 2), QStringLiteral("node.example"));
  options_->setValue(ClusterSettings::Control("HostPort", 2), QStringLiteral("7300"));
  options_->setValue(ClusterSettings::Control("UserName", 2), QStringLiteral("Q1OP"));
  options_->setChecked(ClusterSettings::Control("MsgsOnly", 2), true);
  options_->setChecked(ClusterSettings::Control("ClusterEnabled", 2), true);
  options_->setChecked(ClusterSettings::Control("ClusterAutoConnect", 2), true);
  // Read before the second start, which shows that an edit is saved at once and not only at the
  // end of a run. The row number is appended to the key, and a ticked box is stored as "1".
  EXPECT_EQ(stored("Cluster", QStringLiteral("ClusterHost2")), QStringLiteral("node.example"));
  EXPECT_EQ(stored("Cluster", QStringLiteral("ClusterMsgsOnly2")), QStringLiteral("1"));
  start();
  EXPECT_EQ(value("HostName", 2), QStringLiteral("node.example"));
  EXPECT_EQ(value("HostPort", 2), QStringLiteral("7300"));
  EXPECT_TRUE(checked("MsgsOnly", 2));
  EXPECT_TRUE(checked("ClusterEnabled", 2));
  EXPECT_TRUE(checked("ClusterAutoConnect", 2));
  EXPECT_TRUE(options_->enabled(ClusterSettings::Control("Password", 2)));
}

// A password found as plain text in the settings is used as it stands. Once it is edited, the new
// text must turn up neither under the settings key nor in the log, and the next start gets it back
// from the secret store.
TEST_F(ClusterSettingsTest, ThePasswordGoesToTheSecretStoreAndAPlainOneIsStillRead) {
  Common::SaveSetting(ClusterSources::App(), QStringLiteral("Cluster"), QStringLiteral("ClusterPassword1"),
                      QStringLiteral("old-plain"));
  start();
  EXPECT_EQ(value("Password", 1), QStringLiteral("old-plain"));
  options_->setValue(ClusterSettings::Control("Password", 1), QStringLiteral("new-secret"));
  EXPECT_NE(stored("Cluster", QStringLiteral("ClusterPassword1")), QStringLiteral("new-secret"));
  EXPECT_FALSE(home_.readLog().contains(QStringLiteral("new-secret")));
  start();
  EXPECT_EQ(value("Password", 1), QStringLiteral("new-secret"));
}

TEST_F(ClusterSettingsTest, TheIRCRowKeepsItsPasswordDefaultInTheSecretStoreAndSavesEachEdit) {
  start();
  EXPECT_TRUE(options_->checked(QStringLiteral("IRCEnabled")));
  // Nothing was saved for this row, so the default password is what the options show.
  EXPECT_EQ(options_->value(QStringLiteral("IRCPassword")), QLatin1String(ClusterSettings::kIRCPasswordDefault));
  // There is one IRC row, so its controls and keys carry no number, unlike those of the clusters.
  options_->setValue(QStringLiteral("IRCHostName"), QStringLiteral("irc.example:7000"));
  options_->setValue(QStringLiteral("IRCRobot"), QStringLiteral("DXS"));
  options_->setChecked(QStringLiteral("IRCAutoConnect"), true);
  options_->setValue(QStringLiteral("IRCPassword"), QStringLiteral("irc-secret"));
  EXPECT_EQ(stored("Cluster", QStringLiteral("IRCHost")), QStringLiteral("irc.example:7000"));
  EXPECT_NE(stored("Cluster", QStringLiteral("IRCPassword")), QStringLiteral("irc-secret"));
  EXPECT_FALSE(home_.readLog().contains(QStringLiteral("irc-secret")));
  start();
  EXPECT_EQ(options_->value(QStringLiteral("IRCRobot")), QStringLiteral("DXS"));
  EXPECT_TRUE(options_->checked(QStringLiteral("IRCAutoConnect")));
  EXPECT_EQ(options_->value(QStringLiteral("IRCPassword")), QStringLiteral("irc-secret"));
}

// The key without a number is the shared command. Row 3 has a key of its own and keeps "sh/wwv";
// rows 0 and 4 have none and get "sh/dx". Row 4 has this setting even though GetClusterForm gives
// no window for it.
TEST_F(ClusterSettingsTest, RowsWithoutTheirOwnInitialCommandTakeTheSharedOne) {
  Common::SaveSetting(ClusterSources::App(), QStringLiteral("General"), QStringLiteral("InitialClusterCommand"),
                      QStringLiteral("sh/dx"));
  Common::SaveSetting(ClusterSources::App(), QStringLiteral("General"), QStringLiteral("InitialClusterCommand3"),
                      QStringLiteral("sh/wwv"));
  start();
  EXPECT_EQ(value("InitialClusterCommand", 0), QStringLiteral("sh/dx"));
  EXPECT_EQ(value("InitialClusterCommand", 4), QStringLiteral("sh/dx"));
  EXPECT_EQ(value("InitialClusterCommand", 3), QStringLiteral("sh/wwv"));
}

TEST_F(ClusterSettingsTest, TheOutgoingSpotSourceIsSavedAndPublished) {
  start();
  // The spy is made after start, since start replaces the object that it listens to.
  QSignalSpy published(sources_.get(), &ClusterSources::clusterSpotsEnabledChanged);
  sources_->SetSpottingCluster(2);
  sources_->SetSpottingCluster(-1);
  ASSERT_EQ(published.count(), 2);
  // The signal carries whether any cluster takes outgoing spots: 2 gives true, and -1, which
  // stands for none, gives false. The -1 is stored too, so the choice of no source is kept.
  EXPECT_TRUE(published[0][0].toBool());
  EXPECT_FALSE(published[1][0].toBool());
  EXPECT_EQ(stored("Cluster", QStringLiteral("ClusterOutgoingSpots")), QStringLiteral("-1"));
}

// Unticking a cluster closes its window, and as that cluster was the outgoing source, the choice
// falls back to -1 instead of pointing at a disabled row.
TEST_F(ClusterSettingsTest, DisablingTheOutgoingSourceWithdrawsIt) {
  start();
  options_->setChecked(ClusterSettings::Control("ClusterEnabled", 1), true);
  sources_->SetSpottingCluster(1);
  QSignalSpy closed(sources_.get(), &ClusterSources::windowClosed);
  options_->setChecked(ClusterSettings::Control("ClusterEnabled", 1), false);
  EXPECT_EQ(closed.count(), 1);
  EXPECT_EQ(sources_->GetSpottingCluster(), -1);
}

// Indexes 0 to 3 have windows. Outside that range the lookup gives a null pointer, and a null
// window gives -1, so callers must check both results.
TEST_F(ClusterSettingsTest, TheClusterTableAnswersForItsOwnWindowsOnly) {
  start();
  EXPECT_EQ(sources_->GetClusterIndex(sources_->GetClusterForm(3)), 3);
  EXPECT_EQ(sources_->GetClusterForm(4), nullptr);
  EXPECT_EQ(sources_->GetClusterForm(-1), nullptr);
  EXPECT_EQ(sources_->GetClusterIndex(nullptr), -1);
}

// ---- Caption, talk alert, refused host -------------------------------------------------

TEST_F(ClusterTest, TheCaptionNamesTheNodeTimeProgramAndSocketState) {
  UTC::SetClock([] { return UTC::ClockReading{2026, 12, 15, 9, 7, 0, 0}; });
  source().UpdateCaption();
  const QString date = QDate(2026, 12, 15).toString(LocaleInfo::GetShortDateFormat());
  // Hour 9 and minute 7 are padded to "0907". The text between this start and the socket state is
  // left unchecked.
  EXPECT_TRUE(source().Caption().startsWith(QStringLiteral("Test node @ ") + date + QStringLiteral("  0907 Z [")));
  EXPECT_TRUE(source().Caption().contains(QStringLiteral(": closed] ")));
  set("HostCaption", QString());
  // With an empty host caption the blank before the @ goes too, so the caption starts with "@ ".
  source().UpdateCaption();
  EXPECT_TRUE(source().Caption().startsWith(QStringLiteral("@ ")));
}

TEST_F(ClusterTest, ATalkLineFromAnotherStationRaisesTheAlertOnce) {
  options_.setChecked(QStringLiteral("TalkAlertCheck"), true);
  logIn();
  QSignalSpy alerts(sources_.get(), &ClusterSources::talkAlert);
  node_.Send("Q1OP de Q3SPT: are you there?\x07\r\n");
  ASSERT_TRUE(QTest::qWaitFor([&] { return alerts.count() == 1; }, 5000));
  // Q9NODE is the node the source is logged in to, so a line from it is no call from another
  // station. The short wait after it gives a wrong second alert time to arrive.
  node_.Send("Q1OP de Q9NODE: node message\r\n");
  QTest::qWait(100);
  EXPECT_EQ(alerts.count(), 1);
}

TEST_F(ClusterTest, TheBeaconNetworksOwnServiceIsRefusedAndTheRowDisabled) {
  set("HostName", QStringLiteral("  Telnet.RemoteBeacon.net "));
  set("ClusterAutoConnect", QStringLiteral("1"));
  // The host name is recognized in spite of its blanks and mixed case. Connecting then unticks the
  // row and its automatic connection and hides the source, and no link reaches the node.
  source().Load();
  source().ConnectCmd_Click();
  EXPECT_FALSE(options_.checked(ClusterSettings::Control("ClusterEnabled", 0)));
  EXPECT_FALSE(options_.checked(ClusterSettings::Control("ClusterAutoConnect", 0)));
  EXPECT_TRUE(options_.checked(ClusterSettings::Control("SourceHidden", 0)));
  QTest::qWait(50);
  EXPECT_EQ(node_.Connections(), 0);
}
