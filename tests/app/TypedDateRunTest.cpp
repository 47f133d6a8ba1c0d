// Dates the operator types into the running program, in the forms of the
// locale the run has: the tests of this file run under the C locale with the
// rest and again under de_DE and en_US ("<locale>/" tests). Every form the
// locale writes is read, kept as YYYY-MM-DD, and a text that is no date is told.
#include "ProgramRun.h"

#include "common/LocaleInfo.h"
#include "common/Settings.h"
#include "platform/Database.h"
#include "spotdb/LeaderboardStartDate.h"
#include "spotdb/SpecialCallDatabase.h"
#include "spotdb/SpecialCallListModel.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

namespace {

class TypedDateRunTest : public ProgramRun {
 protected:
  void TearDown() override {
    Common::SetMessageHandler({});
    ProgramRun::TearDown();
  }
  // The program's questions answered Yes, every message kept in messages_.
  void answerYes() {
    Common::SetMessageHandler([this](const QString& text, Common::MessageButtons, const QString&) {
      messages_ << text;
      return Common::MessageAnswer::Yes;
    });
  }
  // A day in the forms the run's locale writes it: short, with four digits of year, medium and long.
  static QStringList formsOf(const QDate& day) {
    const QLocale locale = QLocale::system();
    QString fourDigits = locale.dateFormat(QLocale::ShortFormat);
    if (!fourDigits.contains(QLatin1String("yyyy"))) fourDigits.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return {locale.toString(day, QLocale::ShortFormat), locale.toString(day, fourDigits),
            locale.toString(day, QStringLiteral("d MMM yyyy")), locale.toString(day, QLocale::LongFormat)};
  }
  static QString iso(const QDate& day) { return day.toString(Qt::ISODate); }
  // The Expires of the callsign's entry as stored.
  static QString storedExpiry(const QString& call) {
    Jet::Recordset r = SpotDatabaseModule::SpecialCallDatabase().OpenRecordset(
        QStringLiteral("SELECT Expires FROM Callsigns WHERE Callsign = '%1'").arg(call), Jet::RecordsetType::Snapshot);
    return r.Eof() ? QStringLiteral("(no entry)") : r.Value(QStringLiteral("Expires")).toString();
  }
  static QTableView* specialCallGrid() { return configControl<QTableView>(QStringLiteral("SpecialCallGrid")); }
  // The row of the callsign in the grid, -1 when it is not listed.
  static int rowOf(const QString& call) {
    QAbstractItemModel* m = specialCallGrid()->model();
    for (int r = 0; r < m->rowCount(); ++r)
      if (m->index(r, 0).data().toString() == call) return r;
    return -1;
  }
  // The text committed to the callsign's Expires cell, as the grid's editor commits what was typed.
  static void typeExpiry(const QString& call, const QString& text) {
    QAbstractItemModel* grid = specialCallGrid()->model();
    const QModelIndex cell = grid->index(rowOf(call), 3);
    ASSERT_TRUE(cell.isValid()) << call.toStdString() << " is not listed";
    ASSERT_TRUE(cell.flags() & Qt::ItemIsEditable);
    grid->setData(cell, text, Qt::EditRole);
  }
};

}  // namespace

// The forms of the run's locale, a four-digit year included, are the date in
// force and are saved as YYYY-MM-DD; a text that is no date is shown red and bold.
TEST_F(TypedDateRunTest, TheLeaderboardStartDateIsReadInEveryFormOfTheLocale) {
  ASSERT_TRUE(start());
  program_->ShowConfig();
  auto* box = configControl<QLineEdit>(QStringLiteral("LeaderboardStartDate"));
  auto* label = configControl<QLabel>(QStringLiteral("CurrentLeaderboardStartDate"));
  ASSERT_NE(box, nullptr);
  ASSERT_NE(label, nullptr);
  struct Case {
    QString typed, inForce;
  };
  QList<Case> cases;
  for (const QDate& day : {QDate(2026, 3, 15), QDate(2024, 3, 5), QDate(2025, 12, 17)})
    for (const QString& form : formsOf(day)) cases.append({form, iso(day)});
  cases.append({QStringLiteral("2026-03-15"), QStringLiteral("2026-03-15")});
  cases.append({QStringLiteral("15.3"), QStringLiteral("1900-01-01")});
  cases.append({QStringLiteral("2026-02-30"), QStringLiteral("1900-01-01")});
  // Typed, or pasted, as a whole: each keystroke of it is a change of the box.
  const auto type = [box](const QString& text) {
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    box->insert(text);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    type(c.typed);
    EXPECT_EQ(box->text(), c.typed);
    const bool date = c.inForce != QLatin1String("1900-01-01");
    EXPECT_EQ(label->text(), QStringLiteral("Start Date: ") + c.inForce);
    EXPECT_EQ(Common::GetStringSetting(QStringLiteral("Harnwick"), QStringLiteral("Configuration"),
                                       QStringLiteral("LeaderboardStartDate"), {}),
              c.inForce);
    EXPECT_EQ(box->font().bold(), !date);
    EXPECT_EQ(box->styleSheet().contains(QLatin1String("red")), !date);
  }
  // The last date in force is the one the next start brings back.
  type(formsOf(QDate(2026, 3, 15)).last());
  stop();
  ASSERT_TRUE(start());
  EXPECT_EQ(SpotDatabaseModule::GetLeaderboardStartDate(), QStringLiteral("2026-03-15"));
}

