#include "app/CommandLine.h"
#include "common/ErrorLog.h"
#include "common/LocaleInfo.h"
#include "common/MessageBox.h"
#include "common/OSFacts.h"
#include "common/ProgramFolder.h"
#include "common/Settings.h"
#include "common/ui/WidgetWindow.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char* argv[]) {
  QStringList args;
  for (int i = 0; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  const CommandLine::Answer answer =
      CommandLine::Handle(args, QStringLiteral("brindle"), QStringLiteral("Bridges Harnwick to WSJT-X."),
                          QStringLiteral("%1.%2.%3").arg(HARNWICK_VERSION_MAJOR).arg(HARNWICK_VERSION_MINOR).arg(HARNWICK_VERSION_REVISION));
  if (answer.handled) return CommandLine::Print(answer);

  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Brindle"));

  const QString host = QStringLiteral("Harnwick");
  Common::ProgramInfo info;
  info.productName = QStringLiteral("Brindle");
  info.major = HARNWICK_VERSION_MAJOR;
  info.minor = HARNWICK_VERSION_MINOR;
  info.revision = HARNWICK_VERSION_REVISION;
  info.programFolder = Common::ResolveProgramFolder(info.productName);
  info.logFileName = QStringLiteral("Brindle_Errorlog.txt");
  Common::SetProgram(info);

  Common::InstallMessageBoxHandler();
  QString error;
  if (!Common::PrepareProgramFolder(info.programFolder, &error)) {
    // Nothing can be logged: the terminal and a box say it.
    std::fprintf(stderr, "brindle: %s\n", qPrintable(error));
    Common::ShowMessage(info.productName + QStringLiteral(" cannot start: ") + error);
    return 1;
  }

  // The bridge follows the main program's one choice of multiple monitors.
  const bool dual = Common::GetBooleanSetting(host, QStringLiteral("Windows"), QStringLiteral("DualMonitor"),
                                              QStringLiteral("False"));
  Common::SaveSetting(info.productName, QStringLiteral("Windows"), QStringLiteral("DualMonitor"),
                      dual ? QStringLiteral("True") : QStringLiteral("False"));

  Common::Initialize();
  LocaleInfo::Initialize();
  Common::SetDebug(Common::GetIntegerSetting(host, QStringLiteral("General"), QStringLiteral("DiagMode"),
                                             QStringLiteral("0")) == 1);
  if (Common::GetDebug()) Common::GetOSVersion();

  Common::Terminate();
  return 0;
}
