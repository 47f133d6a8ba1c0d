#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QUrl;

// Reaching the desktop: opening documents, programs and web addresses,
// local help pages and web pages in the operator's browser, and raising
// another program's window. Programs are started with an argument list,
// never through a shell.
namespace Common {

// What the shell helpers ask of the desktop; tests put a recording one in place.
struct DesktopLauncher {
  // Opens a document or address with the desktop's handler without waiting for it;
  // false when it cannot at once. The default tells the operator of a later refusal itself.
  std::function<bool(const QUrl& url)> openUrl;
  // Starts a program on its own; false when it does not start.
  std::function<bool(const QString& program, const QStringList& arguments, const QString& workingFolder)> startDetached;
  // Runs a program to its end: its exit code, negative when it did not start or finish in time.
  std::function<int(const QString& program, const QStringList& arguments)> run;
};

DesktopLauncher DefaultDesktopLauncher();
// Members left empty take the defaults.
void SetDesktopLauncher(DesktopLauncher launcher);

// The browser the operator named; empty means the desktop's default handler.
void SetBrowserPathname(const QString& path);
QString BrowserPathname();

// The show command callers pass: a normal window with focus. The window
// manager decides how a started program shows, so it is not passed on.
constexpr qint32 kShowNormal = 1;

// Performs the verb ("Open", the only one the programs use) on a document,
// program or address. With parameters, or when the file is an executable
// program, the program is started with the parameters split into arguments
// and in the working folder, if given; otherwise the desktop opens it. When
// nothing opens a document the operator is told, and where the file is.
void RunShellExecute(const QString& verb, const QString& file, const QString& parameters = {},
                     const QString& workingFolder = {}, qint32 showCommand = kShowNormal);

// Brings the window with exactly this title to the front: one of the
// program's own, else any on the desktop through the window manager tool.
// False for a blank title or when no such window was raised.
bool RaiseWindow(const QString& title);

// "file:///" and the path, each space written "%20"; "#" starts an anchor.
QString HTTPFilename(const QString& path);

// Opens a web address in the operator's browser; blank addresses are ignored.
void DisplayWiki(const QString& address);

// Opens a page of the program's help folder ("name.htm" or "name.htm#anchor");
// a missing page is told to the operator instead.
void InvokeHelp(const QString& topic);

}  // namespace Common
