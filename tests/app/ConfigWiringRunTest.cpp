// Configuration controls that reach other modules, in the running program:
// the leaderboard start date typed and shown, the audio alarm's trigger
// following the display's filter, and the grid's default layout restored.
#include "ProgramRun.h"

#include "app/HarnwickGrid.h"
#include "common/ErrorLog.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "common/Options.h"
#include "config/Config.h"
#include "config/ui/ConfigWindow.h"
#include "filters/DisplayFilter.h"
#include "grid/ui/SpotGridController.h"
#include "mainwindow/ui/MainWindow.h"
#include "spotdb/LeaderboardStartDate.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTableView>
#include <QTableWidget>
#include <QTabWidget>
#include <QTest>

namespace {

class ConfigWiringRunTest : public ProgramRun {
 protected:
  void SetUp() override {
    ProgramRun::SetUp();
    ASSERT_TRUE(start());
    program_->ShowConfig();
  }
  static QString stored(const char* key) {
    return Common::GetStringSetting(QStringLiteral("Harnwick"), QStringLiteral("Configuration"), QLatin1String(key), {});
  }
};

}  // namespace

// Keystroke by keystroke: an incomplete date is red and bold and the date in
// force falls back to 1900-01-01; a date the locale reads is shown and kept as YYYY-MM-DD.
TEST_F(ConfigWiringRunTest, TheLeaderboardStartDateIsCheckedShownAndKeptAsTyped) {
  auto* box = configControl<QLineEdit>("LeaderboardStartDate");
  auto* label = configControl<QLabel>("CurrentLeaderboardStartDate");
  ASSERT_NE(box, nullptr);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), QStringLiteral("Start Date: 1900-01-01"));
  const struct {
    const char* typed;
    QString inForce;
    bool date;
  } cases[] = {
      {"2021-0", QStringLiteral("1900-01-01"), false},
      {"2021-03-04", QStringLiteral("2021-03-04"), true},
      {"", QStringLiteral("1900-01-01"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, QLatin1String(c.typed));
    EXPECT_EQ(box->text(), QLatin1String(c.typed));  // the box keeps what was typed
    EXPECT_EQ(label->text(), QStringLiteral("Start Date: ") + c.inForce);
    EXPECT_EQ(SpotDatabaseModule::GetLeaderboardStartDate(), c.inForce);
    EXPECT_EQ(stored("LeaderboardStartDate"), c.inForce);
    EXPECT_EQ(box->font().bold(), !c.date);
    EXPECT_EQ(box->styleSheet().contains(QLatin1String("red")), !c.date);
  }
}

// Ticking "Match SDB filter" copies the filter the display shows into the audio alarm's expression.
TEST_F(ConfigWiringRunTest, MatchSDBFilterCopiesTheDisplaysFilterIntoTheAudioAlarm) {
  window()->show();
  static_cast<QLineEdit*>(window()->control(QStringLiteral("FilterField")))->setText(QStringLiteral("JA1XYZ"));
  qobject_cast<QAbstractButton*>(window()->control(QStringLiteral("FilterCallCmd")))->click();
  const QString shown = SpotDatabaseModule::GetSpotFilter();
  ASSERT_TRUE(shown.contains(QLatin1String("JA1XYZ"))) << shown.toStdString();
  OptionsModel& options = program_->config()->model();
  options.setChecked(QStringLiteral("AudioAlarmFollowSDBFilterCheck"), true);
  EXPECT_EQ(options.value(QStringLiteral("AudioAlarmSQLFilter")), shown);
  EXPECT_EQ(options.selected(QStringLiteral("AudioAlarmStyle")), 2);
}

// The Layout frame's Default Layout puts moved and resized columns back in field order at their default widths.
TEST_F(ConfigWiringRunTest, DefaultLayoutPutsTheGridsColumnsBackInFieldOrder) {
  QHeaderView* header = window()->grid()->horizontalHeader();
  const int width = header->sectionSize(1);
  header->moveSection(0, 3);
  header->resizeSection(1, width + 57);
  ASSERT_NE(header->logicalIndex(0), 0);
  auto* button = configControl<QAbstractButton>("DefaultSpotDatabaseDisplayLayout");
  ASSERT_NE(button, nullptr);
  button->click();
  for (int visual = 0; visual < 4; ++visual) EXPECT_EQ(header->logicalIndex(visual), visual);
  EXPECT_NE(header->sectionSize(1), width + 57);
  EXPECT_EQ(Common::GetStringSetting(QStringLiteral("Harnwick"), QStringLiteral("Spot"), QStringLiteral("SpotFieldOrder0"), {}),
            QStringLiteral("0"));
}

