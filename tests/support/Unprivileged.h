#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testing_support {

// Behaviour that root never sees (a file it may not write, a folder it may
// not create in) is tested as an unprivileged user. Run as root, a test
// beginning with
//
//   if (testing_support::RanUnprivileged()) return;
//
// runs again in a process of its own as `nobody`, with a home and temporary
// folder of that user's and a session bus of its own, and its outcome there
// is its outcome here; run as anyone else it runs on where it is.
class Unprivileged {
 public:
  static constexpr uid_t kNobody = 65534;
  static constexpr gid_t kNogroup = 65534;

  static bool Ran() {
    if (geteuid() != 0) return false;
    Unprivileged run;
    run.runCurrentTest();
    return true;
  }

 private:
  void runCurrentTest() {
    ASSERT_TRUE(folder_.isValid());
    const QString base = folder_.path();
    for (const char* sub : {"home", "tmp", "config", "data", "run"}) ASSERT_TRUE(QDir().mkpath(base + '/' + sub));
    for (const QString& path : {base, base + "/home", base + "/tmp", base + "/config", base + "/data", base + "/run"})
      ASSERT_EQ(::chown(QFile::encodeName(path).constData(), kNobody, kNogroup), 0) << path.toStdString();
    ASSERT_EQ(::chmod(QFile::encodeName(base + "/run").constData(), 0700), 0);

    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + '.' + test->name();
    const std::string report = (base + "/report.json").toStdString();
    const std::string binary = reachableBinary();
    ASSERT_FALSE(binary.empty()) << "the test binary cannot be run as nobody";

    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      const std::string entry(*e);
      if (!ownsPath(entry)) env.push_back(entry);
    }
    const std::string b = base.toStdString();
    for (const std::string& entry : {"HOME=" + b + "/home", "TMPDIR=" + b + "/tmp", "XDG_CONFIG_HOME=" + b + "/config",
                                     "XDG_DATA_HOME=" + b + "/data", "XDG_RUNTIME_DIR=" + b + "/run"})
      env.push_back(entry);
    const int status = spawn({"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--inh-caps=-all",
                              "dbus-run-session", "--", binary, filter, "--gtest_output=json:" + report},
                             env);
    QFile json(QString::fromStdString(report));
    const QByteArray outcome = json.open(QIODevice::ReadOnly) ? json.readAll() : QByteArray();
    const bool passed = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    EXPECT_TRUE(passed) << "the test failed as nobody (wait status " << status << ")";
    EXPECT_TRUE(outcome.contains("\"result\": \"COMPLETED\"") && outcome.contains("\"tests\": 1,"))
        << "the test did not run to its end as nobody:\n" << outcome.toStdString();
  }

  // The variables that name root's own folders or bus, which nobody may not use.
  static bool ownsPath(const std::string& entry) {
    for (const char* name : {"HOME=", "TMPDIR=", "XDG_CONFIG_HOME=", "XDG_DATA_HOME=", "XDG_RUNTIME_DIR=",
                             "DBUS_SESSION_BUS_ADDRESS="})
      if (entry.rfind(name, 0) == 0) return true;
    return false;
  }

  // This binary, or a copy of it in the test's folder when a folder on its
  // path is closed to other users.
  std::string reachableBinary() {
    const std::string self = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget().toStdString();
    if (spawn({"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "test", "-x", self}, {}) == 0) return self;
    const QString copy = folder_.path() + QStringLiteral("/test-binary");
    if (!QFile::copy(QString::fromStdString(self), copy)) return {};
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    return copy.toStdString();
  }

  // Runs a command to its end; its wait status. An empty environment is this process's.
  static int spawn(const std::vector<std::string>& command, const std::vector<std::string>& env) {
    std::vector<char*> argv, envp;
    for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
      if (env.empty()) ::execvp(argv[0], argv.data());
      else ::execvpe(argv[0], argv.data(), envp.data());
      ::_exit(127);
    }
    int status = -1;
    if (pid > 0) ::waitpid(pid, &status, 0);
    return status;
  }

  QTemporaryDir folder_{QStringLiteral("/tmp/unprivileged-test-XXXXXX")};
};

inline bool RanUnprivileged() { return Unprivileged::Ran(); }

}  // namespace testing_support
