/*
 * Tests the helpers that open web pages, help pages, documents and programs, raise windows, and
 * take file names and versions apart. The fixture swaps the desktop launcher and the message
 * handler for recorders, so a test calls a helper and then looks at what would have been opened,
 * started, run or told. Two tests put the real launcher back, one with its own opener script on
 * the PATH. The tests of names and versions need no launcher and work on plain texts or on small
 * files in a temporary home.
 */
#include "common/ErrorLog.h"
#include "common/FileInfo.h"
#include "common/FileNames.h"
#include "common/MessageBox.h"
#include "common/Shell.h"
#include "platform/RuntimeError.h"
#include "support/TempHome.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QFile>
#include <QTest>
#include <QUrl>
#include <QWindow>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

QString s(const char* text) { return QString::fromUtf8(text); }

// Creates a small file, and its folder when missing.
bool touch(const QString& path, QFile::Permissions extra = {}) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  // The single byte is checked too, so a full disk counts as a failure and not as an empty file.
  if (!f.open(QIODevice::WriteOnly) || f.write("x") != 1) return false;
  f.close();
  // The extra rights are added to those the file already has, so it stays readable and writable.
  return !extra || f.setPermissions(f.permissions() | extra);
}

// Serves both for detached starts and for runs that are waited on; the latter get no folder, so it
// stays empty there.
struct Started {
  QString program;
  QStringList arguments;
  QString folder;
};

struct Message {
  QString text;
  Common::MessageButtons buttons;
  QString title;
};

// Records what the helpers would open, start or run, and what they tell the operator.
class ShellHelpers : public ::testing::Test {
 protected:
  void SetUp() override {
    Common::DesktopLauncher l;
    // The recorders read openSucceeds and exitCode at the time of the call, so a test can change
    // the answer after SetUp has run.
    l.openUrl = [this](const QUrl& url) {
      opened.push_back(url);
      return openSucceeds;
    };
    l.startDetached = [this](const QString& program, const QStringList& arguments, const QString& folder) {
      started.push_back({program, arguments, folder});
      return true;
    };
    l.run = [this](const QString& program, const QStringList& arguments) {
      ran.push_back({program, arguments, {}});
      return exitCode;
    };
    Common::SetDesktopLauncher(l);
    Common::SetMessageHandler([this](const QString& text, Common::MessageButtons buttons, const QString& title) {
      messages.push_back({text, buttons, title});
      return Common::MessageAnswer::OK;
    });
  }
  void TearDown() override {
    // Both recorders hold a pointer to this fixture and must be replaced before it is destroyed.
    Common::SetDesktopLauncher(Common::DefaultDesktopLauncher());
    Common::SetMessageHandler({});
  }

  bool nothingLaunched() const { return opened.empty() && started.empty() && ran.empty(); }

  QString makeFile(const QString& relative, QFile::Permissions extra = {}) {
    const QString path = home.path() + QLatin1Char('/') + relative;
    // EXPECT_TRUE and not ASSERT_TRUE, because the latter returns without a value and this
    // function has one to return.
    EXPECT_TRUE(touch(path, extra)) << path.toStdString();
    return path;
  }

  testing_support::TempHome home;
  std::vector<QUrl> opened;
  std::vector<Started> started;
  std::vector<Started> ran;
  std::vector<Message> messages;
  bool openSucceeds = true;
  int exitCode = 0;
};

}  // namespace

TEST_F(ShellHelpers, FileUrlsEncodeSpacesAndKeepAnchors) {
  // The # stays as it is because it starts the anchor, while blanks become %20. A relative path
  // gets a leading slash, and an empty one gives the root.
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"/home/op/Program Files/Help/a b.htm#top", "file:///home/op/Program%20Files/Help/a%20b.htm#top"},
      {"/", "file:///"},
      {"Help/x.htm", "file:///Help/x.htm"},
      {"", "file:///"},
  };
  for (const auto& [path, url] : cases) EXPECT_EQ(Common::HTTPFilename(s(path)), s(url)) << path;
}