// A caption typed into a layout row after the first renames its grid column
// with every key and Escape puts the column back; the first row's caption
// renames its column when its edit is stored.
TEST_F(ConfigWiringRunTest, ALayoutCaptionRenamesItsGridColumnAsItIsTyped) {
  auto* editor = configControl<QTableWidget>("SDDLayout");
  ASSERT_NE(editor, nullptr);
  editor->window()->findChild<QTabWidget*>()->setCurrentIndex(2);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(editor->window()));
  QAbstractItemModel* grid = window()->grid()->model();
  const auto shown = [grid](int column) { return grid->headerData(column, Qt::Horizontal).toString(); };
  const auto storedCaption = [](int row) {
    return Common::GetStringSetting(QStringLiteral("Harnwick"), QStringLiteral("Spot"),
                                    QStringLiteral("FieldCaption") + QString::number(row), {});
  };
  const auto startTyping = [editor](int row) {
    editor->setCurrentCell(row, 1);
    editor->editItem(editor->item(row, 1));
    // The editor of an edit that ended is deleted later: the one shown is this cell's.
    QLineEdit* line = nullptr;
    for (QLineEdit* l : editor->viewport()->findChildren<QLineEdit*>())
      if (l->isVisible()) line = l;
    if (line) line->selectAll();
    return line;
  };
  const QString third = editor->item(2, 1)->text(), first = editor->item(0, 1)->text();
  ASSERT_EQ(shown(2), third);
  ASSERT_EQ(shown(0), first);

  QLineEdit* line = startTyping(2);
  ASSERT_NE(line, nullptr);
  for (const QString& typed : {QStringLiteral("F"), QStringLiteral("Fq")}) {
    QTest::keyClick(line, typed.back().toLatin1());
    EXPECT_EQ(shown(2), typed);
    EXPECT_EQ(storedCaption(2), typed);
  }
  QTest::keyClick(line, Qt::Key_Escape);
  EXPECT_EQ(editor->item(2, 1)->text(), third);
  EXPECT_EQ(shown(2), third);
  EXPECT_EQ(storedCaption(2), third);

  line = startTyping(2);
  ASSERT_NE(line, nullptr);
  QTest::keyClicks(line, QStringLiteral("Freq"));
  EXPECT_EQ(shown(2), QStringLiteral("Freq"));
  QTest::keyClick(line, Qt::Key_Return);
  QCoreApplication::processEvents();  // the edit is stored after the key
  EXPECT_EQ(editor->item(2, 1)->text(), QStringLiteral("Freq"));
  EXPECT_EQ(shown(2), QStringLiteral("Freq"));
  EXPECT_EQ(storedCaption(2), QStringLiteral("Freq"));

  line = startTyping(0);
  ASSERT_NE(line, nullptr);
  QTest::keyClicks(line, QStringLiteral("Call"));
  EXPECT_EQ(shown(0), first);
  QTest::keyClick(line, Qt::Key_Return);
  QCoreApplication::processEvents();
  EXPECT_EQ(shown(0), QStringLiteral("Call"));
  EXPECT_EQ(storedCaption(0), QStringLiteral("Call"));
}

namespace {

QString storedIn(const char* section, const char* key) {
  return Common::GetStringSetting(QStringLiteral("Harnwick"), QLatin1String(section), QLatin1String(key), {});
}

// Two boxes of which the one ticked last stands alone: "SMS-optimized" leaves
// no SQL expression in the message, and the server's encryption is one of the two.
struct ExclusivePair {
  const char* first;
  const char* second;
  const char* section;
  const char* firstKey;
  const char* secondKey;
};
constexpr ExclusivePair kPairs[] = {
    {"SNRPredictionKindCheck(0)", "SNRPredictionKindCheck(1)", "General", "EnableNeededSNRPrediction0",
     "EnableNeededSNRPrediction1"},
    {"EmailConfigCheck(2)", "EmailConfigCheck(3)", "Email", "EmailSQL", "EmailSMS"},
    {"EmailConfigCheck(4)", "EmailConfigCheck(5)", "Email", "EmailServerEncryption", "EmailServerTLSEncryption"},
};

}  // namespace

