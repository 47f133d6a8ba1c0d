// The questions asked within a QuestionScope share one read transaction of
// the log: they see one state of it, and what the logging application writes
// meanwhile is seen by the questions after the scope.

#include "AwardLogTest.h"

#include "awards/LogDatabaseModule.h"
#include "platform/Database.h"

namespace {

using namespace LogDatabaseModule;
using testing_support::AwardLogTest;
using testing_support::FixtureLog;

class QuestionScopeTest : public AwardLogTest {
 protected:
  static QString band20() { return GetBandProgress(QStringLiteral("K"), QStringLiteral("20M")); }
  // The logging application's write of the log, through a connection of its own.
  void confirm(const QString& name, const char* letter) {
    Jet::Database vantrell = Jet::Database::Open(path(name));
    vantrell.Execute(QStringLiteral("UPDATE Progress SET M20 = ? WHERE Prefix = 'K'"), {QString::fromLatin1(letter)});
  }
};

TEST_F(QuestionScopeTest, TheQuestionsOfAScopeSeeOneStateOfTheLogAndLaterOnesSeeItsWrites) {
  open(FixtureLog().Rows(QStringLiteral("Progress"), QStringLiteral("Prefix M20"), {QStringLiteral("K W")}));
  confirm(QStringLiteral("Log.mdb"), "F");
  EXPECT_EQ(band20(), QStringLiteral("F"));  // without a scope every question reads the log as it is
  {
    const QuestionScope spot;
    EXPECT_EQ(band20(), QStringLiteral("F"));
    confirm(QStringLiteral("Log.mdb"), "V");
    EXPECT_EQ(band20(), QStringLiteral("F"));
    {
      const QuestionScope nested;  // shares the outer one's state
      EXPECT_EQ(band20(), QStringLiteral("F"));
    }
    EXPECT_EQ(band20(), QStringLiteral("F"));
  }
  EXPECT_EQ(band20(), QStringLiteral("V"));
  // A scope that asked nothing holds no state of the log.
  { const QuestionScope idle; }
  confirm(QStringLiteral("Log.mdb"), "W");
  EXPECT_EQ(band20(), QStringLiteral("W"));
  EXPECT_TRUE(messages.isEmpty());
}

TEST_F(QuestionScopeTest, ALogOpenedWithinAScopeIsReadAsItIsNow) {
  open(FixtureLog().Rows(QStringLiteral("Progress"), QStringLiteral("Prefix M20"), {QStringLiteral("K F")}),
       QStringLiteral("Other.mdb"));
  open(FixtureLog().Rows(QStringLiteral("Progress"), QStringLiteral("Prefix M20"), {QStringLiteral("K W")}));
  // A table the logging application rebuilt: the first question re-opens the log once.
  FixtureLog::Replace(path(), QStringLiteral("Progress"), QStringLiteral("Prefix M20"), {QStringLiteral("DL W")});
  const int before = opens;
  {
    const QuestionScope spot;
    EXPECT_EQ(GetBandProgress(QStringLiteral("DL"), QStringLiteral("20M")), QStringLiteral("W"));
    EXPECT_EQ(opens, before + 1);
    EXPECT_EQ(GetBandProgress(QStringLiteral("DL"), QStringLiteral("20M")), QStringLiteral("W"));
    EXPECT_EQ(opens, before + 1);
    // Another log chosen meanwhile answers as it is.
    OpenLog(path(QStringLiteral("Other.mdb")));
    ASSERT_TRUE(LogOpen());
    EXPECT_EQ(band20(), QStringLiteral("F"));
  }
  confirm(QStringLiteral("Other.mdb"), "V");
  EXPECT_EQ(band20(), QStringLiteral("V"));
  EXPECT_TRUE(messages.isEmpty());
}

}  // namespace
