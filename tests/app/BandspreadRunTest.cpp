// The transceiver controller's bandspread in the running program, against a
// controller double on the test's session bus: the filter kind the controller
// asks for decides which new entries reach it, and every command gives a
// spot's frequency in one form. Run again under de_DE and fr_FR, whose
// decimal separator is a comma.
#include "ProgramRun.h"

#include "app/HarnwickServices.h"
#include "app/HarnwickSuiteLink.h"
#include "common/NumberText.h"
#include "filters/SQLFilterMacros.h"
#include "grid/SuiteCommands.h"
#include "intake/SpotQueue.h"
#include "mainwindow/ui/MainWindow.h"
#include "platform/Recordset.h"
#include "services/Bandspread.h"
#include "spotdb/SpotDatabaseStore.h"
#include "suitelink/SiblingDoubles.h"  // tests/suitelink

#include <QTest>

namespace {

// The value of a field record of a command; null when the command has none.
QString Field(const QString& command, const QString& name) {
  const QString tag = QLatin1Char('<') + name + QLatin1Char(':');
  const qsizetype at = command.indexOf(tag);
  if (at < 0) return {};
  const qsizetype from = at + tag.size();
  const qsizetype close = command.indexOf(QLatin1Char('>'), from);
  return command.mid(close + 1, command.mid(from, close - from).toInt());
}

class BandspreadRunTest : public ProgramRun {
 protected:
  void SetUp() override {
    ProgramRun::SetUp();
    joinSuiteBus(SuiteDoubles::Prefix());
  }

  // The controller on 14,025 kHz with its bandspread on, its own SQL filter
  // naming the transceiver's band by the macro.
  static QVariantMap controllerItems(const char* filter) {
    QVariantMap items = SuiteDoubles::TransceiverItems();
    items[QStringLiteral("BandSpreadEnabled")] = QStringLiteral("true");
    items[QStringLiteral("BandSpreadFilter")] = QLatin1String(filter);
    items[QStringLiteral("BandSpreadFilterSQL")] = QStringLiteral("Band = '<XCVRBAND>' AND Callsign LIKE 'W*'");
    items[QStringLiteral("SpotLifetime")] = QStringLiteral("1");
    return items;
  }

  Bandspread& bandspread() { return program_->Services().BandspreadUpdates(); }
  QString filterItem() { return program_->SuiteLink().Suite().client().text(QStringLiteral("BandSpreadFilter")); }
  // The controller's filter taken and the resend it asks for done.
  bool settled(const char* filter) {
    return QTest::qWaitFor([&] {
      return filterItem() == QLatin1String(filter) && !bandspread().updatePending() && !bandspread().bandChangeInProgress();
    }, 5000);
  }

  // A 20 m spot on 14,025.5 kHz queued as the sources queue it.
  static void queue(const char* call) {
    SpotQueueEntry s = recentSpot(QLatin1String(call), QStringLiteral("14025.5"));
    SpotDatabaseModule::EnqueueSpot(s);
  }
  static bool recorded(const char* call) {
    return QTest::qWaitFor([&] {
      Jet::Recordset all = SpotDatabaseModule::SpotDatabase().OpenRecordset(QStringLiteral("Spots"));
      return all.FindFirst(QStringLiteral("Callsign = '") + QLatin1String(call) + QLatin1Char('\''));
    }, 10000);
  }

  // The "updatespots" commands the controller was sent for a callsign.
  static QStringList spreadOf(const SuiteDoubles::Sibling& controller, const char* call) {
    QStringList out;
    for (const QString& c : controller.commands.commands)
      if (c.startsWith(QLatin1String("000updatespots")) && Field(c, QStringLiteral("call")) == QLatin1String(call)) out << c;
    return out;
  }
};

}  // namespace