// The operator ticks one box of each pair, then the other: the first is
// cleared, and the next start finds the second alone ticked; ticking it
// again leaves neither. The boxes need their frames open: prediction
// enabled, and the SQL trigger for its expression in the message.
TEST_F(ConfigWiringRunTest, OfEachExclusivePairTheBoxTickedLastStandsAloneAndIsStoredSo) {
  configControl<QAbstractButton>("EnableSNRPredictionCheck")->click();
  configControl<QAbstractButton>("EmailAlarmStyle(2)")->click();
  for (const ExclusivePair& p : kPairs) {
    SCOPED_TRACE(p.first);
    auto* first = configControl<QAbstractButton>(QLatin1String(p.first));
    auto* second = configControl<QAbstractButton>(QLatin1String(p.second));
    ASSERT_TRUE(first && second);
    ASSERT_TRUE(first->isEnabled() && second->isEnabled());
    if (!first->isChecked()) first->click();
    ASSERT_TRUE(first->isChecked());
    second->click();
    EXPECT_TRUE(second->isChecked());
    EXPECT_FALSE(first->isChecked());
  }
  stop();  // the prediction's boxes are stored as the window closes
  for (const ExclusivePair& p : kPairs) {
    EXPECT_EQ(storedIn(p.section, p.firstKey), QStringLiteral("0")) << p.firstKey;
    EXPECT_EQ(storedIn(p.section, p.secondKey), QStringLiteral("1")) << p.secondKey;
  }
  ASSERT_TRUE(start());
  for (const ExclusivePair& p : kPairs) {
    SCOPED_TRACE(p.first);
    EXPECT_FALSE(configControl<QAbstractButton>(QLatin1String(p.first))->isChecked());
    auto* second = configControl<QAbstractButton>(QLatin1String(p.second));
    EXPECT_TRUE(second->isChecked());
    second->click();
    EXPECT_FALSE(second->isChecked());
    EXPECT_FALSE(configControl<QAbstractButton>(QLatin1String(p.first))->isChecked());
  }
}

// Both boxes of a pair stored ticked, as an earlier version let them be:
// the start keeps the second, and stores what it shows.
TEST_F(ConfigWiringRunTest, APairStoredBothTickedStartsWithTheSecondAlone) {
  stop();
  for (const ExclusivePair& p : kPairs) {
    setting(p.section, p.firstKey, QStringLiteral("1"));
    setting(p.section, p.secondKey, QStringLiteral("1"));
  }
  ASSERT_TRUE(start());
  for (const ExclusivePair& p : kPairs) {
    EXPECT_FALSE(configControl<QAbstractButton>(QLatin1String(p.first))->isChecked()) << p.first;
    EXPECT_TRUE(configControl<QAbstractButton>(QLatin1String(p.second))->isChecked()) << p.second;
  }
  stop();
  for (const ExclusivePair& p : kPairs) {
    EXPECT_EQ(storedIn(p.section, p.firstKey), QStringLiteral("0")) << p.firstKey;
    EXPECT_EQ(storedIn(p.section, p.secondKey), QStringLiteral("1")) << p.secondKey;
  }
}

// An SQL trigger decides alone: the boxes of what counts as needed are
// closed, and its expression may go into the message; the other triggers
// open them again.
TEST_F(ConfigWiringRunTest, TheSQLTriggerClosesTheNeededBoxesAndOpensItsExpressionInTheMessage) {
  const struct {
    const char* style;
    bool sql;
  } cases[] = {{"EmailAlarmStyle(2)", true}, {"EmailAlarmStyle(0)", false}, {"EmailAlarmStyle(2)", true},
               {"EmailAlarmStyle(1)", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.style);
    configControl<QAbstractButton>(QLatin1String(c.style))->click();
    EXPECT_EQ(configControl<QAbstractButton>("EmailUnconfirmedCheck")->isEnabled(), !c.sql);
    EXPECT_EQ(configControl<QAbstractButton>("EmailSpecialCreationCheck")->isEnabled(), !c.sql);
    EXPECT_EQ(configControl<QAbstractButton>("EmailConfigCheck(2)")->isEnabled(), c.sql);
  }
}

