// The operations on spot database entries in the running program, each on
// an entry a node spotted after start-up, and what the file holds after it.
#include "ProgramRun.h"
#include "SourcePeers.h"
#include "web/WebTesting.h"

#include "app/HarnwickGrid.h"
#include "awards/LogDatabaseModule.h"
#include "common/MainWindowView.h"
#include "filters/SpotDisplayModel.h"
#include "grid/ui/SpotGridController.h"
#include "platform/Database.h"
#include "platform/Recordset.h"
#include "propagation/ForecastStore.h"
#include "propagation/SNRForecast.h"
#include "recompute/ProgressRecomputation.h"
#include "recompute/ProgressUpdate.h"
#include "services/DistanceUnit.h"
#include "spotdb/SpecialCallDatabase.h"
#include "spotdb/SpecialCallLists.h"
#include "spotdb/SpotDatabaseStore.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <functional>

namespace {

// Runs a table of operations through one start of the program, fed by a node double and with its
// web server on. For each row the node spots a new callsign, the test waits until the grid shows
// it, applies the operation by menu, module call or direct update, and then checks the outcome,
// mostly through a second connection to the database file. The rows share one program and one
// file, so their order matters: JA1AAA, spotted first, has to remain because later rows use it.
class EntryOperationsRunTest : public ProgramRun {
 protected:
  void SetUp() override {
    ProgramRun::SetUp();
    // The web server and the node's address are set before start(), so the program comes up with
    // both already in place.
    port_ = web_testing::WebServerSetOn();
    source_peers::AimClusterAt(node_);
    // Every question the operations ask is answered Yes.
    Common::SetMessageHandler([this](const QString& text, Common::MessageButtons, const QString&) {
      questions_ << text;
      return Common::MessageAnswer::Yes;
    });
    ASSERT_TRUE(start(Window::Shown));
    // spotted() sends its lines through this connection, so no row can work before it stands.
    ASSERT_TRUE(source_peers::ConnectsOnFirstTick(*program_, source_peers::kNodeLamp));
  }
  void TearDown() override {
    // The handler captures this fixture, so it is taken out before the fixture goes away.
    Common::SetMessageHandler({});
    ProgramRun::TearDown();
  }

  // A spot of the callsign from the node; its entry's Index once the grid shows it.
  std::int32_t spotted(const char* call, const char* spotter = "W3LPL") {
    Common::MainWindow().enableAutoScroll();  // as the operator who wants to see new spots
    node_.Send(source_peers::DXLine(spotter, "14025.0", call, "cq"));
    // The line travels through the node connection and the program's event loop, hence a wait of
    // up to 15 seconds. On a timeout the -1 returned fails the caller's ASSERT_GT(index, 0), which
    // ends the test.
    if (!QTest::qWaitFor([&] { return rowOf(call) >= 0; }, 15000)) {
      ADD_FAILURE() << call << " never shown\n" << logTail();
      return -1;
    }
    // The row is looked up afresh because new spots can move it; column 18 holds the entry's Index
    // as text.
    return DisplayModel().rowAt(rowOf(call))->text(18).toInt();
  }
  // Gives -1 when the callsign is not shown, which the waits use for both appearance and
  // disappearance. The position in the list also serves as the row in the model and the view.
  static int rowOf(const char* call) { return shownCalls().indexOf(QLatin1String(call)); }

  // The field of each entry of the callsign in the file, read by a connection of the test's own.
  QStringList inFile(const char* call, const char* field) const {
    Jet::Database own = Jet::Database::Open(spotPath());
    Jet::Recordset r = own.OpenRecordset(
        QStringLiteral("SELECT * FROM Spots WHERE Callsign = '%1'").arg(QLatin1String(call)), Jet::RecordsetType::Snapshot);
    // One value for each matching entry, so comparing with a one-item list also proves there is
    // exactly one entry, and an empty list means it is gone.
    QStringList values;
    for (; !r.Eof(); r.MoveNext()) values << r.Value(QLatin1String(field)).toString();
    return values;
  }

