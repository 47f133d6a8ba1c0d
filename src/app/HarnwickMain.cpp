#include "common/ErrorLog.h"
#include "common/LocaleInfo.h"
#include "common/OSFacts.h"
#include "common/ProgramFolder.h"
#include "common/Settings.h"
#include "common/ui/WidgetWindow.h"
#include "config/ui/ConfigWindow.h"
#include "intake/IntakeWiring.h"
#include "recording/SpotRecording.h"
#include "spotdb/SpotDatabaseStore.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Harnwick"));
  QApplication::setQuitOnLastWindowClosed(true);

  Common::ProgramInfo info;
  info.productName = QStringLiteral("Harnwick");
  info.major = HARNWICK_VERSION_MAJOR;
  info.minor = HARNWICK_VERSION_MINOR;
  info.revision = HARNWICK_VERSION_REVISION;
  info.programFolder = Common::ResolveProgramFolder(info.productName);
  info.logFileName = QStringLiteral("ErrorLog.txt");
  Common::SetProgram(info);

  QString error;
  if (!Common::PrepareProgramFolder(info.programFolder, &error)) {
    std::fprintf(stderr, "harnwick: %s\n", qPrintable(error));
    return 1;
  }

  Common::InstallMessageBoxHandler();
  Common::Initialize();
  LocaleInfo::Initialize();
  Common::SetDebug(Common::GetIntegerSetting(info.productName, QStringLiteral("General"), QStringLiteral("DiagMode"),
                                             QStringLiteral("0")) == 1);
  if (Common::GetDebug()) Common::GetOSVersion();
  // Dequeued spots go into the spot database.
  IntakeWiring::ConnectSpotDatabase();
  SpotDatabaseModule::InstallRecordSpot();

  // The options live in the configuration window, loaded hidden and kept until shutdown.
  {
    OptionsModel options;
    Options::SetCurrent(&options);
    Config config(options);
    config.hooks().createSpotDatabase = [](const QString& path) { return SpotDatabaseModule::CreateSpotDatabase(path); };
    ConfigWindow configWindow(config);
    config.Form_Load();
    configWindow.Unload();
    Options::SetCurrent(nullptr);
  }

  Common::Terminate();
  return 0;
}
