// The tip bodies of the award progress, worked-before and enable columns of
// DXCC, IOTA, Marathon, VUCC, WAS, WAZ and WPX.
#include "common/OptionKeys.h"
#include "common/OptionValues.h"

#include "awards/LogDatabaseModule.h"
#include "mainwindow/CellTips.h"
#include "mainwindow/CellTipsDetail.h"
#include "mainwindow/SpotFieldIndex.h"
#include "platform/RuntimeError.h"

#include <QHash>

#include <functional>

namespace SpotDatabaseUI::CellTipsDetail {

namespace {

namespace F = SpotFieldIndex;

// Builds the tip sentence for the hovered cell of an award column. AwardBody turns the row's
// column name into a field index, looks it up in a table built on first use, and runs the body
// stored there, or answers that the award is not enabled. The bodies are closures that take the
// row at call time, so the one table serves every row. Most come from shared factories that fix
// the order of the checks (unknown entity, scope not pursued, missing zone or state) before the
// progress wording. The order of the enumerators matters, because notEnabled uses them as array
// indexes.
enum class Award { DXCC, IOTA, Marathon, VUCC, WAS, WAZ, WPX };

// One table entry: the award whose activation gates the column, and the closure that words the
// tip. The award is kept beside the body so that AwardBody can test it without running the body.
struct Column {
  Award award;
  // Takes the row by non-const reference to match the table's signature, though the bodies here
  // only read from it.
  std::function<QString(TipRow&)> body;
};

// The value that both the enable columns and the worked-before columns use for yes. The
// comparisons are exact, so a lowercase letter would not match.
const QString kY = QStringLiteral("Y");

// DXCC has no switch of its own and falls to the default, so it always counts as active. An
// enumerator added without a case here would also be treated as active.
bool active(Award a) {
  switch (a) {
    case Award::IOTA: return LogDatabaseModule::GetIOTAActive();
    case Award::Marathon: return LogDatabaseModule::GetMarathonActive();
    case Award::VUCC: return LogDatabaseModule::GetVUCCActive();
    case Award::WAS: return LogDatabaseModule::GetWASActive();
    case Award::WAZ: return LogDatabaseModule::GetWAZActive();
    case Award::WPX: return LogDatabaseModule::GetWPXActive();
    default: return true;
  }
}

QString notEnabled(Award a) {
  // Indexed by the enumerator's integer value, so this list must keep the order and length of
  // Award. For example, Award::VUCC is 3 and picks the fourth name.
  static const char* const names[] = {"DXCC", "IOTA", "Marathon", "VUCC", "WAS", "WAZ", "WPX"};
  return QString::fromLatin1(names[int(a)]) + QStringLiteral(" realtime award tracking is not enabled");
}

// Words the status letter, not the raw cell text; callers put it at the end of their sentence.
QString words(const TipRow& r) { return CounterProgress(r.status); }

// A scope is pursued while its enable column is "Y" or the progress cell holds a letter.
bool pursued(const TipRow& r, int enableField) { return r.read(enableField) == kY || !r.cell.isEmpty(); }

// "pursuing ..." / "not pursuing ..." of an enable column.
std::function<QString(TipRow&)> enable(const QString& what) {
  // The text is captured by value because the returned closure outlives this call. Any status
  // other than "Y", including an empty one, reads as not pursuing.
  return [what](TipRow& r) { return (r.status == kY ? QStringLiteral("pursuing ") : QStringLiteral("not pursuing ")) + what; };
}

// A worked-before column: undetermined when empty, else worked or not.
QString workedBefore(const TipRow& r, const QString& undetermined, const QString& worked, const QString& notWorked) {
  // Emptiness is tested on the cell, the outcome on the status letter. Any status but "Y" in a
  // filled cell counts as not worked. The three sentences are arguments, so callers build all of
  // them before one is chosen.
  if (r.cell.isEmpty()) return undetermined;
  return r.status == kY ? worked : notWorked;
}

// Splits at 30000 kHz with a strict comparison: 14260 gives HF, 30000 still gives HF, and 50125
// gives VHF. A row without a numeric frequency raises a type mismatch, so callers test for a
// missing island first and need no frequency in that case.
QString iotaClass(const TipRow& r) {
  const std::optional<double> kHz = r.kHz();
  if (!kHz) Common::Raise(Common::kTypeMismatch);
  return *kHz > 30000 ? QStringLiteral("VHF") : QStringLiteral("HF");
}

// Prefers the subdivision and falls back to the primary one. The result can still be empty, which
// stateProgress checks before it uses it.
QString state(const TipRow& r) { return r.subdivision.isEmpty() ? r.primary : r.subdivision; }

const QHash<int, Column>& columns() {
  using S = QString;
  // A function-local static: the initialiser runs once, on the first call, and later calls return
  // the same table. The helper lambdas below are locals of that initialiser, so the stored bodies
  // must capture them by copy; a reference would dangle once the table is built.
  static const QHash<int, Column> table = [] {
    QHash<int, Column> t;
    // Inserting under a field that is already present replaces its entry, so each field keeps one
    // body, the last one added.
    const auto add = [&](int field, Award a, std::function<QString(TipRow&)> body) { t.insert(field, Column{a, std::move(body)}); };
    const auto unknown = [](const TipRow& r) { return r.callsign + S("'s DXCC entity is unknown"); };
    // A worked-before column of an award, in the scope the column names.
    const auto worked = [](const S& award, std::function<S(const TipRow&)> scope) {
      // The award name and the scope function are copied into the closure. The scope text brings
      // its own leading space: with award "VUCC" and scope " on 6m" the sentence ends in "has not
      // been worked for VUCC on 6m". An empty scope simply ends the sentence after the award.
      return [=](TipRow& r) {
        const S s = scope(r);
        return workedBefore(r, award + S(" worked status for ") + r.callsign + s + S(" has not been determined"),
                            r.callsign + S(" has already been worked for ") + award + s,
                            r.callsign + S(" has not been worked for ") + award + s);
      };
    };

    // DXCC
    add(F::CountryProgress, Award::DXCC, [=](TipRow& r) {
      // An entity of "?" marks a callsign whose DXCC entity is not known, and progress would then
      // have no subject to name.
      return r.entity != QLatin1String("?") ? r.entity + S(" DXCC award progress is ") + words(r) : unknown(r);
    });
    // Written out instead of using the worked factory because this scope names the band and the
    // mode as two separate phrases, joined by "and".
    add(F::CountryWorked, Award::DXCC, [](TipRow& r) {
      const S scope = S(" on ") + r.band + S(" and in ") + r.dxccModeName;
      return workedBefore(r, S("DXCC worked status for ") + r.callsign + scope + S(" has not been determined"),
                          r.callsign + S(" has already been worked for DXCC") + scope, r.callsign + S(" has not been worked for DXCC") + scope);
    });
    // The band is known only once a row is hovered, so the enable closure is made inside the body
    // and called at once with the same row.
    add(F::BandSought, Award::DXCC, [](TipRow& r) { return enable(S("DXCC on ") + r.band)(r); });
    add(F::BandProgress, Award::DXCC, [=](TipRow& r) {
      if (r.entity == QLatin1String("?")) return unknown(r);
      // The unknown entity is ruled out first, so this answer is given only for a known one. A
      // progress letter in the cell is still explained when the band's enable column is not "Y",
      // because pursued accepts either.
      if (!pursued(r, F::BandSought)) return S("DXCC award progress is not being pursued on ") + r.band;
      return r.entity + S(" ") + r.band + S(" DXCC award progress is ") + words(r);
    });
    add(F::BandWorked, Award::DXCC, worked(S("DXCC"), [](const TipRow& r) { return S(" on ") + r.band; }));
    add(F::ModeSought, Award::DXCC, [](TipRow& r) { return enable(S("DXCC in ") + r.dxccModeName)(r); });
    add(F::ModeProgress, Award::DXCC, [=](TipRow& r) {
      if (r.entity == QLatin1String("?")) return unknown(r);
      if (!pursued(r, F::ModeSought)) return S("DXCC award progress is not being pursued in ") + r.mode;
      // The mode is put in upper case before the comparison, so the match depends on the setting
      // being returned in upper case too. On a match the sentence speaks of the user's digital
      // mode instead of DXCC award progress.
      if (r.mode.toUpper() == LogDatabaseModule::GetUserDigiMode1())
        return r.entity + S(" ") + r.dxccModeName + S(" user-specfied digital mode progress is ") + words(r);
      return r.entity + S(" ") + r.dxccModeName + S(" DXCC award progress is ") + words(r);
    });
    add(F::ModeWorked, Award::DXCC, [](TipRow& r) {
      return workedBefore(r, S("DXCC worked status for ") + r.callsign + S(" in ") + r.mode + S(" has not been determined"),
                          r.callsign + S(" has already been worked for DXCC in ") + r.dxccModeName,
                          r.callsign + S(" has not been worked for DXCC in ") + r.dxccModeName);
    });
    add(F::BandModeWorked, Award::DXCC,
        worked(S("DXCC"), [](const TipRow& r) { return S(" on ") + r.band + S("-") + r.dxccModeName; }));
    add(F::BandModeProgress, Award::DXCC, [=](TipRow& r) {
      if (r.entity == QLatin1String("?")) return unknown(r);
      // The option decides only for an empty cell. A cell that already holds a progress letter is
      // explained even while the option is off.
      if (Options::Read(OptionKeys::MaintainEntityBandModeFields) || !r.cell.isEmpty())
        return r.entity + S(" ") + r.band + S("-") + r.dxccModeName + S(" DXCC award progress is ") + words(r);
      return S("maintainence of DXCC entity-band-mode progress is disabled");
    });

    // IOTA
    const auto noTag = [](const TipRow& r) { return S("no IOTA tag is specified for ") + r.callsign; };
    // The enable columns and the category worked-before column use this wording; the other IOTA
    // columns use noTag.
    const auto noEntryTag = [](const TipRow& r) { return S("this entry does not specify an IOTA tag for ") + r.callsign; };
    add(F::IotaProg, Award::IOTA, [=](TipRow& r) {
      return r.island.isEmpty() ? noTag(r) : S("IOTA Mixed award progress for ") + r.island + S(" is ") + words(r);
    });
    add(F::IotaWB4, Award::IOTA, [=](TipRow& r) {
      if (r.island.isEmpty()) return noTag(r);
      return workedBefore(r, S("IOTA worked status for ") + r.callsign + S(" has not been determined"),
                          r.callsign + S(" on ") + r.island + S(" has already been worked for IOTA Mixed"),
                          r.callsign + S(" on ") + r.island + S(" has not been worked for IOTA Mixed"));
    });
    // The island is checked before the pursuit, so a row without a tag never reads as "not
    // pursuing".
    add(F::IotaMixedEn, Award::IOTA, [=](TipRow& r) { return r.island.isEmpty() ? noEntryTag(r) : enable(S("IOTA Mixed"))(r); });
    add(F::IotaCatProg, Award::IOTA, [=](TipRow& r) {
      if (r.island.isEmpty()) return noTag(r);
      // This column does not consult its enable column. A filled cell gives the progress, and an
      // empty one is worded as not worked in the class that the frequency selects.
      if (!r.cell.isEmpty()) return S("IOTA ") + iotaClass(r) + S(" award progress for ") + r.island + S(" is ") + words(r);
      return r.island + S(" has not been worked for IOTA ") + iotaClass(r);
    });
    // Only the chosen side of the conditional is evaluated, so iotaClass and its need for a
    // numeric frequency come into play only when there is an island.
    add(F::IotaCatEn, Award::IOTA, [=](TipRow& r) { return r.island.isEmpty() ? noEntryTag(r) : enable(S("IOTA ") + iotaClass(r))(r); });
    add(F::IotaCatWB4, Award::IOTA, [=](TipRow& r) {
      if (r.island.isEmpty()) return noEntryTag(r);
      // Stricter than workedBefore: "Y" and "N" are each matched explicitly, and any other status,
      // not just an empty cell, reads as undetermined.
      if (r.status == kY) return r.callsign + S(" on ") + r.island + S(" has already been worked for IOTA ") + iotaClass(r);
      if (r.status == QLatin1String("N")) return r.callsign + S(" on ") + r.island + S(" has not been worked for IOTA ") + iotaClass(r);
      return S("IOTA ") + iotaClass(r) + S(" worked status for ") + r.callsign + S(" has not been determined");
    });

    // Marathon: the mode progress columns name the mode by its WAZ name.
    add(F::MarMixedEn, Award::Marathon, [](TipRow& r) { return enable(S("Marathon Mixed"))(r); });
    add(F::MarBandEn, Award::Marathon, [](TipRow& r) { return enable(S("Marathon on ") + r.band)(r); });
    add(F::MarModeEn, Award::Marathon, [](TipRow& r) { return enable(S("Marathon on ") + r.marathonModeName)(r); });
    // Shared by the mixed, band and mode country columns. The callbacks receive the row at call
    // time, since the band and mode differ from row to row. The unknown country is reported before
    // the pursuit is looked at, the reverse of zoneProgress below.
    const auto marathonCountry = [](int enableField, std::function<S(const TipRow&)> notPursued, std::function<S(const TipRow&)> progress) {
      return [=](TipRow& r) {
        if (r.entity == QLatin1String("?")) return r.callsign + S("'s Marathon country is unknown");
        if (!pursued(r, enableField)) return notPursued(r);
        return progress(r);
      };
    };
    add(F::MarCntryProg, Award::Marathon,
        marathonCountry(F::MarMixedEn, [](const TipRow&) { return S("Marathon Mixed is not being pursued"); },
                        [](const TipRow& r) { return r.entity + S(" Marathon country progress is ") + words(r); }));
    add(F::MarCntryBandProg, Award::Marathon,
        marathonCountry(F::MarBandEn, [](const TipRow& r) { return S("Marathon is not being pursued on ") + r.band; },
                        [](const TipRow& r) { return r.entity + S(" Marathon country-band progress is ") + words(r); }));
    add(F::MarCntryModeProg, Award::Marathon,
        marathonCountry(F::MarModeEn, [](const TipRow& r) { return S("Marathon is not being pursued in ") + r.wazModeName; },
                        [](const TipRow& r) { return r.entity + S(" Marathon ") + r.wazModeName + S(" progress is ") + words(r); }));
    // Zone progress: not pursued, no zone, or the zone's progress.
    const auto zoneProgress = [](int enableField, std::function<S(const TipRow&)> notPursued, std::function<S(const TipRow&)> progress) {
      // The pursuit comes first here, so a row with no zone in a scope that is not pursued reports
      // the scope and not the missing zone. The Marathon and WAZ columns share this order.
      return [=](TipRow& r) {
        if (!pursued(r, enableField)) return notPursued(r);
        if (r.zone.isEmpty()) return S("no CQ zone is specified for ") + r.callsign;
        return progress(r);
      };
    };
    // Uses the same enable column as the mixed country progress, so one setting governs both the
    // country and the zone tip.
    add(F::MarZoneProg, Award::Marathon,
        zoneProgress(F::MarMixedEn, [](const TipRow&) { return S("Marathon Mixed is not being pursued"); },
                     [](const TipRow& r) { return S("CQ zone ") + r.zone + S(" Marathon zone progress is ") + words(r); }));
    add(F::MarZoneBandProg, Award::Marathon,
        zoneProgress(F::MarBandEn, [](const TipRow& r) { return S("Marathon is not being pursued on ") + r.band; },
                     [](const TipRow& r) { return S("CQ zone ") + r.zone + S(" Marathon zone-band progress is ") + words(r); }));
    add(F::MarZoneModeProg, Award::Marathon,
        zoneProgress(F::MarModeEn, [](const TipRow& r) { return S("Marathon is not being pursued in ") + r.wazModeName; },
                     [](const TipRow& r) { return S("CQ zone ") + r.zone + S(" Marathon ") + r.wazModeName + S(" progress is ") + words(r); }));

    // VUCC
    add(F::GridBandEn, Award::VUCC, [](TipRow& r) { return enable(S("VUCC on ") + r.band)(r); });
    add(F::GridBandProg, Award::VUCC, [](TipRow& r) {
      // A filled cell passes this test even when the enable column is not "Y", so from here on
      // either the band is enabled or there is progress to show.
      if (!pursued(r, F::GridBandEn)) return S("VUCC is not being pursued on ") + r.band;
      if (r.grid4.isEmpty()) return S("no DX gridsquare is specified for ") + r.callsign;
      if (!r.cell.isEmpty()) return r.grid4 + S(" VUCC band progress is ") + words(r);
      // Reached only when the band is enabled, a grid is present and the cell is empty. The tip
      // then gives the source of the grid as the reason, with the stored source letter turned into
      // words. A letter that has no name leaves the parentheses empty.
      return S("the source of the DX gridsquare specified for ") + r.callsign + S(" (") +
             GetDXGridSourceName(r.read(F::DXGridSource)) + S(") is not acceptably accurate");
    });
    add(F::GridBandWB4, Award::VUCC, worked(S("VUCC"), [](const TipRow& r) { return S(" on ") + r.band; }));

    // WAS
    add(F::StateEn, Award::WAS, [](TipRow& r) { return enable(S("WAS Mixed"))(r); });
    add(F::StateBandEn, Award::WAS, [](TipRow& r) { return enable(S("WAS on ") + r.band)(r); });
    add(F::StateModeEn, Award::WAS, [](TipRow& r) { return enable(S("WAS in ") + r.wasModeName)(r); });
    const auto stateProgress = [](int enableField, std::function<S(const TipRow&)> notPursued, std::function<S(const TipRow&)> progress) {
      return [=](TipRow& r) {
        // Tested before the pursuit, so entries outside the US get this answer whatever the enable
        // column says.
        if (!r.usEntry) return r.callsign + S(" is not valid for WAS");
        if (!pursued(r, enableField)) return notPursued(r);
        // Both the subdivision and the primary one are empty at this point; the progress callbacks
        // can therefore rely on state(r) having text.
        if (state(r).isEmpty()) return S("no US state is specified for ") + r.callsign;
        return progress(r);
      };
    };
    add(F::StateProg, Award::WAS,
        stateProgress(F::StateEn, [](const TipRow&) { return S("WAS Mixed is not being pursued"); },
                      [](const TipRow& r) { return state(r) + S(" WAS Mixed progress is ") + words(r); }));
    add(F::StateBandProg, Award::WAS,
        stateProgress(F::StateBandEn, [](const TipRow& r) { return S("WAS is not being pursued on ") + r.band; },
                      [](const TipRow& r) { return state(r) + S(" WAS band progress is ") + words(r); }));
    add(F::StateModeProg, Award::WAS,
        stateProgress(F::StateModeEn, [](const TipRow& r) { return S("WAS is not being pursued in ") + r.wasModeName; },
                      [](const TipRow& r) { return state(r) + S(" WAS ") + r.wasModeName + S(" progress is ") + words(r); }));
    // The empty scope makes this the mixed form, whose sentence ends with the award's name.
    add(F::StateWB4, Award::WAS, worked(S("WAS"), [](const TipRow&) { return S(); }));
    add(F::StateBandWB4, Award::WAS, [](TipRow& r) {
      return workedBefore(r, S("WAS worked status for ") + r.callsign + S(" on ") + r.band + S(" has not been determined"),
                          r.callsign + S(" has already been worked for WAS on ") + r.band,
                          r.callsign + S(" has note been worked for WAS on ") + r.band);
    });
    add(F::StateModeWB4, Award::WAS, worked(S("WAS"), [](const TipRow& r) { return S(" in ") + r.wasModeName; }));

    // WAZ
    add(F::CQZEn, Award::WAZ, [](TipRow& r) { return enable(S("WAZ Mixed"))(r); });
    add(F::CQZBandEn, Award::WAZ, [](TipRow& r) { return enable(S("WAZ on ") + r.band)(r); });
    add(F::CQZModeEn, Award::WAZ, [](TipRow& r) { return enable(S("WAZ in ") + r.wazModeName)(r); });
    add(F::CQZBandModeEn, Award::WAZ, [](TipRow& r) { return enable(S("WAZ on ") + r.band + S("-") + r.wazModeName)(r); });
    // Mixed, band, mode and band-mode each pair their own enable column with their own wording.
    // The two must name the same scope, or the tip would explain a setting that does not govern
    // its column.
    add(F::CQZProg, Award::WAZ,
        zoneProgress(F::CQZEn, [](const TipRow&) { return S("WAZ Mixed is not being pursued"); },
                     [](const TipRow& r) { return S("CQ zone ") + r.zone + S(" WAZ award progress is ") + words(r); }));
    add(F::CQZBandProg, Award::WAZ,
        zoneProgress(F::CQZBandEn, [](const TipRow& r) { return S("WAZ is not being pursued on ") + r.band; },
                     [](const TipRow& r) { return S("CQ zone ") + r.zone + S(" ") + r.band + S(" WAZ award progress is ") + words(r); }));
    add(F::CQZModeProg, Award::WAZ,
        zoneProgress(F::CQZModeEn, [](const TipRow& r) { return S("WAZ is not being pursued in ") + r.wazModeName; },
                     [](const TipRow& r) {
                       return S("CQ zone ") + r.zone + S(" ") + r.wazModeName + S(" WAZ award progress is ") + words(r);
                     }));
    add(F::CQZBandModeProg, Award::WAZ,
        zoneProgress(F::CQZBandModeEn, [](const TipRow& r) { return S("WAZ is not being pursued on ") + r.band + S("-") + r.wazModeName; },
                     [](const TipRow& r) {
                       return S("CQ zone ") + r.zone + S(" ") + r.band + S("-") + r.wazModeName + S(" WAZ award progress is ") + words(r);
                     }));
    add(F::CQZWB4, Award::WAZ, worked(S("WAZ"), [](const TipRow&) { return S(); }));
    add(F::CQZBandWB4, Award::WAZ, worked(S("WAZ"), [](const TipRow& r) { return S(" on ") + r.band; }));
    add(F::CQZModeWB4, Award::WAZ, worked(S("WAZ"), [](const TipRow& r) { return S(" in ") + r.wazModeName; }));
    // The band and the mode are joined by a hyphen, as in the enable and progress tips of the same
    // scope, so "20m" and "CW" read as "20m-CW".
    add(F::CQZBandModeWB4, Award::WAZ, worked(S("WAZ"), [](const TipRow& r) { return S(" on ") + r.band + S("-") + r.wazModeName; }));

    // WPX
    add(F::WPXEn, Award::WPX, [](TipRow& r) { return enable(S("WPX Mixed"))(r); });
    add(F::WPXBandEn, Award::WPX, [](TipRow& r) { return enable(S("WPX on ") + r.band)(r); });
    add(F::WPXModeEn, Award::WPX, [](TipRow& r) { return enable(S("WPX in ") + r.wpxModeName)(r); });
    // Follows the order of zoneProgress, with the pursuit before the missing value, but is written
    // out because it names a prefix and not a zone.
    add(F::WPXProg, Award::WPX, [](TipRow& r) {
      if (!pursued(r, F::WPXEn)) return S("WPX Mixed is not being pursued");
      if (r.dxccPrefix.isEmpty()) return S("no WPX prefix is specified for ") + r.callsign;
      return r.read(F::WPX) + S(" WPX progress is ") + words(r);
    });
    add(F::WPXBandProg, Award::WPX, [](TipRow& r) {
      if (!pursued(r, F::WPXBandEn)) return S("not pursuing WPX on ") + r.band;
      if (r.dxccPrefix.isEmpty()) return S("no wpx prefix is specified for ") + r.callsign;
      return r.read(F::WPX) + S(" WPX ") + r.band + S(" progress is ") + words(r);
    });
    add(F::WPXModeProg, Award::WPX, [](TipRow& r) {
      if (!pursued(r, F::WPXModeEn)) return S("not pursuing WPX in ") + r.wpxModeName;
      if (r.dxccPrefix.isEmpty()) return S("no wpx prefix is specified for ") + r.callsign;
      return r.read(F::WPX) + S(" WPX ") + r.wpxModeName + S(" progress is ") + words(r);
    });
    add(F::WPXWB4, Award::WPX, worked(S("WPX"), [](const TipRow&) { return S(); }));
    add(F::WPXBandWB4, Award::WPX, worked(S("WPX"), [](const TipRow& r) { return S(" on ") + r.band; }));
    add(F::WPXModeWB4, Award::WPX, worked(S("WPX"), [](const TipRow& r) { return S(" in ") + r.wpxModeName; }));
    return t;
  }();
  // The static table lives until the program ends, so callers may keep the reference and iterators
  // into it.
  return table;
}

}  // namespace

// Returns false and leaves the body untouched when the column is not in the table, so the caller
// can tell that another source has to explain it.
bool AwardBody(TipRow& r, QString& body) {
  // FieldOfName gives -1 for a name it does not know. No entry is stored under a negative index,
  // so the lookup fails like that of any other foreign column.
  const auto c = columns().constFind(FieldOfName(r.columnName));
  if (c == columns().cend()) return false;
  // While the award is inactive its body does not run, so no row field is read and no frequency is
  // needed; the tip is only the not-enabled sentence. The result is still true, because the column
  // does belong to an award.
  body = active(c->award) ? c->body(r) : notEnabled(c->award);
  return true;
}

}  // namespace SpotDatabaseUI::CellTipsDetail