TEST_F(ShellHelpers, WebPagesGoToTheDesktopOrTheChosenBrowser) {
  // A blank address is dropped before either way of opening is tried.
  for (const char* blank : {"", "   "}) Common::DisplayWiki(s(blank));
  EXPECT_TRUE(nothingLaunched());

  Common::DisplayWiki(s("https://example.org/wiki/Collecting Spots"));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], QUrl(s("https://example.org/wiki/Collecting Spots")));

  // From here on a page goes to the chosen program; the count of opened addresses staying at 1
  // shows that the desktop is no longer asked.
  Common::SetBrowserPathname(s("/opt/browser/run"));
  Common::DisplayWiki(s("https://example.org/a b;c"));
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].program, s("/opt/browser/run"));
  EXPECT_EQ(started[0].arguments, QStringList{s("https://example.org/a b;c")});  // one argument, as given
  EXPECT_EQ(opened.size(), 1u);
}

TEST_F(ShellHelpers, StartingTheServicesForgetsTheBrowser) {
  Common::SetBrowserPathname(s("/opt/browser/run"));
  // The fixture's home has already started the services, so this is a second start, and it must
  // drop the path set above.
  Common::Initialize(home.logPath());
  Common::DisplayWiki(s("https://example.org/"));
  EXPECT_TRUE(started.empty());
  EXPECT_EQ(opened.size(), 1u);
}

TEST_F(ShellHelpers, SettingTheBrowserWritesADebugLine) {
  Common::SetDebug(true);
  Common::SetBrowserPathname(s("/usr/bin/webview"));
  EXPECT_TRUE(home.readLog().contains(s("Common.SetBrowserPathname, thePath = /usr/bin/webview")));
}

TEST_F(ShellHelpers, MissingHelpPageIsToldAndNothingOpens) {
  Common::InvokeHelp(s("Main Window.htm#filters"));
  EXPECT_TRUE(nothingLaunched());
  ASSERT_EQ(messages.size(), 1u);
  // The file is looked for without its anchor, so the message ends at .htm and leaves out
  // #filters.
  EXPECT_EQ(messages[0].text, s("missing help file: ") + home.programFolder() + s("/Help/Main Window.htm"));
  EXPECT_EQ(messages[0].buttons, Common::MessageButtons::OK);
  EXPECT_EQ(messages[0].title, s("Harnwick"));
}

TEST_F(ShellHelpers, HelpPagesOpenWithTheirAnchor) {
  const QString page = home.programFolder() + s("/Help/Main Window.htm");
  ASSERT_TRUE(touch(page));

  Common::InvokeHelp(s("Main Window.htm#filters"));
  ASSERT_EQ(opened.size(), 1u);
  // The anchor travels as the fragment of the address. Left in the file name, it would point to a
  // file that does not exist.
  EXPECT_EQ(opened[0].toLocalFile(), page);
  EXPECT_EQ(opened[0].fragment(), s("filters"));

  Common::SetBrowserPathname(s("webview"));
  Common::InvokeHelp(s("Main Window.htm"));
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].program, s("webview"));
  // A chosen browser gets the page as a file address and not as a bare path, so blanks arrive
  // encoded.
  EXPECT_EQ(started[0].arguments, QStringList{Common::HTTPFilename(page)});
  EXPECT_TRUE(messages.empty());
}

TEST_F(ShellHelpers, ParametersBecomeAnArgumentListWithoutAShell) {
  // Double quotes hold Q1 ABC together as one argument and are dropped. No shell reads the line,
  // so the semicolon, the tilde and $(id) arrive as plain text and nothing is expanded or run.
  Common::RunShellExecute(s("Open"), s("/opt/tool/run"), s("--call \"Q1 ABC\" x; rm -rf ~ $(id)"), s("/tmp"));
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].program, s("/opt/tool/run"));
  EXPECT_EQ(started[0].arguments,
            (QStringList{s("--call"), s("Q1 ABC"), s("x;"), s("rm"), s("-rf"), s("~"), s("$(id)")}));
  EXPECT_EQ(started[0].folder, s("/tmp"));
}

TEST_F(ShellHelpers, DocumentsProgramsAndAddressesOpenTheirWay) {
  const QString document = makeFile(s("notes one.txt"));
  // The execute right goes with being started as a program; the text file above lacks it and is
  // handed to the desktop.
  const QString program = makeFile(s("tools/run.sh"), QFile::ExeOwner);
  Common::RunShellExecute(s("Open"), document);
  Common::RunShellExecute(s("open"), program);
  Common::RunShellExecute(s("OPEN"), s("https://example.org/spots"));
  // A missing file and an empty name do nothing at all: no start, no message and no log line, as
  // the checks below confirm.
  Common::RunShellExecute(s("Open"), home.path() + s("/no such file.txt"));
  Common::RunShellExecute(s("Open"), QString());

  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0], QUrl::fromLocalFile(document));
  EXPECT_EQ(opened[1], QUrl(s("https://example.org/spots")));
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].program, program);
  EXPECT_TRUE(started[0].arguments.isEmpty());
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(home.readLog().isEmpty());
}

