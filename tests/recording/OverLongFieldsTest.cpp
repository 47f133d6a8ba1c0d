#include "RecordingFixture.h"

using namespace recording_testing;

namespace {

class OverLongFields : public RecordingTest {};

// A text of `n` characters that shows where it was cut.
QString Long(const char* head, int n) {
  QString s = QLatin1String(head);
  for (int i = 0; s.size() < n; ++i) s += QChar(u'0' + i % 10);
  return s;
}

struct OverLong {
  const char* field;          // the field that keeps the text
  int width;                  // its width in the spot table
  void (*give)(SpotQueueEntry&, const QString&);
  QString text;
  bool sought = false;  // the search compares it: the next spot brings the same text
};

// Texts from a source that does not keep to the spot table's widths (the
// bridge's, the operator's own, another program's through the suite link):
// each is stored cut to its field's width, on a new entry and on the update
// of a found one, and the spot is not lost to a refused write.
const std::vector<OverLong>& Cases() {
  static const std::vector<OverLong> cases = {
      {"Source", 13, [](SpotQueueEntry& s, const QString& t) { s.Source = t; }, Long("N0CALL", 20)},
      // The notes' source changes with the notes.
      {"NoteSource", 13,
       [](SpotQueueEntry& s, const QString& t) {
         s.Source = t;
         s.Notes = QStringLiteral("UP %1").arg(t.size());
       },
       Long("N0CALL", 20)},
      {"Notes", 30, [](SpotQueueEntry& s, const QString& t) { s.Notes = t; }, Long("tnx QSO ", 45)},
      {"Network", 13, [](SpotQueueEntry& s, const QString& t) { s.Net = t; }, Long("Cluster ", 25)},
      {"Submode", 32, [](SpotQueueEntry& s, const QString& t) { s.Submode = t; }, Long("SUB", 40), true},
      {"Origin", 4, [](SpotQueueEntry& s, const QString& t) { s.Origin = t; }, QStringLiteral("NA-EAST")},
  };
  return cases;
}

TEST_F(OverLongFields, TextsLongerThanTheirFieldsAreStoredCutToTheirWidth) {
  for (const OverLong& c : Cases()) {
    SCOPED_TRACE(c.field);
    ASSERT_GT(c.text.size(), c.width);
    ASSERT_EQ(SpotDatabaseModule::SpotFieldSize(SpotDatabaseModule::SpotFieldIndex(QLatin1String(c.field))), c.width);
    SpotDatabaseModule::SpotDatabase().Execute(QStringLiteral("DELETE FROM Spots"));

    SpotQueueEntry first = Spot(QStringLiteral("DL1ABC"), QStringLiteral("14025.0"), QStringLiteral("1158Z"));
    c.give(first, c.text);
    ASSERT_EQ(record(first), RecordOutcome::Appended) << log().toStdString();
    EXPECT_EQ(only().value(QLatin1String(c.field)).toString(), c.text.left(c.width)) << "new entry";

    // The found entry takes the next spot's text, as long again and different from its start.
    const QString again = c.sought ? c.text : QStringLiteral("X") + c.text;
    SpotQueueEntry second = Spot(QStringLiteral("DL1ABC"), QStringLiteral("14025.0"), QStringLiteral("1159Z"));
    c.give(second, again);
    EXPECT_EQ(record(second), RecordOutcome::Updated) << log().toStdString();
    EXPECT_EQ(only().value(QLatin1String(c.field)).toString(), again.left(c.width)) << "updated entry";
  }
  EXPECT_FALSE(log().contains(QStringLiteral("too small"))) << log().toStdString();
}

}  // namespace
