// The web server alone over a spot database of 200,000 entries, for web_load:
// listens on the loopback port given as its argument, says "listening" on
// standard output once it does, and ends when its standard input closes.

#include "../filters/SpotBenchFixture.h"

#include "common/Settings.h"
#include "web/WebServerForm.h"
#include "web/WebServerModule.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: web_load_server <port>\n");
    return 2;
  }
  Fixture& f = fixture();
  for (const char* c : {"WebServerEnableCheck(0)", "WebServerEnableCheck(1)", "WebServerEnableCheck(2)"})
    f.options.defineCheckBox(QLatin1String(c), false);
  for (int i = 0; i < 3; ++i) f.options.defineTextBox(QStringLiteral("WebServerParam(%1)").arg(i));
  const QString app_ = QStringLiteral("Harnwick"), section = QStringLiteral("WebServer");
  Common::SaveSetting(app_, section, QStringLiteral("WebServerPort"), QString::fromLatin1(argv[1]));
  Common::SaveSetting(app_, section, QStringLiteral("WebServerEnable"), QStringLiteral("1"));
  WebServerModule::Initialize();
  WebServerForm* form = WebServerModule::Form();
  if (!form) return 1;
  QObject::connect(form, &WebServerForm::listening, [](quint16 port) {
    std::printf("listening port=%u\n", unsigned(port));
    std::fflush(stdout);
  });
  QObject::connect(form, &WebServerForm::listenFailed, [](const QString& message) {
    std::fprintf(stderr, "%s\n", qPrintable(message));
    QCoreApplication::exit(1);
  });
  // The script's end, however it ends, closes our input: no server stays behind.
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, [&input] {
    char buffer[256];
    if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
      input.setEnabled(false);
      QCoreApplication::quit();
    }
  });
  const int code = app.exec();
  WebServerModule::Terminate();
  return code;
}