  // The operator's choice of an item of the entry's pop-up menu.
  void popup(const char* item, const char* call) {
    SpotDatabaseUI::SpotGridController* grid = &program_->Grid().Controller();
    // Takes the place of showing the menu, which would wait for a user: when the controller wants
    // to run it, the named item is triggered at once.
    grid->setMenuRunner([grid, item](QMenu&, QPoint) { grid->popupItem(QLatin1String(item))->trigger(); });
    // The spy is set up before the clicks, so a signal sent during them is not missed.
    QSignalSpy handled(grid, &SpotDatabaseUI::SpotGridController::postEventHandled);
    QTableView* view = window()->grid();
    const QModelIndex at = view->model()->index(rowOf(call), 0);
    // A row outside the viewport has no place to click, so it is scrolled into view before its
    // rectangle is taken.
    view->scrollTo(at);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(at).center());
    QTest::mouseClick(view->viewport(), Qt::RightButton, {}, view->visualRect(at).center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return handled.contains(QVariantList{std::int16_t(1)}); }, 5000)) << item;
  }

  // A field of the entry written by the program's own connection, as another part of the program would.
  static void store(std::int32_t index, const char* field, const QVariant& value) {
    // A column name cannot be a bound parameter, so it goes into the text, while the value and the
    // Index are bound. The brackets let a name such as Index, a reserved word, stand as a column.
    SpotDatabaseModule::SpotDatabase().Execute(QStringLiteral("UPDATE Spots SET [%1] = ? WHERE [Index] = ?").arg(QLatin1String(field)),
                                               {value, index});
  }

  NodeDouble node_;
  quint16 port_ = 0;
  QStringList questions_;
};

}  // namespace

