/*
 * Checks what is read out of a spot's free-text notes: award references, and which grid squares
 * belong to the DX station and which to the spotter. Tables of notes and expected results are run
 * through the parser, with the grids already known passed alongside the text. The length check on
 * references and the distance rule for two grids are also called directly, so a failure there can
 * be told from one in the parsing around them.
 */
#include "intake/NotesInfo.h"

#include "IntakeFixture.h"

namespace {

class NotesInfoTest : public IntakeTest {};

TEST_F(NotesInfoTest, ActivityReferences) {
  // An empty column means the field must come back empty, so each row also checks that a reference
  // doesn't land in a second field.
  const struct {
    const char* notes;
    // The number is padded to three digits and the case raised, so EU-5 and eu-005 both give
    // EU-005. The prefix must be a known one and the number above zero: XX-005 and EU-0 give
    // nothing.
    const char* iota;
    // The hyphen is dropped and the case raised: hp-10 becomes HP10.
    const char* npota;
    const char* sota;
    // Four or five digits are accepted, three are not. The word WCA or DMSM in the notes, before
    // or after the reference, suppresses it.
    const char* pota;
    const char* wwff;
  } cases[] = {
      {"EU-5 QSL via", "EU-005", "", "", "", ""},  {"eu-005", "EU-005", "", "", "", ""},
      {"XX-005", "", "", "", "", ""},              {"EU-0", "", "", "", "", ""},
      {"EU-1000", "", "", "", "EU-1000", ""},  // no island number, but a park's             {"NPOTA NP01", "", "NP01", "", "", ""},
      {"npota hp-10", "", "HP10", "", "", ""},     {"W7W/LC-001 CQ", "", "", "W7W/LC-001", "", ""},
      {"K/ABC-001 W7W/LC-001", "", "", "", "", ""},  // the first slash-hyphen place decides
      {"K-1234", "", "", "", "K-1234", ""},        {"VE-12345", "", "", "", "VE-12345", ""},
      {"K-123", "", "", "", "", ""},               {"WCA ON-01234", "", "", "", "", ""},
      {"ON-01234 WCA", "", "", "", "", ""},        {"K-1234 DMSM", "", "", "", "", ""},
      {"DMSM K-1234 CQ", "", "", "", "", ""},      {"ONFF-0123", "", "", "", "", "ONFF-0123"},
      {"EU-005 K-1234", "EU-005", "", "", "", ""},  // the IOTA pair ends the search
      {"ABCDEFGHFF-0123", "", "", "", "", ""},      // WWFF too long for its field
  };
  // The checks don't stop the loop, and the notes are streamed into the message to show which row
  // failed.
  for (const auto& c : cases) {
    const NotesInfo r = ClusterModule::ParseNotesForInfo(QLatin1String(c.notes), {}, {}, {}, {});
    EXPECT_EQ(r.IOTA, QLatin1String(c.iota)) << c.notes;
    EXPECT_EQ(r.NPOTA, QLatin1String(c.npota)) << c.notes;
    EXPECT_EQ(r.SOTA, QLatin1String(c.sota)) << c.notes;
    EXPECT_EQ(r.POTA, QLatin1String(c.pota)) << c.notes;
    EXPECT_EQ(r.WWFF, QLatin1String(c.wwff)) << c.notes;
  }
}

TEST_F(NotesInfoTest, TooLongReferenceIsRejectedWithADebugLine) {
  // Debug is switched on before the calls because the rejection line is looked for in the log
  // afterwards.
  Common::SetDebug(true);
  EXPECT_EQ(SpotDatabaseModule::EmptyIfTooLong(QStringLiteral("ABCDEFGHFF-0123"), SpotDatabaseModule::kWWFFField),
            QString());
  EXPECT_EQ(SpotDatabaseModule::EmptyIfTooLong(QStringLiteral("ONFF-0123"), SpotDatabaseModule::kWWFFField),
            QStringLiteral("ONFF-0123"));
  // Even a one-character text comes back empty for this field number, so length isn't what decides
  // here; an "in module" entry is expected in the log as well.
  EXPECT_EQ(SpotDatabaseModule::EmptyIfTooLong(QStringLiteral("x"), 133), QString());
  const QString text = log();
  EXPECT_TRUE(text.contains(QStringLiteral("SpotDatabaseModule.EmptyIfTooLong rejecting ABCDEFGHFF-0123 in spot notes for WWFF")));
  EXPECT_TRUE(text.contains(QStringLiteral("in module SpotDatabaseModule.EmptyIfTooLong:")));
}

TEST_F(NotesInfoTest, WhichGridIsTheDXAndWhichTheSpotter) {
  const struct {
    const char* notes;
    // This grid wins as the origin when the notes give none, with locGrid next in line. It also
    // settles which of two grids is the spotter's: with JO22 here, "JO22 FN42" and "FN42 JO22"
    // both make FN42 the DX grid.
    const char* callGrid;  // delivered with the spot
    const char* locGrid;   // the spotter's location as known
    // A lone grid in the notes is weighed against this one and locGrid. With EM12 here and JO22
    // there, EM13 is nearer EM12 and replaces it, while JO32 is nearer JO22 and becomes the
    // origin, leaving EM12 in place.
    const char* dxGrid;    // held for the DX so far
    const char* dxSource;
    const char* dx;
    // In these rows D goes with a DX grid that was handed in and S with one taken from the notes;
    // it is empty when there is no DX grid.
    const char* source;
    const char* origin;
  } cases[] = {
      // Nothing in the notes: what the caller knows.
      {"", "JO22", "", "fn42AB", "D", "FN42ab", "D", "JO22"},
      {"", "", "JO31", "", "", "", "", "JO31"},
      // Separators and words beside the grids.
      {"FN42>JO22", "", "", "", "", "FN42", "S", "JO22"},
      {"FN42<JO22", "", "", "", "", "JO22", "S", "FN42"},
      {"FN42<>JO22", "", "", "", "", "JO22", "S", "FN42"},  // resolved by distance: nothing known
      {"JO22 fm FN42", "", "", "", "", "FN42", "S", "JO22"},
      {"FN42 into JO22", "", "", "", "", "FN42", "S", "JO22"},
      {"fm fn42ab", "JO22", "", "", "", "FN42ab", "S", "JO22"},
      {"heard in JO22", "", "", "EM12", "D", "EM12", "D", "JO22"},
      {"> JO22", "", "", "", "", "", "", "JO22"},
      {"de JO22@", "", "", "", "", "", "", ""},
      {"TNX @JO22", "", "", "EM12", "D", "EM12", "D", "JO22"},
      // No location: calling, with, called by.
      {"calling FN42", "JO22", "", "", "", "", "", "JO22"},
      {"QSO with FN42", "JO22", "", "", "", "", "", "JO22"},
      {"N0CALL called by FN42", "JO22", "", "", "", "", "", "JO22"},
      // RR73 is a sign-off among three grids; two adjacent grids are resolved.
      {"RR73 FN42 JO22", "", "", "", "", "JO22", "S", "FN42"},
      {"FN42 JO22", "", "", "", "", "JO22", "S", "FN42"},
      {"FN42 FN31 JO22", "", "", "", "", "", "", ""},
      // One grid: the spotter's own, the DX's, or the nearer.
      {"JO22ab", "JO22", "", "EM12", "D", "EM12", "D", "JO22"},
      {"CQ EM12cd", "", "JO22", "EM12", "D", "EM12cd", "S", "JO22"},
      {"CQ JO22cd", "", "JO22", "EM12", "D", "EM12", "D", "JO22cd"},
      {"RR73", "", "", "EM12", "D", "EM12", "D", ""},
      {"CQ EM13", "", "JO22", "EM12", "D", "EM13", "S", "JO22"},   // nearer the DX grid
      {"CQ JO32", "", "JO22", "EM12", "D", "EM12", "D", "JO32"},   // nearer the spotter
      {"fn42ab heard", "", "", "", "", "", "", ""},
      // Two grids, one of them the spotter's delivered grid.
      {"JO22 FN42", "JO22", "", "", "", "FN42", "S", "JO22"},
      {"FN42 JO22", "JO22", "", "", "", "FN42", "S", "JO22"},
      {"FN42 <es> JO22", "", "JO21", "", "", "FN42", "S", "JO22"},
  };
  for (const auto& c : cases) {
    const NotesInfo r = ClusterModule::ParseNotesForInfo(QLatin1String(c.notes), QLatin1String(c.callGrid),
                                                         QLatin1String(c.locGrid), QLatin1String(c.dxGrid),
                                                         QLatin1String(c.dxSource));
    EXPECT_EQ(r.DXGrid, QLatin1String(c.dx)) << c.notes;
    EXPECT_EQ(r.DXGridSource, QLatin1String(c.source)) << c.notes;
    EXPECT_EQ(r.OriginGrid, QLatin1String(c.origin)) << c.notes;
  }
}

// With one station known, the grid nearer to it is assigned to it and the other grid goes to the
// other side: for spotter JO22, JO32 becomes the origin and FN31 the DX grid, whatever their
// order. With neither known, order decides, the first being the origin. One grid given twice fills
// only one side, and the other keeps what was known: spotter JO22 with FN42 twice gives DX FN42
// and origin JO22.
TEST_F(NotesInfoTest, DistanceRuleForTwoGrids) {
  const struct {
    const char* spotter;
    const char* dx;
    const char* g1;
    const char* g2;
    const char* dxGrid;
    const char* originGrid;
  } cases[] = {
      {"JO22", "FN42", "FN31", "JO32", "FN31", "JO32"},  // each grid near its own station
      {"JO22", "FN42", "JO32", "FN31", "FN31", "JO32"},
      {"JO22", "", "FN31", "JO32", "FN31", "JO32"},
      {"", "FN42", "JO32", "FN31", "FN31", "JO32"},
      {"", "", "FN31", "JO32", "JO32", "FN31"},
      {"JO22", "", "FN42", "FN42", "FN42", "JO22"},  // one grid twice
      {"", "EM12", "FN42", "FN42", "EM12", "FN42"},
      {"FN42", "FN42", "FN42", "FN42", "FN42", ""},
  };
  for (const auto& c : cases) {
    const NotesInfo r = ClusterModule::ResolveGrids(QLatin1String(c.spotter), QLatin1String(c.dx), QLatin1String(c.g1),
                                                    QLatin1String(c.g2));
    // There are no notes to name the row here, so all four inputs go into the message.
    EXPECT_EQ(r.DXGrid, QLatin1String(c.dxGrid)) << c.spotter << " " << c.dx << " " << c.g1 << " " << c.g2;
    EXPECT_EQ(r.OriginGrid, QLatin1String(c.originGrid)) << c.spotter << " " << c.dx << " " << c.g1 << " " << c.g2;
  }
}

}  // namespace