// The controller draws from every entry of its band ("0"), from those the
// display shows ("1"), or from those its own SQL selects (above 1); an entry
// on the transceiver's band that is not needed goes to it by that choice alone.
TEST_F(BandspreadRunTest, EachFilterKindTheControllerAsksForDecidesWhichNewEntriesReachIt) {
  using namespace SuiteDoubles;
  Sibling xcvr(QStringLiteral("Maltren"), controllerItems("0"), QStringLiteral("MaltrenUI"), TransceiverWindowItems());
  ASSERT_TRUE(xcvr.start());
  ASSERT_TRUE(start());
  ASSERT_TRUE(QTest::qWaitFor([] { return SpotDatabaseUI::Suite().serverConnected(0); }, 5000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return bandspread().enabled(); }, 5000));
  // The display shows the JA stations only.
  SpotDatabaseModule::FilterSQL(QStringLiteral("Callsign LIKE 'JA*'"), QStringLiteral("SQL [JA]"), QString());

  struct Case {
    const char *filter, *sql;
    const char* calls[2];
    bool sent[2];
  } cases[] = {
      {"0", nullptr, {"W1AW", "JA1XYZ"}, {true, true}},
      {"1", nullptr, {"W2AW", "JA2XYZ"}, {false, true}},
      {"2", nullptr, {"W3AW", "JA3XYZ"}, {true, false}},
      {"3", "", {"W4AW", "JA4XYZ"}, {true, true}},  // its own filter, but none given: every entry, as the resend takes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    if (c.sql) xcvr.set(QStringLiteral("BandSpreadFilterSQL"), QLatin1String(c.sql));
    xcvr.set(QStringLiteral("BandSpreadFilter"), QLatin1String(c.filter));
    ASSERT_TRUE(settled(c.filter)) << logTail();
    xcvr.commands.commands.clear();
    for (const char* call : c.calls) queue(call);
    for (const char* call : c.calls) ASSERT_TRUE(recorded(call)) << call << logTail();
    for (int i = 0; i < 2; ++i) {
      if (c.sent[i]) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !spreadOf(xcvr, c.calls[i]).isEmpty(); }, 3000)) << c.calls[i];
      }
    }
    QTest::qWait(200);
    for (int i = 0; i < 2; ++i) {
      const QStringList sent = spreadOf(xcvr, c.calls[i]);
      EXPECT_EQ(sent.size(), c.sent[i] ? 1 : 0) << c.calls[i] << "\n" << xcvr.commands.commands.join(u'\n').toStdString();
      if (!sent.isEmpty()) {
        EXPECT_EQ(Field(sent.first(), QStringLiteral("kind")), QStringLiteral("New"));
      }
    }
  }
  EXPECT_FALSE(home_->readLog().contains(QLatin1String("error = "))) << logTail();
  stop();
}

// A new entry's "updatespots", the walk that resends the band and the entity
// lookup's "plotfullcall" give the frequency alike, as the operator writes it.
TEST_F(BandspreadRunTest, EveryCommandGivesTheFrequencyInTheOperatorsForm) {
  using namespace SuiteDoubles;
  Sibling xcvr(QStringLiteral("Maltren"), controllerItems("0"), QStringLiteral("MaltrenUI"), TransceiverWindowItems());
  Sibling lookup(QStringLiteral("Orlisk"), LookupItems(), QStringLiteral("OrliskMain"), {});
  ASSERT_TRUE(xcvr.start());
  ASSERT_TRUE(lookup.start());
  ASSERT_TRUE(start());
  ASSERT_TRUE(QTest::qWaitFor([] { return SpotDatabaseUI::Suite().serverConnected(0) && SpotDatabaseUI::Suite().serverConnected(3); },
                              5000));
  ASSERT_TRUE(settled("0"));
  const QString operatorsForm = Common::LocaleNumberText(14025.5);

  queue("JA1XYZ");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !spreadOf(xcvr, "JA1XYZ").isEmpty(); }, 10000)) << logTail();
  QString plot;
  ASSERT_TRUE(QTest::qWaitFor([&] {
    for (const QString& c : lookup.commands.commands)
      if (c.startsWith(QLatin1String("003plotfullcall"))) plot = c;
    return !plot.isEmpty();
  }, 5000));
  const QString entry = spreadOf(xcvr, "JA1XYZ").first();

  // Asking for the display's entries resends the band, after clearing it.
  xcvr.commands.commands.clear();
  xcvr.set(QStringLiteral("BandSpreadFilter"), QStringLiteral("1"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !spreadOf(xcvr, "JA1XYZ").isEmpty(); }, 5000)) << logTail();
  EXPECT_EQ(xcvr.commands.commands.first(), QStringLiteral("000clearspots"));
  const QString walked = spreadOf(xcvr, "JA1XYZ").first();

  EXPECT_EQ(Field(entry, QStringLiteral("freq")), operatorsForm);
  EXPECT_EQ(Field(walked, QStringLiteral("freq")), operatorsForm);
  EXPECT_EQ(Field(plot, QStringLiteral("freq")), operatorsForm);
  stop();
}