// An expiry typed in any form of the locale is kept as YYYY-MM-DD; once it is
// past, the lookup no longer applies the entry and "Expired list entries"
// removes it. So does an expiry an earlier version kept as it was typed.
TEST_F(TypedDateRunTest, ASpecialCallsignExpiresOnTheDateTypedInAnyFormOfTheLocale) {
  ASSERT_TRUE(start());
  answerYes();
  program_->ShowConfig();
  configWindow()->show();
  configWindow()->tabs()->setCurrentIndex(ConfigWindow::kSpecialCallsignsTab);
  ASSERT_TRUE(QTest::qWaitForWindowActive(configWindow()));
  const QDate today = QDateTime::currentDateTimeUtc().date();
  const QDate past = today.addDays(-1), future = today.addDays(400);
  const QStringList pastForms = formsOf(past), futureForms = formsOf(future);
  SpecialCallListModel& list = SpotDatabaseModule::SpecialCallList();
  QStringList gone, kept;
  for (qsizetype i = 0; i < pastForms.size(); ++i) {
    gone << QStringLiteral("K%1PST").arg(i);
    kept << QStringLiteral("K%1FUT").arg(i);
    for (const QString& call : {gone.last(), kept.last()}) ASSERT_TRUE(list.addEntry(call));
    ASSERT_NO_FATAL_FAILURE(typeExpiry(gone.last(), pastForms[i]));
    ASSERT_NO_FATAL_FAILURE(typeExpiry(kept.last(), futureForms[i]));
    EXPECT_EQ(storedExpiry(gone.last()), iso(past)) << "typed " << pastForms[i].toStdString();
    EXPECT_EQ(storedExpiry(kept.last()), iso(future)) << "typed " << futureForms[i].toStdString();
  }
  // Kept as it was typed, by an earlier version, with four digits of year ("16.12.2026" under de_DE).
  gone << QStringLiteral("K9OLD");
  SpotDatabaseModule::SpecialCallDatabase().Execute(
      QStringLiteral("INSERT INTO Callsigns (Callsign, Tag, Tags, Expires) VALUES (?, '', 'NOPRUNE', ?)"),
      {gone.last(), pastForms[1]});
  SpotDatabaseModule::UpdateSpecialCallDatabaseRecordsets();
  SpotDatabaseModule::InvalidateSpecialCallsCache();
  for (const QString& call : gone) EXPECT_FALSE(SpotDatabaseModule::GetTags(call, true).Valid) << call.toStdString();
  for (const QString& call : kept) EXPECT_TRUE(SpotDatabaseModule::GetTags(call, true).Valid) << call.toStdString();

  // A text that is no date is told, and the cell keeps its date.
  ASSERT_NO_FATAL_FAILURE(typeExpiry(kept.first(), QStringLiteral("32.13.2026")));
  EXPECT_TRUE(QTest::qWaitFor([&] { return messages_.join(u'|').contains(QLatin1String("32.13.2026")); }, 5000))
      << messages_.join(u'|').toStdString();
  EXPECT_EQ(storedExpiry(kept.first()), iso(future));

  configControl<QAbstractButton>(QStringLiteral("SpecialCallCmd(6)"))->click();
  for (const QString& call : gone) EXPECT_EQ(rowOf(call), -1) << call.toStdString() << " is still listed";
  for (const QString& call : kept) EXPECT_NE(rowOf(call), -1) << call.toStdString() << " was removed";
}
