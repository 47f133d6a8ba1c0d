#pragma once

#include "awards/AwardNeighbours.h"
#include "awards/LogDatabaseModule.h"
#include "awards/MarathonProgressTableDefinitions.h"
#include "common/ErrorLog.h"
#include "common/MainWindowView.h"
#include "common/MessageBox.h"
#include "common/Settings.h"
#include "common/UTC.h"
#include "platform/DateValue.h"
#include "support/FixtureLog.h"
#include "support/TempHome.h"

#include <QFile>
#include <QStringList>

#include <initializer_list>

#include <gtest/gtest.h>
#include "support/standins/UnlinkedMainWindow.h"

namespace testing_support {

// Answers of status getters, each with the letter expected; asked in order.
struct Answered {
  QString status;
  const char* expected;
};

inline void ExpectAnswers(std::initializer_list<Answered> answers) {
  int i = 0;
  for (const Answered& a : answers) EXPECT_EQ(a.status, QLatin1String(a.expected)) << "answer " << i++;
}

// A fresh program folder and settings store, a small mode definition file
// for the logging application, fixed clocks, captured message
// boxes and hook calls; the log is closed after each test.
class AwardLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The system clock and the main window's agree: the Marathon year is 2025.
    UTC::SetClock([] { return UTC::ClockReading{2025, 6, 15, 12, 0, 0, 0}; });
    MarathonProgressTableDefinitions::Initialize();
    window.test = this;
    awardDialogs.test = this;
    Common::SetMainWindow(&window);
    LogDatabaseModule::SetAwardDialogs(&awardDialogs);
    QObject::connect(&LogDatabaseModule::Events(), &AwardStatusEvents::recomputeEnabledChanged, &listener,
                     [this](bool on) { recomputeEnabled = on; });
    QObject::connect(&LogDatabaseModule::Events(), &AwardStatusEvents::tooltipsChanged, &listener,
                     [this](const AwardTooltips& t) { tooltips = t; });
    Common::SetMessageHandler([this](const QString& text, Common::MessageButtons, const QString& title) {
      messages << title + QStringLiteral(": ") + text;
      return Common::MessageAnswer::OK;
    });
    writeModes(
        "FT8, DXCC_RTTY, WAZ_Digital, WPX_Digital, WAS_Digital\r\n"
        "FT4, DXCC_RTTY, WAZ_Digital, WPX_Digital, WAS_Digital\r\n"
        "PSK63, DXCC_RTTY, WAZ_Digital, PSK, WPX_Digital\r\n"
        "RTTYFSK, DXCC_RTTY, WAZ_RTTY, WPX_Digital\r\n"
        "ASCI, DXCC_RTTY, WAZ_RTTY\r\n"
        "MFSK16, WAZ_Digital, WAS_Digital\r\n");
  }

  void TearDown() override {
    LogDatabaseModule::Terminate();
    LogDatabaseModule::SetAwardDialogs(nullptr);
    Common::SetMainWindow(nullptr);
    listener.disconnect();
    Common::SetMessageHandler({});
  }

  void writeModes(const QByteArray& definitions) {
    const QString modes = home.path() + QStringLiteral("/Modes.txt");
    QFile f(modes);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(definitions);
    f.close();
    Common::SaveSetting(QStringLiteral("Vantrell"), QStringLiteral("Configuration"), QStringLiteral("ModeFilename"),
                        modes);
  }

  QString path(const QString& name = QStringLiteral("Log.mdb")) const { return home.path() + QLatin1Char('/') + name; }

  // Writes the log and opens it as the log in use.
  void open(const FixtureLog& log, const QString& name = QStringLiteral("Log.mdb")) {
    LogDatabaseModule::OpenLog(log.Write(path(name)));
    ASSERT_TRUE(LogDatabaseModule::LogOpen()) << messages.join(QLatin1Char('\n')).toStdString();
  }

  // The log's lines, after turning debug logging on with debug().
  void debug() { Common::SetDebug(true); }
  QString log() const { return home.readLog(); }
  int count(const QString& text) const { return int(log().count(text)); }

  TempHome home;
  double now = DateValue::FromParts({2025, 6, 15, 12, 0, 0});
  int opens = 0;  // open attempts that reached their end
  bool recomputeEnabled = false;
  AwardTooltips tooltips;
  QStringList messages;
  QStringList dialogs;

  // The main window's clock and caption.
  struct Window : UnlinkedMainWindow {
    AwardLogTest* test = nullptr;
    double currentTime() const override { return test->now; }
    void updateCaption() override { ++test->opens; }
  };
  // The dialog that asks which log to use.
  struct Dialogs : AwardDialogs {
    AwardLogTest* test = nullptr;
    void showNewLogUI(const QString& vantrell, const QString& current) override {
      test->dialogs << vantrell + QStringLiteral(" | ") + current;
    }
    void adjustAwardLayout() override {}
  };
  Window window;
  Dialogs awardDialogs;
  QObject listener;  // holds the connections to award status' signals
};

}  // namespace testing_support