TEST_F(ShellHelpers, UnopenableDocumentIsToldToTheOperatorWithWhereItIs) {
  // The recorder now answers that the desktop could not open the address, which is what leads to
  // the message.
  openSucceeds = false;
  const QString document = makeFile(s("Spots 17-Dec-2026.xyz"));
  Common::RunShellExecute(s("Open"), document);
  ASSERT_EQ(messages.size(), 1u);
  // The path named once, whole, with its blanks.
  EXPECT_TRUE(messages[0].text.startsWith(s("No program is associated with the file \"") + document + s("\". ")))
      << messages[0].text.toStdString();
  EXPECT_EQ(messages[0].text.count(document), 1);
  EXPECT_EQ(messages[0].title, s("Harnwick"));
}

// The desktop's own opener, here a stand-in on the PATH that answers as
// xdg-open does: 0 when a viewer took the file, 4 when none did. The call
// returns before the opener answers, and only a refusal reaches the operator.
TEST_F(ShellHelpers, TheDesktopsOpenerIsNotWaitedForAndItsRefusalIsTold) {
  // The real launcher replaces the recorder here, while the message handler of the fixture stays
  // in place.
  Common::SetDesktopLauncher(Common::DefaultDesktopLauncher());
  const QString bin = home.path() + s("/bin");
  const QString oldPath = qEnvironmentVariable("PATH");
  // The folder comes first on the PATH, so its xdg-open is found before an installed one.
  qputenv("PATH", (bin + u':' + oldPath).toLocal8Bit());
  for (const int answer : {0, 4}) {
    SCOPED_TRACE(answer);
    messages.clear();
    QFile opener(bin + s("/xdg-open"));
    QDir().mkpath(bin);
    ASSERT_TRUE(opener.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The script sleeps 0.3 seconds, writes the address it was given to a file named asked, and
    // exits with the answer of this round.
    opener.write("#!/bin/sh\nsleep 0.3\necho \"$1\" >\"$(dirname \"$0\")/asked\"\nexit " + QByteArray::number(answer) + "\n");
    // Closed before use: the text must be on disk, and Linux refuses to run a file that is still
    // open for writing.
    opener.close();
    opener.setPermissions(opener.permissions() | QFile::ExeOwner);
    // A mark left by the first round would end the wait below at once.
    QFile::remove(bin + s("/asked"));
    const QString document = makeFile(s("Spots.txt"));
    QElapsedTimer timer;
    timer.start();
    Common::RunShellExecute(s("Open"), document);
    // The script needs at least 300 ms, so returning in under 250 shows that the call did not wait
    // for it.
    EXPECT_LT(timer.elapsed(), 250);
    EXPECT_TRUE(messages.empty());
    // qWaitFor keeps the event loop running, so the end of the opener can be noticed meanwhile.
    // The mark appears shortly before the script exits, hence the further wait after it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(bin + s("/asked")); }, 5000));
    QTest::qWait(300);  // the opener's exit read
    if (answer == 0) {
      EXPECT_TRUE(messages.empty());
    } else {
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_TRUE(messages[0].text.contains(s("the file \"") + document + s("\"."))) << messages[0].text.toStdString();
    }
  }
  // The environment belongs to the whole process, so later tests would otherwise search this
  // folder too.
  qputenv("PATH", oldPath.toLocal8Bit());
}

TEST_F(ShellHelpers, OtherVerbsAreRefused) {
  Common::RunShellExecute(s("print"), makeFile(s("a.txt")));
  EXPECT_TRUE(nothingLaunched());
  EXPECT_TRUE(home.readLog().contains(s("program error 5 in module Common.RunShellExecute: ")));
}

TEST_F(ShellHelpers, RaiseWindowFindsOwnWindowsThenAsksTheWindowManager) {
  // An empty or blank title is refused before any window is looked at or the window manager is
  // asked.
  EXPECT_FALSE(Common::RaiseWindow(QString()));
  EXPECT_FALSE(Common::RaiseWindow(s("   ")));
  EXPECT_TRUE(nothingLaunched());

  QWindow own;
  own.setTitle(s("Spot Monitor"));
  own.show();
  // Never shown, so it must not count as a match although its title fits.
  QWindow hidden;
  hidden.setTitle(s("Hidden Monitor"));
  EXPECT_TRUE(Common::RaiseWindow(s("Spot Monitor")));
  // The program found its own window and had no need of the window manager.
  EXPECT_TRUE(ran.empty());

  exitCode = 0;
  EXPECT_TRUE(Common::RaiseWindow(s("WSJT-X - Wide Graph")));
  // From here the window manager reports failure, and its exit code becomes the result: 0 gave
  // true, 1 gives false.
  exitCode = 1;
  EXPECT_FALSE(Common::RaiseWindow(s("Spot Monitor ")));  // the title must match exactly
  EXPECT_FALSE(Common::RaiseWindow(s("Hidden Monitor")));
  // The title with a trailing blank and the hidden window both failed to match among the program's
  // own windows, so they reached the window manager, like the foreign title before them.
  ASSERT_EQ(ran.size(), 3u);
  EXPECT_EQ(ran[0].program, s("wmctrl"));
  // For wmctrl, -F asks for an exact match of the title and -a activates the window found.
  EXPECT_EQ(ran[0].arguments, (QStringList{s("-F"), s("-a"), s("WSJT-X - Wide Graph")}));
  // The blank at the end is passed on untrimmed.
  EXPECT_EQ(ran[1].arguments.last(), s("Spot Monitor "));
}

TEST(FileNames, SafeNamesFoldersAndLastComponents) {
  const std::vector<std::pair<const char*, const char*>> safe = {
      {"a/b\\c", "a-b-c"}, {"Q1ABC/P", "Q1ABC-P"}, {"plain name.txt", "plain name.txt"}, {"", ""}};
  for (const auto& [in, out] : safe) EXPECT_EQ(Common::Safefilename(s(in)), s(out)) << in;

  // The cut is at the last slash, so /dir/ gives /dir here and an empty name in the table below. A
  // file directly under the root keeps / as its folder, and a name without a slash has none.
  const std::vector<std::pair<const char*, const char*>> folders = {
      {"/file.txt", "/"},          {"/dir/file.txt", "/dir"}, {"/dir/", "/dir"}, {"dir/sub/file", "dir/sub"},
      {"//server/share/f", "//server/share"}, {"file.txt", ""}, {"", ""},
  };
  for (const auto& [in, out] : folders) EXPECT_EQ(Common::ContainingDirectory(s(in)), s(out)) << in;

  const std::vector<std::pair<const char*, const char*>> names = {
      {"/dir/file.txt", "file.txt"}, {"/dir/", ""}, {"file.txt", "file.txt"}, {"/", ""}, {"", ""}};
  for (const auto& [in, out] : names) EXPECT_EQ(Common::SimpleName(s(in)), s(out)) << in;
}

TEST(FileNames, VersionIsThreeNumbers) {
  EXPECT_TRUE(QRegularExpression(s("^[0-9]+\\.[0-9]+\\.[0-9]+$")).match(Common::Version()).hasMatch())
      << Common::Version().toStdString();
}

TEST(FileVersion, VersionTexts) {
  struct Case {
    const char* text;
    const char* shown;
    int major, minor, revision, error;
  };
  // A fourth number takes the place of the third, so 1.2.3.4.5.6 is shown as 1.2.4 and the rest is
  // dropped. A final dot is ignored, but an empty part in the middle is an error. After a bad
  // later part the numbers before it stand and the text is shown whole: 1.2.40000 gives 1, 2 and
  // 0, as 40000 exceeds 16 bits. A first part that overflows leaves no text at all.
  const std::vector<Case> cases = {
      {"1.2", "1.2", 1, 2, 0, 0},
      {"7", "7", 7, 0, 0, 0},
      {"1.2.3", "1.2.3", 1, 2, 3, 0},
      {"1.2.0.9", "1.2.9", 1, 2, 9, 0},
      {"1.2.3.4.5.6", "1.2.4", 1, 2, 4, 0},
      {"1.2.", "1.2", 1, 2, 0, 0},
      {"", "?", 0, 0, 0, 0},
      {"  ", "?", 0, 0, 0, 0},
      {"1.x", "1.x", 1, 0, 0, Common::kTypeMismatch},
      {"1..3", "1..3", 1, 0, 0, Common::kTypeMismatch},
      {"1.2.40000", "1.2.40000", 1, 2, 0, Common::kOverflow},
      {"40000.1", "", 0, 0, 0, Common::kOverflow},
  };
  for (const Case& c : cases) {
    const Common::ParsedFileVersion p = Common::ParseFileVersion(s(c.text));
    EXPECT_EQ(p.info.Text, s(c.shown)) << c.text;
    EXPECT_EQ(p.info.Major, c.major) << c.text;
    EXPECT_EQ(p.info.Minor, c.minor) << c.text;
    EXPECT_EQ(p.info.Revision, c.revision) << c.text;
    EXPECT_EQ(p.error, c.error) << c.text;
  }
}

TEST(FileVersion, SharedLibrariesCarryTheirVersionInTheResolvedName) {
  testing_support::TempHome home;
  const QString dir = home.path();
  const QString library = dir + s("/libdemo.so.6.4.2");
  ASSERT_TRUE(touch(library));
  // The link's own name carries just 6; the full 6.4.2 appears once the link is resolved. The file
  // holds a single x, so its content cannot supply a version.
  ASSERT_TRUE(QFile::link(library, dir + s("/libdemo.so.6")));

  // Blanks around the path are trimmed before the file is looked up.
  const Common::FileVersionInfo v = Common::GetFileVersion(s("  ") + dir + s("/libdemo.so.6 "));
  EXPECT_EQ(v.Text, s("6.4.2"));
  EXPECT_EQ(v.Major, 6);
  EXPECT_EQ(v.Minor, 4);
  EXPECT_EQ(v.Revision, 2);

  EXPECT_EQ(Common::GetFileVersion(dir + s("/ErrorLog.none")).Text, QString());  // missing
  EXPECT_EQ(Common::GetFileVersion(QString()).Text, QString());
  EXPECT_EQ(Common::GetFileVersion(dir).Text, QString());  // a folder is no file
  ASSERT_TRUE(touch(dir + s("/plain.bin")));
  // A file that exists but has no version in its name gives a question mark, which sets it apart
  // from the empty text for no file.
  EXPECT_EQ(Common::GetFileVersion(dir + s("/plain.bin")).Text, s("?"));
  EXPECT_TRUE(home.readLog().isEmpty());
}

TEST(FileVersion, UnreadablePartIsLoggedWithTheFileAndVersion) {
  testing_support::TempHome home;
  // 99999 does not fit 16 bits, so reading stops at the second part: Major keeps 1, Minor stays 0,
  // and the text still shows the whole version.
  const QString library = home.path() + s("/libwide.so.1.99999");
  ASSERT_TRUE(touch(library));
  const Common::FileVersionInfo v = Common::GetFileVersion(library);
  EXPECT_EQ(v.Text, s("1.99999"));
  EXPECT_EQ(v.Major, 1);
  EXPECT_EQ(v.Minor, 0);
  const QString log = home.readLog();
  EXPECT_TRUE(log.contains(s("program error 6 in module Common.GetFileVersion: ")));
  EXPECT_TRUE(log.contains(s("   filename = ") + library));
  EXPECT_TRUE(log.contains(s("   version  = 1.99999.")));
}

TEST(FileVersion, ShortPathNameResolvesExistingFilesOnly) {
  testing_support::TempHome home;
  // The temporary folder may itself be reached through a link, so the expected path is built from
  // its resolved form.
  const QString real = QDir(home.path()).canonicalPath() + s("/real.adi");
  ASSERT_TRUE(touch(real));
  ASSERT_TRUE(QFile::link(real, home.path() + s("/alias.adi")));
  EXPECT_EQ(FileInfo::ShortPathName(home.path() + s("/alias.adi")), real);
  EXPECT_EQ(FileInfo::ShortPathName(home.path() + s("/./real.adi")), real);
  const QString missing = home.path() + s("/no folder/Log.adi");
  // A path that cannot be resolved comes back as given, so a caller can still use it to name a
  // file yet to be made.
  EXPECT_EQ(FileInfo::ShortPathName(missing), missing);
  EXPECT_EQ(FileInfo::ShortPathName(s("Log.adi")), s("Log.adi"));
  EXPECT_EQ(FileInfo::ShortPathName(QString()), QString());
}

TEST(RaiseWindow, UnknownTitleIsNotRaisedByTheWindowManagerEither) {
  testing_support::TempHome home;
  // The real launcher is used here. The result is false both when the window manager tool finds no
  // such title and when the tool cannot be run.
  Common::SetDesktopLauncher(Common::DefaultDesktopLauncher());
  EXPECT_FALSE(Common::RaiseWindow(s("No window has this title 7f3a")));
}
