/*
 * Moves a test into a temporary folder and back. The constructor saves three environment
 * variables, points them into the folder, and then resets the settings store and the common
 * services, starting the log last; the destructor resets the store, clock and debug switch before
 * it restores the variables.
 */
#include "support/TempHome.h"

#include "common/ErrorLog.h"
#include "common/LocaleInfo.h"
#include "common/UTC.h"
#include "common/WindowPlacement.h"
#include "platform/AnsiCodec.h"
#include "platform/SettingsStore.h"

#include <QDir>
#include <QFile>

namespace testing_support {

TempHome::TempHome(const QString& product)
    : savedConfig_(qgetenv("XDG_CONFIG_HOME")), savedData_(qgetenv("XDG_DATA_HOME")),
      savedHome_(qgetenv("HARNWICK_HOME")) {
  // The old values were already read in the initializer list, so overwriting them here loses
  // nothing.
  qputenv("XDG_CONFIG_HOME", (dir_.path() + QStringLiteral("/config")).toLocal8Bit());
  qputenv("XDG_DATA_HOME", (dir_.path() + QStringLiteral("/data")).toLocal8Bit());
  qputenv("HARNWICK_HOME", programFolder().toLocal8Bit());
  // The temporary folder starts empty; the log file needs this subfolder to exist.
  QDir().mkpath(programFolder());
  SettingsStore::Reset();
  Common::ProgramInfo info;
  info.productName = product;
  info.major = 10;
  info.minor = 3;
  info.revision = 6;
  info.programFolder = programFolder();
  info.logFileName = QStringLiteral("ErrorLog.txt");
  Common::SetProgram(info);
  Common::SetFirstWriteHook({});
  Common::SetInteropCaptionSource({});
  // Given a source that returns an empty list, rather than an empty function as its neighbours
  // are.
  Common::SetMonitorSource([] { return std::vector<Common::MonitorRect>{}; });
  Common::SetScreenLayoutSource({});
  UTC::SetClock({});
  // Under a decimal comma a binary that asks for it has the run's separators,
  // as the programs take them at their start.
  if (qEnvironmentVariableIsSet("HARNWICK_TESTS_FOLLOW_LOCALE") && QLocale::system().decimalPoint() != QLatin1String("."))
    LocaleInfo::Initialize();
  else
    LocaleInfo::Initialize(LocaleInfo::FactsOf(QLocale(QLocale::English, QLocale::UnitedStates)));
  Common::Initialize(logPath());
}

TempHome::~TempHome() {
  // Runs while the variables still name the temporary folder, which is removed only after this
  // body, with dir_.
  SettingsStore::Reset();
  UTC::SetClock({});
  Common::SetDebug(false);
  const auto restore = [](const char* name, const QByteArray& value) {
    // Null means the variable was not set before, so it is unset again; one that was set but empty
    // comes back empty.
    if (value.isNull())
      qunsetenv(name);
    else
      qputenv(name, value);
  };
  restore("XDG_CONFIG_HOME", savedConfig_);
  restore("XDG_DATA_HOME", savedData_);
  restore("HARNWICK_HOME", savedHome_);
}

QString TempHome::programFolder() const { return dir_.path() + QStringLiteral("/program"); }
QString TempHome::logPath() const { return programFolder() + QStringLiteral("/ErrorLog.txt"); }

QString TempHome::readLog() const {
  QFile f(logPath());
  if (!f.open(QIODevice::ReadOnly)) return {};
  return AnsiCodec::FromAnsi(f.readAll());
}

}  // namespace testing_support
