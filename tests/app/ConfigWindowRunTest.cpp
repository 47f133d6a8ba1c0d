// The configuration window in the running program: each frame's controls act
// on the live modules at once, without a restart.
#include "ProgramRun.h"

#include "app/HarnwickClusters.h"
#include "app/HarnwickColours.h"
#include "app/HarnwickServices.h"
#include "app/HarnwickSuiteLink.h"
#include "mainwindow/ui/MainWindow.h"
#include "suitelink/Suite.h"
#include "config/ui/ConfigWindow.h"
#include "common/FileChooser.h"
#include "config/ui/FolderFontChooser.h"
#include "sources/ClusterSources.h"
#include "sources/ui/ClusterUI.h"
#include "sources/ui/ClusterWindows.h"
#include "sources/ui/ReceivePaneView.h"

#include "common/ErrorLog.h"
#include "common/MessageBox.h"
#include "services/AnnouncementQueue.h"
#include "services/SpotServices.h"
#include "common/Options.h"
#include "spotdb/SpotDatabaseStore.h"
#include "spotdb/SpecialCallDatabase.h"
#include "spotdb/SpecialCallListModel.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QGroupBox>
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTableView>
#include <QCheckBox>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QTextEdit>

#include <functional>
#include <map>

namespace {

constexpr int kSpotDatabaseTab = 3;  // "Spot Database"

// The font dialog answers with the font it was told to.
struct FontAnswer : FolderFontChooser {
  std::optional<QString> openFolder(QWidget*, const QString&, const QString&) override { return std::nullopt; }
  std::optional<QFont> chooseFont(QWidget*, const QFont& initial) override {
    asked = initial;
    return font;
  }
  std::optional<QFont> font;
  QFont asked;
};

// The program's file dialog answering with one file while it is given.
struct FileAnswer : FileChooser {
  explicit FileAnswer(const QString& file) : file(file), before(&Common::Files()) { Common::SetFileChooser(this); }
  ~FileAnswer() override { Common::SetFileChooser(before); }
  std::optional<QString> chooseFile(bool, const QString&, const QString&, const QString&, const QString&) override {
    return file;
  }
  QString file;
  FileChooser* before;
};

class ConfigWindowRunTest : public ProgramRun {
 protected:
  // The configuration window shown at its special callsign list, and the list's grid.
  static QTableView* showTheSpecialCallsignList() {
    configWindow()->show();
    configWindow()->tabs()->setCurrentIndex(ConfigWindow::kSpecialCallsignsTab);
    if (!QTest::qWaitForWindowActive(configWindow())) return nullptr;
    return configControl<QTableView>(QStringLiteral("SpecialCallGrid"));
  }
  // Each of the audio tab's sound tests clicked in turn says this in the message window.
  static void expectEachSoundTestSays(const QString& said) {
    const auto messageWindow = [] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("MessageUI")) return w;
      return static_cast<QWidget*>(nullptr);
    };
    for (const char* test : {"TestAudioEmailSQLcmd(2)", "SoundFileGroupCmd(2)", "SoundFileGroupCmd(3)"}) {
      SCOPED_TRACE(test);
      if (QWidget* w = messageWindow()) w->hide();
      auto* button = configControl<QPushButton>(QLatin1String(test));
      ASSERT_NE(button, nullptr);
      button->click();
      // Said at the click, or once the sound output was tried.
      ASSERT_TRUE(QTest::qWaitFor([&] { return messageWindow() && messageWindow()->isVisible(); }, 20000));
      auto* text = messageWindow()->findChild<QLabel*>(QStringLiteral("Message"));
      ASSERT_NE(text, nullptr);
      EXPECT_EQ(text->text(), said);
    }
  }
  // Each sound test clicked in turn shows this beside its own button, on its
  // row, and no result moves a button of the window; the error log, which the
  // source windows' titles point to, takes nothing of it.
  void expectEachSoundTestShowsBesideItsButton(const QString& said) {
    const QString logBefore = home_->readLog();
    const struct {
      const char* button;
      const char* status;
    } tests[] = {{"TestAudioEmailSQLcmd(2)", "CallsignTestStatus"},
                 {"SoundFileGroupCmd(2)", "IntroTestStatus"},
                 {"SoundFileGroupCmd(3)", "SoundTestStatus"},
                 {"AudioAlertGroupCmd(1)", "TalkTestStatus"}};
    ConfigWindow* config = configWindow();
    ASSERT_NE(config, nullptr);
    config->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(config));
    const auto buttonPlaces = [config] {
      QMap<QString, QRect> places;
      for (QPushButton* b : config->findChildren<QPushButton*>())
        if (!b->objectName().isEmpty()) places.insert(b->objectName(), QRect(b->mapTo(config, QPoint()), b->size()));
      return places;
    };
    for (const auto& t : tests) {
      SCOPED_TRACE(t.button);
      auto* button = configControl<QPushButton>(QLatin1String(t.button));
      auto* status = configControl<QLabel>(QLatin1String(t.status));
      ASSERT_NE(button, nullptr);
      ASSERT_NE(status, nullptr);
      for (int i = 0; i < config->tabs()->count(); ++i)
        if (config->tabs()->widget(i)->isAncestorOf(button)) config->tabs()->setCurrentIndex(i);
      QTest::qWait(50);
      const QMap<QString, QRect> before = buttonPlaces();
      button->click();
      EXPECT_TRUE(status->text().isEmpty()) << "the last test's result stays until the new one has its own";
      EXPECT_TRUE(QTest::qWaitFor([&] { return status->text() == said; }, 20000)) << status->text().toStdString();
      QTest::qWait(50);
      EXPECT_EQ(buttonPlaces(), before) << "a result moved the buttons";
      EXPECT_EQ(button->parentWidget(), status->parentWidget()) << "shown in another frame than its button's";
      const QRect b = button->geometry(), r = status->geometry();
      EXPECT_GE(r.left(), b.right()) << "not beside its button";
      EXPECT_TRUE(r.top() <= b.center().y() && b.center().y() <= r.bottom()) << "not on its button's row";
      EXPECT_LT(r.height(), 2 * status->fontMetrics().height()) << "more than one line";
    }
    EXPECT_EQ(home_->readLog().mid(logBefore.size()), QString());
  }
  static QString stored(const char* section, const char* key) {
    return Common::GetStringSetting(QStringLiteral("Harnwick"), QLatin1String(section), QLatin1String(key), {});
  }
  struct Swatch {
    const char* swatch;
    QColor shown;
  };
  // The configuration window shown, and each swatch painted in its colour.
  void expectSwatches(std::initializer_list<Swatch> cases) {
    program_->ShowConfig();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(configWindow()));
    for (const Swatch& c : cases) {
      auto* swatch = configControl<QLabel>(QLatin1String(c.swatch));
      ASSERT_NE(swatch, nullptr) << c.swatch;
      const QImage painted = swatch->grab().toImage();
      EXPECT_EQ(painted.pixelColor(painted.rect().center()), c.shown) << c.swatch;
    }
  }
};

