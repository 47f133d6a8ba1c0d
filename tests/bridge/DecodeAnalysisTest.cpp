/*
 * Checks how decoded radio messages are turned into spots and highlights, and how the lookups for
 * version, mode and band behave. Small builders supply a fixed receiving station, clock and
 * decode, so each test varies little more than the message or field under test. The analysis calls
 * get everything as arguments and hand back a Result, whose spots and highlights are compared by
 * position, so the order of both lists is part of what is verified. The last test needs none of
 * these builders and calls the module's static helpers directly.
 */
#include "bridge/DecodeAnalysis.h"
#include "bridge/WSJTXModule.h"

#include <gtest/gtest.h>

using namespace DecodeAnalysis;

namespace {

// Fixed so that results don't depend on the machine's clock. A decode carries only a time of day,
// so the date expected in the spots, 2026-12-15, has to come from here.
const QDateTime kNow(QDate(2026, 12, 15), QTime(12, 34, 20), Qt::UTC);

// The dial frequency is in Hz, while spots give kHz as text. The callsign is the receiving
// station, expected as the source of what it heard itself.
Decoder twentyMetres() { return {14074000, QStringLiteral("20M"), QStringLiteral("N3CALL")}; }

WSJTXDatagram::Decode decodeOf(const char* message) {
  WSJTXDatagram::Decode d;
  // Milliseconds since midnight: 12:34:15 is 45255000, five seconds before kNow, and is expected
  // as 1234Z.
  d.time = (12 * 3600 + 34 * 60 + 15) * 1000;
  d.snr = -8;
  // Audio offset in Hz, added to the dial: 14074000 + 1200 = 14075200 Hz, written as 14075.2 in
  // the expected spots.
  d.deltaFrequency = 1200;
  d.mode = QStringLiteral("~");
  d.message = QString::fromLatin1(message);
  return d;
}

struct Expected {
  const char* callsign;
  const char* notes;
  const char* frequency;
  const char* source;
  int snr;
};

// Runs a table of messages through AnalyseDecode; an empty spot list means the message must yield
// no station at all.
TEST(DecodeAnalysis, EachKindOfMessageMakesItsSpotsWithTheirNotes) {
  struct Case {
    const char* message;
    std::vector<Expected> spots;
  };
  // A report between two stations yields two spots. In "N1CALL N2CALL -12" the sender N2CALL was
  // heard here, so its spot has the offset frequency and our SNR of -8. N1CALL was not heard here:
  // its spot comes first, names N2CALL as source, and has the bare dial frequency and -9999 in
  // place of an SNR.
  const std::vector<Case> cases = {
      {"CQ N1CALL FN42", {{"N1CALL", "CQ from FN42", "14075.2", "N3CALL", -8}}},
      {"CQ DX N1CALL FN42", {{"N1CALL", "CQ DX from FN42", "14075.2", "N3CALL", -8}}},
      {"QRZ N1CALL FN42", {{"N1CALL", "from FN42", "14075.2", "N3CALL", -8}}},
      {"CQ N1CALL", {{"N1CALL", "", "14075.2", "N3CALL", -8}}},
      {"N1CALL FN42", {{"N1CALL", "from FN42", "14075.2", "N3CALL", -8}}},
      {"N1CALL N2CALL", {{"N2CALL", "calling N1CALL", "14075.2", "N3CALL", -8}}},
      {"N1CALL N2CALL EN52", {{"N2CALL", "calling N1CALL from EN52", "14075.2", "N3CALL", -8}}},
      {"N1CALL N2CALL -12",
       {{"N1CALL", "N1CALL called by N2CALL reported SNR = -12", "14074.0", "N2CALL", -9999},
        {"N2CALL", "calling N1CALL with SNR = -12", "14075.2", "N3CALL", -8}}},
      {"N1CALL N2CALL R-12",
       {{"N1CALL", "N1CALL called by N2CALL reported SNR = -12", "14074.0", "N2CALL", -9999},
        {"N2CALL", "calling N1CALL with SNR = -12", "14075.2", "N3CALL", -8}}},
      {"N1CALL N2CALL R EN52", {{"N2CALL", "calling N1CALL from EN52", "14075.2", "N3CALL", -8}}},
      {"N1CALL N2CALL RR73", {{"N2CALL", "calling N1CALL with RR73", "14075.2", "N3CALL", -8}}},
      {"N1CALL N2CALL RRR", {{"N2CALL", "calling N1CALL with RRR", "14075.2", "N3CALL", -8}}},
      {"<N1CALL> N2CALL", {{"N2CALL", "calling N1CALL", "14075.2", "N3CALL", -8}}},
      {"  cq n1call fn42  ", {{"N1CALL", "CQ from FN42", "14075.2", "N3CALL", -8}}},
      // A hashed callsign is the station; an unresolved one, or a grid, is none.
      {"CQ <N1CALL> FN42", {{"N1CALL", "CQ from FN42", "14075.2", "N3CALL", -8}}},
      {"CQ <CALL:5>XXXXX FN42", {}},
      {"CQ <...> FN42", {}},
      {"FN42 N2CALL", {}},
      {"CQ FN42", {}},
      {"TNX 73 GL", {}},
      {"N1CALL", {}},
      {"CQ", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    const Result r = AnalyseDecode(twentyMetres(), decodeOf(c.message), kNow, {});
    // Must be an ASSERT: the loop below indexes r.spots by the expected count, and a shorter
    // result would be read past its end. A failure ends the whole test, so later rows are not
    // tried.
    ASSERT_EQ(r.spots.size(), c.spots.size()) << c.message;
    for (size_t i = 0; i < c.spots.size(); ++i) {
      const BridgeSpot& s = r.spots[i];
      EXPECT_EQ(s.callsign, QLatin1String(c.spots[i].callsign)) << c.message;
      EXPECT_EQ(s.notes, QLatin1String(c.spots[i].notes)) << c.message;
      EXPECT_EQ(s.frequency, QLatin1String(c.spots[i].frequency)) << c.message;
      EXPECT_EQ(s.source, QLatin1String(c.spots[i].source)) << c.message;
      EXPECT_EQ(s.snr, c.spots[i].snr) << c.message;
      EXPECT_EQ(s.spotTime, QStringLiteral("1234Z")) << c.message;
      EXPECT_EQ(s.spotDate, QStringLiteral("2026-12-15")) << c.message;
      EXPECT_EQ(s.band, QStringLiteral("20M")) << c.message;
      EXPECT_EQ(s.mode, QStringLiteral("FT8")) << c.message;
    }
  }
}

// Splits highlights by whether their colours are to come from the cache or were set by the
// analysis, keeping the order within each group.
std::vector<QString> texts(const Result& r, bool fromCache) {
  std::vector<QString> out;
  for (const Highlight& h : r.highlights) {
    if (h.fromCache == fromCache) out.push_back(h.text);
  }
  return out;
}

TEST(DecodeAnalysis, StationsAreLookedUpInTheCacheAndWordsHighlightedByTheOptions) {
  Options on;
  on.cqHighlight = true;
  on.seventyThreeHighlight = true;
  const Result exchange = AnalyseDecode(twentyMetres(), decodeOf("N1CALL N2CALL RR73"), kNow, on);
  EXPECT_EQ(texts(exchange, true), (std::vector<QString>{QStringLiteral("N1CALL"), QStringLiteral("N2CALL")}));
  // Also proves that the highlight list is not empty before its first element is taken by
  // reference below.
  ASSERT_EQ(texts(exchange, false), std::vector<QString>{QStringLiteral("RR73")});
  // Index 0 holds because the word's highlight is placed ahead of the station lookups; the CQ case
  // below relies on the same order.
  const Highlight& rr73 = exchange.highlights[0];
  EXPECT_TRUE(rr73.immediate);
  EXPECT_EQ(rr73.foreground, 65280);
  EXPECT_EQ(rr73.background, kWhite);

  const Result cq = AnalyseDecode(twentyMetres(), decodeOf("CQ DX N1CALL FN42"), kNow, on);
  ASSERT_EQ(cq.highlights.size(), 2u);
  EXPECT_EQ(cq.highlights[0].text, QStringLiteral("CQ DX"));
  EXPECT_EQ(cq.highlights[0].foreground, 36864);
  EXPECT_TRUE(cq.highlights[0].highlightLast);
  EXPECT_FALSE(cq.highlights[0].immediate);
  EXPECT_EQ(cq.highlights[1].text, QStringLiteral("N1CALL"));

  // Switched off, the same words are sent without colour, which removes an earlier highlight.
  Options off;
  const Result plain = AnalyseDecode(twentyMetres(), decodeOf("CQ DX N1CALL FN42"), kNow, off);
  EXPECT_EQ(plain.highlights[0].foreground, WSJTXDatagram::kNoColour);
  EXPECT_EQ(plain.highlights[0].background, WSJTXDatagram::kNoColour);
  // Without the main program a 73 is still coloured.
  off.linked = false;
  // The 73 option is still off here, so the colour comes from linked being false alone.
  EXPECT_EQ(AnalyseDecode(twentyMetres(), decodeOf("N1CALL N2CALL 73"), kNow, off).highlights[0].foreground, 65280);
}

TEST(DecodeAnalysis, TimesFrequenciesAndReportsAtTheirEdges) {
  EXPECT_EQ(SpotTime(0), QStringLiteral("0000Z"));
  // The last millisecond of the day, 23:59:59.999. Seconds are dropped, not rounded, or this would
  // spill over into 0000Z.
  EXPECT_EQ(SpotTime(86399999), QStringLiteral("2359Z"));
  WSJTXDatagram::Decode d = decodeOf("CQ N1CALL");
  // Above 32767, the largest signed 16-bit value, so the spot must carry kUnknownSNR instead.
  d.snr = 40000;  // no 16-bit report
  d.deltaFrequency = 0xFFFFFFFFu;  // -1 Hz, as the decoder writes a signed offset
  const Result r = AnalyseDecode({7074000, QString(), QStringLiteral("N3CALL")}, d, kNow, {});
  ASSERT_EQ(r.spots.size(), 1u);
  EXPECT_EQ(r.spots[0].snr, kUnknownSNR);
  // 7074000 - 1 = 7073999 Hz, which rounds to 7074.0 at one decimal. Adding the offset as a large
  // unsigned number in 64 bits would give over four million kHz.
  EXPECT_EQ(r.spots[0].frequency, QStringLiteral("7074.0"));
  EXPECT_TRUE(r.spots[0].band.isEmpty());
}

// A WSPR frequency is already absolute, so the dial of twentyMetres() is not added, and it keeps
// three decimals: 14097123 Hz becomes 14097.123.
TEST(DecodeAnalysis, AWSPRDecodeIsOneSpotWithItsGridAndReport) {
  WSJTXDatagram::WSPRDecode w;
  w.time = (12 * 3600 + 34 * 60) * 1000;
  w.snr = -21;
  w.frequency = 14097123;
  w.callsign = QStringLiteral("N1CALL");
  w.grid = QStringLiteral("FN42");
  Result r = AnalyseWSPR(twentyMetres(), w, kNow);
  ASSERT_EQ(r.spots.size(), 1u);
  EXPECT_EQ(r.spots[0].frequency, QStringLiteral("14097.123"));
  EXPECT_EQ(r.spots[0].notes, QStringLiteral("FN42> SNR = -21"));
  EXPECT_EQ(r.spots[0].mode, QStringLiteral("WSPR"));
  EXPECT_EQ(r.spots[0].snr, -21);
  EXPECT_EQ(texts(r, true), std::vector<QString>{QStringLiteral("N1CALL")});
  w.grid.clear();
  // With no grid the "FN42>" part goes but the space before SNR stays, so the note starts with a
  // blank.
  EXPECT_EQ(AnalyseWSPR(twentyMetres(), w, kNow).spots[0].notes, QStringLiteral(" SNR = -21"));
}

TEST(DecodeAnalysis, AWSPRCallsignIsCheckedAndAHashedOneUnbracketed) {
  // Pairs a received callsign with the station expected from it; nullptr means it must be refused,
  // leaving neither a spot nor a highlight. Embedded line breaks are refused, not trimmed away.
  const std::pair<const char*, const char*> cases[] = {
      {"<N1CALL>", "N1CALL"}, {"<PJ4/K1ABC>", "PJ4/K1ABC"}, {"<...>", nullptr}, {"<call:5>XXXXX", nullptr},
      {"FN42", nullptr},      {"", nullptr},                {"N1CALL\r\nX", nullptr},
  };
  for (const auto& [given, station] : cases) {
    WSJTXDatagram::WSPRDecode w;
    w.frequency = 14097123;
    w.callsign = QString::fromLatin1(given);
    const Result r = AnalyseWSPR(twentyMetres(), w, kNow);
    if (!station) {
      EXPECT_TRUE(r.spots.empty() && r.highlights.empty()) << given;
      // Skips the checks below, which read spots[0] and build a string from station, neither of
      // which exists for a refused callsign.
      continue;
    }
    ASSERT_EQ(r.spots.size(), 1u) << given;
    EXPECT_EQ(r.spots[0].callsign, QLatin1String(station));
    EXPECT_EQ(texts(r, true), std::vector<QString>{QLatin1String(station)});
  }
}

TEST(WSJTXModule, VersionsModesAndBands) {
  // Versions become one ordered number: 2.6.1 gives 2 * 1000000 + 6 * 1000 + 1, plus .999 for a
  // full release. A candidate adds its number in thousandths instead, so 2.7.0-RC3 is 2007000.003
  // and sorts below a final 2.7.0. Text of another shape gives -1, lower than any real version.
  const std::vector<std::pair<const char*, double>> versions = {
      {"2.6.1", 2006001.999}, {"2.7.0-RC3", 2007000.003}, {"2.7.0-rc3", 2007000.003}, {"2.7", -1},
      {"2.7.0-devel", -1},    {"", -1},                   {"x.y.z", -1}};
  for (const auto& [text, number] : versions) {
    // The fractions have no exact binary form, so the comparison allows a few units in the last
    // place.
    EXPECT_DOUBLE_EQ(WSJTXModule::GetVersion(QString::fromLatin1(text)), number) << text;
  }
  // "#" and "#*" both mean JT65, so the extra character must not spoil the match; an unknown or
  // empty field gives an empty name.
  const std::vector<std::pair<const char*, const char*>> modes = {
      {"~", "FT8"}, {"+", "FT4"}, {"#", "JT65"}, {"#*", "JT65"}, {"@", "JT9"}, {"&", "MSK144"},
      {":", "Q65"}, {"`", ""},    {"", ""}};
  for (const auto& [field, mode] : modes) {
    EXPECT_EQ(WSJTXModule::GetModeString(QString::fromLatin1(field)), QLatin1String(mode)) << field;
  }
  EXPECT_EQ(WSJTXModule::GetFreqBandName(14074.0), QStringLiteral("20m"));
  // Frequencies are in kHz and the upper band edge is inclusive: 14350.0 is still in the band and
  // 14350.1 is in none.
  EXPECT_EQ(WSJTXModule::GetFreqBandName(14350.0), QStringLiteral("20m"));
  EXPECT_EQ(WSJTXModule::GetFreqBandName(14350.1), QString());
  EXPECT_EQ(WSJTXModule::GetFreqBandName(136.0), QStringLiteral("2190m"));
  EXPECT_TRUE(WSJTXModule::FastMode(QStringLiteral("MSK144")));
  EXPECT_FALSE(WSJTXModule::FastMode(QStringLiteral("FT8")));
  EXPECT_EQ(WSJTXModule::StripBrackets(QStringLiteral("<K1ABC>")), QStringLiteral("K1ABC"));
  // Brackets with nothing between them are left as they are, so stripping does not produce an
  // empty callsign here.
  EXPECT_EQ(WSJTXModule::StripBrackets(QStringLiteral("<>")), QStringLiteral("<>"));
}

}  // namespace
