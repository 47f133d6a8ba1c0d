// The running program on a session bus of its own whose secret store the bus
// starts on the first call but which never answers, as a first run's store
// may take seconds (started by the bus, asking the desktop for a keyring).
#include "ProgramRun.h"

#include "common/SecretSetting.h"
#include "platform/SecretStore.h"

#include <QAbstractButton>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

constexpr int kStoreTimeoutMs = 3000;
constexpr int kLateStoreTimeoutMs = 2500;
const QString kSecretService = QStringLiteral("org.freedesktop.secrets");

// A session bus that starts a Secret Service on demand which stays silent
// until the bus goes, or, given a delay, a real one that comes up only after it.
class SilentSecretServiceBus {
 public:
  ~SilentSecretServiceBus() {
    daemon_.kill();
    daemon_.waitForFinished(3000);
    // The late keyring, which may outlive the bus that started it.
    QFile pid(dir_.filePath(QStringLiteral("keyring.pid")));
    if (pid.open(QIODevice::ReadOnly))
      if (const pid_t keyring = pid_t(pid.readAll().trimmed().toLongLong()); keyring > 1) ::kill(keyring, SIGTERM);
  }
  // The bus's address; empty when it did not start.
  QString start(int lateSeconds = 0) {
    if (!dir_.isValid()) return {};
    const QString services = dir_.filePath(QStringLiteral("services"));
    QDir().mkpath(services);
    const QString helper = dir_.filePath(QStringLiteral("silent-secret-service"));
    if (lateSeconds > 0)
      write(helper, ("#!/bin/sh\n# A keyring of its own that takes the bus name only after the delay.\n"
                     "sleep " + QByteArray::number(lateSeconds) + "\n"
                     "export HOME=\"" + dir_.path().toUtf8() + "/home\" XDG_DATA_HOME=\"" + dir_.path().toUtf8() + "/data\"\n"
                     "export XDG_RUNTIME_DIR=\"" + dir_.path().toUtf8() + "/run\"\n"
                     "export DBUS_SESSION_BUS_ADDRESS=\"${DBUS_STARTER_ADDRESS:-$DBUS_SESSION_BUS_ADDRESS}\"\n"
                     "mkdir -p \"$HOME\" \"$XDG_DATA_HOME\" \"$XDG_RUNTIME_DIR\" && chmod 700 \"$XDG_RUNTIME_DIR\"\n"
                     "echo $$ > \"" + dir_.path().toUtf8() + "/keyring.pid\"\n"
                     "printf 'pw' > \"$HOME/pw\"\n"
                     "exec gnome-keyring-daemon --foreground --unlock --components=secrets < \"$HOME/pw\"\n"));
    else
      write(helper, "#!/bin/sh\n# Owns no name and answers nothing while the bus that started it lives.\n"
                    "while kill -0 $PPID 2>/dev/null; do sleep 0.2; done\n");
    QFile::setPermissions(helper, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    write(services + QStringLiteral("/org.freedesktop.secrets.service"),
          ("[D-BUS Service]\nName=org.freedesktop.secrets\nExec=" + helper + "\n").toUtf8());
    const QString config = dir_.filePath(QStringLiteral("session.conf"));
    write(config, ("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                   " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                   "<busconfig><type>session</type><listen>unix:tmpdir=" + dir_.path() + "</listen>"
                   "<auth>EXTERNAL</auth><servicedir>" + services + "</servicedir>"
                   "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                   "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n").toUtf8());
    daemon_.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                                                  QStringLiteral("--print-address=1")});
    if (!daemon_.waitForStarted(5000)) return {};
    while (!daemon_.canReadLine())
      if (!daemon_.waitForReadyRead(5000)) return {};
    return QString::fromUtf8(daemon_.readLine()).trimmed();
  }

 private:
  static void write(const QString& path, const QByteArray& text) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(text);
  }
  QTemporaryDir dir_;
  QProcess daemon_;
};