TEST_F(ConfigWindowRunTest, AFontChosenOrSizedForTheClusterPanesIsTheOpenWindowsFontAtOnceAndIsStored) {
  ASSERT_TRUE(start());
  ASSERT_NE(configWindow(), nullptr);
  FontAnswer chooser;
  configWindow()->setFolderFontChooser(&chooser);
  ClusterUI& cluster = program_->Clusters().Windows().Window(0);

  // The receive pane: name, size (a fraction shown in the label, whole in the slider and the store), bold.
  QFont chosen(QStringLiteral("DejaVu Sans Mono"));
  chosen.setPointSizeF(13.5);
  chosen.setBold(true);
  chooser.font = chosen;
  auto* selector = configControl<QLabel>(QStringLiteral("ClusterDisplayFontSelector"));
  ASSERT_NE(selector, nullptr);
  QTest::mouseDClick(selector, Qt::LeftButton);
  EXPECT_EQ(chooser.asked.pointSize(), 10);  // the slider's size was the dialog's start
  EXPECT_EQ(cluster.Display()->font().family(), QStringLiteral("DejaVu Sans Mono"));
  EXPECT_EQ(cluster.Display()->font().pointSize(), 14);
  EXPECT_TRUE(cluster.Display()->font().bold());
  EXPECT_EQ(selector->text(), QStringLiteral("DejaVu Sans Mono"));
  EXPECT_EQ(configControl<QSlider>(QStringLiteral("ClusterDisplayFontSizeSlider"))->value(), 14);
  EXPECT_EQ(configControl<QLabel>(QStringLiteral("SpotSourceDisplayFontSizeLabel(0)"))->text(), QLocale().toString(13.5));
  EXPECT_EQ(stored("Display", "PaneFontName"), QStringLiteral("DejaVu Sans Mono"));
  EXPECT_EQ(stored("Display", "PaneFontSize"), QStringLiteral("14"));
  EXPECT_EQ(stored("Display", "PaneFontBold"), QStringLiteral("True"));

  // The transmit pane's size slider refits the pane and its clear button to the new size.
  const int before = cluster.Keyboard()->height();
  auto* keyboardSize = configControl<QSlider>(QStringLiteral("ClusterKeyboardFontSizeSlider"));
  ASSERT_NE(keyboardSize, nullptr);
  keyboardSize->setValue(22);
  EXPECT_EQ(cluster.Keyboard()->font().pointSize(), 22);
  EXPECT_GT(cluster.Keyboard()->height(), before);
  auto* clear = cluster.findChild<QPushButton*>(QStringLiteral("ClearXmitPaneCmd"));
  ASSERT_NE(clear, nullptr);
  EXPECT_EQ(clear->size(), QSize(cluster.Keyboard()->height(), cluster.Keyboard()->height()));
  EXPECT_EQ(configControl<QLabel>(QStringLiteral("SpotSourceKeyboardFontSizeLabel(0)"))->text(), QStringLiteral("22"));
  EXPECT_EQ(stored("Display", "KeyboardFontSize"), QStringLiteral("22"));

  // A cancelled dialog changes nothing.
  chooser.font.reset();
  QTest::mouseDClick(selector, Qt::LeftButton);
  EXPECT_EQ(cluster.Display()->font().family(), QStringLiteral("DejaVu Sans Mono"));
  configWindow()->setFolderFontChooser(nullptr);
}

TEST_F(ConfigWindowRunTest, APaneBackgroundIsRepaintedAtOnceAndResetRestoresEveryDefaultColour) {
  ASSERT_TRUE(start());
  ClusterUI& cluster = program_->Clusters().Windows().Window(0);
  using Family = ColorSelectorNeighbours::Family;
  program_->Colours().receivePaneColour(Family::Telnet, 0, 0x00FFFF);  // yellow
  EXPECT_EQ(cluster.Display()->palette().color(QPalette::Base), QColor(255, 255, 0));
  program_->Colours().keyboardColour(Family::Telnet, true, 0x0000FF);
  EXPECT_EQ(stored("Display", "PaneColor0"), QString::number(0x00FFFF));

  auto* reset = configControl<QPushButton>(QStringLiteral("ResetDisplayColorCmd"));
  ASSERT_NE(reset, nullptr);
  EXPECT_EQ(reset->text(), QStringLiteral("Reset"));
  reset->click();
  EXPECT_EQ(cluster.Display()->palette().color(QPalette::Base), QColor(255, 255, 255));
  EXPECT_EQ(cluster.Keyboard()->palette().color(QPalette::Base), QColor(255, 255, 255));
  EXPECT_EQ(stored("Display", "PaneColor0"), QStringLiteral("16777215"));
  EXPECT_EQ(stored("Display", "KeyboardBackgroundColor"), QStringLiteral("16777215"));
  EXPECT_EQ(stored("IRCDisplay", "PaneColor2"), QStringLiteral("16711680"));
  EXPECT_EQ(stored("Spot", "PaneColor1"), QStringLiteral("16711680"));
}

// The WSJT-X highlight swatches show the colour Brindle is given: the stored
// one, or where none is stored the default.
TEST_F(ConfigWindowRunTest, TheWSJTXHighlightSwatchesShowTheColoursBrindleIsGiven) {
  setting("WSJTX", "WSJTXMyCallColor", QString::number(0x0000FF));  // red
  ASSERT_TRUE(start());
  expectSwatches({
      {"SpotDisplayColorSwatch(10)", QColor(0, 144, 0)},
      {"SpotDisplayColorSwatch(11)", QColor(255, 0, 0)},
      {"SpotDisplayColorSwatch(12)", QColor(0, 255, 0)},
  });
}

