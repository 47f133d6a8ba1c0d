/*
 * Checks what is read from the free text of a spot: mode and submode, the split frequency (QSX)
 * with its certainty, and the signal-to-noise ratio. Text is first cut into tokens by Parse, then
 * ParseNotes walks a range of those tokens, helped by the spot frequency and its band name. Tokens
 * count from 1, and the record is shared between the two steps, so ParseNotes can also change
 * token kinds in it. Options decide which of the findings are used, and the split text is written
 * in the form of the current locale.
 */
#include "intake/SpotNotesParser.h"

#include "IntakeFixture.h"

namespace {

class NotesParserTest : public IntakeTest {
 protected:
  // The notes alone, as own spots read them; the band from the sub-band plan.
  static NotesParseResult parse(const QString& notes, double freq = 14020) {
    TelnetParseRecord r;
    ClusterModule::Parse(notes, ClusterModule::kSpotLineMode, r);
    return ClusterModule::ParseNotes(freq, ClusterModule::GetBandNameForFreq(freq), r, 1, r.TokenCount);
  }
};

TEST_F(NotesParserTest, ModeWords) {
  // The first mode word wins, so "CW RTTY" is CW and "FT8/FT4" is FT8. F/H means FT8 only when no
  // other mode is named: "SSB F/H" stays SSB. A bare "VARA FM" gets the speed 1200, and an unknown
  // word after VARA gives VARA HF. A speed in WPM implies CW.
  const struct {
    const char* notes;
    const char* mode;
    const char* submode;
  } cases[] = {
      {"CW UP 2", "CW", ""},          {"PSK-31", "PSK", "31"},           {"AMTOR-FEC", "AMTORFEC", ""},
      {"AMTOR-ARQ", "TOR", ""},       {"SITOR-B", "TOR", "B"},           {"AMTORFEC", "AMTORFEC", ""},
      {"CHIP-128", "CHIP128", ""},    {"CHIP", "CHIP64", ""},            {"CHIP-X", "CHIP64", "X"},
      {"FT-8", "FT8", ""},            {"ft8", "FT8", ""},                {"FT8/FT4", "FT8", ""},
      {"FST-4", "FST4", ""},          {"Fox", "FT8", ""},                {"F/H", "FT8", ""},
      {"SSB F/H", "SSB", ""},         {"VARA FM 9600", "VARA FM 9600", ""}, {"VARA FM 1200", "VARA FM 1200", ""},
      {"VARA FM", "VARA FM 1200", ""}, {"VARA sat", "VARA SAT", ""},     {"VARAC", "VARA HF", ""},
      {"XVARA", "VARA HF", ""},       {"VARA xyz", "VARA HF", ""},       {"VARAFM", "", ""},
      {"CW RTTY", "CW", ""},          {"tnx 22 WPM", "CW", ""},          {"lsb", "SSB", ""},
      {"AFSK", "RTTY", ""},           {"CLOVER", "CLO", ""},             {"PACTOR3", "PAC3", ""},
      {"BPSK31", "PSK", ""},          {"QPSK", "QPSK31", ""},            {"ROS16", "ROS", ""},
      {"THROB", "THRB", ""},          {"HELLSCHREIBER", "HELL", ""},     {"DOMINOEX", "DOMINO", ""},
      {"MFSK", "MFSK16", ""},         {"PACKET", "PKT", ""},             {"MSK144", "MSK144", ""},
      {"CQ DX", "", ""},              {"FN42", "", ""},                  {"", "", ""},
      // A mode only the QSX scan finds, in any word naming PSK.
      {"BPSK63x", "PSK63", ""},       {"apsk", "PSK", ""},
  };
  for (const auto& c : cases) {
    const NotesParseResult r = parse(QLatin1String(c.notes));
    EXPECT_EQ(r.Mode, QLatin1String(c.mode)) << c.notes;
    EXPECT_EQ(r.Submode, QLatin1String(c.submode)) << c.notes;
  }
}

// Spot frequency 14020 kHz, a CW spot unless a mode word says otherwise.
TEST_F(NotesParserTest, QSXNotations) {
  // A stated offset is added in kHz, while "UP" alone takes the default of the mode, 1 kHz for CW,
  // and is uncertain. "UP 599" is treated like a bare UP, as 599 is a report. "QSX 250" is
  // completed from the band to 14250. Simplex is written as "0", which differs from the empty text
  // for no split. Certain is also true when nothing was found, as for "CQ".
  const struct {
    const char* notes;
    const char* qsx;
    bool certain;
  } cases[] = {
      {"UP 2", "14022.0", true},     {"5 UP", "14025.0", true},      {"UP", "14021.0", false},
      {"SSB UP", "14025.0", false},  // the default offset of SSB is 5 kHz
      {"UP 599", "14021.0", false},  {"1.5 UP 599", "14021.5", true}, {"UP 500 HZ", "14020.5", true},
      {"UP 14.025", "14025", true},  {"UP2", "14022.0", true},        {"DN 2", "14018.0", true},
      {"DN14010", "14010", true},    {"QSX 14.025", "14025", true},   {"QSX 250", "14250", true},
      {"QSX +2", "14022.0", true},   {"QSX -2", "14018.0", true},     {"ON 25.5", "14025.5", true},
      {"SIMPLEX", "0", true},        {"NOT SIMPLEX", "", true},       {"UP QSX 14.030", "14030", false},
      // The last notation wins; QSX after a stated split keeps it certain.
      {"UP 2 QSX 14.030", "14030", true},
      {"QSX 7.150", "", true},       // another band: dropped
      {"QSX .025", "14025", true},   {"QSX 14025.5", "14,025.500", true},
      {"QSX 14,025", "14000", true},  // "," splits: 14 is read as MHz
      {"QSX ABC", "", true},         // "-1" then becomes nothing
      {"UP 14.02", "14034.0", true}, // a 14.0 kHz offset, not MHz
      {"UP 0.000", "0", true},       {"500 HZ UP", "14021.0", false},  // only a word before: the default
      {"UP 2-3", "14022.0", true},   {"UPS", "", true},               {"DOWN5", "14015.0", true},
      {"DWN3", "14017.0", true},     {"CQ", "", true},
  };
  for (const auto& c : cases) {
    const NotesParseResult r = parse(QLatin1String(c.notes));
    EXPECT_EQ(r.QSX, local(c.qsx)) << c.notes;  // written in the locale's form
    // QSXCertain is a number, with -1 for true and 0 for false, so a test against 1 would fail.
    EXPECT_EQ(r.QSXCertain, c.certain ? -1 : 0) << c.notes;
  }
}

TEST_F(NotesParserTest, NumbersAfterQSXBecomeNumberTokens) {
  for (const auto& [notes, kind] : {std::pair{"QSX -2", 3}, std::pair{"QSX -1.5", 2}}) {
    TelnetParseRecord r;
    ClusterModule::Parse(QLatin1String(notes), 0, r);
    ClusterModule::ParseNotes(14020, QStringLiteral("20M"), r, 1, r.TokenCount);
    // Token 1 is QSX and token 2 the signed number: kind 3 for the whole number -2, kind 2 for the
    // decimal -1.5. Slot 0 is outside the range and keeps kind 0.
    EXPECT_EQ(r.TokenKind[2], kind) << notes;
    EXPECT_EQ(r.TokenKind[0], 0);
  }
}

TEST_F(NotesParserTest, SplitTextFollowsTheDecimalCommaLocale) {
  useGermanLocale();
  // The locale changes just the output. Notes are still read with a decimal point, so "UP 1.5"
  // gives 14021,5.
  EXPECT_EQ(parse(QStringLiteral("UP 2")).QSX, QStringLiteral("14022,0"));
  EXPECT_EQ(parse(QStringLiteral("UP 1.5")).QSX, QStringLiteral("14021,5"));
  EXPECT_EQ(parse(QStringLiteral("UP 14.025")).QSX, QStringLiteral("14025"));
  EXPECT_EQ(parse(QStringLiteral("QSX 14.025")).QSX, QStringLiteral("14025"));
  EXPECT_EQ(parse(QStringLiteral("ON 25.5")).QSX, QStringLiteral("14025,5"));
}

TEST_F(NotesParserTest, SignalToNoiseFromNotes) {
  // -9999 stands for no value. The number must be a token of its own right before dB, so "-12dB"
  // gives nothing. The first dB decides: in "CW x dB 3 dB" it follows x, and the later 3 is not
  // tried.
  const struct {
    const char* notes;
    const char* option;
    int snr;
  } cases[] = {
      {"FT8 -12 dB", "1", -12}, {"FT8 -12 dB", "0", -9999}, {"CW +5 dB", "1", 5},
      {"CW -12dB", "1", -9999}, {"dB 5", "1", -9999},       {"CW x dB 3 dB", "1", -9999},
  };
  for (const auto& c : cases) {
    setOption("General", "ExtractSNR", QLatin1String(c.option));
    EXPECT_EQ(parse(QLatin1String(c.notes)).SNR, c.snr) << c.notes << " option " << c.option;
  }
}

TEST_F(NotesParserTest, WeakSignalModesSkipTheSplitAndTheOptions) {
  // The modes are found even with this option off. QSXCertain stays 0 here, unlike for other notes
  // without a split, because these modes return before the split is looked for.
  setOption("General", "ModeFromNotes", QStringLiteral("0"));
  for (const char* notes : {"FT8 UP 2", "JT65B", "Q65A QSX 14.025", "FT4 -5 dB"}) {
    const NotesParseResult r = parse(QLatin1String(notes));
    EXPECT_FALSE(r.Mode.isEmpty()) << notes;
    EXPECT_EQ(r.QSX, QString()) << notes;
    EXPECT_EQ(r.QSXCertain, 0) << notes;
  }
}

TEST_F(NotesParserTest, OptionsOnWhereTheModeMayComeFrom) {
  // ModeFromNotes governs mode words, ModeFromNotesQSX the mode that the sub-band plan gives for
  // the split frequency. A word goes first when both are on; with words off, "RTTY QSX 14.250"
  // becomes SSB. A split on another band is dropped before the lookup, so it gives no mode.
  const struct {
    const char* notes;
    const char* modeFromNotes;
    const char* modeFromQSX;
    const char* mode;
  } cases[] = {
      {"CW", "0", "0", ""},          {"CW", "1", "0", "CW"},         {"QSX 14.250", "1", "0", ""},
      {"QSX 14.250", "1", "1", "SSB"},  // the sub-band says USB
      {"QSX 14.030", "1", "1", "CW"},   {"RTTY QSX 14.250", "1", "1", "RTTY"},
      {"RTTY QSX 14.250", "0", "1", "SSB"}, {"QSX 7.150", "1", "1", ""},  // dropped first
  };
  for (const auto& c : cases) {
    setOption("General", "ModeFromNotes", QLatin1String(c.modeFromNotes));
    setOption("General", "ModeFromNotesQSX", QLatin1String(c.modeFromQSX));
    EXPECT_EQ(parse(QLatin1String(c.notes)).Mode, QLatin1String(c.mode))
        << c.notes << " " << c.modeFromNotes << c.modeFromQSX;
  }
}

TEST_F(NotesParserTest, RangeOfASpotLine) {
  TelnetParseRecord r;
  ClusterModule::Parse(QStringLiteral("DX de N0CALL: 7005.0 DX0DX SIMPLEX RTTY 1234Z"), 0, r);
  // DX, de, N0CALL:, 7005.0 and DX0DX are tokens 1 to 5, so the notes start at 6 with SIMPLEX.
  const NotesParseResult n = ClusterModule::ParseNotes(7005, QStringLiteral("40M"), r, 6, r.TokenCount);
  EXPECT_EQ(n.Mode, QStringLiteral("RTTY"));
  EXPECT_EQ(n.QSX, QStringLiteral("0"));  // SIMPLEX first in the range
  // A first token beyond the last is an empty range and gives the values for nothing found.
  const NotesParseResult none = ClusterModule::ParseNotes(7005, QStringLiteral("40M"), r, 8, 7);
  EXPECT_EQ(none.Mode, QString());
  EXPECT_EQ(none.QSX, QString());
  EXPECT_EQ(none.SNR, -9999);
}

TEST_F(NotesParserTest, OverflowOfTheMHzTestIsReportedWithTheTokens) {
  // The huge frequency makes the calculation for 1.5 fail. The CW already read is not returned,
  // and the log lists the tokens so that the failing notes can be told from the log alone.
  const NotesParseResult r = parse(QStringLiteral("CW UP 1.5"), 40000000);
  EXPECT_EQ(r.Mode, QString());
  EXPECT_EQ(r.QSX, QString());
  EXPECT_EQ(r.QSXCertain, -1);  // the offset was stated before the failure
  const QString text = log();
  EXPECT_TRUE(text.contains(QStringLiteral("in module ClusterModule.ParseNotes, State = 80, Freq = 40000000, theQSX = ") +
                            local("1.5")))
      << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("   current token: 2")));
  EXPECT_TRUE(text.contains(QStringLiteral("   token 3: 1.5, kind = 2")));
}

}  // namespace
