/*
 * Checks how the operator's location is found, asked for, stored and changed. GetDefaultQTH reads
 * stored settings and asks for a grid square when there are none, SetDefaultQTH asks again, and
 * UpdateLatitude takes typed text. The Asking window and the message handler answer in place of
 * dialogs and keep what was shown, so a test sets the answer before the call and reads the prompts
 * and messages after it.
 */
#include "ServicesFixture.h"

#include "common/Prompts.h"
#include "support/standins/UnlinkedPrompts.h"
#include "common/MessageBox.h"
#include "common/Settings.h"
#include "services/OperatorLocation.h"

#include <QSignalSpy>

namespace {

// Answers the grid-square prompt with `answer` (nothing: Cancel).
struct Asking : UnlinkedPrompts {
  std::optional<QString> inputBox(const QString& prompt, const QString&) override {
    prompts << prompt;
    return answer;
  }
  std::optional<QString> answer;
  QStringList prompts;
};

class OperatorLocationTest : public ServicesTest {
 protected:
  // Prompts and messages are global and point into this fixture, so TearDown has to take both back
  // before it is destroyed.
  void SetUp() override {
    ServicesTest::SetUp();
    Common::SetPrompts(&window);
    Common::SetMessageHandler([this](const QString& text, Common::MessageButtons, const QString&) {
      messages << text;
      return Common::MessageAnswer::OK;
    });
  }
  void TearDown() override {
    Common::SetPrompts(nullptr);
    Common::SetMessageHandler({});
    ServicesTest::TearDown();
  }
  static QString own(const char* key) {
    // The default "-" tells a key that was never written from one that holds 0 or nothing.
    return Common::GetStringSetting(Common::Program().productName, QStringLiteral("QTH"), QString::fromLatin1(key), QStringLiteral("-"));
  }
  // Takes the application name, so a test can also write settings as another program would.
  static void store(const QString& app, const char* key, const char* value) {
    Common::SaveSetting(app, QStringLiteral("QTH"), QString::fromLatin1(key), QString::fromLatin1(value));
  }
  Asking window;
  QStringList messages;
  OperatorLocation qth;
};

TEST_F(OperatorLocationTest, AFirstStartAsksOnceForAGridSquareAndSavesItsCentre) {
  window.answer = QStringLiteral("FN42");
  qth.GetDefaultQTH();
  ASSERT_EQ(window.prompts, QStringList{"please specify your QTH grid square: "});
  // Four characters are filled up with "mm", the middle of the square: FN42 reaches from 42 to 43
  // north and 70 to 72 west, with its centre near 42.5, -71.
  EXPECT_EQ(qth.GetLocalQTHGrid(), QStringLiteral("FN42mm"));
  EXPECT_EQ(own("LatDeg"), QStringLiteral("42"));
  // A stored sign of -1 means north for the latitude and, two lines down, west for the longitude.
  // The decimal degrees differ: there north is positive and west negative.
  EXPECT_EQ(own("LatSign"), QStringLiteral("-1"));
  EXPECT_EQ(own("LonDeg"), QStringLiteral("71"));
  EXPECT_EQ(own("LonSign"), QStringLiteral("-1"));
  ASSERT_TRUE(qth.decimalDegrees());
  EXPECT_NEAR(qth.decimalDegrees()->first, 42.5, 0.01);
  EXPECT_NEAR(qth.decimalDegrees()->second, -71.0, 0.01);

  // A second object has nothing in memory, so it must find the location in the saved settings.
  OperatorLocation again;
  again.GetDefaultQTH();  // the program's own keys now hold it: no question
  EXPECT_EQ(window.prompts.size(), 1);
  EXPECT_EQ(again.GetLocalQTHGrid(), QStringLiteral("FN42mm"));
}

TEST_F(OperatorLocationTest, CancellingTheFirstQuestionAssumesZeroZero) {
  qth.GetDefaultQTH();
  EXPECT_EQ(messages, QStringList{"until you specify a QTH latitude and longitude, (0,0) will be assumed"});
  // Zero is shown as south and east, the sides whose stored sign is not -1.
  EXPECT_EQ(qth.latitudeText(), QStringLiteral("0 0' 0\" S"));
  EXPECT_EQ(qth.longitudeText(), QStringLiteral("0 0' 0\" E"));
}

// The program's own keys come first, and the lookup application fills the gaps. A minus in the
// degrees moves into the sign, so -41 with 1 becomes 41 with -1. 61 minutes are out of range and
// become 0, while 60 is still accepted.
TEST_F(OperatorLocationTest, StoredValuesAreNormalisedAndTheLookupApplicationsAreTheDefault) {
  store(QStringLiteral("Orlisk"), "LatDeg", "41");
  store(QStringLiteral("Orlisk"), "LatSign", "-1");
  store(QStringLiteral("Orlisk"), "LonDeg", "87");
  store(QStringLiteral("Orlisk"), "LonSign", "-1");
  const QString me = Common::Program().productName;
  store(me, "LatDeg", "-41");
  store(me, "LatSign", "1");
  store(me, "LatMin", "61");
  store(me, "LonMin", "60");
  qth.GetDefaultQTH();
  EXPECT_TRUE(window.prompts.isEmpty());
  EXPECT_EQ(own("LatDeg"), QStringLiteral("41"));
  EXPECT_EQ(own("LatSign"), QStringLiteral("-1"));
  EXPECT_EQ(own("LatMin"), QStringLiteral("0"));
  EXPECT_EQ(own("LonMin"), QStringLiteral("60"));
  EXPECT_EQ(own("LonDeg"), QStringLiteral("87"));  // taken over from the lookup application
  EXPECT_TRUE(qth.latitudeValid() && qth.longitudeValid());
}

TEST_F(OperatorLocationTest, AnInvalidTextTurnsItsLabelRedAndEmptiesTheGridUntilMended) {
  window.answer = QStringLiteral("JN58td");
  qth.GetDefaultQTH();
  const QString grid = qth.GetLocalQTHGrid();
  ASSERT_FALSE(grid.isEmpty());
  const QString minutes = own("LatMin");
  QSignalSpy validity(&qth, &OperatorLocation::validityChanged);
  // Invalid because the N or S at the end is left out; below, a small n is enough.
  qth.UpdateLatitude(QStringLiteral("48 10' 0\""));
  EXPECT_FALSE(qth.latitudeValid());
  // The first value, 0, stands for the latitude, the second tells whether it is valid.
  EXPECT_EQ(validity.takeLast(), (QList<QVariant>{0, false}));
  EXPECT_EQ(qth.GetLocalQTHGrid(), QString());
  EXPECT_EQ(own("LatMin"), minutes);  // nothing saved
  qth.UpdateLatitude(QStringLiteral("48 10' 0\" n"));
  EXPECT_EQ(validity.takeLast(), (QList<QVariant>{0, true}));
  EXPECT_EQ(own("LatMin"), QStringLiteral("10"));
  EXPECT_FALSE(qth.GetLocalQTHGrid().isEmpty());
}

// A wrong grid, an empty answer and Cancel all clear the grid but leave the coordinates, with 48
// degrees still stored. The last two give the same message.
TEST_F(OperatorLocationTest, ASetGridThatIsNoneKeepsTheLocationAndClearsTheOwnGrid) {
  window.answer = QStringLiteral("JN58td");
  qth.GetDefaultQTH();
  const auto location = qth.decimalDegrees();
  for (const char* answer : std::initializer_list<const char*>{"XYZ", "", nullptr}) {
    // A null pointer stands for Cancel, which the prompt reports as no value, unlike an empty
    // text.
    window.answer = answer ? std::optional<QString>(QString::fromLatin1(answer)) : std::nullopt;
    qth.SetDefaultQTH();
    EXPECT_EQ(qth.GetLocalQTHGrid(), QString()) << (answer ? answer : "cancel");
    EXPECT_EQ(qth.decimalDegrees(), location);
    EXPECT_EQ(own("LatDeg"), QStringLiteral("48"));
  }
  EXPECT_EQ(messages, (QStringList{"XYZ is not a valid GridSquare", "no GridSquare specified", "no GridSquare specified"}));
  // A valid answer afterwards sets the grid again, so the failed ones have left nothing blocked.
  window.answer = QStringLiteral("IO91");
  qth.SetDefaultQTH();
  EXPECT_EQ(qth.GetLocalQTHGrid(), QStringLiteral("IO91mm"));
}

}  // namespace
