/*
 * Reads activity references and grid squares out of a spot's notes and decides which grid belongs
 * to the DX and which to the spotter. ParseNotesForInfo has InfoScan split the notes into tokens,
 * then runs its scans over that one record; they write references into the result and note where
 * grids stand. The number of grids found picks the rule that assigns them, with ResolveGrids as
 * the fallback by distance. References too long for their database field are emptied at the end,
 * and grids get their mixed case there.
 */
#include "intake/NotesInfo.h"
#include "platform/Characters.h"

#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/ValueTests.h"
#include "reference/DXGridModule.h"
#include "spotdb/SpotFields.h"
#include "intake/SpotLineTokenizer.h"

#include <QStringList>

namespace ClusterModule {

namespace {

// FN42AB becomes FN42ab; anything past six characters is dropped.
QString mixedCaseGrid(const QString& grid) { return grid.left(4).toUpper() + grid.mid(4, 2).toLower(); }

// Characters from..to (1-based, inclusive) of the text, trimmed.
QString between(const QString& text, int from, int to) {
  // QString::mid takes a negative length as "to the end of the text", so a reversed range has to
  // be caught first.
  return to < from ? QString() : text.mid(from - 1, to - from + 1).trimmed();
}

// Grids are only ever compared by distance, so the unit does not matter.
std::int32_t distance(const QString& a, const QString& b) { return DXGridModule::ComputeGridDX(a, b, true); }

// A grid right after one of these characters is taken as the spotter's.
bool endsWithPointer(const QString& text) {
  return text.endsWith(QLatin1Char('>')) || text.endsWith(QLatin1Char('@'));
}

// The grids chosen so far, copied into the result once the rules have run; an empty one leaves its
// result field empty.
struct Working {
  QString dx, origin, source;
};

// One pass over the notes of one spot. It writes into the caller's info and state through
// references, so both must outlive it, and it relabels token kinds as it goes so that a token
// already used is not read again as something else.
class InfoScan {
 public:
  InfoScan(const QString& notes, NotesInfo& info, std::int16_t& state) : info_(info), state_(state) {
    // Tokens count from 1, and Delimiter[n] is the character in front of token n: in EU-005 the
    // hyphen is the delimiter of the second token.
    Parse(notes, kPunctuationMode, rec_);
  }

  void tokens() {
    const int count = rec_.TokenCount;
    for (int n = 1; n <= count; ++n) {
      state_ = 10;
      // Has to run before grid(): a park code such as NP01 also has the shape of a grid square,
      // and npota() relabels it so that it is not counted as a location.
      npota(n);
      state_ = 20;
      grid(n, count);
      state_ = 30;
      iota(n);
    }
  }

  // Needs three tokens joined by a slash and then a hyphen. W7W/LC-001 splits into W7W, LC and
  // 001, whose lengths 3, 2 and 3 fit; the first part may be shorter.
  void sota() {
    const int count = rec_.TokenCount;
    if (count < 3) return;
    for (int n = 1; n <= count - 2; ++n) {
      if (rec_.Delimiter[n + 1] != QLatin1Char('/') || rec_.Delimiter[n + 2] != QLatin1Char('-')) continue;
      if (kind(n) == kWordToken && kind(n + 1) == kWordToken && kind(n + 2) == kIntegerToken &&
          tok(n).size() <= 3 && tok(n + 1).size() == 2 && tok(n + 2).size() == 3) {
        info_.SOTA = (tok(n) + QLatin1Char('/') + tok(n + 1) + QLatin1Char('-') + tok(n + 2)).toUpper();
        for (int k = n; k <= n + 2; ++k) rec_.TokenKind[k] = kSOTAToken;
      }
      return;  // only the first slash-hyphen place is examined
    }
  }