// The receive-pane swatches show each window's stored colours from the start,
// also for a source whose window has not opened yet.
TEST_F(ConfigWindowRunTest, TheReceivePaneSwatchesShowTheStoredColoursFromTheStart) {
  setting("Display", "PaneColor1", QString::number(0x0000FF));        // red
  setting("IRCDisplay", "PaneColor0", QString::number(0x00FFFF));     // yellow
  setting("Cluster", "IRCEnabled", QStringLiteral("0"));              // its window stays closed
  setting("PacketDisplay", "PaneColor5", QString::number(0xFF0000));  // blue
  ASSERT_TRUE(start());
  expectSwatches({
      {"ClusterDisplayColorCmdSwatch(1)", QColor(255, 0, 0)},
      {"ClusterDisplayColorCmdSwatch(0)", QColor(255, 255, 255)},  // none stored: the default
      {"IRCDisplayColorCmdSwatch(0)", QColor(255, 255, 0)},
      {"PacketDisplayColorCmdSwatch(5)", QColor(0, 0, 255)},
  });
}

TEST_F(ConfigWindowRunTest, ATriggersTestShowsInTheDisplayWhatItsExpressionMatches) {
  ASSERT_TRUE(start());
  enqueueSpot(QStringLiteral("DL1ABC"));
  enqueueSpot(QStringLiteral("JA1XYZ"));
  ASSERT_TRUE(QTest::qWaitFor([] { return DisplayModel().rowCount() == 2; }, 15000)) << logTail();
  struct Case {
    const char* button;
    const char* expression;
    const char* shown;
  };
  const Case cases[] = {{"TestAudioEmailSQLcmd(0)", "AudioAlarmSQLFilter", "JA1XYZ"},
                        {"TestAudioEmailSQLcmd(1)", "EmailSQLFilter", "DL1ABC"}};
  for (const Case& c : cases) {
    OptionsModel& model = program_->config()->model();
    model.setValue(QLatin1String(c.expression), QStringLiteral("Callsign = '") + QLatin1String(c.shown) + u'\'');
    auto* test = configControl<QPushButton>(QLatin1String(c.button));
    ASSERT_NE(test, nullptr) << c.button;
    EXPECT_EQ(test->text(), QStringLiteral("Test"));
    test->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownCalls() == QStringList{QLatin1String(c.shown)}; }, 10000))
        << c.button << ": " << shownCalls().join(u' ').toStdString();
  }
}

TEST_F(ConfigWindowRunTest, TheSubBandSelectReadsTheChosenFileAndItsFrameCountsItsSubBands) {
  const QString file = homeFile(QStringLiteral("MyBands.txt"), "7000,7040,CW,40M\n14000,14070,CW,20M\n14070,14099,RTTY,20M\n");
  ASSERT_FALSE(file.isEmpty());
  ASSERT_TRUE(start());
  FileAnswer chooser(file);
  configControl<QPushButton>(QStringLiteral("GeneraTablSelectCmd(0)"))->click();
  auto* frame = configWindow()->findChild<QGroupBox*>(QStringLiteral("Sub-band Definition"));
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->title(), QStringLiteral("Sub-band Definition: 3 sub-bands"));
  EXPECT_EQ(program_->config()->model().value(QStringLiteral("SubBandPathname")), file);
  EXPECT_EQ(stored("General", "SubBandPathname"), file);
}

TEST_F(ConfigWindowRunTest, ThePreFilterButtonsOpenThePreFilterWindowAndTheStatisticsTakeTheirInterval) {
  ASSERT_TRUE(start());
  for (const char* button : {"PrefilterCmd(0)", "PrefilterCmd(1)"}) {
    QWidget* prefilter = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->inherits("PrefilterUI")) prefilter = w;
    ASSERT_NE(prefilter, nullptr);
    prefilter->hide();
    configControl<QPushButton>(QLatin1String(button))->click();
    EXPECT_TRUE(prefilter->isVisible()) << button;
  }
  program_->config()->model().setValue(QStringLiteral("SpotStatsUpdateInterval"), QStringLiteral("12"));
  program_->Terminate();
  // The statistics save the interval they hold at their end: the box's.
  EXPECT_EQ(stored("Spot", "SpotStatsInterval"), QStringLiteral("12"));
}

TEST_F(ConfigWindowRunTest, OpenCreatesAMissingSpotDatabaseAndOpensItAndTheEntityDatabaseIsRefused) {
  catchMessages();
  ASSERT_TRUE(start());
  OptionsModel& model = program_->config()->model();
  const QString fresh = databases() + QStringLiteral("/Other.mdb");
  model.setValue(QStringLiteral("SpotDatabasePathname"), fresh);
  configControl<QPushButton>(QStringLiteral("SpotDatabaseFileGroupCmd(1)"))->click();
  EXPECT_TRUE(QFileInfo::exists(fresh));
  EXPECT_TRUE(SpotDatabaseModule::SpotDatabaseOpen());
  EXPECT_EQ(stored("Spot", "SpotDatabasePathname"), fresh);
  model.setValue(QStringLiteral("SpotDatabasePathname"), databases() + QStringLiteral("/DXCC.mdb"));
  messages_.clear();
  configControl<QPushButton>(QStringLiteral("SpotDatabaseFileGroupCmd(1)"))->click();
  ASSERT_EQ(messages_.size(), 1);
  EXPECT_TRUE(messages_[0].startsWith(QStringLiteral("you cannot use the DXCC database"))) << messages_[0].toStdString();
}

