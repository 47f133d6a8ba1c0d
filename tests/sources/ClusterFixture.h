/*
 * Runs cluster sources against a node inside the test process, over a loopback TCP link. SetUp
 * builds the store, options and sources and collects received spots and solar reports in spots_
 * and solar_. A test adjusts row settings with set, connects through logIn or by its own Load and
 * ConnectCmd_Click, lets the node send text and then waits on those vectors, since delivery needs
 * the event loop.
 */
#pragma once

#include "NodeDouble.h"
#include "TestHost.h"
#include "common/ErrorLog.h"
#include "common/Options.h"
#include "common/Settings.h"
#include "common/UTC.h"
#include "reference/SubBandTable.h"
#include "sources/ClusterSources.h"
#include "support/TempHome.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// A fresh settings store, a small sub-band plan, the four cluster sources
// over a fresh options model, and a node double for cluster 0.
class ClusterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The home comes first because writeSubBands puts its file into the home's program folder.
    home_ = std::make_unique<testing_support::TempHome>();
    writeSubBands();
    options_.defineTextBox(QStringLiteral("MyCallsign"), QStringLiteral("Q1OP"));
    options_.defineCheckBox(QStringLiteral("LogDebugInfo"), false);
    options_.defineCheckBox(QStringLiteral("CaptureSNRCheck"), false);
    options_.defineOptionGroup(QStringLiteral("OperatorLocation"), {0, 1, 2, 3, 4, 5, 6, 7, 8}, 1);
    sources_ = std::make_unique<ClusterSources>(options_, host_);
    sources_->Initialize();
    aimAtNode(0);
    QObject::connect(sources_.get(), &ClusterSources::spotReceived, [this](int, const SpotQueueEntry& e) { spots_.push_back(e); });
    QObject::connect(sources_.get(), &ClusterSources::solarReported, [this](int, const SolarReport& r) { solar_.push_back(r); });
  }

  // The sources go while their home still exists. The clock is shared by the whole process, so a
  // test's own clock is taken out before the next test runs.
  void TearDown() override {
    sources_.reset();
    UTC::SetClock({});
    home_.reset();
  }

  void writeSubBands() {
    const QString path = home_->programFolder() + QStringLiteral("/BandModes.txt");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Spots without notes get their mode from these rows: 14025.0 falls into CW, 14200.0 into USB,
    // which the parser tests expect as SSB.
    f.write("7000,7040,CW,40M\n7100,7300,LSB,40M\n14000,14070,CW,20M\n14074,14078,FT8,20M\n14150,14350,USB,20M\n");
    f.close();
    ClusterModule::SetSubBandPathname(path);
    ClusterModule::LoadBandModeData();
  }

  void set(const char* control, const QString& value, int row = 0) {
    options_.setValue(ClusterSettings::Control(control, row), value);
  }

  // Row 0 aimed at the node double, logging in as Q1OP.
  void aimAtNode(int row) {
    set("HostName", QStringLiteral("127.0.0.1"), row);
    set("HostPort", QString::number(node_.Port()), row);
    set("HostCaption", QStringLiteral("Test node"), row);
    set("UserName", QStringLiteral("Q1OP"), row);
  }

  ClusterSource& source() { return *sources_->GetClusterForm(0); }

  // Connects cluster 0 and waits for the login to complete.
  void logIn() {
    source().Load();
    source().ConnectCmd_Click();
    ASSERT_TRUE(node_.WaitForClient());
    ASSERT_TRUE(QTest::qWaitFor([&] { return source().LinkState() == TelnetModule::LinkLoggedIN; }, 5000));
  }

  QString log() const { return home_->readLog(); }

  std::unique_ptr<testing_support::TempHome> home_;
  OptionsModel options_;
  TestHost host_;
  NodeDouble node_;
  std::unique_ptr<ClusterSources> sources_;
  std::vector<SpotQueueEntry> spots_;
  std::vector<SolarReport> solar_;
};
