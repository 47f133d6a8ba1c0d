/*
 * Answers command-line requests, or starts the program and runs its event loop until its finished
 * signal supplies the exit code. A termination signal is turned into a shutdown request to the
 * program, so it takes the same orderly way out.
 */
#include "app/CommandLine.h"
#include "app/HarnwickProgram.h"
#include "app/SignalShutdown.h"
#include "common/ui/WidgetWindow.h"

#include <QApplication>

int main(int argc, char* argv[]) {
  QStringList args;
  for (int i = 0; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  const CommandLine::Answer answer =
      CommandLine::Handle(args, QStringLiteral("harnwick"),
                          QStringLiteral("Collects DX spots and shows them live, judged against your log."),
                          QStringLiteral("%1.%2.%3").arg(HARNWICK_VERSION_MAJOR).arg(HARNWICK_VERSION_MINOR).arg(HARNWICK_VERSION_REVISION));
  // Handled requests return before QApplication is constructed, so they need no display.
  if (answer.handled) return CommandLine::Print(answer);

  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Harnwick"));
  // The program ends through its shutdown sequence, not when a window closes.
  QApplication::setQuitOnLastWindowClosed(false);

  // Boxes need someone to see them: a headless run logs its messages instead.
  const QString platform = QGuiApplication::platformName();
  if (platform != QLatin1String("offscreen") && platform != QLatin1String("minimal")) Common::InstallMessageBoxHandler();
  HarnwickProgram program;
  SignalShutdown shutdownSignals;
  // Connected before Start, so a request made during start-up already has a receiver. Being
  // declared later, shutdownSignals is also destroyed before the program it calls.
  QObject::connect(&shutdownSignals, &SignalShutdown::requested, &program, [&program](int) { program.RequestShutdown(); });
  QObject::connect(&program, &HarnwickProgram::finished, &app, [](int code) { QApplication::exit(code); });
  switch (program.Start()) {
    case HarnwickProgram::StartResult::Started:
      break;
    case HarnwickProgram::StartResult::AlreadyRunning:
      // Failed starts return here without entering the event loop, with exit code 1.
      return 1;
    case HarnwickProgram::StartResult::FolderUnusable:
    case HarnwickProgram::StartResult::SeamsUngiven:
      return 1;
  }
  return QApplication::exec();
}
