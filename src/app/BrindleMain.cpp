/*
 * Runs the bridge program from command line to exit code. main answers the command line first,
 * then prepares the program folder and takes the single-instance lock, and only then builds the
 * window, the common services and the BrindleProgram. Connect joins program and window by signals,
 * and from there on the event loop drives both. The program's finished signal saves the window's
 * place, ends the common services and leaves the loop with its code. The objects in main are
 * declared so that the program goes before the window, and the window before the object that
 * places it.
 */
#include "app/CommandLine.h"
#include "app/SignalShutdown.h"
#include "bridge/BrindleProgram.h"
#include "bridge/ui/BrindleWindow.h"
#include "bridgelink/BridgeLinkToken.h"
#include "common/Seam.h"
#include "common/ErrorLog.h"
#include "common/LocaleInfo.h"
#include "common/MessageBox.h"
#include "common/OSFacts.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "common/ProgramFolder.h"
#include "common/Settings.h"
#include "common/Shell.h"
#include "common/WindowOpenings.h"
#include "common/WindowPlacement.h"
#include "common/ui/WidgetWindow.h"
#include "suitelink/SuiteNames.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDir>
#include <QLockFile>
#include <QScopeGuard>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

// Settings read under this name are the main program's; those under info.productName are this
// program's own.
const QString kHost = QStringLiteral("Harnwick");

QString Version() {
  return QStringLiteral("%1.%2.%3").arg(HARNWICK_VERSION_MAJOR).arg(HARNWICK_VERSION_MINOR).arg(HARNWICK_VERSION_REVISION);
}

Common::ProgramInfo Program() {
  Common::ProgramInfo info;
  info.productName = QStringLiteral("Brindle");
  info.major = HARNWICK_VERSION_MAJOR;
  info.minor = HARNWICK_VERSION_MINOR;
  info.revision = HARNWICK_VERSION_REVISION;
  info.programFolder = Common::ResolveProgramFolder(info.productName);
  info.logFileName = QStringLiteral("Brindle_Errorlog.txt");
  return info;
}

// With no stored place the window opens where Harnwick, which started this
// program, opens its new windows (the room it gave, read once), clear of its
// main window's controls and of its other windows where there is room; where
// it gave none, at the bottom right corner of the screen, away from the main
// program's controls at the top of its window.
class BrindleOpening : public WindowOpenings {
 public:
  BrindleOpening() : given_(qEnvironmentVariable(Common::kNewWindowRoomVariable)), room_(Common::RoomFromText(given_)) {
    Common::SetWindowOpenings(this);
  }
  ~BrindleOpening() override { Common::SetWindowOpenings(nullptr); }
  std::optional<QPoint> openingPlace(const QString&, const QSize& frame, int step, const std::vector<QRect>&) override {
    // std::exchange empties given_, so the line is logged once and later calls skip this test.
    // room_ stays unset, which leads to the corner below.
    if (!given_.isEmpty() && !room_)
      Common::WriteErrorLog(QStringLiteral("Brindle: the room Harnwick gave for its window is unreadable, so it opens at "
                                           "the screen's corner: ") + std::exchange(given_, QString()).left(200));
    const Common::ScreenLayout layout = Common::CurrentScreenLayout();
    // The whole monitors stand in when no available areas are known. With neither, no place is
    // given at all.
    const std::vector<QRect>& screens = layout.available.empty() ? layout.monitors : layout.available;
    if (screens.empty()) return std::nullopt;
    if (room_) return Common::PlaceInRoom(*room_, frame, screens, step);
    const QRect& area = screens.front();  // the primary display
    // QRect::right() is left + width - 1, hence the + 1. On a 1920 x 1080 area at 0,0 a 400 x 300
    // frame gets 1919 + 1 - 400 = 1520 and 1079 + 1 - 300 = 780. A frame 2000 wide would give -80,
    // which max lifts to the left edge, so the title bar's start stays on the screen.
    return QPoint(std::max(area.left(), area.right() + 1 - frame.width()),
                  std::max(area.top(), area.bottom() + 1 - frame.height()));
  }

 private:
  // Must stay declared before room_, whose initialiser reads it: members are initialised in the
  // order of declaration.
  QString given_;  // until told unreadable
  std::optional<Common::NewWindowRoom> room_;
};

// The bridge follows the main program's one choice of multiple monitors and its debug option.
void StartCommonServices(const Common::ProgramInfo& info) {
  const bool dual = Options::StoredIn(kHost, OptionKeys::DualMonitor);
  Common::SaveSetting(info.productName, OptionKeys::DualMonitor.section, OptionKeys::DualMonitor.key,
                      dual ? QStringLiteral("True") : QStringLiteral("False"));
  Common::Initialize();
  LocaleInfo::Initialize();
  Common::SetDebug(Options::StoredIn(kHost, OptionKeys::DiagMode));
  if (Common::GetDebug()) Common::GetOSVersion();
}

BrindleProgram::Setup ReadSetup(const Common::ProgramInfo& info) {
  BrindleProgram::Setup setup;
  // The token lies in the main program's folder, not in this one's: HarnwickBridge creates it
  // through the same DefaultPath.
  const QString tokenPath = BridgeLinkToken::DefaultPath(Common::ResolveProgramFolder(kHost));
  setup.options = BrindleOptions::Read(kHost, info.productName, tokenPath, info.programFolder);
  setup.busPrefix = qEnvironmentVariable("HARNWICK_SUITE_BUS_PREFIX", QString::fromLatin1(SuiteLink::kDefaultPrefix));
  return setup;
}

