/*
 * Builds the tool tip for the spot grid cell under the mouse. SpotGrid_FetchCellTips tells column
 * headers, row selectors and data cells apart; for a data cell it gathers the row's values into a
 * TipRow, has a body built from them, and puts the column name and shown value in front. The
 * callsign body is built here and lists what the entry is needed for, award by award, while other
 * columns go to AwardBody and, if that declines, to FieldBody. Small functions at the end turn
 * stored letters and options into words.
 */
#include "mainwindow/CellTips.h"

#include "awards/LogDatabaseModule.h"
#include "common/MainWindowView.h"
#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/NumberText.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "common/UTC.h"
#include "mainwindow/CellTipsDetail.h"
#include "awards/MarathonProgressTableDefinitions.h"
#include "awards/WASProgressTableDefinitions.h"
#include "awards/WAZProgressTableDefinitions.h"
#include "awards/WPXProgressTableDefinitions.h"
#include "common/MainWindowView.h"
#include "mainwindow/SpotFieldIndex.h"
#include "reference/CallGridDatabaseModule.h"
#include "reference/DXCCDatabaseModule.h"
#include "reference/ModeTables.h"
#include "reference/OriginRegions.h"
#include "spotdb/SpecialCallDatabase.h"
#include "spotdb/SpotDatabaseStore.h"
#include "spotdb/SpotFields.h"

#include <QHash>

namespace SpotDatabaseUI {

namespace CellTipsDetail {

namespace F = SpotFieldIndex;

QString MarathonCountryName(const QString& code) { return MarathonProgressTableDefinitions::GetMarathonCountryName(code); }

// The name table is built on the first call and reused afterwards. The match is exact, case
// included, and an unknown name gives -1.
int FieldOfName(const QString& name) {
  static const QHash<QString, int> positions = [] {
    QHash<QString, int> p;
    for (int i = 0; i < SpotDatabaseModule::kSpotFieldCount; ++i) p.insert(SpotDatabaseModule::SpotFieldName(i), i);
    return p;
  }();
  return positions.value(name, -1);
}

// Parses the stored text, not the localized one the grid shows. The result can be empty, so
// callers must test it before use, as CallsignBody does.
std::optional<double> TipRow::kHz() const { return Common::StoredTextToDouble(read(F::Frequency).trimmed()); }

// The opposite bearing, kept within 0 to 359: 90 gives 270, 180 gives 0, and 200 gives 380 and so
// 20. One subtraction is enough for a bearing of 0 to 359, which callers must ensure.
QString LongPath(int azimuth) {
  int lp = azimuth + 180;
  if (lp > 359) lp -= 360;
  return QString::number(lp);
}

namespace {

// Flag fields are compared with exactly this text; an empty field counts as no.
const QString Y = QStringLiteral("Y");

// "unworked", "unconfirmed" or none for an item with a progress field.
QString needWord(const QString& progress, const QString& workedBefore) {
  // An unworked item is needed whatever the worked-before field says.
  if (progress == QLatin1String("U")) return QStringLiteral("unworked");
  // Once this station has been worked for the item, it gets no word although it is still
  // unconfirmed.
  if (progress == QLatin1String("W") && workedBefore != Y) return QStringLiteral("unconfirmed");
  return {};
}

// Appends to the caller's string by reference, so that string must outlive the object and already
// hold the opening part of the tip. Texts passed to add start and end with a space so that the
// need word fits on: two items come out as "; DXCC entity (F) unworked, WAS state unconfirmed".
class AwardItems {
 public:
  explicit AwardItems(QString& tip) : tip_(tip) {}
  // Appends the item when it has a need word; true when it did.
  bool add(const QString& word, const QString& text) {
    // The false result lets a caller go on to the narrower items only when the broad one is not
    // needed.
    if (word.isEmpty()) return false;
    tip_ += separator_ + text + word;
    separator_ = QStringLiteral(",");
    return true;
  }
  // For texts that already contain their own need word; there is no test, so the caller decides
  // whether the item belongs.
  void addPlain(const QString& text) {
    tip_ += separator_ + text;
    separator_ = QStringLiteral(",");
  }