  // The word DMSM as the last token, or met before the first hyphen-joined pair, ends the search
  // with nothing found. WCA anywhere in the notes rules out a POTA reference but not a WWFF one.
  void potaAndWWFF() {
    const int count = rec_.TokenCount;
    if (count < 2 || tok(count).toUpper() == QLatin1String("DMSM")) return;
    bool wca = false;
    for (int n = 1; n <= count - 1; ++n) {
      const QString t = tok(n).toUpper();
      if (t == QLatin1String("DMSM")) return;
      if (t == QLatin1String("WCA")) {
        wca = true;
        continue;
      }
      // A pair with a slash before it, like LC-001 in W7W/LC-001, belongs to a summit reference;
      // it is passed over rather than allowed to decide.
      if (rec_.Delimiter[n + 1] != QLatin1Char('-') || rec_.Delimiter[n] == QLatin1Char('/')) continue;
      // The first hyphen-joined pair decides.
      if (kind(n) != kWordToken || kind(n + 1) != kIntegerToken) return;
      const qsizetype digits = tok(n + 1).size();
      // ONFF-0123 has a prefix ending in FF and four digits, so it is WWFF. K-1234 has a prefix of
      // at most two characters and four or five digits, so it is POTA. EU-005 has three digits and
      // fits neither.
      if (t.size() >= 3 && t.endsWith(QLatin1String("FF")) && digits == 4) {
        info_.WWFF = t + QLatin1Char('-') + tok(n + 1);
      } else if (t.size() <= 2 && (digits == 4 || digits == 5) && !wca && !wcaFollows(n + 2)) {
        info_.POTA = t + QLatin1Char('-') + tok(n + 1);
      } else {
        return;
      }
      rec_.TokenKind[n] = kPOTAToken;
      rec_.TokenKind[n + 1] = kPOTAToken;
      return;
    }
  }

  // The count can exceed 3 although three positions at most are kept, so gridPosition() may be
  // asked for k from 1 to 3 and not beyond the count.
  int gridCount() const { return gridCount_; }
  int gridPosition(int k) const { return gridPos_[k - 1]; }
  TelnetParseRecord& rec() { return rec_; }

 private:
  const QString& tok(int n) const { return rec_.Token[n]; }
  std::int16_t kind(int n) const { return rec_.TokenKind[n]; }

  // Looks behind the pair; the words before it were already covered by the caller's flag.
  bool wcaFollows(int from) const {
    for (int k = from; k <= rec_.TokenCount; ++k)
      if (tok(k).toUpper() == QLatin1String("WCA")) return true;
    return false;
  }

  // Accepts the code as one token after the word NPOTA, or split by a hyphen: NPOTA, NP and 01
  // give NP01 when n is 3. The first code found stays.
  void npota(int n) {
    if (!info_.NPOTA.isEmpty() || n < 2) return;
    const bool parkShape = kind(n) == kParkCodeToken || (kind(n) == kGridSquareToken && tok(n).size() == 4);
    if (parkShape && kind(n - 1) == kWordToken && tok(n - 1).toUpper() == QLatin1String("NPOTA")) {
      info_.NPOTA = tok(n).toUpper();
      rec_.TokenKind[n] = kParkCodeToken;  // no grid square then
      return;
    }
    if (n >= 3 && rec_.Delimiter[n] == QLatin1Char('-') && kind(n - 1) == kWordToken && tok(n - 1).size() == 2 &&
        Common::IsLetter(QStringView(tok(n - 1)).left(1)) && Common::IsLetter(QStringView(tok(n - 1)).mid(1)) &&
        kind(n) == kIntegerToken && tok(n).size() == 2 && tok(n - 2).toUpper() == QLatin1String("NPOTA"))
      info_.NPOTA = tok(n - 1).toUpper() + tok(n);  // two digits already
  }

  void grid(int n, int count) {
    if (kind(n) != kGridSquareToken) return;
    // These three wordings are matched in lower case as written. A grid-shaped token beside them
    // is turned into a plain word, so it does not count towards the grids.
    const bool calling = count >= 2 && n == 2 && kind(1) == kWordToken && tok(1) == QLatin1String("calling");
    const bool with = n >= 2 && kind(n - 1) == kWordToken && tok(n - 1) == QLatin1String("with");
    const bool calledBy = count >= 4 && (n == 1 || n == 4) && Common::IsCallsign(tok(1)) && kind(2) == kWordToken &&
                          kind(3) == kWordToken && tok(2) == QLatin1String("called") &&
                          tok(3) == QLatin1String("by");
    if (calling || with || calledBy) {
      rec_.TokenKind[n] = kWordToken;  // a grid, but no location
      return;
    }
    ++gridCount_;
    // Counting goes on past the third grid, so that four grids are not mistaken for three by the
    // sign-off rule in ParseNotesForInfo.
    if (gridCount_ <= 3) gridPos_[gridCount_ - 1] = n;
  }

