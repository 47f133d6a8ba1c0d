// A disk that takes no more bytes loses no setting: each write of a settings
// file fails whole, is told, and the file stays as it was through the runs
// of both programs, so the next start finds every setting.
#include "FirstRunAnswers.h"
#include "ProgramRun.h"

#include "platform/SettingsStore.h"
#include "reference/ReferenceNeighbours.h"
#include "suitelink/SuiteNames.h"
#include "support/FullDisk.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDirIterator>
#include <QUdpSocket>
#include <QProcess>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <functional>
#include <memory>

namespace {

// Every dialog the program opens, answered as a first run is; what they asked kep
class DialogsAnswered {
 public:
  DialogsAnswered() {
    QObject::connect(&poll_, &QTimer::timeout, [this] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (dialog && dialog->isVisible()) asked_ << AnswerFirstRunQuestion(dialog);
    });
    poll_.start(20);
  }
  const QStringList& asked() const { return asked_; }

 private:
  QTimer poll_;
  QStringList asked_;
};

class FullDiskRunTest : public ProgramRun {
 protected:
  void SetUp() override {
    ProgramRun::SetUp();
    // Brindle's WSJT-X port, one no other test's Brindle binds.
    QUdpSocket free;
    ASSERT_TRUE(free.bind(QHostAddress(QHostAddress::LocalHost), 0));
    setting("WSJTX", "WSJTXUDPPort", QString::number(free.localPort()));
  }

  QString folder() const { return QFileInfo(settingsFile()).path(); }
  QString brindleFile() const { return folder() + QStringLiteral("/Brindle.ini"); }
  QString brindleLog() const { return home_->path() + QStringLiteral("/Brindle/Brindle_Errorlog.txt"); }

  // The largest file below the home folder but the settings files: a file
  // size limit above it leaves the programs' other files their room.
  qint64 largestOtherFile() const {
    qint64 largest = 0;
    QDirIterator it(home_->path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QFileInfo f(it.next());
      if (f.path() != folder()) largest = std::max(largest, f.size());
    }
    return largest;
  }

  // Harnwick run in this process from its start to its stop: no question
  // asked, the location as stored.
  void runHarnwick() {
    SettingsStore::Reset();
    {
      DialogsAnswered dialogs;
      ASSERT_TRUE(start());
      EXPECT_EQ(ReferenceData::LocalQTHGrid(), QStringLiteral("FN42mm"));
      stop();
      EXPECT_TRUE(dialogs.asked().isEmpty()) << dialogs.asked().join(u'|').toStdString();
    }
    SettingsStore::Reset();
  }

  // The Brindle binary run until it told `told` in its log and is up (its
  // name on the bus), then ended by SIGTERM.
  void runBrindle(const QString& told) {
    const QString prefix = QStringLiteral("org.harnwick.f%1").arg(QCoreApplication::applicationPid());
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("BRINDLE_HOME"), QFileInfo(brindleLog()).path());
    env.insert(QStringLiteral("HARNWICK_SUITE_BUS_PREFIX"), prefix);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(BRINDLE_BINARY), {});
    ASSERT_TRUE(p.waitForStarted(10000));
    const qsizetype before = testing_support::FileBytes(brindleLog()).count(told.toUtf8());
    const QString name = SuiteLink::BusName(prefix, SuiteLink::kBridgeApplication);
    const bool seen = QTest::qWaitFor(
        [&] {
          return testing_support::FileBytes(brindleLog()).count(told.toUtf8()) > before &&
                 QDBusConnection::sessionBus().interface()->isServiceRegistered(name);
        },
        30000);
    ::kill(pid_t(p.processId()), SIGTERM);
    EXPECT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_TRUE(seen) << testing_support::FileBytes(brindleLog()).right(3000).toStdString();
  }
};

// The same two runs of each program on a settings folder of a file system
// filled to its last byte, and under a file size limit smaller than the
// settings files (which anyone may set): each run's writes of both files
// fail, are told with the reason, and leave every byte in place.
TEST_F(FullDiskRunTest, AFullDiskLeavesEverySettingsFileWholeOverTwoRuns) {
  SettingsStore::Flush();
  const QByteArray harnwick = testing_support::FileBytes(settingsFile());
  // Neither file holds a window's place: each stop has one to write, and
  // Brindle's start the monitor choice it follows.
  const QByteArray brindle("[Shack]\nNotes=attic\n");
  const struct {
    const char* what;
    int error;
    // The settings files put in the folder (grown when it needs) and the
    // fault in force while the result lives; null where it cannot be had.
    std::function<std::shared_ptr<void>(QByteArray& own, QByteArray& sibling)> fault;
  } cases[] = {
      {"a full file system", ENOSPC,
       [this](QByteArray& own, QByteArray& sibling) -> std::shared_ptr<void> {
         auto disk = std::make_shared<testing_support::SmallFileSystem>(folder(), 64);
         if (!disk->mounted() || !testing_support::PutFile(settingsFile(), own) || !testing_support::PutFile(brindleFile(), sibling) || !disk->fill())
           return nullptr;
         return disk;
       }},
      {"a file size limit", EFBIG,
       [this](QByteArray& own, QByteArray& sibling) -> std::shared_ptr<void> {
         const qint64 limit = largestOtherFile() + (4 << 20);
         const QByteArray notes = "Notes2=" + QByteArray(limit, 'x') + "\n";
         own += "[Shack]\n" + notes;
         sibling += notes;
         if (!testing_support::PutFile(settingsFile(), own) || !testing_support::PutFile(brindleFile(), sibling)) return nullptr;
         auto held = std::make_shared<testing_support::FileSizeLimit>(rlim_t(limit));
         return held->held() ? held : nullptr;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QByteArray own = harnwick, sibling = brindle;
    const std::shared_ptr<void> fault = c.fault(own, sibling);
    if (!fault) {
      std::printf("(%s cannot be had here: left out)\n", c.what);
      continue;
    }
    const QString reason = QStringLiteral(" cannot be written (%1); it stays as it was").arg(qt_error_string(c.error));
    for (int run = 1; run <= 2; ++run) {
      SCOPED_TRACE(run);
      const qsizetype told = home_->readLog().count(settingsFile() + reason);
      ASSERT_NO_FATAL_FAILURE(runHarnwick());
      EXPECT_GT(home_->readLog().count(settingsFile() + reason), told) << logTail();
      ASSERT_NO_FATAL_FAILURE(runBrindle(brindleFile() + reason));
      EXPECT_TRUE(testing_support::FileBytes(settingsFile()) == own) << testing_support::FileBytes(settingsFile()).size() << " bytes of " << own.size();
      EXPECT_TRUE(testing_support::FileBytes(brindleFile()) == sibling) << testing_support::FileBytes(brindleFile()).size() << " bytes of " << sibling.size();
    }
  }
}

}  // namespace
