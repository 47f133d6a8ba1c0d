#include "InputBoxAnswer.h"
#include "ProgramRun.h"

#include "filters/SpotDisplayModel.h"
#include "reference/ReferenceNeighbours.h"
#include "mainwindow/SpotFieldIndex.h"
#include "mainwindow/ui/MainWindow.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// The running program, shown, with the operator's messages kept.
class OperatorPromptsTest : public ProgramRun {
 protected:
  void SetUp() override {
    ProgramRun::SetUp();
    catchMessages();
    ASSERT_TRUE(start(Window::Shown));
  }
  QWidget* mainControl(const char* name) const { return window()->control(QLatin1String(name)); }
  static int rowOf(const QString& call) {
    for (int i = 0; i < DisplayModel().rowCount(); ++i)
      if (DisplayModel().rowAt(i)->text(SpotFieldIndex::Callsign) == call) return i;
    return -1;
  }
};

}  // namespace

// Ctrl-click on Local asks for the frequency; a number in a band is spotted
// locally there, anything else is no spot.
TEST_F(OperatorPromptsTest, CtrlLocalSpotsOnTheFrequencyTheOperatorGives) {
  struct Case {
    const char* call;
    std::optional<QString> answer;
    QString shownFreq;  // empty: no spot
    QString message;
  } cases[] = {
      {"JA1XYZ", QStringLiteral("7012.5"), QStringLiteral("7012.5"), {}},
      {"VK2DEF", std::nullopt, {}, {}},
      {"ZS6ABC", QStringLiteral("abc"), {}, {}},
      {"PY1AA", QStringLiteral("12000"), {}, QStringLiteral("12,000.0 kHz is not a valid spot frequency")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    messages_.clear();
    static_cast<QLineEdit*>(mainControl("Callsign"))->setText(QLatin1String(c.call));
    static_cast<QLineEdit*>(mainControl("SpotFreq"))->setText(QStringLiteral("14025"));
    InputBoxAnswer operatorAnswer(c.answer);
    QTest::mouseClick(static_cast<QPushButton*>(mainControl("NoteCmd")), Qt::LeftButton, Qt::ControlModifier);
    ASSERT_TRUE(operatorAnswer.answered());
    EXPECT_EQ(operatorAnswer.prompt(), QStringLiteral("Frequency in kHz?"));
    EXPECT_EQ(messages_, c.message.isEmpty() ? QStringList() : QStringList{c.message});
    if (c.shownFreq.isEmpty()) continue;
    ASSERT_TRUE(QTest::qWaitFor([&] { return rowOf(QLatin1String(c.call)) >= 0; }, 15000));
    QString shown = DisplayModel().rowAt(rowOf(QLatin1String(c.call)))->text(SpotFieldIndex::Frequency);
    EXPECT_EQ(shown.remove(QLatin1Char(',')), c.shownFreq);
  }
  QTest::qWait(200);  // what the queue still held is recorded by now
  for (const char* call : {"VK2DEF", "ZS6ABC", "PY1AA"}) EXPECT_EQ(rowOf(QLatin1String(call)), -1) << call;
}

// A double-click on the location boxes asks for a grid square: a valid one
// sets the location to its centre; anything else keeps the boxes, says why
// and leaves the operator without a grid square of their own.
TEST_F(OperatorPromptsTest, AGridSquareSetsTheOperatorsLocation) {
  program_->ShowConfig();
  auto* latitude = qobject_cast<QLineEdit*>(configControl("DefaultQTHLatitude"));
  auto* longitude = qobject_cast<QLineEdit*>(configControl("DefaultQTHLongitude"));
  ASSERT_TRUE(latitude && longitude);
  const QString before = latitude->text() + QLatin1Char('|') + longitude->text();
  struct Case {
    std::optional<QString> answer;
    QString message;  // empty: the location is set
  } cases[] = {
      {std::nullopt, QStringLiteral("no GridSquare specified")},
      {QStringLiteral("ZZ99"), QStringLiteral("ZZ99 is not a valid GridSquare")},
      {QStringLiteral(" fn42 "), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer.value_or(QStringLiteral("(cancelled)")).toStdString());
    messages_.clear();
    InputBoxAnswer operatorAnswer(c.answer);
    QTest::mouseDClick(latitude, Qt::LeftButton);
    ASSERT_TRUE(operatorAnswer.answered());
    EXPECT_EQ(operatorAnswer.prompt(), QStringLiteral("please specify your QTH GridSquare: "));
    EXPECT_EQ(operatorAnswer.title(), QStringLiteral("Harnwick"));
    EXPECT_EQ(messages_, c.message.isEmpty() ? QStringList() : QStringList{c.message});
    if (!c.message.isEmpty()) {
      EXPECT_EQ(latitude->text() + QLatin1Char('|') + longitude->text(), before);
      EXPECT_EQ(ReferenceData::LocalQTHGrid(), QString());
    }
  }
  // FN42's centre: 42° 30' N, 71° W.
  EXPECT_TRUE(latitude->text().startsWith(QStringLiteral("42"))) << latitude->text().toStdString();
  EXPECT_TRUE(latitude->text().contains(QStringLiteral("30"))) << latitude->text().toStdString();
  EXPECT_TRUE(longitude->text().startsWith(QStringLiteral("71"))) << longitude->text().toStdString();
  EXPECT_TRUE(longitude->text().endsWith(QStringLiteral("W"))) << longitude->text().toStdString();
  EXPECT_EQ(ReferenceData::LocalQTHGrid(), QStringLiteral("FN42mm"));
}