  // Takes a continent and a number from 1 to 999 joined by a hyphen, and pads the number: EU-5
  // becomes EU-005. The first match stays.
  void iota(int n) {
    if (!info_.IOTA.isEmpty() || n < 2) return;
    if (rec_.Delimiter[n] != QLatin1Char('-') || kind(n - 1) != kWordToken || kind(n) != kIntegerToken) return;
    bool ok = false;
    const int value = tok(n).toInt(&ok);
    if (!ok || value <= 0 || value >= 1000) return;
    static const QStringList kContinents = {QStringLiteral("NA"), QStringLiteral("SA"), QStringLiteral("EU"),
                                            QStringLiteral("AF"), QStringLiteral("OC"), QStringLiteral("AS"),
                                            QStringLiteral("AN")};
    const QString continent = tok(n - 1).toUpper();
    if (!kContinents.contains(continent)) return;
    info_.IOTA = continent + QLatin1Char('-') + QStringLiteral("%1").arg(value, 3, 10, QLatin1Char('0'));
  }

  NotesInfo& info_;
  std::int16_t& state_;
  TelnetParseRecord rec_;
  int gridCount_ = 0;
  int gridPos_[3] = {0, 0, 0};
};

}  // namespace

// With different grids, the known positions choose the pairing; with none known, grid1 is the
// spotter's and grid2 the DX's. If the spotter is 100 from grid1 and 900 from grid2 and no DX grid
// is known, grid2 becomes the DX's. When both grids are equal there is one location to assign, and
// a known grid that differs from it fills the other end.
NotesInfo ResolveGrids(const QString& spotterGrid, const QString& dxGridSquare, const QString& grid1,
                       const QString& grid2) {
  return Common::Trap("ClusterModule.ResolveGrids", NotesInfo{}, [&] {
    NotesInfo r;
    if (grid1 != grid2) {
      const bool spotter = !spotterGrid.trimmed().isEmpty();
      const bool dx = !dxGridSquare.trimmed().isEmpty();
      bool dxIsGrid1 = false;
      // Both known grids must agree before grid1 becomes the DX's; a tie or a contradiction gives
      // grid2.
      if (spotter && dx)
        dxIsGrid1 = distance(spotterGrid, grid2) < distance(spotterGrid, grid1) &&
                    distance(dxGridSquare, grid1) < distance(dxGridSquare, grid2);
      else if (spotter)
        dxIsGrid1 = distance(spotterGrid, grid1) >= distance(spotterGrid, grid2);
      else if (dx)
        dxIsGrid1 = distance(dxGridSquare, grid1) < distance(dxGridSquare, grid2);
      r.DXGrid = dxIsGrid1 ? grid1 : grid2;
      r.OriginGrid = dxIsGrid1 ? grid2 : grid1;
    } else if (!spotterGrid.isEmpty() && spotterGrid != grid1) {
      r.DXGrid = grid1;
      r.OriginGrid = spotterGrid;
    } else if (!dxGridSquare.isEmpty() && dxGridSquare != grid1) {
      r.DXGrid = dxGridSquare;
      r.OriginGrid = grid1;
    } else {
      r.DXGrid = grid1;
    }
    return r;
  });
}

NotesInfo ParseNotesForInfo(const QString& notes, const QString& spotSourceCallsignGridSquare,
                            const QString& spotSourceLocationGridSquare, const QString& dxGridSquare,
                            const QString& dxGridSource) {
  // Declared outside the try block, so whatever was found before an exception is still returned;
  // state tells the error report which step was reached.
  NotesInfo info;
  std::int16_t state = 1;
  try {
    if (Common::GetDebug())
      Common::DebugLog(QStringLiteral("ClusterModule.ParseNotesForInfo, Notes = ") + notes +
                       QStringLiteral(", SpotSourceCallsignGridSquare = ") + spotSourceCallsignGridSquare +
                       QStringLiteral(", SpotSourceLocationGridSquare = ") + spotSourceLocationGridSquare +
                       QStringLiteral(", DXGridSquare = ") + dxGridSquare + QStringLiteral(", DXGridSource = ") +
                       dxGridSource + QStringLiteral(", DXGrid = ") + dxGridSquare);
    state = 2;
    const QString callGrid = spotSourceCallsignGridSquare.trimmed();
    const QString locGrid = spotSourceLocationGridSquare.trimmed();
    const QString dxIn = dxGridSquare.trimmed();
    const QString call4 = callGrid.left(4);
    // The spotter's delivered grid is preferred to its location grid wherever the notes do not
    // name the origin.
    const QString callOrLoc = callGrid.isEmpty() ? locGrid : callGrid;
    Working w;

    state = 3;
    InfoScan scan(notes, info, state);
    scan.tokens();
    state = 40;
    scan.sota();
    state = 50;
    scan.potaAndWWFF();

    state = 60;
    TelnetParseRecord& rec = scan.rec();
    int count = scan.gridCount();
    const int p1 = count >= 1 ? scan.gridPosition(1) : 0;
    const int p2 = count >= 2 ? scan.gridPosition(2) : 0;
    // Reads the record at the moment of the call, so g1 has to be fetched again after the tokens
    // are moved below.
    const auto gridAt = [&](int p) { return rec.Token[p].left(6).toUpper(); };
    QString g1 = count >= 1 ? gridAt(p1) : QString();
    if (g1 == QLatin1String("RR73") && count == 3) {
      // A weak-signal sign-off, not a location: the other two move up in
      // place, so the gap below is still that of the first two positions.
      const int p3 = scan.gridPosition(3);
      // Start and end move with the text because the separator is later cut from the notes between
      // them. With grids at tokens 2, 4 and 5, the texts of 4 and 5 move to 2 and 4, and the gap
      // remains 2.
      rec.Token[p1] = rec.Token[p2];
      rec.TokenStart[p1] = rec.TokenStart[p2];
      rec.TokenEnd[p1] = rec.TokenEnd[p2];
      rec.Token[p2] = rec.Token[p3];
      rec.TokenStart[p2] = rec.TokenStart[p3];
      rec.TokenEnd[p2] = rec.TokenEnd[p3];
      count = 2;
      g1 = gridAt(p1);
    }

    const auto keepDX = [&] {
      w.dx = dxIn;
      w.source = dxGridSource;
    };
    const auto fromNotes = [&](const QString& dx, const QString& origin) {
      w.dx = dx;
      w.origin = origin;
      w.source = QStringLiteral("S");
    };
    // The source letter is "S" when the chosen DX grid matches a grid of the notes in its first
    // four characters. Otherwise ResolveGrids fell back on the caller's DX grid, and the caller's
    // letter stays with it.
    const auto resolve = [&](const QString& a, const QString& b) {
      const NotesInfo r = ResolveGrids(spotSourceLocationGridSquare, dxGridSquare, a, b);
      w.dx = r.DXGrid;
      w.origin = r.OriginGrid;
      const QString dx4 = w.dx.left(4);
      w.source = (dx4 == a.left(4) || dx4 == b.left(4)) ? QStringLiteral("S") : dxGridSource;
    };

    if (count == 0) {
      state = 70;
      keepDX();
      w.origin = callOrLoc;
    } else if (count == 1) {
      state = 80;
      const QString& g = g1;
      const QString g4 = g.left(4);
      const auto spotterIsG = [&] {
        w.origin = g;
        keepDX();
      };
      bool done = false;
      // The notes repeat the spotter's own grid. The delivered text is kept as origin, since it
      // may be the longer one, and the DX stays as the caller had it.
      if (g4 == call4) {
        w.origin = callGrid;
        keepDX();
        done = true;
      } else if (p1 == 1) {
        // No token precedes the grid, so only the punctuation at the start of the notes can mark
        // it.
        if (endsWithPointer(between(notes, 1, rec.TokenStart[1] - 1))) {
          spotterIsG();
          done = true;
        }
      } else {
        // The word before the grid decides: after "in", "to" or "heard" it is the spotter's, after
        // "fm" or "from" it is the DX's.
        const QString prev = rec.Token[p1 - 1].toLower();
        if (prev == QLatin1String("in") || prev == QLatin1String("into") || prev == QLatin1String("to") ||
            prev == QLatin1String("heard") || prev == QLatin1String("hrd")) {
          spotterIsG();
          done = true;
        } else if (prev == QLatin1String("fm") || prev == QLatin1String("from")) {
          fromNotes(g, callOrLoc);
          done = true;
        } else if (endsWithPointer(between(notes, rec.TokenEnd[p1 - 1] + 1, rec.TokenStart[p1] - 1))) {
          spotterIsG();
          done = true;
        }
      }
      if (!done) {
        state = 90;
        // The wording gave no answer, so the caller's grids are compared. A held DX grid FN42 and
        // FN42AB in the notes give the longer one, now with source "S".
        if (g4 == dxIn.left(4)) {
          w.dx = g;
          w.source = QStringLiteral("S");
        } else if (g4 == call4 || g4 == locGrid.left(4)) {
          spotterIsG();
        } else if (g4 == QLatin1String("RR73") && !dxIn.isEmpty()) {
          keepDX();
        } else if (!locGrid.isEmpty() && !dxIn.isEmpty()) {
          // The grid goes to the DX only when strictly nearer to the held DX grid than to the
          // spotter's location; a tie makes it the spotter's.
          if (distance(dxGridSquare, g) < distance(spotSourceLocationGridSquare, g)) {
            w.dx = g;
            w.source = QStringLiteral("S");
          } else {
            spotterIsG();
          }
        }
        if (w.origin.isEmpty()) w.origin = callOrLoc;
      }
    } else if (count == 2) {
      state = 100;
      const QString g2 = gridAt(p2);
      // A grid that matches the spotter's delivered one settles both ends at once: the other must
      // be the DX's.
      if (g1.left(4) == call4) {
        fromNotes(g2, callGrid);
      } else if (g2.left(4) == call4) {
        fromNotes(g1, callGrid);
      } else {
        const QString sep = between(notes, rec.TokenEnd[p1] + 1, rec.TokenStart[p2] - 1);
        // A gap of 1 means only punctuation or blanks stand between the grids, 2 means one token
        // does.
        const int gap = p2 - p1;
        if (gap == 1) {
          if (sep.isEmpty()) {
            resolve(g1, g2);
          } else if (sep == QLatin1String(">")) {
            // FN42>EM12 makes FN42 the DX's and EM12 the spotter's; with "<" the roles swap.
            fromNotes(g1, g2);
          } else if (sep == QLatin1String("<")) {
            fromNotes(g2, g1);
          } else {
            resolve(g1, g2);
            // If both grids are the same and no known grid differs, ResolveGrids leaves the origin
            // empty; a "<>" separator then assigns that grid to both ends.
            if ((w.origin.isEmpty() || w.dx.isEmpty()) && sep.startsWith(QLatin1Char('<')) &&
                sep.endsWith(QLatin1Char('>')))
              fromNotes(g2, g1);
          }
        } else if (gap == 2) {
          // The text between must be exactly the word once trimmed and lowered: "FN42 fm EM12"
          // makes EM12 the DX's, "FN42 in EM12" makes FN42 the DX's. Extra punctuation beside the
          // word leads to the distance rule.
          const QString word = sep.toLower();
          if (word == QLatin1String("fm") || word == QLatin1String("from"))
            fromNotes(g2, g1);
          else if (word == QLatin1String("into") || word == QLatin1String("in") || word == QLatin1String("to"))
            fromNotes(g1, g2);
          else
            resolve(g1, g2);
        } else {
          resolve(g1, g2);
        }
      }
    }
    // Three or more grids: none of them is assigned.

    state = 110;
    // A reference that does not fit is dropped whole, as a shortened one would name a different
    // place.
    info.IOTA = SpotDatabaseModule::EmptyIfTooLong(info.IOTA, SpotDatabaseModule::kIOTAField);
    info.NPOTA = SpotDatabaseModule::EmptyIfTooLong(info.NPOTA, SpotDatabaseModule::kNPOTAField);
    info.SOTA = SpotDatabaseModule::EmptyIfTooLong(info.SOTA, SpotDatabaseModule::kSOTAField);
    info.POTA = SpotDatabaseModule::EmptyIfTooLong(info.POTA, SpotDatabaseModule::kPOTAField);
    info.WWFF = SpotDatabaseModule::EmptyIfTooLong(info.WWFF, SpotDatabaseModule::kWWFFField);
    state = 120;
    if (!w.origin.isEmpty()) info.OriginGrid = mixedCaseGrid(w.origin);
    if (!w.dx.isEmpty()) info.DXGrid = mixedCaseGrid(w.dx);
    info.DXGridSource = w.source;
    if (Common::GetDebug())
      Common::DebugLog(QStringLiteral("ClusterModule.ParseNotesForInfo, Spotter = ") + info.OriginGrid +
                       QStringLiteral(", DX = ") + info.DXGrid);
  } catch (...) {
    Common::ReportError(Common::CurrentErrorNumber(),
                        QStringLiteral("ClusterModule.ParseNotesForInfo, State = ") + QString::number(state));
  }
  return info;
}

}  // namespace ClusterModule

namespace SpotDatabaseModule {

QString EmptyIfTooLong(const QString& text, int fieldIndex) {
  return Common::Trap("SpotDatabaseModule.EmptyIfTooLong", QString(), [&] {
    // Checked before the index reaches the field size and name lookups; valid indexes run from 0
    // to 132.
    if (fieldIndex < 0 || fieldIndex > 132) Common::Raise(Common::kSubscriptOutOfRange);
    // A text exactly as long as the field still passes.
    if (Characters::Count(text) > SpotFieldSize(fieldIndex)) {
      Common::DebugLog(QStringLiteral("SpotDatabaseModule.EmptyIfTooLong rejecting ") + text +
                       QStringLiteral(" in spot notes for ") + SpotFieldName(fieldIndex));
      return QString();
    }
    return text;
  });
}

}  // namespace SpotDatabaseModule
