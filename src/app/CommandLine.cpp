/*
 * Decides from the arguments alone whether a program should start. Handle builds an Answer with
 * texts and exit code but prints nothing; the caller passes a handled one to Print and ends with
 * the code it returns.
 */
#include "app/CommandLine.h"

#include <cstdio>

namespace CommandLine {

Answer Handle(const QStringList& arguments, const QString& program, const QString& description, const QString& version) {
  Answer a;
  // mid(1) skips the program's name. The first deciding argument wins: "--help --bad" shows the
  // help, "--bad --help" is refused with 2. Arguments without a dash pass, among them the value in
  // "-platform offscreen".
  for (const QString& arg : arguments.mid(1)) {
    if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
      a.handled = true;
      a.out = QStringLiteral("Usage: %1 [OPTION]\n%2\n\n"
                             "  -h, --help     show this help and exit\n"
                             "  -v, --version  show the version and exit\n")
                  .arg(program, description);
      return a;
    }
    if (arg == QLatin1String("--version") || arg == QLatin1String("-v")) {
      a.handled = true;
      a.out = program + QLatin1Char(' ') + version + QLatin1Char('\n');
      return a;
    }
    // Qt's own options (-platform, -style...) pass; anything else is refused.
    if (arg.startsWith(QLatin1Char('-')) && !arg.startsWith(QLatin1String("-platform")) &&
        !arg.startsWith(QLatin1String("-style")) && !arg.startsWith(QLatin1String("-display"))) {
      a.handled = true;
      a.exitCode = 2;
      a.err = QStringLiteral("%1: unrecognized option '%2'\nTry '%1 --help' for more information.\n").arg(program, arg);
      return a;
    }
  }
  return a;
}

int Print(const Answer& answer) {
  if (!answer.out.isEmpty()) std::fputs(answer.out.toLocal8Bit().constData(), stdout);
  if (!answer.err.isEmpty()) std::fputs(answer.err.toLocal8Bit().constData(), stderr);
  return answer.exitCode;
}

}  // namespace CommandLine