// The Spot options of the cluster rows, the packet frame and the IRC frame
// choose one source for the operator's spots among those enabled.
TEST_F(ConfigWindowRunTest, TheSpotOptionsChooseOneEnabledSourceForOutgoingSpotsAndADisabledSourceGivesItUp) {
  setting("Cluster", "ClusterEnabled0", QStringLiteral("1"));
  setting("Cluster", "ClusterEnabled1", QStringLiteral("1"));
  setting("Cluster", "ClusterEnabled2", QStringLiteral("0"));
  setting("Cluster", "IRCEnabled", QStringLiteral("1"));
  setting("Cluster", "ClusterOutgoingSpots", QStringLiteral("1"));
  ASSERT_TRUE(start());
  auto spot = [](int i) { return configControl<QRadioButton>(QStringLiteral("OutgoingSpots(%1)").arg(i)); };
  for (int i = 0; i < 6; ++i) ASSERT_NE(spot(i), nullptr) << i;
  auto item = [&] { return program_->SuiteLink().Suite().server().item(QStringLiteral("ClusterSpotsEnabled")); };
  struct State {
    bool enabled, checked;
  };
  auto expect = [&](const char* step, const std::vector<State>& states) {
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(spot(i)->isEnabled(), states[size_t(i)].enabled) << step << ", source " << i;
      EXPECT_EQ(spot(i)->isChecked(), states[size_t(i)].checked) << step << ", source " << i;
    }
  };
  // Clusters 0 and 1 and IRC enabled; cluster 1 chosen at the last run.
  expect("at start", {{true, false}, {true, true}, {false, false}, {false, false}, {false, false}, {true, false}});
  EXPECT_EQ(item(), QStringLiteral("1"));
  EXPECT_EQ(spot(5)->toolTip(), QStringLiteral("click to convey outgoing spots via IRC"));

  spot(5)->click();
  expect("IRC chosen", {{true, false}, {true, false}, {false, false}, {false, false}, {false, false}, {true, true}});
  EXPECT_EQ(stored("Cluster", "ClusterOutgoingSpots"), QStringLiteral("5"));
  EXPECT_EQ(program_->Clusters().Sources().GetSpottingCluster(), 5);

  spot(5)->click();  // an option button stays chosen
  expect("IRC again", {{true, false}, {true, false}, {false, false}, {false, false}, {false, false}, {true, true}});

  OptionsModel& model = program_->config()->model();
  model.setChecked(QStringLiteral("IRCEnabled"), false);
  expect("IRC disabled", {{true, false}, {true, false}, {false, false}, {false, false}, {false, false}, {false, false}});
  EXPECT_EQ(stored("Cluster", "ClusterOutgoingSpots"), QStringLiteral("-1"));
  EXPECT_EQ(item(), QStringLiteral("0"));

  spot(0)->click();
  model.setChecked(QStringLiteral("ClusterEnabled(2)"), true);
  expect("cluster 0 chosen, 2 enabled", {{true, true}, {true, false}, {true, false}, {false, false}, {false, false}, {false, false}});
  EXPECT_EQ(item(), QStringLiteral("1"));
  model.setChecked(QStringLiteral("ClusterEnabled(0)"), false);
  expect("cluster 0 disabled", {{false, false}, {true, false}, {true, false}, {false, false}, {false, false}, {false, false}});
  EXPECT_EQ(stored("Cluster", "ClusterOutgoingSpots"), QStringLiteral("-1"));
}

// The pair of colour boxes: lamps in the connected colour follow it, red and
// yellow ones stay, and clicking the chosen box again clears it without a change.
TEST_F(ConfigWindowRunTest, TheConnectedColourBoxesRepaintTheConnectedLampsOnly) {
  constexpr std::uint32_t green = 65280, blue = 16744576, red = 0x0000FF, yellow = 0x00FFFF;
  setting("General", "ConnectedColor", QStringLiteral("255"));  // neither colour: the blue box is checked
  ASSERT_TRUE(start());
  auto box = [](int k) { return configControl<QCheckBox>(QStringLiteral("SourceConnectedColor(%1)").arg(k)); };
  ASSERT_NE(box(0), nullptr);
  ASSERT_NE(box(1), nullptr);
  EXPECT_FALSE(box(0)->isChecked());
  EXPECT_TRUE(box(1)->isChecked());
  EXPECT_EQ(stored("General", "ConnectedColor"), QString::number(blue));
  EXPECT_FALSE(box(0)->icon().isNull());

  SpotDatabaseUI::MainWindow& main = *program_->window();
  main.setLampColour(0, blue);
  main.setLampColour(5, blue);
  main.setLampColour(4, red);
  main.setLampColour(6, yellow);
  box(0)->click();
  EXPECT_TRUE(box(0)->isChecked());
  EXPECT_FALSE(box(1)->isChecked());
  EXPECT_EQ(main.lampColour(0), green);
  EXPECT_EQ(main.lampColour(5), green);
  EXPECT_EQ(main.lampColour(4), red);
  EXPECT_EQ(main.lampColour(6), yellow);
  EXPECT_EQ(stored("General", "ConnectedColor"), QString::number(green));

  box(0)->click();  // the checked box: both clear, the colour stays
  EXPECT_FALSE(box(0)->isChecked());
  EXPECT_FALSE(box(1)->isChecked());
  EXPECT_EQ(main.lampColour(0), green);
  EXPECT_EQ(stored("General", "ConnectedColor"), QString::number(green));
}

// The initial commands have a row per node, named after its host or its number, and one for the packet cluster.
TEST_F(ConfigWindowRunTest, TheInitialCommandsFrameNamesEachNodesRowAfterItsHostOrNumberAndEndsWithThePacketCluster) {
  setting("Cluster", "ClusterHost1", QStringLiteral("dx.example.net"));
  ASSERT_TRUE(start());
  auto* frame = configWindow()->findChild<QGroupBox*>(QStringLiteral("Initial Cluster commands"));
  ASSERT_NE(frame, nullptr);
  for (int i = 0; i <= 4; ++i) {
    for (const char* stem : {"InitialClusterCommand", "InitialClusterCommandEnableCheck"})
      EXPECT_TRUE(frame->isAncestorOf(configWindow()->widget(QStringLiteral("%1(%2)").arg(QLatin1String(stem)).arg(i))))
          << stem << i;
  }
  auto label = [](int n) { return configControl<QLabel>(QStringLiteral("HostNameLabel(%1)").arg(n)); };
  for (int n = 0; n < 4; ++n) ASSERT_NE(label(n), nullptr) << n;
  // A row without a host is named by its number from the start, with tips to match.
  const char* const named[] = {"DX Cluster 1", "dx.example.net", "DX Cluster 3", "DX Cluster 4"};
  for (int n = 0; n < 4; ++n) {
    const QString name = QLatin1String(named[n]);
    EXPECT_EQ(label(n)->text(), name) << n;
    EXPECT_EQ(configWindow()->widget(QStringLiteral("InitialClusterCommandEnableCheck(%1)").arg(n))->toolTip(),
              QStringLiteral("Check to send command to ") + name + QStringLiteral(" after logging in"));
    EXPECT_EQ(configWindow()->widget(QStringLiteral("InitialClusterCommand(%1)").arg(n))->toolTip(),
              QStringLiteral("command sent to ") + name + QStringLiteral(" after logging in"));
  }
  bool packetRow = false;
  for (QLabel* l : frame->findChildren<QLabel*>()) packetRow = packetRow || l->text() == QLatin1String("PacketCluster");
  EXPECT_TRUE(packetRow);

  OptionsModel& model = program_->config()->model();
  model.setValue(QStringLiteral("HostName(2)"), QStringLiteral("  "));
  EXPECT_EQ(label(2)->text(), QStringLiteral("DX Cluster 3"));
  EXPECT_EQ(configWindow()->widget(QStringLiteral("InitialClusterCommand(2)"))->toolTip(),
            QStringLiteral("command sent to DX Cluster 3 after logging in"));
  model.setValue(QStringLiteral("HostName(1)"), QStringLiteral("node.example.org"));
  EXPECT_EQ(label(1)->text(), QStringLiteral("node.example.org"));
}

