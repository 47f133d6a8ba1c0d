// The TNC serial port against a pty pair made by socat: the port opens the
// stored device with the stored settings, text crosses both ways, and a
// missing device is reported and leaves the port closed.
#include "common/MessageBox.h"
#include "sources/TNCComm.h"
#include "support/TempHome.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

const QString kApp = QStringLiteral("Harnwick");
constexpr int kWait = 15000;  // ms; generous, as the tests run beside whole builds

class TNCCommTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Common::SetMessageHandler([this](const QString& text, Common::MessageButtons, const QString&) {
      messages_ << text;
      return Common::MessageAnswer::OK;
    });
    tnc_ = dir_.filePath(QStringLiteral("tnc"));
    node_ = dir_.filePath(QStringLiteral("node"));
    socat_.start(QStringLiteral("socat"), {QStringLiteral("pty,raw,echo=0,link=") + tnc_,
                                           QStringLiteral("pty,raw,echo=0,link=") + node_});
    ASSERT_TRUE(socat_.waitForStarted());
    // socat makes its links after it started; a loaded machine can take seconds.
    QDeadlineTimer links(kWait);
    while (!links.hasExpired() && !(QFileInfo::exists(tnc_) && QFileInfo::exists(node_))) QThread::msleep(20);
    ASSERT_TRUE(QFileInfo::exists(node_));
  }
  void TearDown() override {
    Common::SetMessageHandler({});
    socat_.kill();
    socat_.waitForFinished();
  }

  testing_support::TempHome home_;
  QTemporaryDir dir_;
  QString tnc_, node_;
  QProcess socat_;
  QStringList messages_;
};

}  // namespace

TEST_F(TNCCommTest, OpensTheStoredDeviceAndCarriesTextBothWays) {
  TNCPortSettings::SetDeviceOf(kApp, 4, tnc_);
  TNCPortSettings::Save(kApp, QStringLiteral("TNCPort"), 4);
  TNCPortSettings::Save(kApp, QStringLiteral("TNCSpeed"), 8);
  TNCComm comm(kApp);
  comm.InitializePort();
  EXPECT_FALSE(comm.PortOpened());
  EXPECT_TRUE(comm.ReadPort().isEmpty());
  comm.OpenPort();
  ASSERT_TRUE(comm.PortOpened()) << messages_.join(u'|').toStdString();
  EXPECT_EQ(comm.Settings().SettingsText(), QStringLiteral("38400,N,8,1"));

  QSerialPort node;
  node.setPortName(node_);
  ASSERT_TRUE(node.open(QIODevice::ReadWrite));
  comm.WritePort(QStringLiteral("CONNECT GB7XX\r\r"));
  // What arrives is read whenever it came: the events that let the port write
  // may also have read the node's bytes, which no later wait would report.
  QByteArray got;
  for (QDeadlineTimer until(kWait); !until.hasExpired() && got.size() < 15;) {
    QCoreApplication::processEvents();  // the port writes from the event loop
    node.waitForReadyRead(50);
    got += node.readAll();
  }
  EXPECT_EQ(got, QByteArray("CONNECT GB7XX\r\r"));

  QSignalSpy spy(&comm, &TNCComm::received);
  node.write("*** CONNECTED to GB7XX\r");
  node.waitForBytesWritten(1000);
  QString in;
  for (QDeadlineTimer until(kWait); !until.hasExpired() && !in.endsWith(u'\r');) {
    spy.wait(100);
    in += comm.ReadPort();
  }
  EXPECT_EQ(in, QStringLiteral("*** CONNECTED to GB7XX\r"));

  // A change while open reopens with it; closing leaves nothing to read.
  comm.SetTNCStopBits(3);
  EXPECT_TRUE(comm.PortOpened());
  EXPECT_EQ(comm.Settings().SettingsText(), QStringLiteral("38400,N,8,2"));
  comm.ClosePort();
  EXPECT_FALSE(comm.PortOpened());
  EXPECT_TRUE(messages_.isEmpty());
}

TEST_F(TNCCommTest, AMissingDeviceOrNoPortIsReportedAndLeavesThePortClosed) {
  TNCComm comm(kApp);
  comm.InitializePort();
  comm.OpenPort();
  EXPECT_EQ(messages_, QStringList{QStringLiteral("No TNC serial port selected")});
  TNCPortSettings::SetDeviceOf(kApp, 2, dir_.filePath(QStringLiteral("gone")));
  comm.SetTNCPort(2);
  comm.OpenPort();
  EXPECT_FALSE(comm.PortOpened());
  EXPECT_EQ(messages_.last(), QStringLiteral("Unable to open TNC serial port Com2"));
  EXPECT_TRUE(home_.readLog().contains(QStringLiteral("TNCComm.OpenPort: ")));
  comm.WritePort(QStringLiteral("lost\r"));  // closed: nothing sent, nothing reported
  EXPECT_EQ(messages_.size(), 2);
}
