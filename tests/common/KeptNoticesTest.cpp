#include "common/ErrorLog.h"
#include "common/MessageBox.h"
#include "support/TempHome.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

class KeptNoticesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Common::Initialize(home.logPath());
    Common::SetMessageHandler([this](const QString& text, Common::MessageButtons, const QString& title) {
      told << title + u'|' + text;
      return Common::MessageAnswer::OK;
    });
  }
  void TearDown() override {
    Common::SetStopping(false);
    Common::SetMessageHandler({});
  }
  QString kept() const { return home.programFolder() + QStringLiteral("/KeptNotices.json"); }

  testing_support::TempHome home;
  QStringList told;
};

}  // namespace

// While the program stops, no one is asked: a notice, or a message with OK
// alone, is logged and kept, each once; a question takes its default answer.
// The next start tells what was kept, once, saying it came from the stop.
TEST_F(KeptNoticesTest, WhatAStopToldIsToldOnceAtTheNextStart) {
  Common::SetStopping(true);
  Common::ShowNotice(QStringLiteral("the file could not be written"), QStringLiteral("Harnwick"));
  Common::ShowNotice(QStringLiteral("the file could not be written"), QStringLiteral("Harnwick"));
  EXPECT_EQ(Common::ShowMessage(QStringLiteral("the log is gone"), Common::MessageButtons::OK, QStringLiteral("Log")),
            Common::MessageAnswer::OK);
  EXPECT_EQ(Common::ShowMessage(QStringLiteral("clear it?"), Common::MessageButtons::YesNo), Common::MessageAnswer::No);
  EXPECT_TRUE(told.isEmpty()) << told.join(u'\n').toStdString();
  EXPECT_EQ(home.readLog().count(QStringLiteral("told at the next start: Harnwick: the file could not be written")), 1);
  EXPECT_TRUE(home.readLog().contains(QStringLiteral("clear it?")));

  Common::Initialize(home.logPath());
  ASSERT_EQ(told.size(), 2) << told.join(u'\n').toStdString();
  EXPECT_TRUE(told[0].startsWith(QStringLiteral("Harnwick|As Harnwick stopped at "))) << told[0].toStdString();
  EXPECT_TRUE(told[0].endsWith(QStringLiteral(" UTC:\r\n\r\nthe file could not be written"))) << told[0].toStdString();
  EXPECT_TRUE(told[1].startsWith(QStringLiteral("Log|"))) << told[1].toStdString();
  told.clear();
  Common::Initialize(home.logPath());
  EXPECT_TRUE(told.isEmpty()) << told.join(u'\n').toStdString();
  EXPECT_FALSE(QFile::exists(kept()));
}

// A file of kept notices that holds none (cut short, written by hand) is
// told in the log and goes; the next stop keeps its notices anew.
TEST_F(KeptNoticesTest, AKeptFileThatHoldsNoNoticesIsLoggedAndReplaced) {
  QFile file(kept());
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("[{\"title\": \"Harn");
  file.close();
  Common::SetStopping(true);
  Common::ShowNotice(QStringLiteral("a notice of the stop"));
  Common::Initialize(home.logPath());
  EXPECT_TRUE(home.readLog().contains(kept() + QStringLiteral(" holds no notices ("))) << home.readLog().toStdString();
  ASSERT_EQ(told.size(), 1) << told.join(u'\n').toStdString();
  EXPECT_TRUE(told[0].endsWith(QStringLiteral("a notice of the stop")));
}
