/*
 * Checks the two steps that turn an ADIF text into a log record. Parse cuts the text into fields,
 * keeps some in its output and reports problems in its error string. Complete takes that result
 * with a Context of outside data and either builds the finished record and description or refuses
 * with a message for the user. An empty Context is valid and adds nothing of its own.
 */
#include "bridgelink/DecoderQSOLog.h"

#include <gtest/gtest.h>

namespace {

using DecoderQSOLog::Complete;
using DecoderQSOLog::Parse;

TEST(DecoderQSOLog, KeepsTheLoggersFieldsAndAppendsTheGridAfterThem) {
  const auto p = Parse(QStringLiteral("<call:6>N0CALL<band:3>20m<mode:3>FT8<gridsquare:4>FN42<my_gridsquare:4>FN31"
                                      "<programid:6>WSJT-X<eor>"));
  ASSERT_TRUE(p.error.isEmpty()) << p.error.toStdString();
  const auto o = Complete(p, {});
  ASSERT_TRUE(o.ok);
  // The grid leaves its place between mode and my_gridsquare and returns as GridSquare behind the
  // kept fields, while programid is dropped. Only the start is compared because computed fields,
  // such as the distance, come after.
  EXPECT_TRUE(o.record.startsWith(QLatin1String("<call:6>N0CALL<band:3>20m<mode:3>FT8<my_gridsquare:4>FN31<GridSquare:4>FN42")))
      << o.record.toStdString();
  EXPECT_TRUE(o.record.endsWith(QLatin1String(" <EOR>")));
  EXPECT_EQ(o.description, QStringLiteral("N0CALL on 20m in FT8"));
}

// The cases show names put in lower case, the type mark after the length removed, and empty fields
// and adif_ver left out. In the last one, length 5 takes "a<b>c" whole, although it looks like a
// tag.
TEST(DecoderQSOLog, FieldsAreReadByTheirDeclaredLengthsAndNames) {
  const struct {
    const char* adif;
    const char* output;  // the kept fields
  } cases[] = {
      {"<CALL:6>N0CALL<eor>", "<call:6>N0CALL"},
      {"<call:6>N0CALL<freq:6:N>14.074<eor>", "<call:6>N0CALL<freq:6>14.074"},
      {"<call:6>N0CALL<comment:0><eor>", "<call:6>N0CALL"},
      {"<call:6>N0CALL<adif_ver:5>3.1.0<eor>", "<call:6>N0CALL"},
      // A value may hold "<": it is taken by its length.
      {"<call:6>N0CALL<comment:5>a<b>c<eor>", "<call:6>N0CALL<comment:5>a<b>c"},
  };
  for (const auto& c : cases) {
    const auto p = Parse(QString::fromLatin1(c.adif));
    EXPECT_TRUE(p.error.isEmpty()) << c.adif;
    EXPECT_EQ(p.output, QString::fromLatin1(c.output)) << c.adif;
  }
}

// A header end mark before the first field is skipped and adds nothing to the output.
TEST(DecoderQSOLog, TheRecordEndsAtItsEor) {
  // A second record after the first is not part of this QSO.
  const auto p = Parse(QStringLiteral("<eoh><call:6>N0CALL<band:3>20m<eor><call:5>K1ABC<band:3>40m<eor>"));
  ASSERT_TRUE(p.error.isEmpty());
  EXPECT_EQ(p.call, QStringLiteral("N0CALL"));
  EXPECT_EQ(p.output, QStringLiteral("<call:6>N0CALL<band:3>20m"));
}

TEST(DecoderQSOLog, BadRecordsAreRefusedWithTheirReason) {
  const struct {
    const char* adif;
    const char* error;
  } cases[] = {
      {"<call:6>N0CALL", "no <EOR> found"},
      {"<call>N0CALL<eor>", "field without length specifier: call"},
      {"<call:6x>N0CALL<eor>", "invalid field length specifier"},
  };
  for (const auto& c : cases) {
    const auto p = Parse(QString::fromLatin1(c.adif));
    EXPECT_EQ(p.error, QString::fromLatin1(c.error)) << c.adif;
    const auto o = Complete(p, {});
    EXPECT_FALSE(o.ok);
    // Each parse error leads to the same user message; the particular reason stays in p.error.
    EXPECT_EQ(o.message, QStringLiteral("Can't log QSO because ADIF received from WSJT-X is invalid; see errorlog.txt file"));
  }
  // A call of length 0 counts as no call, which has a message of its own.
  const auto noCall = Complete(Parse(QStringLiteral("<call:0><band:3>20m<eor>")), {});
  EXPECT_FALSE(noCall.ok);
  EXPECT_EQ(noCall.message, QStringLiteral("Can't log QSO because ADIF received from WSJT-X does not specify a callsign"));
}

TEST(DecoderQSOLog, TheSpotGridIsUsedOnlyWhenTheRecordHasNone) {
  const auto without = Parse(QStringLiteral("<call:6>N0CALL<band:3>20m<mode:3>FT8<eor>"));
  // Lets a caller ask whether a spot grid is needed before filling gridFromSpots.
  EXPECT_TRUE(DecoderQSOLog::WantsSpotGrid(without));
  DecoderQSOLog::Context c;
  c.gridFromSpots = QStringLiteral("JO31");
  EXPECT_TRUE(Complete(without, c).record.contains(QLatin1String("<GridSquare:4>JO31")));
  const auto with = Parse(QStringLiteral("<call:6>N0CALL<band:3>20m<mode:3>FT8<gridsquare:4>FN42<eor>"));
  EXPECT_FALSE(DecoderQSOLog::WantsSpotGrid(with));
}

TEST(DecoderQSOLog, SolarAntennaAndDistanceComplete) {
  DecoderQSOLog::Context c;
  c.sfi = QStringLiteral("150");
  c.a = QStringLiteral("7");
  c.k = QStringLiteral("2");
  // Grids one square apart due north: a bearing of 0 degrees is written.
  const auto north = Complete(Parse(QStringLiteral("<call:6>N0CALL<gridsquare:4>FN43<my_gridsquare:4>FN42<eor>")), c);
  ASSERT_TRUE(north.ok);
  EXPECT_TRUE(north.record.contains(QLatin1String("<sfi:3>150 <a_index:1>7 <k_index:1>2 "))) << north.record.toStdString();
  // One degree of latitude is about 6371 km × π / 180 = 111.19 km. The declared length 6 counts
  // the decimal point, and the path of a computed bearing is S.
  EXPECT_TRUE(north.record.contains(QLatin1String("<ant_az:1>0 <ant_path:1>S <distance:6>111.19 "))) << north.record.toStdString();
  // The same square: no bearing, and the distance written .00.
  const auto same = Complete(Parse(QStringLiteral("<call:6>N0CALL<gridsquare:4>FN42<my_gridsquare:4>FN42<eor>")), {});
  EXPECT_TRUE(same.record.contains(QLatin1String("<distance:3>.00"))) << same.record.toStdString();
  EXPECT_FALSE(same.record.contains(QLatin1String("ant_az")));
  // The entity-lookup application's antenna wins over the computed bearing.
  c.entityLookupConnected = true;
  // The spaces are trimmed before the length is taken, giving ant_az:2. The grids are those of the
  // first case, whose computed bearing was 0, so 45 can come only from the antenna.
  c.antHeading = QStringLiteral(" 45 ");
  c.antPath = QStringLiteral("L");
  const auto antenna = Complete(Parse(QStringLiteral("<call:6>N0CALL<gridsquare:4>FN43<my_gridsquare:4>FN42<eor>")), c);
  EXPECT_TRUE(antenna.record.contains(QLatin1String("<ant_az:2>45 <ant_path:1>L "))) << antenna.record.toStdString();
}

}  // namespace
