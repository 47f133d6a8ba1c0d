#include "HarnwickFixture.h"
#include "SourcePeers.h"

#include "app/HarnwickProgram.h"
#include "app/SignalShutdown.h"
#include "common/MessageBox.h"
#include "common/ui/WidgetWindow.h"
#include "platform/Recordset.h"
#include "platform/SettingsStore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFontMetrics>
#include <QInputDialog>
#include <QMessageBox>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <functional>

namespace {

// Start-up with the boxes an operator sees (the mode definitions of a keyboard
// program that never ran), as on a desktop.
class StartupBoxesTest : public HarnwickFixture {
 protected:
  void SetUp() override {
    HarnwickFixture::SetUp();
    Common::InstallMessageBoxHandler();
  }
  void TearDown() override {
    Common::SetMessageHandler(nullptr);
    HarnwickFixture::TearDown();
  }
};

// A box's text as told: a path in it is kept on one line by joiners.
QString told(const QMessageBox& box) {
  return box.text().remove(QChar(0x2060)).replace(QChar(0x00A0), QLatin1Char(' '));
}

}  // namespace

// While a start-up box waits for the operator, a second instance is refused at
// once, and SIGTERM closes the box and shuts the program down.
TEST_F(StartupBoxesTest, ABoxAtStartBlocksNeitherASecondInstanceNorSigterm) {
  HarnwickProgram program;
  SignalShutdown signals;
  QObject::connect(&signals, &SignalShutdown::requested, &program, [&program](int) { program.RequestShutdown(); });
  QSignalSpy finished(&program, &HarnwickProgram::finished);
  QString boxText;
  int secondExit = -2;
  QString secondSaid;
  QTimer watcher;
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !boxText.isEmpty()) return;
    boxText = box->text();
    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    second.setProcessEnvironment(env);
    second.start(QStringLiteral(HARNWICK_BINARY), {});
    if (second.waitForFinished(30000) && second.exitStatus() == QProcess::NormalExit) secondExit = second.exitCode();
    secondSaid = QString::fromLocal8Bit(second.readAllStandardError());
    ::raise(SIGTERM);
  });
  watcher.start(20);
  QElapsedTimer clock;
  clock.start();
  ASSERT_EQ(program.Start(true), HarnwickProgram::StartResult::Started);
  ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, 20000));
  EXPECT_FALSE(boxText.isEmpty()) << "no box was shown at start";
  EXPECT_EQ(secondExit, 1);
  EXPECT_TRUE(secondSaid.contains(QStringLiteral("running"))) << secondSaid.toStdString();
  EXPECT_LT(clock.elapsed(), 40000);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// A box at start that asks nothing stands while the start-up goes on behind