// The two buttons beside the special callsign list move it to its first or
// last entry and give it the keyboard; on an empty list they change nothing.
TEST_F(ConfigWindowRunTest, TheFirstAndLastButtonsMoveTheSpecialCallsignListToItsEnds) {
  ASSERT_TRUE(start());
  catchMessages();
  QTableView* grid = showTheSpecialCallsignList();
  auto* first = configControl<QPushButton>(QStringLiteral("SpotFirstLastCmd(0)"));
  auto* last = configControl<QPushButton>(QStringLiteral("SpotFirstLastCmd(1)"));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(last, nullptr);
  ASSERT_NE(grid, nullptr);
  SpecialCallListModel& list = SpotDatabaseModule::SpecialCallList();
  last->click();
  EXPECT_EQ(list.rowCount(), 0);
  EXPECT_TRUE(grid->hasFocus());
  for (const char* call : {"A1AA", "B2BB", "C3CC"}) ASSERT_TRUE(list.addEntry(QLatin1String(call))) << call;
  configWindow()->findChild<QLineEdit*>(QStringLiteral("SearchCallsign"))->setFocus();
  last->click();
  EXPECT_EQ(list.currentRow(), 2);
  EXPECT_TRUE(grid->hasFocus());
  first->click();
  EXPECT_EQ(list.currentRow(), 0);
  EXPECT_EQ(grid->currentIndex().row(), 0);
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(u'|').toStdString();
}

// The row below the special callsigns takes a new entry however the operator
// starts to edit it: typing on it, a double-click, or F2.
TEST_F(ConfigWindowRunTest, TheSpecialCallsignGridsEmptyRowTakesANewEntry) {
  ASSERT_TRUE(start());
  catchMessages();
  QTableView* grid = showTheSpecialCallsignList();
  ASSERT_NE(grid, nullptr);
  const auto typeIntoFocus = [](const QString& text) {
    for (const QChar ch : text) QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  };
  const auto listed = [grid](const QString& call) {
    for (int r = 0; r < grid->model()->rowCount(); ++r)
      if (grid->model()->index(r, 0).data().toString() == call) return true;
    return false;
  };
  struct Case {
    const char* how;
    std::function<void(QPoint)> open;  // at the empty row's callsign cell
    const char* typed;
  };
  const Case cases[] = {
      {"click and type", [grid](QPoint cell) { QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell); }, "k1new"},
      {"double-click", [grid](QPoint cell) { QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell); }, "w2new"},
      {"F2", [grid](QPoint cell) {
         QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
         QTest::keyClick(grid, Qt::Key_F2);
       }, "dl3new"},
  };
  // Qt's own complaints about the grid's editors, while the entries are typed.
  static QStringList editorWarnings;
  editorWarnings.clear();
  static QtMessageHandler previous = nullptr;
  previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (text.contains(QLatin1String("editor"))) editorWarnings << text;
    if (previous) previous(type, context, text);
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    const int empty = grid->model()->rowCount() - 1;
    ASSERT_EQ(grid->model()->headerData(empty, Qt::Vertical).toString(), QStringLiteral("*"));
    grid->setFocus();
    c.open(grid->visualRect(grid->model()->index(empty, 0)).center());
    typeIntoFocus(QLatin1String(c.typed));
    EXPECT_TRUE(QTest::qWaitFor([&] { return listed(QString::fromLatin1(c.typed).toUpper()); }, 2000));
    EXPECT_EQ(grid->model()->rowCount(), empty + 2) << "the entry and a new empty row below it";
    // The new entry is the row selected, wherever the sort put it.
    EXPECT_TRUE(QTest::qWaitFor([&] {
      const QModelIndexList rows = grid->selectionModel()->selectedRows();
      return rows.size() == 1 && rows[0].data().toString() == QString::fromLatin1(c.typed).toUpper();
    }, 2000));
  }
  qInstallMessageHandler(previous);
  EXPECT_TRUE(editorWarnings.isEmpty()) << editorWarnings.join(u'|').toStdString();
  // Each entry made there is one the recording finds.
  for (const char* call : {"K1NEW", "W2NEW", "DL3NEW"})
    EXPECT_TRUE(SpotDatabaseModule::GetTags(QLatin1String(call), false).Valid) << call;
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(u'|').toStdString();
}

// A new entry typed in the empty row and left with Tab is stored, and the Tab
// goes on to its next cell, as in a stored row: what is typed there is the
// new entry's tags and expiry, never its callsign again.
TEST_F(ConfigWindowRunTest, ATabInTheEmptyRowStoresTheEntryAndGoesOnToItsNextCell) {
  ASSERT_TRUE(start());
  catchMessages();
  QTableView* grid = showTheSpecialCallsignList();
  ASSERT_NE(grid, nullptr);
  // Typed as the operator types, a key at a time: "\t" a Tab, "\n" a Return.
  const auto type = [](const char* keys) {
    for (const char* k = keys; *k; ++k) {
      QWidget* to = QApplication::focusWidget();
      if (*k == '\t') QTest::keyClick(to, Qt::Key_Tab);
      else if (*k == '\n') QTest::keyClick(to, Qt::Key_Return);
      else QTest::keyClick(to, *k);
      QTest::qWait(20);
    }
  };
  const auto entry = [grid](const QString& call) {
    for (int r = 0; r < grid->model()->rowCount(); ++r)
      if (grid->model()->index(r, 0).data().toString() == call)
        return QStringList{grid->model()->index(r, 2).data().toString(), grid->model()->index(r, 3).data().toString()};
    return QStringList{QStringLiteral("(none)")};
  };
  const struct {
    const char* typed;
    const char* call;
    QStringList tagsAndExpiry;
  } cases[] = {
      {"tab1aa\ttg\n", "TAB1AA", {"tg", ""}},
      {"de1exp\tok\t2026-12-24\n", "DE1EXP", {"ok", "2026-12-24"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const int empty = grid->model()->rowCount() - 1;
    grid->setFocus();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(empty, 0)).center());
    type(c.typed);
    EXPECT_TRUE(QTest::qWaitFor([&] { return entry(QLatin1String(c.call)) == c.tagsAndExpiry; }, 2000))
        << entry(QLatin1String(c.call)).join(u'|').toStdString();
    EXPECT_EQ(grid->model()->rowCount(), empty + 2) << "the entry and a new empty row below it";
  }
  for (const char* stray : {"TG", "OK"}) EXPECT_EQ(entry(QLatin1String(stray)), QStringList{QStringLiteral("(none)")}) << stray;
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(u'|').toStdString();
}