TEST_F(EntryOperationsRunTest, EachOperationReachesAnEntryRecordedAfterStartUp) {
  using Check = std::function<void(const char* call, std::int32_t index)>;
  const struct Operation {
    const char* name;
    const char* call;
    const char* spotter;
    Check apply, check;
  } operations[] = {
      {"the entry count", "JA1AAA", "W3LPL", [](const char*, std::int32_t) {},
       [&](const char*, std::int32_t) {
         Jet::Database own = Jet::Database::Open(spotPath());
         EXPECT_EQ(SpotDatabaseModule::SpotRecordset().RecordCount(),
                   own.OpenRecordset(QStringLiteral("Spots"), Jet::RecordsetType::Table).RecordCount());
       }},
      {"hide", "JA6GGG", "W3LPL", [&](const char* call, std::int32_t) { popup("popHide", call); },
       [&](const char* call, std::int32_t) { EXPECT_EQ(inFile(call, "Hidden"), QStringList{QStringLiteral("Y")}); }},
      {"delete", "JA7HHH", "W3LPL", [&](const char* call, std::int32_t) { popup("popDelete", call); },
       [&](const char* call, std::int32_t) { EXPECT_EQ(inFile(call, "Callsign"), QStringList()); }},
      {"un-delete", "JA8III", "W3LPL",
       [&](const char* call, std::int32_t) {
         popup("popDelete", call);
         // The entry must have left the grid before the un-delete; having no row of its own, it is
         // brought back from the menu of JA1AAA.
         ASSERT_TRUE(QTest::qWaitFor([&] { return rowOf(call) < 0; }, 5000));
         popup("popUndelete", "JA1AAA");
       },
       [&](const char* call, std::int32_t index) {
         // The same Index as before the deletion shows that the entry itself came back, not a new
         // one.
         EXPECT_EQ(inFile(call, "Index"), QStringList{QString::number(index)});
       }},
      {"bad-source deletion", "JA9JJJ", "W3BAD",
       [&](const char*, std::int32_t) {
         // The spotter tagged through a list file, then the tab's command.
         const QString list = homeFile(QStringLiteral("BadSources.txt"),
                                       ConfigSpecialCalls::FormatListLine(QStringLiteral("W3BAD"), QStringLiteral("BADSOURCE"), {})
                                               .toLatin1() + "\r\n");
         ConfigSpecialCalls::SpecialCallLoadCmd(list);
         // Without the tag the deletion would have nothing to act on, so the test stops here and
         // prints the questions asked during the load.
         ASSERT_TRUE(SpotDatabaseModule::GetTags(QStringLiteral("W3BAD"), true).Tags.contains(QStringLiteral("BADSOURCE")))
             << questions_.join(u'|').toStdString();
         ConfigSpecialCalls::SpecialCallCmd_Click(7);
       },
       [&](const char* call, std::int32_t) {
         EXPECT_EQ(inFile(call, "Callsign"), QStringList());
         EXPECT_EQ(inFile("JA1AAA", "Callsign").size(), 1);  // spotted by another
       }},
      {"the logger's progress update", "JA2KKK", "W3LPL",
       [&](const char* call, std::int32_t) {
         QStringList values(20);
         values[0] = QLatin1String(call);
         values[1] = QStringLiteral("20M");
         values[2] = QStringLiteral("CW");
         values[3] = QStringLiteral("JA");
         // Items count from 0 between the bars: four bars precede the first W, item 4, and eight
         // more precede the second, item 12.
         values[4] = QStringLiteral("||||W||||||||W|||");  // items 4 and 12 worked
         LogDatabaseModule::SetUsingVantrellLog(true);       // the logger writes the program's log
         SpotDatabaseModule::UpdateProgress(values);
       },
       [&](const char* call, std::int32_t) { EXPECT_EQ(inFile(call, "CountryProgress"), QStringList{QStringLiteral("W")}); }},
      {"recomputation", "JA3LLL", "W3LPL",
       [&](const char*, std::int32_t index) {
         // A marker put in so that its absence afterwards shows the field was written again.
         store(index, "Needed", QStringLiteral("Q"));
         SpotDatabaseModule::RecomputeProgress(false, false);
       },
       [&](const char* call, std::int32_t) {
         EXPECT_NE(inFile(call, "Needed"), QStringList{QStringLiteral("Q")});
         // A missing entry would also differ from Q, so the count proves it is still there.
         EXPECT_EQ(inFile(call, "Needed").size(), 1);
       }},
      {"the SNR forecast of the entry", "JA4MMM", "W3LPL",
       [&](const char*, std::int32_t index) {
         Propagation::SNRForecast f;
         f.requiredSNR = 7;
         f.shortPathSNR.fill(12);
         EXPECT_TRUE(Propagation::StoreForecast(index, f, QDateTime::currentDateTimeUtc()));
       },
       [&](const char* call, std::int32_t) { EXPECT_EQ(inFile(call, "ReqSNR"), QStringList{QStringLiteral("7")}); }},
      {"the distance-unit update", "JA5NNN", "W3LPL",
       [&](const char*, std::int32_t index) {
         store(index, "Distance", -7);
         // Unit 0 becomes 1 and any other becomes 0, so the unit always changes and the marker
         // distance of -7 has to be replaced.
         DistanceUnit::UpdateDistanceUnit(DistanceUnit::UnitInForce() == 0 ? 1 : 0);
       },
       [&](const char* call, std::int32_t) { EXPECT_NE(inFile(call, "Distance"), QStringList{QStringLiteral("-7")}); }},
      {"the web page", "JA6OOO", "W3LPL", [](const char*, std::int32_t) {},
       [&](const char* call, std::int32_t) { EXPECT_TRUE(web_testing::Get(port_, "/spots").contains(call)); }},
      {"award tracking", "JA7PPP", "W3LPL", [&](const char* call, std::int32_t) { popup("popDisplayAward", call); },
       [&](const char* call, std::int32_t) {
         bool shown = false;
         for (QWidget* w : QApplication::topLevelWidgets())
           shown = shown || (w->isVisible() && w->windowTitle().contains(QLatin1String(call)));
         EXPECT_TRUE(shown);
         EXPECT_FALSE(home_->readLog().contains(QStringLiteral("is no longer shown")));
       }},
  };
  for (const Operation& op : operations) {
    SCOPED_TRACE(op.name);
    const std::int32_t index = spotted(op.call, op.spotter);
    ASSERT_GT(index, 0);
    op.apply(op.call, index);
    // An ASSERT inside a lambda leaves only that lambda, so the loop itself must stop before
    // checking an operation that was not carried out.
    if (HasFatalFailure()) return;
    op.check(op.call, index);
  }
  // Looks at the log of the whole run, catching an error that an operation logged although its own
  // check passed.
  EXPECT_FALSE(home_->readLog().contains(QStringLiteral("Error"))) << logTail();
}
