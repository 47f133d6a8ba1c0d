#include "FirstRunAnswers.h"
#include "ProgramRun.h"

#include "common/Options.h"
#include "sources/ui/ClusterUI.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>

namespace {

// A fresh machine: the entity database the reference step built, and no
// settings file at all.
class FirstRunTest : public ProgramRun {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(makeProgramFolder());
    QFile::remove(settingsFile());  // what the test home's own start wrote
  }

  // Answers each first-run question as it opens: Europe, the callsign, the grid square.
  void answerQuestions() {
    auto* answerer = new QTimer(&answerer_);
    QObject::connect(answerer, &QTimer::timeout, [this] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      asked << AnswerFirstRunQuestion(dialog);
    });
    answerer->start(20);
  }
  static bool anyClusterWindowShown() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if ((w->inherits("ClusterUI") || w->inherits("IRCUI")) && w->isVisible()) return true;
    return false;
  }

  QObject answerer_;
  QStringList asked;
};

}  // namespace

// The first run asks for the region, the callsign and the grid square; the
// four telnet nodes and the IRC channel it fills in are stored, disabled, and
// hold at the next start, where no source's window opens by itself. Nothing
// of it is an error the caption points to.
TEST_F(FirstRunTest, TheFirstRunsAnswersAndDefaultSourcesAreStoredAndHold) {
  catchMessages();  // shown to the operator, as the desktop's message boxes are
  // A bus name of its own: another test's program on the same bus is no error of this run.
  joinSuiteBus(QStringLiteral("org.harnwick.f%1").arg(QCoreApplication::applicationPid()));
  answerQuestions();
  ASSERT_TRUE(start(Window::Shown));
  EXPECT_EQ(asked.filter(QStringLiteral("CaptureOrigin")).size(), 1) << asked.join(", ").toStdString();
  EXPECT_EQ(asked.filter(QStringLiteral("CaptureCallsign")).size(), 1) << asked.join(", ").toStdString();
  EXPECT_EQ(asked.filter(QStringLiteral("grid: please specify your QTH grid square:  | Harnwick initialization")).size(), 1)
      << asked.join(", ").toStdString();
  EXPECT_FALSE(anyClusterWindowShown());
  // Nothing went wrong, so the caption sends the operator to no error log.
  QTest::qWait(1100);  // the clock's caption
  EXPECT_FALSE(window()->windowTitle().contains(QStringLiteral("see error log"))) << window()->windowTitle().toStdString() << "\n" << logTail();
  stop();

  QSettings ini(settingsFile(), QSettings::IniFormat);
  const auto stored = [&](const char* key) { return ini.value(QLatin1String(key)).toString(); };
  EXPECT_EQ(stored("General/Callsign"), QStringLiteral("DL1XYZ"));
  EXPECT_EQ(stored("General/OperatorLocation"), QStringLiteral("5"));
  const char* const hosts[] = {"dxc.nc7j.com", "w3lpl.net", "k1ttt.net", "dxfun.com"};
  for (int n = 0; n < 4; ++n) {
    SCOPED_TRACE("node " + std::to_string(n));
    const auto key = [n](const char* k) { return QStringLiteral("Cluster/%1%2").arg(QLatin1String(k)).arg(n); };
    EXPECT_EQ(ini.value(key("ClusterHost")).toString(), QLatin1String(hosts[n]));
    EXPECT_FALSE(ini.value(key("ClusterPort")).toString().isEmpty());
    EXPECT_EQ(ini.value(key("ClusterUsername")).toString(), QStringLiteral("DL1XYZ"));
    EXPECT_EQ(ini.value(key("ClusterEnabled")).toString(), QStringLiteral("0"));
    EXPECT_EQ(ini.value(key("ClusterAutoConnect")).toString(), QStringLiteral("0"));
  }
  EXPECT_EQ(stored("Cluster/IRCHost"), QStringLiteral("irc.libera.chat"));
  EXPECT_EQ(stored("Cluster/IRCChannel"), QStringLiteral("CQDX"));
  EXPECT_EQ(stored("Cluster/IRCUsername"), QStringLiteral("DL1XYZ"));
  EXPECT_EQ(stored("Cluster/IRCEnabled"), QStringLiteral("0"));
  // JO62qm's centre: 52° 31' 15" N, 13° 22' 30" E (north is the sign -1).
  EXPECT_EQ(stored("QTH/LatDeg"), QStringLiteral("52"));
  EXPECT_EQ(stored("QTH/LatSign"), QStringLiteral("-1"));
  EXPECT_EQ(stored("QTH/LonDeg"), QStringLiteral("13"));
  EXPECT_EQ(stored("QTH/LonSign"), QStringLiteral("1"));

  asked.clear();
  ASSERT_TRUE(start(Window::Shown));
  EXPECT_TRUE(asked.isEmpty()) << asked.join(", ").toStdString();
  EXPECT_FALSE(anyClusterWindowShown());
  OptionsModel& options = *Options::Current();
  EXPECT_EQ(options.value(QStringLiteral("HostName(0)")), QStringLiteral("dxc.nc7j.com"));
  EXPECT_FALSE(options.checked(QStringLiteral("ClusterEnabled(0)")));
  EXPECT_EQ(options.value(QStringLiteral("IRCHostName")), QStringLiteral("irc.libera.chat"));
  EXPECT_FALSE(options.checked(QStringLiteral("IRCEnabled")));
}