// it: the main window shows, the clock ticks, its first tick connects the
// node, and the node's spots are recorded, all before the operator closes the
// box.
TEST_F(StartupBoxesTest, ABoxThatAsksNothingLetsTheSourcesAndTheClockRunBehindIt) {
  const QString modes = homeFile(QStringLiteral("Modes.txt"), "FT8, DXCC_RTTY\r\n");
  const QString sibling = QFileInfo(settingsFile()).path() + QStringLiteral("/Vantrell.ini");
  const QString modeSetting = "[Configuration]\nModeFilename=" + modes + "\n";
  const auto writeFile = [](const QString& path, const QByteArray& bytes) {
    SettingsStore::Reset();
    QFile::remove(path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    SettingsStore::Reset();
  };
  struct Case {
    const char* what;
    std::function<void()> arrange;
    QString box;    // how the box's text starts
    QString title;  // the box's title
  };
  const QString harnwick = QStringLiteral("Harnwick");
  const Case cases[] = {
      {"no mode file set", [&] { writeFile(sibling, {}); }, QStringLiteral("Unable to locate Vantrell's Mode definition file"),
       harnwick},
      {"the mode file set is missing",
       [&] { writeFile(sibling, "[Configuration]\nModeFilename=" + home_->path().toUtf8() + "/NoModes.txt\n"); },
       QStringLiteral("Vantrell's Mode definition file does not exist; using "), harnwick},
      {"no log set",
       [&] {
         writeFile(sibling, modeSetting.toUtf8());
         setting("Configuration", "FixedLogPathname", QString());
       },
       QStringLiteral("You have not specified a log file"), harnwick},
      {"the stored log file is missing",
       [&] {
         writeFile(sibling, modeSetting.toUtf8());
         setting("Configuration", "FixedLogPathname", home_->path() + QStringLiteral("/Gone.mdb"));
       },
       QStringLiteral("Unable to open specified log file after retrying "),
       QStringLiteral("Harnwick can't open log file for award progress checking")},
      {"a hand-edited line in the program's own settings file",
       [&] {
         writeFile(sibling, modeSetting.toUtf8());
         SettingsStore::Flush();
         QFile own(settingsFile());
         ASSERT_TRUE(own.open(QIODevice::ReadOnly));
         const QByteArray bytes = own.readAll();
         own.close();
         writeFile(settingsFile(), "# moved the log by hand\n" + bytes);
       },
       QStringLiteral("The settings file ") + settingsFile() + QStringLiteral(" has a line that other programs"), harnwick},
      {"a stray line in a sibling's settings file", [&] { writeFile(sibling, modeSetting.toUtf8() + "firefox\n"); },
       QStringLiteral("The settings file ") + sibling + QStringLiteral(" has a line that other programs"), harnwick},
      {"a sibling's settings file that cannot be read",
       [&] {
         writeFile(sibling, {});
         ASSERT_TRUE(QFile::remove(sibling));
         ASSERT_TRUE(QFile::link(sibling, sibling));
         SettingsStore::Reset();
       },
       QStringLiteral("The settings file ") + sibling + QStringLiteral(" cannot be read ("), harnwick},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    setting("Configuration", "FixedLogPathname", logPath());
    ASSERT_NO_FATAL_FAILURE(c.arrange());
    NodeDouble node;
    source_peers::AimClusterAt(node);
    // A box that held the start-up is closed at last, so that the start ends and says so.
    QTimer rescue;
    rescue.setSingleShot(true);
    QObject::connect(&rescue, &QTimer::timeout, [] {
      if (auto* held = qobject_cast<QDialog*>(QApplication::activeModalWidget())) held->reject();
    });
    rescue.start(20000);
    auto program = std::make_unique<HarnwickProgram>();
    ASSERT_EQ(program->Start(true), HarnwickProgram::StartResult::Started);
    rescue.stop();
    const auto shown = [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      return box && box->isVisible() && told(*box).startsWith(c.box) ? box : nullptr;
    };
    const auto standing = [] {
      QStringList texts;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) texts << told(*box);
      return texts.join(u'|').toStdString();
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown() != nullptr; }, 5000)) << standing();
    EXPECT_TRUE(program->window()->isVisible()) << "the main window waited for the box";
    ASSERT_TRUE(QTest::qWaitFor([&] { return source_peers::LampConnected(*program, source_peers::kNodeLamp); }, 15000))
        << "the clock's first tick logged in to no node";
    node.Send(source_peers::DXLine("W3LPL", "14025.0", "JA1XYZ", "cq test"));
    node.Send(source_peers::DXLine("W3LPL", "14030.0", "DL1ABC", "tnx qso"));
    const auto entries = [] {
      SpotDatabaseModule::SpotRecordset().Requery();
      return SpotDatabaseModule::SpotRecordset().RecordCount();
    };
    EXPECT_TRUE(source_peers::CountReaches(entries, 2, 15000)) << entries();
    QMessageBox* box = shown();
    ASSERT_NE(box, nullptr) << "the box went by itself";
    EXPECT_EQ(box->windowTitle(), c.title);
    EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
    EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
    // The boxes told with it stand one after the other.
    for (int closed = 0; closed < 4 && QApplication::activeModalWidget(); ++closed) {
      QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Return);
      QTest::qWait(50);
    }
    EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }, 5000));
    program->Terminate();
    program.reset();
    // The next case starts on an empty spot database.
    ASSERT_TRUE(QFile::remove(spotPath()));
    ASSERT_TRUE(SpotDatabaseModule::CreateSpotDatabase(spotPath()));
    QFile::remove(sibling);
    SettingsStore::Reset();
  }
}

