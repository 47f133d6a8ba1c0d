/*
 * Checks the tab that looks up a callsign's override, from a small override database to the fields
 * and the status line. openOverrides creates and fills the database, saves its pathname and
 * initializes the overrides, after which find types a callsign and presses Enter. The clock is
 * fixed, so whether an override is in force doesn't depend on the day the tests run.
 */
#include "ConfigWindowFixture.h"

#include "../reference/ReferenceFixtures.h"

#include "common/UTC.h"
#include "config/ui/OverridesTab.h"
#include "reference/EntityOverrides.h"
#include "reference/OverrideModule.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using namespace reference_fixtures;

// Callsign, entity, location, CQ, ITU, continent, four grids, IOTA, time zone, notes, source, start, end, valid.
QVariantList overrideRow(const char* call, const char* entity, const char* start, const char* end) {
  // A value's position here is also its index in tab->field: 0 is the callsign, 1 the entity, 5
  // the continent, 12 the notes and 14 the start date. Keep the order, or the checks below read
  // the wrong fields.
  QVariantList row{QString::fromLatin1(call), QString::fromLatin1(entity), QStringLiteral("Rotuma"), QStringLiteral("32"),
                   QStringLiteral("56"), QStringLiteral("OC"), QStringLiteral("RG87"), QVariant(), QVariant(), QVariant(),
                   QStringLiteral("OC-060"), QStringLiteral("+12"), QStringLiteral("it's a note"), QStringLiteral("QRZ"),
                   QString::fromLatin1(start), QString::fromLatin1(end), QStringLiteral("Y")};
  return row;
}

class OverridesTabTest : public ConfigWindowFixture {
 protected:
  // At noon on 5 March 2024 the W1ABC row, 1 to 10 March, is in force, and the VK9OLD row ended
  // four years earlier.
  OverridesTabTest() { UTC::SetClock([] { return UTC::ClockReading{2024, 3, 5, 12, 0, 0, 0}; }); }
  // Runs before the base class removes the home, so the database is closed while its file is still
  // there.
  ~OverridesTabTest() override {
    OverrideModule::CloseOverrideDatabase();
    UTC::SetClock({});
  }
  void openOverrides() {
    const QString path = databases(home) + QStringLiteral("/Overrides.mdb");
    Jet::Database db = ReferenceDatabases::Create(Kind::Override, path);
    addRows(db, QStringLiteral("Overrides"),
            {overrideRow("3D2AG", "460", "", ""), overrideRow("W1ABC", "110", "2024-03-01", "2024-03-10"),
             overrideRow("VK9OLD", "150", "2020-01-01", "2020-02-01")});
    // The file is filled and closed first, then its pathname is saved, and only then are the
    // overrides initialized, so that they find a finished database.
    db.Close();
    Common::SaveSetting(QStringLiteral("Orlisk"), QStringLiteral("OverrideDatabase"),
                        QStringLiteral("OverrideDatabasePathname"), path);
    EntityOverrides::InitializeEntityOverides();
    // A failed ASSERT in a helper ends only the helper; the calling test would carry on.
    ASSERT_TRUE(EntityOverrides::GetOverrideDatabasePresent());
  }
  void find(const QString& typed) {
    // Typed keys are added to the text already there, so the last callsign has to go first.
    tab->field(0)->clear();
    QTest::keyClicks(tab->field(0), typed);
    QTest::keyClick(tab->field(0), Qt::Key_Return);
  }
  OverridesTab* tab = new OverridesTab(window);
};

TEST_F(OverridesTabTest, EnterShowsTheOverrideInForceFieldByField) {
  openOverrides();
  struct Case {
    const char* typed;
    bool shown;
    const char* entity;
    const char* start;
  } cases[] = {
      {"3d2ag", true, "460", ""},          // typed in lower case, shown in capitals
      {"W1ABC", true, "110", "2024-03-01"},  // within its dates
      {"VK9OLD", false, "", ""},          // expired
      {"K1XX", false, "", ""},            // none
  };
  for (const Case& c : cases) {
    // A callsign with an override first, so that a miss must clear what it showed.
    find(QStringLiteral("3D2AG"));
    find(QString::fromLatin1(c.typed));
    const QString call = QString::fromLatin1(c.typed).toUpper();
    // The callsign stays, in capitals, even when nothing is found, while the other fields checked
    // here go empty.
    EXPECT_EQ(tab->field(0)->text(), call);
    EXPECT_EQ(tab->field(1)->text(), QLatin1String(c.entity)) << c.typed;
    EXPECT_EQ(tab->field(14)->text(), QLatin1String(c.start)) << c.typed;
    EXPECT_EQ(tab->field(5)->text(), c.shown ? QStringLiteral("OC") : QString()) << c.typed;
    EXPECT_EQ(tab->field(12)->text(), c.shown ? QStringLiteral("it's a note") : QString()) << c.typed;
    EXPECT_EQ(tab->status()->text(), c.shown ? call + QStringLiteral(" has an override specified in Orlisk")
                                             : QStringLiteral("no override in force for ") + call);
  }
  EXPECT_TRUE(tab->field(3)->isReadOnly());
  EXPECT_FALSE(tab->field(0)->isReadOnly());
}

TEST_F(OverridesTabTest, ALookupAfterTheWindowClosedItsDatabaseOpensItAgain) {
  openOverrides();
  OverrideModule::CloseOverrideDatabase();  // as every close of the window does
  // No call to initialize comes in between, so the lookup itself has to reopen the database.
  find(QStringLiteral("W1ABC"));
  EXPECT_EQ(tab->field(1)->text(), QStringLiteral("110"));
}

TEST_F(OverridesTabTest, WithoutADatabaseTheTabAndItsButtonSaySo) {
  // No pathname was saved in this test, so initializing finds no database.
  EntityOverrides::InitializeEntityOverides();
  find(QStringLiteral("W1ABC"));
  EXPECT_EQ(tab->field(1)->text(), QString());
  EXPECT_EQ(tab->status()->text(), QStringLiteral("An Override Database has not yet been created; use Orlisk to create one"));
  window.findChild<QPushButton*>(QStringLiteral("DisplayOrliskOverridesCmd"))->click();
  // The lookup reports in the status line and the button in a message. Exactly one message shows
  // that the lookup raised none.
  EXPECT_EQ(messages, QStringList{"An Override Database has not yet been created; use Orlisk to create one"});
}

TEST_F(OverridesTabTest, DisplayOverridesWithTheDatabaseButNoOrliskSaysOrliskIsNotRunning) {
  openOverrides();
  // With a database present the button gets past the check of the test above and reports the next
  // obstacle.
  window.findChild<QPushButton*>(QStringLiteral("DisplayOrliskOverridesCmd"))->click();
  EXPECT_EQ(messages, QStringList{"Orlisk is not running, and thus can't be directed to display Overrides"});
}

}  // namespace
