/*
 * Checks the suite link's text helpers against tables of inputs and expected results, without a
 * bus or an event loop: the note that tells of split operation, its removal from the notes, and
 * the names and versions of applications.
 */
#include "suitelink/DDEClient.h"

#include <gtest/gtest.h>

namespace {

using SuiteLink::NotesWithoutSplitNote;
using SuiteLink::SplitNoteOf;

TEST(SplitNote, OfReceiveAndTransmitFrequency) {
  struct Case {
    double rcv, xmit;
    bool satellite;
    const char* note;
  };
  // The offset is transmit less receive: 14027 - 14025 gives "up 2", and -0.5 gives "dn .5"
  // without the zero. An offset of 0.2 gives no note, while 10.5 and 15 name the transmit
  // frequency itself.
  for (const Case& c : {Case{14025.0, 14027.0, false, "up 2"}, Case{14025.0, 14026.5, false, "up 1.5"},
                        Case{14025.0, 14024.5, false, "dn .5"}, Case{14025.0, 14025.2, false, ""},
                        Case{14025.0, 14040.0, false, "QSX 14040"}, Case{14025.0, 14035.5, false, "QSX 14035.5"},
                        Case{435000.0, 145900.0, true, "uplink 145,900."}}) {
    SCOPED_TRACE(c.note);
    EXPECT_EQ(SplitNoteOf(true, c.rcv, c.xmit, c.satellite, QString()), QLatin1String(c.note));
  }
  // Without split the previous note is cleared; with split but a transmit frequency of 0 it is
  // kept.
  EXPECT_EQ(SplitNoteOf(false, 14025, 14027, false, QStringLiteral("up 2")), QString());
  EXPECT_EQ(SplitNoteOf(true, 14025, 0, false, QStringLiteral("up 2")), QStringLiteral("up 2"));
}

TEST(SplitNote, OnlyTheNoteThisProgramWroteIsTakenOff) {
  struct Case {
    const char* notes;
    const char* previous;
    const char* left;
  };
  // The previous note matches in either case and goes together with the blank after it, but "up2"
  // is not "up 2" and stays.
  for (const Case& c : {Case{"UP 2 listening", "up 2", "listening"}, Case{"QSX 14030", "QSX 14030", ""},
                        Case{"up2 fast", "up 2", "up2 fast"},
                        // The operator's own words stay.
                        Case{"QSX 7005 pse", "", "QSX 7005 pse"}, Case{"UP 5 only", "up 2", "UP 5 only"}}) {
    SCOPED_TRACE(c.notes);
    EXPECT_EQ(NotesWithoutSplitNote(QLatin1String(c.notes), QLatin1String(c.previous)), QLatin1String(c.left));
  }
}

TEST(SuiteNames, BusNamesOfApplicationsAreChecked) {
  EXPECT_EQ(SuiteLink::BusName(QStringLiteral("org.harnwick"), QStringLiteral("Fennick")), QStringLiteral("org.harnwick.Fennick"));
  // Empty, a leading digit, a blank, a dot and a slash: each gives an empty name instead of a
  // malformed one.
  for (const char* bad : {"", "9Lives", "My App", "a.b", "x/y"})
    EXPECT_TRUE(SuiteLink::BusName(QStringLiteral("org.harnwick"), QLatin1String(bad)).isEmpty()) << bad;
  EXPECT_TRUE(SuiteLink::TrustedBusNames(QStringLiteral("p"), QStringLiteral("MyModes")).contains(QStringLiteral("p.MyModes")));
  // The number at the start counts and the text after it is ignored; text that starts with no
  // number gives 0.
  EXPECT_DOUBLE_EQ(SuiteLink::VersionValue(QStringLiteral("1804.2 beta")), 1804.2);
  EXPECT_DOUBLE_EQ(SuiteLink::VersionValue(QStringLiteral("v2")), 0.0);
}

}  // namespace