// The digital-mode application's Connect is offered while the Name box names one.
TEST_F(ConfigWiringRunTest, TheDigitalModeApplicationsConnectIsOfferedOnlyForAName) {
  auto* name = configControl<QLineEdit>("DigiModeApp");
  auto* connect = configControl<QAbstractButton>("DigiModeAppConnect");
  ASSERT_TRUE(name && connect);
  EXPECT_TRUE(connect->isEnabled());  // "Fennick", the stored default
  const struct {
    const char* typed;
    bool offered;
  } cases[] = {{"", false}, {" ", false}, {" F", true}, {"  ", false}, {"MyModes", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    name->selectAll();
    QTest::keyClick(name, Qt::Key_Delete);
    QTest::keyClicks(name, QLatin1String(c.typed));
    EXPECT_EQ(connect->isEnabled(), c.offered);
  }
}

// The serial port's selectors are labelled as the packet source names its settings.
TEST_F(ConfigWiringRunTest, TheTNCSelectorsAreLabelledByTheSettingTheyChoose) {
  const char* const labels[] = {"port", "speed", "word length", "stop bits", "parity", "flow control"};
  auto* selectors = configControl<QWidget>("TNCPortSelectors");
  ASSERT_NE(selectors, nullptr);
  auto* form = qobject_cast<QFormLayout*>(selectors->layout());
  ASSERT_NE(form, nullptr);
  for (int i = 0; i < 6; ++i) {
    auto* label = qobject_cast<QLabel*>(form->labelForField(configControl<QWidget>(QStringLiteral("TNCCombo(%1)").arg(i))));
    ASSERT_NE(label, nullptr) << i;
    EXPECT_EQ(label->text(), QLatin1String(labels[i]));
  }
}

// A mouse click on a leaderboard need box saves it and then asks whether the
// entries are to be judged again; Yes recomputes them, No does not, and a
// change from the keyboard is saved without asking.
TEST_F(ConfigWiringRunTest, AClickOnALeaderboardNeedBoxOffersToRecomputeTheSpotDatabase) {
  ASSERT_TRUE(spotsShown({"JA1AA"}));
  ConfigWindow* config = configWindow();
  ASSERT_NE(config, nullptr);
  config->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(config));
  config->findChild<QTabWidget*>()->setCurrentIndex(7);  // Special Callsigns
  auto* box = configControl<QAbstractButton>(OptionKeys::LeaderboardNeed[0].control);
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(box->window()));
  QStringList asked;
  Common::MessageAnswer answer = Common::MessageAnswer::Yes;
  // Other boxes of the start-up (a missing sibling's file) are no question of this test.
  Common::SetMessageHandler([&](const QString& text, Common::MessageButtons buttons, const QString&) {
    if (!text.startsWith(QLatin1String("Recompute"))) return Common::MessageAnswer::OK;
    EXPECT_EQ(buttons, Common::MessageButtons::YesNo);
    asked << text;
    return answer;
  });
  Common::SetDebug(true);
  const auto putBack = qScopeGuard([] {
    Common::SetDebug(false);
    Common::SetMessageHandler({});
  });
  const QString recomputed = QStringLiteral("SpotDatabaseModule.RecomputeProgress: start");
  const struct {
    const char* name;
    bool mouse;
    Common::MessageAnswer answer;
    bool asks, recomputes;
  } cases[] = {
      {"mouse, Yes", true, Common::MessageAnswer::Yes, true, true},
      {"mouse, No", true, Common::MessageAnswer::No, true, false},
      {"keyboard", false, Common::MessageAnswer::Yes, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    asked.clear();
    answer = c.answer;
    const bool before = box->isChecked();
    const qsizetype logged = home_->readLog().count(recomputed);
    if (c.mouse) {
      QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
    } else {
      box->setFocus();
      QTest::keyClick(box, Qt::Key_Space);
    }
    QTest::qWait(50);
    EXPECT_EQ(box->isChecked(), !before);
    EXPECT_EQ(Options::Stored(OptionKeys::LeaderboardNeed[0]), box->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    EXPECT_EQ(asked, c.asks ? QStringList{QStringLiteral("Recompute the spot database to reflect the change in Leaderboard need?")}
                            : QStringList{});
    EXPECT_EQ(home_->readLog().count(recomputed) > logged, c.recomputes) << logTail();
  }
}