class SlowSecretStoreRunTest : public ProgramRun {
 protected:
  void SetUp() override {
    // The process's session bus is this one: nothing has reached a bus before the test.
    const QString address = bus_.start(lateSeconds_);
    ASSERT_FALSE(address.isEmpty()) << "no session bus of the test's own";
    qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    ASSERT_NE(bus, nullptr);
    if (bus->isServiceRegistered(kSecretService))
      GTEST_SKIP() << "the process reached the desktop's session bus before this test; run it in a process of its own";
    ASSERT_TRUE(bus->activatableServiceNames().value().contains(kSecretService));
    SecretStore::SetTimeout(lateSeconds_ > 0 ? kLateStoreTimeoutMs : kStoreTimeoutMs);
    ProgramRun::SetUp();
  }
  void TearDown() override {
    ProgramRun::TearDown();
    SecretStore::SetTimeout(10000);
  }
  static QAbstractButton* enableBox(int node) {
    return configControl<QAbstractButton>(QStringLiteral("ClusterEnabled(%1)").arg(node));
  }
  static QWidget* nodeWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->inherits("ClusterUI") && w->isVisible()) return w;
    return nullptr;
  }
  // The configuration window shown at its Spot Sources tab.
  bool showSpotSources() {
    program_->ShowConfig();
    auto* tabs = configWindow()->findChild<QTabWidget*>();
    if (!tabs) return false;
    for (int t = 0; t < tabs->count(); ++t)
      if (tabs->tabText(t) == QLatin1String("Spot Sources")) tabs->setCurrentIndex(t);
    return QTest::qWaitForWindowExposed(configWindow());
  }
  int refusals() const { return home_->readLog().count(QStringLiteral("is kept in memory for this run only")); }

  SilentSecretServiceBus bus_;
  int lateSeconds_ = 0;
};

// A first run's store, which comes up only some seconds after the first call.
class LateSecretStoreRunTest : public SlowSecretStoreRunTest {
 protected:
  LateSecretStoreRunTest() { lateSeconds_ = 3; }
};

}  // namespace

// The operator types a node's user name and password and ticks the node's
// Enable box: the password's save, which the box's click ends the editing of,
// does not hold the click, and the node's window opens at once. The store's
// silence is told once it has had its time, and the program's end waits for
// a save still running.
TEST_F(SlowSecretStoreRunTest, APasswordSavedAsANodeIsEnabledHoldsNeitherTheClickNorTheEnd) {
  setting("Cluster", "ClusterEnabled0", QStringLiteral("0"));
  setting("Cluster", "ClusterHost0", QStringLiteral("dxc.example.org"));
  ASSERT_TRUE(start(Window::Shown));
  ASSERT_TRUE(showSpotSources());
  auto* user = configControl<QLineEdit>(QStringLiteral("UserName(0)"));
  auto* password = configControl<QLineEdit>(QStringLiteral("Password(0)"));
  QAbstractButton* enable = enableBox(0);
  ASSERT_TRUE(user && password && enable);
  QTest::keyClicks(user, QStringLiteral("k1abc"));
  ASSERT_TRUE(password->isEnabled());
  password->setFocus();
  QTest::keyClicks(password, QStringLiteral("n0de-secret"));
  ASSERT_EQ(SecretStore::Pending(), 0) << "a save before the password's editing ended";

  QTest::mouseClick(enable, Qt::LeftButton, {}, QPoint(3, enable->height() / 2));
  EXPECT_EQ(SecretStore::Pending(), 1) << "the password's save ran to its end inside the click";
  EXPECT_EQ(refusals(), 0) << "the click waited for the secret store";
  EXPECT_TRUE(enable->isChecked());
  EXPECT_NE(nodeWindow(), nullptr) << "the node's window did not open with the click";

  EXPECT_TRUE(QTest::qWaitFor([&] { return refusals() == 1; }, kStoreTimeoutMs + 5000)) << logTail();
  EXPECT_EQ(SecretStore::Pending(), 0);
  EXPECT_EQ(password->text(), QStringLiteral("n0de-secret")) << "kept for this run";
  EXPECT_EQ(Common::GetStringSetting(QStringLiteral("Harnwick"), QStringLiteral("Cluster"), QStringLiteral("ClusterPassword0"), {}),
            QString()) << "no marker for a secret the store never took";

  // Edited again and the program ended at once: the end waits for the save, for no longer than its time.
  configWindow()->activateWindow();  // back from the node's window
  ASSERT_TRUE(QTest::qWaitForWindowActive(configWindow()));
  QTest::mouseClick(password, Qt::LeftButton);
  QTest::keyClicks(password, QStringLiteral("2"));
  QTest::mouseClick(user, Qt::LeftButton);
  EXPECT_EQ(SecretStore::Pending(), 1);
  stop();
  EXPECT_EQ(SecretStore::Pending(), 0);
  EXPECT_EQ(refusals(), 2) << logTail();
  EXPECT_FALSE(home_->readLog().contains(QStringLiteral("n0de-secret")));
}