// Without the audio alarm a sound test says why in the message window,
// never in a box the operator must close.
TEST_F(ConfigWindowRunTest, ASoundTestWithoutTheAudioAlarmSaysSoInTheMessageWindow) {
  ASSERT_TRUE(start());
  catchMessages();
  Options::Current()->setChecked(QStringLiteral("AudioAlarmCheck"), false);
  expectEachSoundTestSays(QStringLiteral("the Audio Alarm Enable box on this tab is unchecked"));
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(u'|').toStdString();
}

// With no sound server the alarm, intro, phonetic and talk tests cannot be
// heard: each says so beside its button, as the test's own result, instead of
// nothing at all or a line in the error log.
TEST_F(ConfigWindowRunTest, ASoundTestWithNoSoundOutputSaysSoBesideItsButton) {
  const QByteArray server = qgetenv("PULSE_SERVER");
  const auto restore = qScopeGuard([&] { server.isEmpty() ? qunsetenv("PULSE_SERVER") : qputenv("PULSE_SERVER", server); });
  qputenv("PULSE_SERVER", ("unix:" + home_->path() + "/no-sound-server").toLocal8Bit());
  ASSERT_TRUE(start());
  catchMessages();
  OptionsModel& model = *Options::Current();
  model.setChecked(QStringLiteral("AudioAlarmCheck"), true);
  const QString intro = homeFile(QStringLiteral("intro.wav"), QByteArray("RIFF"));
  model.setValue(QStringLiteral("SoundPathname(0)"), intro);
  model.setValue(QStringLiteral("SoundPathname(1)"), intro);
  model.setValue(QStringLiteral("TalkWavFilename"), intro);
  expectEachSoundTestShowsBesideItsButton(QStringLiteral("no sound output could be opened, so the test cannot be heard"));
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(u'|').toStdString();
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->objectName() == QLatin1String("MessageUI")) {
      EXPECT_FALSE(w->isVisible()) << "said in the message window too";
    }
  }
}

}  // namespace

// A fresh program folder holds the phonetic set: at each speed the phonetic
// Test spells the test callsign from that speed's folder, one file a
// character and "slash" for the stroke, and none of them is missing.
TEST_F(ConfigWindowRunTest, ThePhoneticTestSpellsTheTestCallsignFromTheShippedFolderOfEachSpeed) {
  catchMessages();
  ASSERT_TRUE(start());
  program_->ShowConfig();
  messages_.clear();  // what the start-up told
  OptionsModel& model = program_->config()->model();
  model.setChecked(QStringLiteral("AudioAlarmCheck"), true);
  model.setChecked(QStringLiteral("AudioAnnounceCallsignPhoneticallyCheck"), true);
  model.setValue(QStringLiteral("TestCallsign"), QStringLiteral("Q9/K1"));
  AnnouncementQueue& queue = program_->Services().Services().announcementQueue();
  auto* speed = configControl<QSlider>(QStringLiteral("PhoneticsSpeedSlider"));
  ASSERT_NE(speed, nullptr);
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE("Speed" + std::to_string(n));
    speed->setValue(n);
    QSignalSpy started(&queue, &AnnouncementQueue::started);
    QSignalSpy skipped(&queue, &AnnouncementQueue::skipped);
    configControl<QPushButton>(QStringLiteral("TestAudioEmailSQLcmd(2)"))->click();
    const QString folder = home_->programFolder() + QStringLiteral("/Sounds/Phonetics/Speed") + QString::number(n);
    QStringList expected;
    for (const char* c : {"Q", "9", "slash", "K", "1"}) expected << folder + u'/' + QLatin1String(c) + QStringLiteral(".wav");
    // Played, or without sound output here refused by the player; never missing.
    QStringList heard, missing;
    ASSERT_TRUE(QTest::qWaitFor([&] {
      heard.clear();
      for (const QList<QVariant>& s : started) heard << s.at(0).toString();
      for (const QList<QVariant>& s : skipped) {
        heard << s.at(0).toString();
        if (s.at(1).toString() == QLatin1String("missing")) missing << s.at(0).toString();
      }
      heard.sort();
      return heard.size() >= expected.size();
    }, 20000)) << heard.join(u' ').toStdString();
    expected.sort();
    EXPECT_EQ(heard, expected);
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u' ').toStdString();
  }
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(u' ').toStdString();
}

// On a run that met no error the log is not there yet: the button says where
// it will be. Once written, the log goes to the desktop to be shown.
TEST_F(ConfigWindowRunTest, DisplayErrorLogSaysWhereTheLogIsWhileNothingIsInItAndOpensItOnceWritten) {
  recordOpened();
  catchMessages();
  ASSERT_TRUE(start());
  program_->ShowConfig();
  messages_.clear();  // what the start-up told
  QFile::remove(Common::LogPath());
  auto* display = configControl<QPushButton>(QStringLiteral("DisplayInfoCmd(0)"));
  ASSERT_NE(display, nullptr);
  EXPECT_EQ(display->text(), QStringLiteral("Display Error Log"));
  display->click();
  EXPECT_TRUE(opened_.isEmpty());
  ASSERT_EQ(messages_.size(), 1);
  EXPECT_TRUE(messages_[0].contains(Common::LogPath())) << messages_[0].toStdString();

  Common::WriteErrorLog(QStringLiteral("a line the operator reads"));
  display->click();
  EXPECT_EQ(opened_, QStringList{Common::LogPath()});
  EXPECT_EQ(messages_.size(), 1);
}