// SIGTERM while the refusal of an unusable program folder waits for the
// operator closes the box and ends the start there, with nothing else built
// that a shutdown would have to stop.
TEST_F(StartupBoxesTest, SigtermDuringTheFolderRefusalEndsTheStartCleanly) {
  const QString log = home_->programFolder() + QStringLiteral("/ErrorLog.txt");
  QFile::remove(log);
  ASSERT_TRUE(QDir().mkpath(log));  // a folder where the log must be written
  HarnwickProgram program;
  SignalShutdown signals;
  QObject::connect(&signals, &SignalShutdown::requested, &program, [&program](int) { program.RequestShutdown(); });
  QSignalSpy finished(&program, &HarnwickProgram::finished);
  QString boxText;
  QTimer watcher;
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !boxText.isEmpty()) return;
    boxText = box->text();
    ::raise(SIGTERM);
  });
  watcher.start(20);
  EXPECT_EQ(program.Start(true), HarnwickProgram::StartResult::FolderUnusable);
  watcher.stop();
  EXPECT_TRUE(boxText.startsWith(QStringLiteral("Harnwick cannot start: cannot write the error log"))) << boxText.toStdString();
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_FALSE(program.window());
  // A request after the refused start ends the program at once.
  program.RequestShutdown();
  EXPECT_EQ(finished.count(), 1);
  EXPECT_TRUE(program.Finished());
}

// A box is wide enough for its title in a bold title bar beside the frame's
// buttons, and has the keyboard: Enter answers it.
TEST_F(StartupBoxesTest, AMessageBoxShowsItsTitleWholeAndTakesTheKeyboard) {
  const QString title = QStringLiteral("Ignore Future Spots?");
  int width = 0, needed = 0;
  bool focused = false;
  QTimer watcher;
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    QFont bold = box->font();
    bold.setBold(true);
    width = box->width();
    // A window manager's title bar (openbox's, the screenshots' one): the icon and three buttons,
    // squares a line and their padding high, and the frame's edges beside the bold title.
    const int square = box->fontMetrics().height() + 6;
    needed = QFontMetrics(bold).horizontalAdvance(title) + 4 * square + 16;
    if (!QTest::qWaitFor([box] { return box->isActiveWindow() && box->isAncestorOf(QApplication::focusWidget()); }, 2000))
      return box->reject();
    focused = true;
    watcher.stop();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  });
  watcher.start(20);
  const Common::MessageAnswer answer =
      Common::ShowMessage(QStringLiteral("ignore future spots of JA1XYZ ?"), Common::MessageButtons::YesNo, title);
  EXPECT_TRUE(focused);
  EXPECT_EQ(answer, Common::MessageAnswer::Yes);  // the default button
  EXPECT_GE(width, needed);
}

// Notices told together stand one at a time, each modal box over the last
// closed; one that says what a standing notice says is not shown again.
TEST_F(StartupBoxesTest, NoticesToldTogetherAreShownOneAtATimeAndOnce) {
  const auto shown = [] {
    QStringList texts;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) texts << box->text();
    return texts;
  };
  for (const char* text : {"the first notice", "the second notice", "the first notice"})
    Common::ShowNotice(QLatin1String(text), QStringLiteral("Harnwick"));
  EXPECT_TRUE(shown().isEmpty()) << "shown before the events ran again";
  for (const char* expected : {"the first notice", "the second notice"}) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown().isEmpty(); }, 2000)) << expected;
    EXPECT_EQ(shown(), QStringList{QLatin1String(expected)});
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    QTest::keyClick(box, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown().contains(QLatin1String(expected)); }, 2000));
  }
  QTest::qWait(100);
  EXPECT_TRUE(shown().isEmpty()) << shown().join(u'|').toStdString();
}

