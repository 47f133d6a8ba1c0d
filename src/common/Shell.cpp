/*
 * Opens documents, programs and pages for the rest of the program and brings windows to the front.
 * Whatever goes out to the desktop ends in the three functions of one shared DesktopLauncher, so
 * replacing it redirects those requests. RunShellExecute goes through openTarget, or straight to
 * startProgram when there are parameters; DisplayWiki and InvokeHelp go through showPage, which
 * picks the named browser or falls back to openTarget. The default opener answers through Qt
 * signals, so a late refusal reaches the operator only while the event loop runs.
 */
#include "common/Shell.h"

#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/MessageBox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>
#include <QWindow>

namespace {

// Also bounds the wait after a kill, so runToEnd can hold its caller for about 2 + 3 + 2 = 7
// seconds.
constexpr int kStartTimeoutMs = 2000;
constexpr int kRunTimeoutMs = 3000;

// SetDesktopLauncher fills empty members before storing, so the launcher's functions are called
// without a check; calling an empty std::function throws.
struct ShellState {
  QString browserPath;
  Common::DesktopLauncher launcher = Common::DefaultDesktopLauncher();
};

ShellState& state() {
  static ShellState s;
  return s;
}

// "http:", "mailto:", "file:" ... A single letter before ":" is no scheme.
bool hasScheme(const QString& target) {
  // At least two characters must precede the colon, so "C:/x" is taken for a path while "mailto:"
  // matches.
  static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
  return re.match(target).hasMatch();
}

// A failed start is only logged; the operator gets no message, unlike with a failed openUrl.
void startProgram(const QString& program, const QStringList& arguments, const QString& workingFolder) {
  if (!state().launcher.startDetached(program, arguments, workingFolder))
    Common::DebugLog(QStringLiteral("Common.RunShellExecute: could not start ") + program);
}

// Nothing on the desktop opened it: a file is named where it lies, so the operator can open it another way.
void tellUnopened(const QUrl& url, const QString& shown) {
  // The path is named once, quoted, so that a message window keeps it whole even where it holds blanks.
  if (url.isLocalFile())
    Common::ShowMessage(QStringLiteral("No program is associated with the file \"") + QDir::toNativeSeparators(url.toLocalFile()) +
                        QStringLiteral("\". Open it with a program of your choice, or choose one for this type in the desktop's settings."));
  else
    Common::ShowMessage(QStringLiteral("No program is associated with ") + shown +
                        QStringLiteral("; choose one for this type in the desktop's settings and try again."));
}

void openUrl(const QUrl& url, const QString& shown) {
  if (!state().launcher.openUrl(url)) tellUnopened(url, shown);
}

// The desktop's opener runs on its own; its answer comes later, and only a
// refusal is told. The opener may stay until its viewer closes, so it is never waited for.
bool openWithDesktop(const QUrl& url) {
  // The application owns the process object, which must outlive this call. The lambdas copy url
  // and shown because they can run after the locals are gone.
  auto* opener = new QProcess(QCoreApplication::instance());
  const QString shown = url.isLocalFile() ? url.toLocalFile() : url.toString();
  QObject::connect(opener, &QProcess::finished, opener, [opener, url, shown](int code, QProcess::ExitStatus status) {
    opener->deleteLater();
    if (status != QProcess::NormalExit || code != 0) tellUnopened(url, shown);
  });
  QObject::connect(opener, &QProcess::errorOccurred, opener, [opener, url, shown](QProcess::ProcessError error) {
    // A process that never started emits no finished signal, so cleanup and message happen here. A
    // crash also brings finished, and handling it here too would tell the operator twice.
    if (error != QProcess::FailedToStart) return;
    opener->deleteLater();
    tellUnopened(url, shown);
  });
  // Started after the connects, so that an early failure is not missed. An address is handed over
  // percent-encoded, while shown keeps the readable form for the message.
  opener->start(QStringLiteral("xdg-open"), {url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded)});
  return true;
}

// Opens a document or address with the desktop's handler, or starts it when it is a program.
void openTarget(const QString& target, const QString& workingFolder) {
  // The file system is asked first, so an existing file wins even if its name resembles a scheme.
  // A relative target is looked up from the current folder; workingFolder only reaches a started
  // program.
  const QFileInfo info(target);
  if (info.exists()) {
    // Folders can carry the execute permission too, so isFile keeps them from being started.
    if (info.isFile() && info.isExecutable())
      startProgram(info.absoluteFilePath(), {}, workingFolder);
    else
      openUrl(QUrl::fromLocalFile(info.absoluteFilePath()), target);
  } else if (hasScheme(target)) {
    openUrl(QUrl(target), target);
  } else {
    Common::DebugLog(QStringLiteral("Common.RunShellExecute: no such file or address: ") + target);
  }
}