void Connect(BrindleProgram& program, BrindleWindow& window) {
  QObject::connect(&program, &BrindleProgram::harnwickStatusChanged, &window, &BrindleWindow::SetHarnwickStatus);
  QObject::connect(&program, &BrindleProgram::wsjtxStatusChanged, &window, &BrindleWindow::SetWSJTXStatus);
  QObject::connect(&program, &BrindleProgram::wsjtxVersionChanged, &window, &BrindleWindow::SetWSJTXVersion);
  QObject::connect(&program, &BrindleProgram::notice, &window, &BrindleWindow::InformUser);
  QObject::connect(&program.Endpoint(), &WSJTXEndpoint::clientCreated, &window, [&window] { window.SetWSJTXVersion({}); });
  QObject::connect(&window, &BrindleWindow::abortRequested, &program, [&program] { program.Link().AbortLog(); });
  QObject::connect(&window, &BrindleWindow::testSpotRequested, &program, &BrindleProgram::SendTestSpot);
  QObject::connect(&window, &BrindleWindow::cacheStatusDisplayToggled, &program.Endpoint(),
                   &WSJTXEndpoint::SetCacheStatusDisplayEnabled);
  QObject::connect(&program.Endpoint(), &WSJTXEndpoint::cacheStatusChanged, &window, &BrindleWindow::SetCacheStatus);
  QObject::connect(&program.Endpoint(), &WSJTXEndpoint::houndTxStopped, &window, [] { QApplication::beep(); });
  QObject::connect(&program, &BrindleProgram::finished, &window, [&window](int code) {
    // The stopping flag goes up first, and the window's place is stored before the common services
    // end.
    Common::SetStopping(true);
    Common::SaveWindowPosition(&window);
    Common::Terminate();
    QApplication::exit(code);
  });
}

}  // namespace

int main(int argc, char* argv[]) {
  // Read before QApplication exists, which needs a display and takes its own options out of argv.
  // So --help and --version answer without a display too.
  QStringList args;
  for (int i = 0; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  const CommandLine::Answer answer =
      CommandLine::Handle(args, QStringLiteral("brindle"), QStringLiteral("Bridges Harnwick to WSJT-X."), Version());
  if (answer.handled) return CommandLine::Print(answer);

  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Brindle"));
  // Closing the window alone does not end the event loop; the finished handler in Connect does, by
  // calling exit.
  QApplication::setQuitOnLastWindowClosed(false);
  const Common::ProgramInfo info = Program();
  Common::SetProgram(info);
  const QString platform = QGuiApplication::platformName();
  if (platform != QLatin1String("offscreen") && platform != QLatin1String("minimal")) Common::InstallMessageBoxHandler();

  QString error;
  // Comes before the lock, because the lock file lies in this folder.
  if (!Common::PrepareProgramFolder(info.programFolder, &error)) {
    // Nothing can be logged: the terminal and a box say it.
    std::fprintf(stderr, "brindle: %s\n", qPrintable(error));
    Common::ShowMessage(info.productName + QStringLiteral(" cannot start: ") + error);
    return 1;
  }
  QLockFile instance(QDir(info.programFolder).filePath(info.productName + QStringLiteral(".lock")));
  // Zero turns off staleness by age. With Qt's default of 30 seconds a second copy could take the
  // lock from one that has run longer.
  instance.setStaleLockTime(0);
  if (!instance.tryLock(0)) {
    const QString text = info.productName + QStringLiteral(" is already running on this PC");
    std::fprintf(stderr, "brindle: %s\n", qPrintable(text));
    Common::ShowMessage(text, Common::MessageButtons::OK, info.productName);
    return 1;
  }

  BrindleOpening opening;
  BrindleWindow window(Version());
  Common::SetFirstWriteHook([&window] { window.ErrorLogExists(); });
  // Lines written as the program's objects go must not reach the window gone before them.
  const auto takeBackHook = qScopeGuard([] { Common::SetFirstWriteHook({}); });
  StartCommonServices(info);
  Common::RestoreWindowPosition(&window);
  window.show();

  BrindleProgram::Setup setup = ReadSetup(info);
  Common::SetBrowserPathname(setup.options.helpBrowser);
  BrindleProgram program(std::move(setup), QDBusConnection::sessionBus());
  Connect(program, window);
  // Every neighbour a subsystem asks is given by now; one left ungiven is a fault of this build.
  if (const QStringList ungiven = Seams::Ungiven(); !ungiven.isEmpty()) {
    const QString text = info.productName + QStringLiteral(" cannot start: ") + ungiven.join(QStringLiteral(", ")) +
                         QStringLiteral(" not given");
    std::fprintf(stderr, "brindle: %s\n", qPrintable(text));
    Common::WriteErrorLog(text);
    return 1;
  }
  SignalShutdown shutdownSignals;
  // A stop signal is passed on as a command, so the program ends itself instead of being cut off
  // here.
  QObject::connect(&shutdownSignals, &SignalShutdown::requested, &program, [&program](int) { program.execute(QStringLiteral("004stop")); });
  if (!program.Start(&error)) {
    Common::WriteErrorLog(QStringLiteral("WSJTXModule.WSJTXBind: ") + error);
    std::fprintf(stderr, "brindle: %s\n", qPrintable(error));
    Common::ShowMessage(error, Common::MessageButtons::OK, info.productName + QStringLiteral(" will terminate"));
    // Queued until exec runs: a call to QApplication::exit before the loop has started would have
    // no effect.
    QTimer::singleShot(0, &program, &BrindleProgram::ErrorShutdown);
  }
  return QApplication::exec();
}