// What the stop finds to tell of the settings file (a line another program
// wrote meanwhile, a file it cannot read or write) is logged, and the stop
// goes on: SIGTERM ends the program at once, with no box. The next start
// tells it, in a box that holds nothing up.
TEST_F(StartupBoxesTest, ANoticeAtTheStopHoldsNoSigtermAndIsToldAtTheNextStart) {
  const QString folder = QFileInfo(settingsFile()).path();
  const QString away = folder + QStringLiteral(".away");
  struct Case {
    const char* what;
    std::function<void()> meanwhile;  // done while the program runs
    std::function<void()> after;      // undone before the next start
    QString told;                     // what the log and the next start's box say
  };
  const Case cases[] = {
      {"a line another program wrote meanwhile",
       [&] {
         QFile f(settingsFile());
         ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Append));
         f.write("# a line the program did not write\n");
       },
       [] {}, settingsFile() + QStringLiteral(" has a line that other programs")},
      {"the file replaced by a folder",
       [&] {
         ASSERT_TRUE(QFile::rename(settingsFile(), away));
         ASSERT_TRUE(QDir().mkpath(settingsFile()));
       },
       [&] {
         ASSERT_TRUE(QDir(settingsFile()).removeRecursively());
         ASSERT_TRUE(QFile::rename(away, settingsFile()));
       },
       settingsFile() + QStringLiteral(" could not be read (it is a folder)")},
      {"its folder replaced by a file",
       [&] {
         ASSERT_TRUE(QDir().rename(folder, away));
         QFile f(folder);
         ASSERT_TRUE(f.open(QIODevice::WriteOnly));
       },
       [&] {
         ASSERT_TRUE(QFile::remove(folder));
         ASSERT_TRUE(QDir().rename(away, folder));
       },
       settingsFile() + QStringLiteral(" could not be written (")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SettingsStore::Reset();
    auto program = std::make_unique<HarnwickProgram>();
    SignalShutdown signals;
    QObject::connect(&signals, &SignalShutdown::requested, program.get(), [&program](int) { program->RequestShutdown(); });
    QSignalSpy finished(program.get(), &HarnwickProgram::finished);
    ASSERT_EQ(program->Start(true), HarnwickProgram::StartResult::Started);
    program->window()->move(program->window()->pos() + QPoint(40, 30));  // a place the stop stores
    ASSERT_NO_FATAL_FAILURE(c.meanwhile());
    // A box that held the stop is closed at last, so that the test ends.
    bool boxed = false;
    QTimer rescue;
    QObject::connect(&rescue, &QTimer::timeout, [&] {
      if (auto* held = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        boxed = true;
        held->reject();
      }
    });
    rescue.start(6000);
    QElapsedTimer took;
    took.start();
    ::raise(SIGTERM);
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, 20000));
    EXPECT_LT(took.elapsed(), 5000) << "the usual stop takes well under a second";
    EXPECT_FALSE(boxed) << "a box stood at the stop";
    rescue.stop();
    program.reset();
    const QString log = home_->readLog();
    EXPECT_TRUE(log.contains(QStringLiteral("Common.Settings: ") + c.told.section(QStringLiteral(" could not"), 0, 0)))
        << log.right(2000).toStdString();
    ASSERT_NO_FATAL_FAILURE(c.after());

    SettingsStore::Reset();
    // The file is whole again and asks nothing; a question would hold the test.
    bool asked = false;
    QTimer questions;
    QObject::connect(&questions, &QTimer::timeout, [&asked] {
      if (auto* question = qobject_cast<QInputDialog*>(QApplication::activeModalWidget())) {
        asked = true;
        question->reject();
      }
    });
    questions.start(100);
    program = std::make_unique<HarnwickProgram>();
    ASSERT_EQ(program->Start(true), HarnwickProgram::StartResult::Started);
    EXPECT_FALSE(asked);
    const auto toldBox = [&]() -> QMessageBox* {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible() && told(*box).startsWith(QStringLiteral("As Harnwick stopped at ")))
          return box;
      return nullptr;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return toldBox() != nullptr; }, 5000));
    EXPECT_TRUE(told(*toldBox()).contains(c.told)) << told(*toldBox()).toStdString();
    EXPECT_TRUE(program->window()->isVisible());
    while (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      QTest::keyClick(box, Qt::Key_Return);
      QTest::qWait(50);
    }
    program->Terminate();
    program.reset();
    // Told once: the start after finds nothing kept.
    EXPECT_FALSE(QFile::exists(home_->programFolder() + QStringLiteral("/KeptNotices.json")));
  }
}