// Two nodes' passwords typed one after the other while the store is still
// coming up: the first has its time and is told as not saved, the second,
// queued behind it, has a time of its own. Whatever the store kept is told
// as kept, in the end, and its marker written: no save is reported lost that
// the store holds.
TEST_F(LateSecretStoreRunTest, ASaveQueuedBehindASlowOneIsToldAsItCameOut) {
  for (const char* node : {"0", "1"}) {
    setting("Cluster", (QByteArray("ClusterEnabled") + node).constData(), QStringLiteral("0"));
    setting("Cluster", (QByteArray("ClusterHost") + node).constData(), QStringLiteral("dxc.example.org"));
  }
  ASSERT_TRUE(start(Window::Shown));
  ASSERT_TRUE(showSpotSources());
  const QStringList secrets{QStringLiteral("first-secret"), QStringLiteral("second-secret")};
  for (int n = 0; n < 2; ++n) {
    auto* user = configControl<QLineEdit>(QStringLiteral("UserName(%1)").arg(n));
    auto* password = configControl<QLineEdit>(QStringLiteral("Password(%1)").arg(n));
    ASSERT_TRUE(user && password);
    QTest::mouseClick(user, Qt::LeftButton);
    QTest::keyClicks(user, QStringLiteral("k1abc"));
    ASSERT_TRUE(password->isEnabled());
    QTest::mouseClick(password, Qt::LeftButton);
    QTest::keyClicks(password, secrets[n]);
    QTest::mouseClick(user, Qt::LeftButton);  // the password's editing ends: its save starts
  }
  ASSERT_EQ(SecretStore::Pending(), 2) << "both saves wait for the store";
  const auto marker = [](int n) {
    return Common::GetStringSetting(QStringLiteral("Harnwick"), QStringLiteral("Cluster"),
                                    QStringLiteral("ClusterPassword%1").arg(n), {});
  };
  EXPECT_TRUE(QTest::qWaitFor([&] { return marker(0) == Common::kSecretStoreMarker && marker(1) == Common::kSecretStoreMarker; },
                              30000)) << logTail();
  EXPECT_GE(refusals(), 1) << "the first save was told before the store came up";
  const QString log = home_->readLog();
  for (int n = 0; n < 2; ++n) {
    SCOPED_TRACE(n);
    const QString name = QStringLiteral("Cluster/ClusterPassword%1").arg(n);
    const SecretStore::ReadResult held = SecretStore::Read(QStringLiteral("Harnwick"), name);
    EXPECT_EQ(held.status, SecretStore::Status::Ok) << held.detail.toStdString();
    EXPECT_EQ(held.secret, secrets[n]);
    // Each save told as not saved is told again as kept, once the store has it.
    EXPECT_EQ(log.count(name + QStringLiteral(" is kept in memory for this run only")),
              log.count(QStringLiteral("kept ") + name + QStringLiteral(" after all"))) << logTail();
    EXPECT_FALSE(log.contains(secrets[n]));
  }
}
