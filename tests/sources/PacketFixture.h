/*
 * Gives each test a packet source at work on a pseudo terminal, and collects its spots, solar
 * reports and message texts. SetUp writes the files and settings first and creates the objects
 * that read them afterwards. A test then calls enable or connectToNode and follows the source
 * through its pane, state and lists, with waits that run the event loop. TearDown removes the
 * packet source before the cluster sources it was built on.
 */
#pragma once

// The packet source's fixture: a TNC double on a socat pty pair behind the
// stored port, its model file chosen, the node's callsign set, the packet
// options defined and loaded, and the source started and its window loaded.
#include "TNCDouble.h"
#include "TestHost.h"
#include "common/MessageBox.h"
#include "common/Options.h"
#include "common/Settings.h"
#include "common/UTC.h"
#include "reference/SubBandTable.h"
#include "sources/ClusterSources.h"
#include "sources/PacketSettings.h"
#include "sources/PacketSource.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

const QString kApp = QStringLiteral("Harnwick");

// The model file of the double: Ctrl-C before each command, as real TNCs want.
const char kModel[] =
    "' a TNC that speaks like the double\n"
    "  INITCMD = <3>echo off<13>\n"
    "packetconnectcmd=<3>c<32>\n"
    "packetdisconnectcmd=<3>d\n"
    "termcmd=<3>k<13>\n"
    "PacketConnectMsg=*** connected to\n"
    "packetdisconnectmsg=*** disconnected\n";

class PacketTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // If the pair is not ready, the test body is skipped, but TearDown still runs; resetting its
    // empty pointers does nothing.
    ASSERT_TRUE(tnc_.Ready());
    // Message boxes are answered with OK at once, so none can hold up a test, and their texts are
    // kept for it to examine.
    Common::SetMessageHandler([this](const QString& text, Common::MessageButtons, const QString&) {
      messages_ << text;
      return Common::MessageAnswer::OK;
    });
    // Each row gives the lower and upper edge, the mode and the band, so 14025 lies in 14000 to
    // 14070 and is CW on 20M.
    writeFile(QStringLiteral("/BandModes.txt"), "7000,7040,CW,40M\n14000,14070,CW,20M\n14150,14350,USB,20M\n");
    ClusterModule::SetSubBandPathname(home_.programFolder() + QStringLiteral("/BandModes.txt"));
    ClusterModule::LoadBandModeData();
    // writeFile opens a file but makes no folder, so TNCs must exist before the model is written
    // into it.
    QDir(home_.programFolder()).mkpath(QStringLiteral("TNCs"));
    writeFile(QStringLiteral("/TNCs/Double.txt"), kModel);
    // The setting names the model without folder or extension; "Double" leads to TNCs/Double.txt.
    Common::SaveSetting(kApp, QStringLiteral("TNC"), QStringLiteral("Model"), QStringLiteral("Double"));
    // Port 3 is first tied to the program's end of the pair and then stored as the chosen port.
    TNCPortSettings::SetDeviceOf(kApp, 3, tnc_.ProgramEnd());
    TNCPortSettings::Save(kApp, QStringLiteral("TNCPort"), 3);
    Common::SaveSetting(kApp, QStringLiteral("Cluster"), QStringLiteral("PacketCallsign"), TNCDouble::kNode);

    options_.defineTextBox(QStringLiteral("MyCallsign"), TNCDouble::kOperator);
    options_.defineCheckBox(QStringLiteral("LogDebugInfo"), false);
    options_.defineCheckBox(QStringLiteral("CaptureSNRCheck"), false);
    options_.defineOptionGroup(QStringLiteral("OperatorLocation"), {0, 1, 2, 3, 4, 5, 6, 7, 8}, 1);
    sources_ = std::make_unique<ClusterSources>(options_, host_);
    sources_->Initialize();
    PacketSettings settings(options_);
    settings.Define();
    // Define comes before Load, and both come before PacketSource is created, so it starts with
    // the options in place.
    settings.Load();
    packet_ = std::make_unique<PacketSource>(*sources_);
    packet_->Initialize();
    packet_->Load();
    // Connected after Initialize and Load, so the lists hold only what is reported from here on.
    QObject::connect(packet_.get(), &PacketSource::spotReceived, [this](const SpotQueueEntry& e) { spots_.push_back(e); });
    QObject::connect(packet_.get(), &PacketSource::solarReported, [this](const SolarReport& r) { solar_.push_back(r); });
  }

  void TearDown() override {
    packet_.reset();
    sources_.reset();
    // The handler and the clock are shared by the whole program. The handler also points to this
    // fixture and must go before the fixture does.
    Common::SetMessageHandler({});
    UTC::SetClock({});
  }

  void writeFile(const QString& name, const QByteArray& text) {
    QFile f(home_.programFolder() + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  }

  void enable() {
    options_.setChecked(QStringLiteral("PacketEnabled"), true);
    // Checked without waiting, so the port has to open within setChecked itself. On failure the
    // collected message texts tell why.
    ASSERT_TRUE(packet_->Port().PortOpened()) << messages_.join(u'|').toStdString();
  }

  // Enabled, connected, and the greeting seen.
  void connectToNode() {
    enable();
    if (packet_->ConnectVisible()) packet_->ConnectCmd_Click();  // auto-connect may have begun already
    ASSERT_TRUE(QTest::qWaitFor([&] { return packet_->State() == PacketSource::PacketConnected; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return packet_->ClusterReady(); }, 5000));
  }

  bool waitForPane(const QString& text) {
    // The whole pane is searched, so text shown before the call counts too; wait for words it does
    // not hold yet.
    return QTest::qWaitFor([&] { return packet_->Pane().Text().contains(text); }, 5000);
  }

  // The order matters: members are destroyed from the last to the first, so the home, the TNC
  // double, the options and the host outlast the sources that use them.
  testing_support::TempHome home_;
  TNCDouble tnc_;
  OptionsModel options_;
  TestHost host_;
  std::unique_ptr<ClusterSources> sources_;
  std::unique_ptr<PacketSource> packet_;
  std::vector<SpotQueueEntry> spots_;
  std::vector<SolarReport> solar_;
  QStringList messages_;
};

}  // namespace