// Pruning and clearing at start-up exclude each other as the operator ticks
// them in the shown window; the hourly prune stays as it is. Each tick is stored.
TEST_F(ConfigWindowRunTest, TickingClearOrPruneOnStartupUnticksTheOther) {
  ASSERT_TRUE(start());
  program_->ShowConfig();
  configWindow()->tabs()->setCurrentIndex(kSpotDatabaseTab);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(configWindow()));
  const auto box = [](int n) { return configControl<QCheckBox>(QStringLiteral("PruneChk(%1)").arg(n)); };
  for (int n : {0, 1, 2}) ASSERT_NE(box(n), nullptr) << n;
  const struct Case {
    int clicked;
    bool pruneOnStartup, hourly, clearOnStartup;
  } cases[] = {
      {0, true, false, false},  // prune at start-up on
      {1, true, true, false},   // hourly on: independent
      {2, false, true, true},   // clear on: prune off
      {0, true, true, false},   // prune on: clear off
      {1, true, false, false},  // hourly off
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clicked);
    box(c.clicked)->click();
    EXPECT_EQ(box(0)->isChecked(), c.pruneOnStartup);
    EXPECT_EQ(box(1)->isChecked(), c.hourly);
    EXPECT_EQ(box(2)->isChecked(), c.clearOnStartup);
  }
  stop();
  EXPECT_EQ(stored("Spot", "PruneOnStartup"), QStringLiteral("1"));
  EXPECT_EQ(stored("Spot", "ClearSpotDatabase"), QStringLiteral("0"));
}

// After a prune the Size Control frame shows the entries it kept once, beside
// their caption, with the tooltip the "Don't prune needed" box chooses.
TEST_F(ConfigWindowRunTest, ThePrunesKeptEntriesShowOnceInTheSizeControlFrame) {
  setting("Spot", "PruneStyle", QStringLiteral("1"));  // by size, down to none
  setting("Spot", "PruneMaxSize", QStringLiteral("0"));
  setting("Spot", "DontPruneNeeded", QStringLiteral("1"));
  catchMessages();
  ASSERT_TRUE(startShowing({"JA1XYZ", "VK2DEF"}));
  program_->ShowConfig();
  configWindow()->tabs()->setCurrentIndex(kSpotDatabaseTab);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(configWindow()));
  auto* frame = configWindow()->findChild<QGroupBox*>(QStringLiteral("Size Control"));
  ASSERT_NE(frame, nullptr);
  configControl<QPushButton>(QStringLiteral("SizeControlGroupCmd(0)"))->click();
  const QList<QLabel*> figures = frame->findChildren<QLabel*>(QStringLiteral("PerfParam(3)"));
  ASSERT_EQ(figures.size(), 1);
  QLabel* kept = figures[0];
  ASSERT_TRUE(QTest::qWaitFor([kept] { return kept->text() == QLatin1String("2"); }, 15000)) << kept->text().toStdString();
  EXPECT_TRUE(kept->isVisible());
  auto* caption = frame->findChild<QLabel*>(QStringLiteral("NeededSpotDatabaseEntriesLabel"));
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->text(), QStringLiteral("Spot Database Entries Not Pruned"));
  EXPECT_EQ(kept->y(), caption->y());
  EXPECT_EQ(kept->toolTip(), QStringLiteral("Spot Database Entries not pruned because they are needed or are tagged with "
                                            "NoPrune in the Special Callsigns list"));
  configControl<QCheckBox>(QStringLiteral("PruneChk(3)"))->click();
  EXPECT_EQ(kept->toolTip(),
            QStringLiteral("Spot Database Entries not pruned because they are tagged with NoPrune in the Special Callsigns list"));
}

// The Spot Source Display tab holds the tab set DisplayTab with a page for
// each kind of source window, each with its Receive Pane and Transmit Pane
// frames holding that kind's controls; Reset stands below the pages.
TEST_F(ConfigWindowRunTest, TheSpotSourceDisplayTabHasAPageForEachKindOfSourceWindow) {
  ASSERT_TRUE(start());
  program_->ShowConfig();
  QTabWidget* tabs = configWindow()->tabs();
  tabs->setCurrentIndex(8);
  ASSERT_EQ(tabs->tabText(8), QStringLiteral("Spot Source Display"));
  auto* display = tabs->widget(8)->findChild<QTabWidget*>(QStringLiteral("DisplayTab"));
  ASSERT_NE(display, nullptr);
  const struct {
    const char *page, *receive, *transmit;
  } pages[] = {{"DX Cluster", "ClusterDisplayColorCmd(2)", "ClusterKeyboardFontSizeSlider"},
               {"IRC", "IRCDisplayColorCmd(5)", "IRCKeyboardTextColorCmd"},
               {"Packet Cluster", "PacketDisplayFontSizeSlider", "PacketKeyboardBackgroundColorCmd"}};
  ASSERT_EQ(display->count(), 3);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(pages[i].page);
    EXPECT_EQ(display->tabText(i), QLatin1String(pages[i].page));
    display->setCurrentIndex(i);
    QStringList frames;
    for (QGroupBox* frame : display->widget(i)->findChildren<QGroupBox*>()) frames << frame->title();
    EXPECT_EQ(frames, (QStringList{QStringLiteral("Receive Pane"), QStringLiteral("Transmit Pane")}));
    const auto frameOf = [](const char* control) {
      QWidget* w = configControl<QWidget>(QLatin1String(control));
      while (w && !qobject_cast<QGroupBox*>(w)) w = w->parentWidget();
      return w ? static_cast<QGroupBox*>(w)->title() : QString();
    };
    EXPECT_EQ(frameOf(pages[i].receive), QStringLiteral("Receive Pane"));
    EXPECT_EQ(frameOf(pages[i].transmit), QStringLiteral("Transmit Pane"));
    EXPECT_TRUE(display->widget(i)->isAncestorOf(configControl<QWidget>(QLatin1String(pages[i].receive))));
  }
  QWidget* reset = configControl<QWidget>(QStringLiteral("ResetDisplayColorCmd"));
  ASSERT_NE(reset, nullptr);
  EXPECT_FALSE(display->isAncestorOf(reset));
  ASSERT_TRUE(QTest::qWaitFor([&] { return reset->isVisible(); }));
  EXPECT_GE(reset->mapTo(tabs, QPoint(0, 0)).y(), display->mapTo(tabs, QPoint(0, display->height())).y());
}