// A page goes to the operator's browser as its one argument, or to the desktop's handler.
void showPage(const QString& address) {
  const QString browser = state().browserPath;
  if (!browser.isEmpty())
    startProgram(browser, {address}, {});
  else
    openTarget(address, {});
}

int runToEnd(const QString& program, const QStringList& arguments) {
  QProcess p;
  p.start(program, arguments);
  if (!p.waitForStarted(kStartTimeoutMs)) return -1;
  if (!p.waitForFinished(kRunTimeoutMs)) {
    // Waiting after the kill lets the process end before p is destroyed.
    p.kill();
    p.waitForFinished(kStartTimeoutMs);
    return -1;
  }
  return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

}  // namespace

namespace Common {

DesktopLauncher DefaultDesktopLauncher() {
  DesktopLauncher l;
  l.openUrl = openWithDesktop;
  l.startDetached = [](const QString& program, const QStringList& arguments, const QString& workingFolder) {
    return QProcess::startDetached(program, arguments, workingFolder);
  };
  l.run = runToEnd;
  return l;
}

void SetDesktopLauncher(DesktopLauncher launcher) {
  const DesktopLauncher d = DefaultDesktopLauncher();
  // Gaps are filled from the defaults, not from the current launcher, so passing an empty
  // DesktopLauncher undoes an earlier replacement.
  if (!launcher.openUrl) launcher.openUrl = d.openUrl;
  if (!launcher.startDetached) launcher.startDetached = d.startDetached;
  if (!launcher.run) launcher.run = d.run;
  state().launcher = std::move(launcher);
}

void SetBrowserPathname(const QString& path) {
  Trap("Common.SetBrowserPathname", [&] {
    DebugLog(QStringLiteral("Common.SetBrowserPathname, thePath = ") + path);
    state().browserPath = path;
  });
}

QString BrowserPathname() { return state().browserPath; }

void RunShellExecute(const QString& verb, const QString& file, const QString& parameters,
                     const QString& workingFolder, qint32 showCommand) {
  Q_UNUSED(showCommand);
  Trap("Common.RunShellExecute", [&] {
    // Checked before the empty file, so an unknown verb raises even when there is nothing to open.
    // An empty verb counts as open.
    if (!verb.isEmpty() && verb.compare(QLatin1String("open"), Qt::CaseInsensitive) != 0)
      Raise(kInvalidProcedureCall);
    if (file.isEmpty()) return;
    // With parameters the file is started as a program without asking whether it exists.
    // splitCommand honours double quotes: -t "a b" becomes the two arguments -t and a b.
    if (!parameters.isEmpty())
      startProgram(file, QProcess::splitCommand(parameters), workingFolder);
    else
      openTarget(file, workingFolder);
  });
}

bool RaiseWindow(const QString& title) {
  return Trap("Common.RaiseWindow", false, [&] {
    if (title.trimmed().isEmpty()) return false;
    // The cast gives null in a program without a GUI, which has no windows of its own to search
    // and goes straight to wmctrl.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
      for (QWindow* w : QGuiApplication::topLevelWindows()) {
        if (!w->isVisible() || w->title() != title) continue;
        w->raise();
        QCoreApplication::processEvents();
        w->requestActivate();
        return true;
      }
    }
    // -a activates a window and -F demands the full title, case included, like the comparison
    // above; without -F a part of a title would do.
    return state().launcher.run(QStringLiteral("wmctrl"), {QStringLiteral("-F"), QStringLiteral("-a"), title}) == 0;
  });
}

QString HTTPFilename(const QString& path) {
  return Trap("Common.HTTPFilename", QString(), [&] {
    // An absolute path brings its own leading "/".
    QString out = QStringLiteral("file:///");
    for (qsizetype i = path.startsWith(QLatin1Char('/')) ? 1 : 0; i < path.size(); ++i) {
      if (path[i] == QLatin1Char(' '))
        out += QLatin1String("%20");
      else
        out += path[i];
    }
    return out;
  });
}

void DisplayWiki(const QString& address) {
  Trap("Common.DisplayWiki", [&] {
    if (address.trimmed().isEmpty()) return;
    showPage(address);
  });
}

void InvokeHelp(const QString& topic) {
  Trap("Common.InvokeHelp", [&] {
    const QString folder = Program().programFolder + QStringLiteral("/Help/");
    // For "a.htm#top" the check is on a.htm, while the address keeps the anchor. An empty topic
    // leaves just the folder, which is no file, so it ends in the message.
    const QString file = folder + topic.section(QLatin1Char('#'), 0, 0);
    if (!QFileInfo(file).isFile()) {
      ShowMessage(QStringLiteral("missing help file: ") + file);
      return;
    }
    showPage(HTTPFilename(folder + topic));
  });
}

}  // namespace Common