 private:
  QString& tip_;
  // The first item is set off from the origins by a semicolon, later ones by commas.
  QString separator_ = QStringLiteral(";");
};

}  // namespace

// Needs a row already filled by readCellValues. It writes where the station is, then where it was
// spotted from, then its needs. Within most awards the broad need comes first and suppresses the
// narrower ones: an entity that is needed at all is listed once, without its band and mode.
void CallsignBody(TipRow& row, QString& tip) {
  tip.clear();
  // With a region code the Marathon country is named beside the entity; an entity of "?" is left
  // out.
  if (!row.marathonCode.isEmpty())
    tip = QStringLiteral("in ") + row.entity + QStringLiteral(" (") + MarathonCountryName(row.marathonCode) +
          QStringLiteral(") spotted from ");
  else if (row.entity != QLatin1String("?"))
    tip = QStringLiteral("in ") + row.entity + QStringLiteral(" spotted from ");
  else
    tip = QStringLiteral("spotted from ");

  // The field number is found by adding the origin code, so these nine flag fields must stay
  // consecutive and in code order 0 to 8.
  for (int code = 0; code <= 8; ++code)
    if (row.read(F::UN + code) == Y)
      tip += SpotDatabaseModule::GetFullOriginFieldNameFromIndex(std::int16_t(code)) + QStringLiteral(", ");
  // Drops the separator after the last origin; with no origin set there is none to drop.
  if (tip.endsWith(QLatin1String(", "))) tip.chop(2);

  // Created only now, because it appends to the text built above.
  AwardItems items(tip);
  const auto word = [&](int progress, int workedBefore) { return needWord(row.read(progress), row.read(workedBefore)); };
  // An item with an enable field has a need word only while it is enabled.
  const auto enabledWord = [&](int enable, int progress, int workedBefore) {
    return row.read(enable) == Y ? word(progress, workedBefore) : QString();
  };
  // Marathon items count only as unworked; there is no "unconfirmed" case as there is for the
  // other awards.
  const auto marathonWord = [&](int progress, int enable) {
    return row.read(progress) == QLatin1String("U") && row.read(enable) == Y ? QStringLiteral("unworked") : QString();
  };

  // The entity item has no enable field. With "U" it is added and band and mode are skipped; with
  // "W" and this station already worked it yields no word, so band and mode are tried.
  if (!items.add(word(F::CountryProgress, F::CountryWorked), QStringLiteral(" DXCC entity (") + row.dxccPrefix + QStringLiteral(") "))) {
    items.add(enabledWord(F::BandSought, F::BandProgress, F::BandWorked),
              QStringLiteral(" DXCC entity-band (") + row.dxccPrefix + QLatin1Char('-') + row.band + QStringLiteral(") "));
    items.add(enabledWord(F::ModeSought, F::ModeProgress, F::ModeWorked),
              QStringLiteral(" DXCC entity-mode (") + row.dxccPrefix + QLatin1Char('-') + row.dxccModeName + QStringLiteral(") "));
  }
  // The active test stands first, so an inactive award adds nothing. A needed island group ends
  // the block; otherwise the HF or VHF category is tried.
  if (LogDatabaseModule::GetIOTAActive() &&
      !items.add(enabledWord(F::IotaMixedEn, F::IotaProg, F::IotaWB4), QStringLiteral(" IOTA ") + row.island + QLatin1Char(' '))) {
    const std::optional<double> kHz = row.kHz();
    // Above 30000 kHz is VHF: 14025 gives HF and 50100 gives VHF. A frequency that cannot be read
    // counts as HF.
    const QString category = kHz && *kHz > 30000 ? QStringLiteral("VHF") : QStringLiteral("HF");
    items.add(enabledWord(F::IotaCatEn, F::IotaCatProg, F::IotaCatWB4),
              QStringLiteral(" IOTA ") + row.island + QLatin1Char(' ') + category + QLatin1Char(' '));
  }
  if (LogDatabaseModule::GetVUCCActive())
    items.add(enabledWord(F::GridBandEn, F::GridBandProg, F::GridBandWB4),
              QStringLiteral(" VUCC grid-band (") + row.grid4 + QLatin1Char('-') + row.band + QStringLiteral(") "));
  // The overall enable field gates the whole block, so without it the band and mode items are not
  // tried either. The WPX block works the same way, while in the IOTA and WAZ blocks a disabled
  // overall item still lets the narrower ones through.
  if (LogDatabaseModule::GetWASActive() && row.read(F::StateEn) == Y && !items.add(word(F::StateProg, F::StateWB4), QStringLiteral(" WAS state "))) {
    items.add(enabledWord(F::StateBandEn, F::StateBandProg, F::StateBandWB4),
              QStringLiteral(" WAS state-band (") + row.band + QStringLiteral(") "));
    items.add(enabledWord(F::StateModeEn, F::StateModeProg, F::StateModeWB4),
              QStringLiteral(" WAS state-mode (") + row.wasModeName + QStringLiteral(") "));
  }
  if (LogDatabaseModule::GetWPXActive() && row.read(F::WPXEn) == Y && !items.add(word(F::WPXProg, F::WPXWB4), QStringLiteral(" WPX prefix "))) {
    items.add(enabledWord(F::WPXBandEn, F::WPXBandProg, F::WPXBandWB4),
              QStringLiteral(" WPX prefix-band (") + row.band + QStringLiteral(") "));
    items.add(enabledWord(F::WPXModeEn, F::WPXModeProg, F::WPXModeWB4),
              QStringLiteral(" WPX prefix-mode (") + row.wpxModeName + QStringLiteral(") "));
  }
  const SpotDatabaseModule::SpecialCallTags tags = SpotDatabaseModule::GetTags(row.callsign, false);
  // The tag text is upper-cased first, so the word is found in whatever case it was entered.
  if (tags.Valid && tags.Tags.toUpper().contains(QLatin1String("LEADERBOARD"))) {
    // Judged by the worked-before fields alone, not by progress letters. A station not yet worked
    // gets one general item; otherwise band and mode are checked separately, and both may appear.
    if (row.read(F::CountryWorked) != Y) {
      items.addPlain(QStringLiteral(" Leaderboard unworked"));
    } else {
      if (row.read(F::BandWorked) != Y)
        items.addPlain(QStringLiteral(" Leaderboard-band (") + row.band + QStringLiteral(") unworked"));
      if (row.read(F::ModeWorked) != Y)
        items.addPlain(QStringLiteral(" Leaderboard mode (") + row.dxccModeName + QStringLiteral(") unworked"));
    }
  }
  // When the zone itself is not needed, band, mode and band with mode are each tested on their
  // own, so up to three items can follow.
  if (LogDatabaseModule::GetWAZActive() && !items.add(enabledWord(F::CQZEn, F::CQZProg, F::CQZWB4), QStringLiteral(" CQ zone "))) {
    items.add(enabledWord(F::CQZBandEn, F::CQZBandProg, F::CQZBandWB4), QStringLiteral(" CQ zone-band (") + row.band + QStringLiteral(") "));
    items.add(enabledWord(F::CQZModeEn, F::CQZModeProg, F::CQZModeWB4),
              QStringLiteral(" CQ zone-mode (") + row.wazModeName + QStringLiteral(") "));
    items.add(enabledWord(F::CQZBandModeEn, F::CQZBandModeProg, F::CQZBandModeWB4),
              QStringLiteral(" CQ zone-band-mode (") + row.band + QLatin1Char('-') + row.wazModeName + QStringLiteral(") "));
  }
  // Country and zone are judged independently: one may be listed as a whole while the other falls
  // back to band and mode.
  if (LogDatabaseModule::GetMarathonActive()) {
    if (!items.add(marathonWord(F::MarCntryProg, F::MarMixedEn), QStringLiteral(" Marathon country "))) {
      items.add(marathonWord(F::MarCntryBandProg, F::MarBandEn), QStringLiteral(" Marathon country-band (") + row.band + QStringLiteral(") "));
      items.add(marathonWord(F::MarCntryModeProg, F::MarModeEn),
                QStringLiteral(" Marathon country-mode (") + row.wazModeName + QStringLiteral(") "));
    }
    if (!items.add(marathonWord(F::MarZoneProg, F::MarMixedEn), QStringLiteral(" Marathon zone "))) {
      items.add(marathonWord(F::MarZoneBandProg, F::MarBandEn), QStringLiteral(" Marathon zone-band (") + row.band + QStringLiteral(") "));
      items.add(marathonWord(F::MarZoneModeProg, F::MarModeEn),
                QStringLiteral(" Marathon zone-mode (") + row.wazModeName + QStringLiteral(") "));
    }
  }
}

}  // namespace CellTipsDetail

namespace {

using CellTipsDetail::TipRow;
namespace F = SpotFieldIndex;

QString wasModeName(const QString& mode) {
  const int index = WASProgressTableDefinitions::WASModeIndex(mode);
  const QString name = WASProgressTableDefinitions::WASModeFieldName(std::int16_t(index));
  // These three modes can also count for a digital award. If the mode's own award is not sought,
  // the name becomes "Digital" when award 22 is sought, and otherwise the mode's name followed by
  // " or Digital".
  if ((index == 21 || index == 24 || index == 25) && !LogDatabaseModule::WASModeAwardSought(index))
    return LogDatabaseModule::WASModeAwardSought(22) ? QStringLiteral("Digital") : name + QStringLiteral(" or Digital");
  return name;
}

// The values of the hovered row that a data cell's body may use.
void readCellValues(TipRow& row) {
  // The caller must already have set the mode, from which the mode names below are derived. This
  // column name also becomes the start of the finished tip.
  row.columnName = row.grid.ColumnDataField(row.column);
  // Three forms of the cell are kept: the stored text, the text as the grid shows it, and the
  // stored text in upper case for comparing status letters.
  row.cell = row.grid.CellText(row.bookmark, SpotDatabaseModule::SpotFieldName(row.column));
  row.shownCell = row.shown(row.column).trimmed();
  row.status = row.cell.toUpper();
  row.zone = row.read(F::CQ);
  row.marathonCode = row.read(F::RegCode);
  row.dxccPrefix = row.read(F::DXCCPrefix);
  // Looked up by the prefix read just above, so the two lines must stay in this order.
  row.entity = DXCCDatabaseModule::GetDXCCCountry(row.dxccPrefix);
  row.primary = row.read(F::Primary);
  row.grid4 = row.read(F::DXGrid).left(4);
  row.island = row.read(F::IOTA);
  // The user's own digital mode keeps its name; other modes take the name of the progress group
  // they count for.
  if (row.mode.toUpper() == LogDatabaseModule::GetUserDigiMode1())
    row.dxccModeName = row.mode;
  else
    row.dxccModeName = SpotDatabaseModule::ARRLModeProgressName(SpotDatabaseModule::FullModeProgressIndex(row.mode));
  row.wasModeName = wasModeName(row.mode);
  // One instant serves both the WAZ and the Marathon lookup, as each takes a time.
  const double now = UTC::CurrentTime();
  row.wazModeName = WAZProgressTableDefinitions::WAZModeFieldName(WAZProgressTableDefinitions::WAZModeIndex(row.mode, now));
  row.wpxModeName = WPXProgressTableDefinitions::WPXModeFieldName(WPXProgressTableDefinitions::FullWPXModeIndex(row.mode));
  row.marathonModeName = MarathonProgressTableDefinitions::MarathonModeFieldName(MarathonProgressTableDefinitions::MarathonModeIndex(row.mode, now));
  const QString& p = row.dxccPrefix;
  row.usEntry = p == QLatin1String("K") || p == QLatin1String("KH6") || p == QLatin1String("KL7");
  row.russianEntry = p == QLatin1String("UA") || p == QLatin1String("UA0") || p == QLatin1String("UA2") || p == QLatin1String("R1F");
  // For US entities the code is turned into a location name, Russian ones show the stored text as
  // it is, and the rest have no subdivision.
  row.subdivision = row.usEntry ? CallGridDatabaseModule::LocationName(row.primary) : row.russianEntry ? row.primary : QString();
}

}  // namespace

// cellTip is both input and output: it arrives with the grid's text and keeps it on the paths that
// do not assign it. The two unnamed arguments are ignored.
void SpotGrid_FetchCellTips(const SpotGridAccess& grid, int, int colIndex, int rowIndex, QString& cellTip, bool) {
  // Stands before the first read of the grid; the tip is left as it came.
  if (!SpotDatabaseModule::SpotDatabaseIsOpen() || Common::MainWindow().shutdownInProgress() || colIndex > 132) return;
  // Tracks the step being worked on, so that an error report can say where it happened; a new step
  // needs its own number.
  int state = 0;
  // Declared outside the try block so that the handler can report it. It stays empty until the
  // row's values have been read.
  QString columnName;
  try {
    state = 1;
    // Here the tip is emptied, not left alone. An index of -1 is valid and means the header row or
    // the row selector column.
    if (grid.RecordCount() == 0 || rowIndex < -1 || colIndex < -1 || colIndex >= grid.ColumnCount() ||
        !Options::Read(OptionKeys::ShowTooltips)) {
      cellTip.clear();
      return;
    }
    state = 2;
    if (rowIndex == -1 && colIndex >= 0) {
      cellTip = QStringLiteral("double-click to sort ") + grid.ColumnCaption(colIndex) +
                (Common::MainWindow().columnSortAscending(colIndex) ? QStringLiteral(" in ascending order")
                                                                 : QStringLiteral(" in descending order"));
      return;
    }
    // The corner where both indexes are -1 has no tip of its own, so the text stays as handed in.
    if (rowIndex == -1) return;

    state = 3;
    // The reads that follow go through this row's bookmark, so they all concern the hovered entry.
    TipRow row{grid, grid.RowBookmark(rowIndex), colIndex};
    row.callsign = row.read(F::Callsign);
    // As the grid shows it ("14.025,5" under de_DE), as every frequency the tips name.
    row.frequency = row.shown(F::Frequency).trimmed();
    row.band = row.read(F::Band).trimmed();
    row.mode = row.read(F::Mode);
    row.azimuth = row.read(F::Azimuth);
    row.nearPhrase = QStringLiteral("near ") + row.frequency + QStringLiteral(" in ") + row.mode;

    if (colIndex == -1) {
      state = 4;
      // -1 (or no number) is an entry whose bearing is unknown: nothing to rotate to.
      const int azimuth = Common::StoredTextToInteger(row.azimuth).value_or(-1);
      // A known bearing, 0 included, adds the two rotate gestures: 45 offers 45 for the short path
      // and 225 for the long path. LongPath is thus not called with a negative bearing.
      if (azimuth < 0)
        cellTip = QStringLiteral("click to convey ") + row.callsign + QStringLiteral(" to other apps, double-click to QSY to ") +
                  row.frequency;
      else
        cellTip = QStringLiteral("click to convey ") + row.callsign + QStringLiteral(" to other apps, double-click to also QSY to ") +
                  row.frequency + QStringLiteral(" in ") + row.mode + QStringLiteral(", CTRL-double-click to also rotate to ") +
                  QString::number(azimuth) + QStringLiteral(" (short path), ALT-double-click to instead rotate to ") +
                  CellTipsDetail::LongPath(azimuth) + QStringLiteral(" (long path)");
      return;
    }

    state = 5;
    // Left until now because the header and row selector tips do not need these lookups.
    readCellValues(row);
    columnName = row.columnName;
    state = 6;
    // Kept for FieldBody, which receives the grid's own text as an input beside the string it
    // fills.
    const QString handedIn = cellTip;
    if (row.columnName == SpotDatabaseModule::SpotFieldName(F::Callsign)) {
      CellTipsDetail::CallsignBody(row, cellTip);
    } else {
      // Built apart from cellTip, which is replaced only when one of the two accepts the column.
      // FieldBody runs only if AwardBody declines; if both decline, the handed-in text stays and
      // still gets the prefix below.
      QString body;
      if (CellTipsDetail::AwardBody(row, body) || CellTipsDetail::FieldBody(row, handedIn, body)) cellTip = body;
    }
    state = 7;
    // A missing value is left out together with its dash: the tip is "Name: text" here and "Name:
    // value - text" otherwise.
    if (row.noValue || row.shownCell.isEmpty())
      cellTip = row.columnName + QStringLiteral(": ") + cellTip;
    else
      cellTip = row.columnName + QStringLiteral(": ") + row.shownCell + QStringLiteral(" - ") + cellTip;
  } catch (...) {
    // The exception ends here and is reported with the step, indexes and column; cellTip keeps
    // whatever it held by then.
    Common::ReportError(Common::CurrentErrorNumber(),
                        QStringLiteral("SpotDatabaseUI.SpotGrid_FetchCellTips, State = ") + QString::number(state) +
                            QStringLiteral(", ColIndex = ") + QString::number(colIndex) + QStringLiteral(", RowIndex = ") +
                            QString::number(rowIndex) + QStringLiteral(", theColName = ") + columnName);
  }
}

// Takes the letter in either case. An empty one reads "unknown", while a letter not listed gives
// an empty string.
QString GetDXGridSourceName(const QString& letter) {
  return Common::Trap("SpotDatabaseUI.GetDXGridSourceName", QString(), [&] {
    const QString l = letter.toUpper();
    if (l == QLatin1String("O")) return QStringLiteral("an override");
    if (l == QLatin1String("S")) return QStringLiteral("spot notes");
    if (l == QLatin1String("U")) return QStringLiteral("USAP database");
    if (l == QLatin1String("D")) return QStringLiteral("DXCC database");
    if (l == QLatin1String("L")) return QStringLiteral("your QTH");
    if (l.isEmpty()) return QStringLiteral("unknown");
    return QString();
  });
}

// No stored range means no limit. The range is inserted as text without conversion: "500" gives
// "within 500 miles of your location" when the unit option is 0, and kilometers for other values.
QString GetMaxSNRODX() {
  return Common::Trap("SpotDatabaseUI.GetMaxSNRODX", QString(), [] {
    const QString range = Options::Read(OptionKeys::CaptureSNRMaxODX).trimmed();
    if (range.isEmpty()) return QStringLiteral("anywhere");
    const bool miles = Options::Read(OptionKeys::DistanceUnit) == 0;
    return QStringLiteral("within ") + range + (miles ? QStringLiteral(" miles of your location") : QStringLiteral(" kilometers of your location"));
  });
}

// Compares the letter as it is, so it must arrive in upper case. "F" and "C" read the same; other
// input, the empty string included, gives an empty string.
QString CounterProgress(const QString& status) {
  return Common::Trap("SpotDatabaseUI.CounterProgress", QString(), [&] {
    if (status == QLatin1String("U")) return QStringLiteral("unworked");
    if (status == QLatin1String("W")) return QStringLiteral("worked");
    if (status == QLatin1String("F") || status == QLatin1String("C")) return QStringLiteral("confirmed");
    if (status == QLatin1String("V")) return QStringLiteral("credit granted");
    return QString();
  });
}

}  // namespace SpotDatabaseUI