// The phonetics speed is one of the three speeds, a step a click; a stored
// speed past them (the slider once ran from 0 to 10) is the nearest of them.
TEST_F(ConfigWindowRunTest, ThePhoneticsSpeedIsOneOfThreeSpeeds) {
  const struct {
    const char* stored;
    int shown;
  } cases[] = {{nullptr, 1}, {"3", 3}, {"10", 3}, {"0", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "(none)");
    if (c.stored) setting("General", "PhoneticsSpeed", QLatin1String(c.stored));
    ASSERT_TRUE(start());
    auto* speed = configControl<QSlider>(QStringLiteral("PhoneticsSpeedSlider"));
    ASSERT_NE(speed, nullptr);
    EXPECT_EQ(speed->minimum(), 1);
    EXPECT_EQ(speed->maximum(), 3);
    EXPECT_EQ(speed->singleStep(), 1);
    EXPECT_EQ(speed->pageStep(), 1);
    EXPECT_EQ(speed->value(), c.shown);
    speed->setValue(1);
    speed->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(speed->value(), 2);
    stop();
  }
}

// The e-mail test says it is under way beside its button, not in the message
// window over the tab, and says nothing more there once the result is shown.
TEST_F(ConfigWindowRunTest, TheEmailTestSaysItIsUnderWayBesideItsButtonUntilItsResult) {
  catchMessages();
  ASSERT_TRUE(start());
  program_->ShowConfig();
  messages_.clear();
  OptionsModel& model = program_->config()->model();
  model.setValue(QStringLiteral("eMailParam(0)"), QStringLiteral("w1aw@example.org"));
  model.setValue(QStringLiteral("eMailParam(1)"), QStringLiteral("alerts@example.org"));
  model.setValue(QStringLiteral("eMailParam(2)"), QStringLiteral("127.0.0.1"));
  model.setValue(QStringLiteral("eMailParam(5)"), QStringLiteral("1"));  // nothing listens there
  auto* status = configControl<QLabel>(QStringLiteral("EmailTestStatus"));
  ASSERT_NE(status, nullptr);
  EXPECT_TRUE(status->text().isEmpty());
  configControl<QPushButton>(QStringLiteral("EmailTestCmd"))->click();
  EXPECT_EQ(status->text(), QStringLiteral("sending the test message; a server that does not answer is given up after a minute"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !messages_.isEmpty(); }, 20000));
  EXPECT_TRUE(messages_.first().contains(QStringLiteral("Test message failed"))) << messages_.join(u'|').toStdString();
  EXPECT_TRUE(status->text().isEmpty());
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->objectName() == QLatin1String("MessageUI")) {
      EXPECT_FALSE(w->isVisible());
    }
  }
}

// The General tab's frames stand in the same columns at every start, whatever
// the Network Service status says when the window first opens: a status that
// wraps over several lines moves no frame to another column.
TEST_F(ConfigWindowRunTest, TheGeneralTabsFramesKeepTheirColumnsWhateverTheServiceStatusSays) {
  const auto columnsWith = [this](const QString& status) {
    std::map<QString, int> columns;
    if (!start()) return columns;
    program_->config()->model().setProperty(QStringLiteral("TCPPort"), OptionsModel::kCaption, status);
    program_->ShowConfig();
    if (!QTest::qWaitForWindowExposed(configWindow())) return columns;
    QWidget* page = configControl<QGroupBox>(QStringLiteral("Network Service"))->parentWidget();
    for (QGroupBox* frame : page->findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly))
      columns[frame->title()] = frame->x();
    stop();
    return columns;
  };
  const std::map<QString, int> quiet = columnsWith(QString());
  ASSERT_GT(quiet.size(), 3u);
  for (const char* status : {"Port 52003: Listening",
                             "Port 52003: closed because specified port is in use; the service stays closed until it is "
                             "restarted with the Restart button of this frame, after another port is chosen"}) {
    SCOPED_TRACE(status);
    EXPECT_EQ(columnsWith(QLatin1String(status)), quiet);
  }
}

// The Enter that ends an edit of the special callsign list sorts it, and the
// entry stays where the operator sees it, as many rows below the grid's top
// as before: in place when the sort leaves it there, else the grid scrolled
// to where it went, instead of the entry jumping to the grid's edge.
TEST_F(ConfigWindowRunTest, TheEnterThatSortsTheSpecialCallsignListKeepsTheEntryWhereTheOperatorSeesIt) {
  ASSERT_TRUE(start());
  catchMessages();
  QTableView* grid = showTheSpecialCallsignList();
  ASSERT_NE(grid, nullptr);
  SpecialCallListModel& list = SpotDatabaseModule::SpecialCallList();
  for (int i = 0; i < 60; ++i) ASSERT_TRUE(list.addEntry(QStringLiteral("K1A%1").arg(i, 2, 10, QLatin1Char('0'))));
  ASSERT_GT(grid->rowAt(grid->viewport()->height() - 1), 12) << "the grid shows too few rows to tell";
  const struct {
    const char* what;
    const char* newCallsign;  // typed over the entry's callsign; null for none
    const char* entry;        // the entry afterwards
    int row;                  // its row afterwards
  } cases[] = {
      {"Enter on an entry the sort leaves in place", nullptr, "K1A30", 30},
      {"a callsign edited to sort higher up", "K1A10X", "K1A10X", 11},
  };
  constexpr int kRowsAbove = 4;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int at = list.rowCount() > 30 && list.text(30, 0) == QLatin1String("K1A30") ? 30 : -1;
    ASSERT_EQ(at, 30);
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(at, 0));
    grid->scrollTo(grid->model()->index(at - kRowsAbove, 0), QAbstractItemView::PositionAtTop);
    ASSERT_EQ(grid->rowAt(0), at - kRowsAbove);
    if (c.newCallsign) {
      ASSERT_TRUE(grid->model()->setData(grid->model()->index(at, 0), QLatin1String(c.newCallsign)));
    }
    QTest::keyClick(grid, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return list.text(list.currentRow(), 0) == QLatin1String(c.entry); }, 2000));
    QCoreApplication::processEvents();
    EXPECT_EQ(list.currentRow(), c.row);
    EXPECT_EQ(grid->currentIndex().row(), c.row);
    EXPECT_EQ(grid->rowAt(0), c.row - kRowsAbove) << "the entry moved on the screen";
    if (c.newCallsign) {
      ASSERT_TRUE(grid->model()->setData(grid->model()->index(c.row, 0), QStringLiteral("K1A30")));
    }
    QTest::keyClick(grid, Qt::Key_Return);  // the list as it was
    ASSERT_TRUE(QTest::qWaitFor([&] { return list.text(30, 0) == QLatin1String("K1A30"); }, 2000));
  }
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(u'|').toStdString();
}
