// The tip bodies of the field columns: identity and location, times, the
// spotter, network and notes, activity references, membership and
// bookkeeping, spotter regions, SNR and forecasts, need category and letters.
#include "common/ErrorLog.h"
#include "common/NumberText.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "common/UTC.h"
#include "mainwindow/CellTips.h"
#include "mainwindow/CellTipsDetail.h"
#include "mainwindow/SpotFieldIndex.h"
#include "platform/DateValue.h"
#include "platform/RuntimeError.h"
#include "reference/OriginRegions.h"
#include "spotdb/SpotFields.h"

#include <QHash>

#include <cmath>

namespace SpotDatabaseUI::CellTipsDetail {

namespace {

namespace F = SpotFieldIndex;

// A cell that must hold a number; anything else fails the tip.
double number(const QString& text) {
  // The parsed value is an optional, so the emptiness test has to come before it is dereferenced.
  // Callers compare the result with a marker such as -1 or -9999, and text that is no number must
  // not slip through as an ordinary value.
  const auto v = Common::StoredTextToDouble(text);
  if (!v) Common::Raise(Common::kTypeMismatch);
  return *v;
}

// The number at the start of a text, 0 when it does not begin with one.
double leadingNumber(const QString& text) {
  // Counts the characters that can belong to the number, so the loop below decides how much of the
  // text is converted.
  qsizetype end = 0;
  const QString t = text.trimmed();
  // A sign is accepted at position 0 only, digits and dots at any position, and the first other
  // character ends the scan. "12 spots" stops with end at 2 and converts "12"; "-3x" converts
  // "-3". Testing end against the size first keeps at() within the text, also when the text is
  // empty.
  while (end < t.size() && (t.at(end).isDigit() || (end == 0 && (t.at(0) == QLatin1Char('-') || t.at(0) == QLatin1Char('+'))) ||
                            t.at(end) == QLatin1Char('.')))
    ++end;
  bool ok = false;
  // The scan does not count dots, so "1.2.3" gets here whole and the conversion refuses it. That
  // case, a lone sign and an empty text all leave ok false and give 0.
  const double v = t.left(end).toDouble(&ok);
  return ok ? v : 0;
}

// Starts with a space because callers append it straight after a word. The option is read on each
// call, so a changed unit shows in the next tip. The value 0 selects miles and any other value
// kilometers.
QString unitPhrase() {
  return Options::Read(OptionKeys::DistanceUnit) == 0 ? QStringLiteral(" in miles") : QStringLiteral(" in kilometers");
}

// Minutes between a stored time and now, seconds of each cut off.
bool ageOf(const QString& stored, int& age) {
  // Text that is not a date returns false and leaves age untouched, so a caller must test the
  // result before using the number.
  const auto when = DateValue::FromText(stored);
  if (!when) return false;
  // Date values count in days, hence the factor 1440 for minutes. Clearing the seconds first makes
  // the age a difference of clock minutes: 12:00:59 against 12:01:00 gives 1, though only a second
  // has passed. Rounding then removes the small error of the day fraction, which plain truncation
  // could turn into a minute too few.
  const auto minutes = [](double value) {
    DateValue::Parts p = DateValue::ToParts(value);
    p.second = 0;
    return std::llround(DateValue::FromParts(p) * 1440.0);
  };
  // Now minus stored, so a past time gives a positive age and a stored time ahead of the current
  // UTC time a negative one.
  age = int(std::int16_t(minutes(UTC::CurrentTime()) - minutes(*when)));
  return true;
}

// Shared by the two columns that show the latest spot; basis names the clock the time came from
// and is the only difference between them. The sentence is built first as tail, because it is the
// whole body when the cell holds no readable time and follows the age otherwise.
QString ageBody(const TipRow& r, const char* basis) {
  const QString tail = QStringLiteral("date and time that ") + r.callsign + QStringLiteral(" was most recently spotted ") + r.nearPhrase +
                       QStringLiteral(" (based on ") + QString::fromLatin1(basis) + QLatin1Char(')');
  int age = 0;
  if (!ageOf(r.cell, age)) return tail;
  // Only an age of exactly 1 takes the singular, so 0 reads "(age: 0 minutes)" and 1 reads "(age:
  // 1 minute)".
  return QStringLiteral("(age: ") + QString::number(age) + QLatin1Char(' ') +
         (age == 1 ? QStringLiteral("minute") : QStringLiteral("minutes")) + QStringLiteral(") ") + tail;
}

// Turns need letters into a sentence, one award per letter, each with the value from the entry
// that the award counts by: the entity for DXCC, the grid for VUCC, the zone for WAZ. The letters
// come from the caller and not from the row's own cell. With "DZ" the result is the callsign, "is
// needed for DXCC (entity) and WAZ (CQ zone n)".
QString neededBody(const TipRow& r, const QString& letters) {
  // No letters can mean two things, and the unknown entity is tested first: without an entity the
  // sentence about band and mode would claim a result that nobody could work out.
  if (letters.isEmpty()) {
    if (r.entity == QLatin1String("?")) return r.callsign + QStringLiteral("'s DXCC entity is unknown");
    return r.callsign + QStringLiteral(" in ") + r.entity + QStringLiteral(" is not needed on ") + r.band + QStringLiteral(", in ") +
           r.mode + QStringLiteral(" or on ") + r.band + QLatin1Char('-') + r.mode +
           QStringLiteral(" for any of the awards you are pursuing");
  }
  const qsizetype n = letters.size();
  QString list;
  for (qsizetype i = 0; i < n; ++i) {
    // The separator goes in front of each item but the first, so it depends on the position and
    // the total. Two items are joined by " and " alone; with three, the second gets ", " and the
    // last ", and ", as in "A, B, and C".
    if (i > 0) list += i == n - 1 ? (n == 2 ? QStringLiteral(" and ") : QStringLiteral(", and ")) : QStringLiteral(", ");
    // Folding to upper case lets "d" and "D" name the same award, so the cases below need only
    // capitals.
    switch (letters.at(i).toUpper().unicode()) {
      case 'D': list += QStringLiteral("DXCC (") + r.entity + QLatin1Char(')'); break;
      case 'G': list += QStringLiteral("VUCC (") + r.grid4 + QLatin1Char(')'); break;
      case 'I': list += QStringLiteral("IOTA (") + r.island + QLatin1Char(')'); break;
      case 'J': list += QStringLiteral("Leaderboard band"); break;
      case 'K': list += QStringLiteral("Leaderboard mode"); break;
      case 'L': list += QStringLiteral("Leaderboard band-mode"); break;
      case 'M':
        // The country name is looked up only when the entry has a marathon code; without one the
        // DXCC entity stands in, so the brackets are not left empty.
        list += QStringLiteral("Marathon country (") +
                (r.marathonCode.isEmpty() ? r.entity : MarathonCountryName(r.marathonCode)) + QLatin1Char(')');
        break;
      case 'N': list += QStringLiteral("Marathon zone (CQ zone ") + r.zone + QLatin1Char(')'); break;
      // The prefix has no member of its own used here and is read from the entry's WPX column,
      // unlike the values around it, which the row already carries.
      case 'P': list += QStringLiteral("WPX (") + r.read(F::WPX) + QLatin1Char(')'); break;
      case 'S': list += QStringLiteral("WAS (") + r.primary + QLatin1Char(')'); break;
      case 'Z': list += QStringLiteral("WAZ (CQ zone ") + r.zone + QLatin1Char(')'); break;
      default: break;
    }
  }
  return r.callsign + QStringLiteral(" is needed for ") + list;
}

// Looks the cell up as text, not as a number, so it must match a key exactly: "1" gives
// "unconfirmed DX", while "1.0" or an empty cell finds nothing and falls to "is not needed".
QString needCategoryBody(const TipRow& r) {
  // Built once, on the first call, and only read afterwards. The values are string literals, which
  // live as long as the program, so keeping bare pointers to them is sound.
  static const QHash<QString, const char*> words = {
      {QStringLiteral("-2"), "special callsign"},
      {QStringLiteral("-1"), "unworked DX counter"},
      {QStringLiteral("0"), "unworked DX band or mode"},
      {QStringLiteral("1"), "unconfirmed DX"},
      {QStringLiteral("2"), "unneeded DX"},
      {QStringLiteral("3"), "verified DX (award credit granted)"},
  };
  // The lookup must be compared with cend() before it is dereferenced, since a category outside
  // the table is an expected case here.
  const auto w = words.constFind(r.cell);
  if (w == words.cend()) return r.callsign + QStringLiteral(" is not needed");
  return r.callsign + QStringLiteral("'s need category is ") + QString::fromLatin1(*w);
}

// The SNR columns: -9999 stands for no value, which the tip leaves out.
QString snr(TipRow& r, const QString& withValue, const QString& without) {
  // Both wordings arrive ready made; this only chooses between them. Besides returning the text it
  // sets noValue on the row, which is why the row is passed by non-const reference here and in
  // FieldBody. A cell that is no number fails in number() before either wording is chosen.
  if (number(r.cell) != -9999) return withValue;
  r.noValue = true;
  return without;
}

// The argument what lands in the middle of "so its ... cannot be determined", so it has to be a
// noun phrase without an article, such as "region".
QString unknownEntity(const TipRow& r, const char* what) {
  return r.callsign + QStringLiteral("'s DXCC entity is unknown, so its ") + QString::fromLatin1(what) +
         QStringLiteral(" cannot be determined");
}

// An ordinary function, so both texts are built before the condition is looked at. Use it only
// where building the unused text can do no harm; cases where one side must not run use the
// conditional operator or an if.
QString pick(bool condition, const QString& yes, const QString& no) { return condition ? yes : no; }

}  // namespace

// Chooses the body by the row's column name. True means body has been set; false means the column
// has no text here and body is as the caller left it. A number column whose cell is not numeric
// leaves by an error instead of returning. The argument handedIn matters to the Needed column
// alone, and the one thing changed in the row is noValue, through snr().
bool FieldBody(TipRow& r, const QString& handedIn, QString& body) {
  const QString& c = r.callsign;
  // An entity of "?" marks a callsign whose DXCC entity was not found. Cases that print the entity
  // or depend on it test this flag first, so that "?" does not appear as if it were a country.
  const bool known = r.entity != QLatin1String("?");
  const bool empty = r.cell.isEmpty();
  // The flag columns below compare the row's status with this exact capital letter; an empty
  // status or any other text reads as no.
  const QString yes = QStringLiteral("Y");
  const int field = FieldOfName(r.columnName);
  switch (field) {
    case F::DXCCID:
      body = known ? c + QStringLiteral("'s DXCC Country Code (") + r.entity + QLatin1Char(')') : unknownEntity(r, "DXCC Country Code");
      return true;
    case F::DXCCPrefix:
      body = known ? c + QStringLiteral("'s DXCC Prefix (") + r.entity + QLatin1Char(')') : unknownEntity(r, "DXCC Prefix");
      return true;
    case F::DXCCCountry:
      body = known ? c + QStringLiteral("'s DXCC entity") : c + QStringLiteral("'s DXCC entity is unknown");
      return true;
    case F::Frequency: body = c + QStringLiteral("'s frequency"); return true;
    case F::QSX:
      body = pick(!empty, c + QStringLiteral("'s last reported listening frequency in split operation"),
                  c + QStringLiteral(" has not been reported to be operating in split"));
      return true;
    case F::Band: body = c + QStringLiteral("'s band"); return true;
    case F::Mode: body = c + QStringLiteral("'s mode"); return true;
    case F::Submode:
      body = pick(!empty, c + QStringLiteral("'s submode"), QStringLiteral("no submode is specified for ") + c);
      return true;
    // Two cell values mean that no continent is known, the empty one and "?", so testing for
    // emptiness alone would describe "?" as a continent.
    case F::Cont:
      body = pick(!empty && r.cell != QLatin1String("?"), c + QStringLiteral("'s continent"),
                  QStringLiteral("a continent has not been determined for ") + c);
      return true;
    case F::DXGrid:
      body = pick(!empty, c + QStringLiteral("'s gridsquare"), QStringLiteral("a gridsquare has not been determined for ") + c);
      return true;
    case F::DXGridSource:
      // Whether there is a source to name depends on the grid column, not on this cell: with no
      // grid the body says so, whatever the source cell holds. The source name is still looked up
      // in that case, because pick() takes finished texts.
      body = pick(!r.read(F::DXGrid).isEmpty(),
                  c + QStringLiteral("'s gridsquare ") + r.grid4 + QStringLiteral(" came from ") + GetDXGridSourceName(r.cell),
                  QStringLiteral("a gridsquare has not been determined for ") + c);
      return true;
    case F::Distance:
      // A distance of -1 stands for an unknown location. It is compared as a number, so "-1" and
      // "-1.0" are treated alike, and a cell that is no number fails the tip.
      body = number(r.cell) != -1
                 ? c + QStringLiteral("'s distance from your QTH") + unitPhrase()
                 : c + QStringLiteral("'s location is unknown, so the distance from your QTH cannot be computed");
      return true;
    case F::Azimuth: {
      // Unlike the distance above, a cell that cannot be read as an integer does not fail the tip:
      // it becomes -1 and gets the short wording. LongPath() is therefore called with 0 or more
      // only, and 0, due north, counts as a real azimuth.
      const int az = Common::StoredTextToInteger(r.cell).value_or(-1);
      body = az < 0 ? c + QStringLiteral("'s azimuth") : c + QStringLiteral("'s short path azimuth; long path: ") + LongPath(az);
      return true;
    }
    case F::CQ:
      body = pick(!empty, c + QStringLiteral("'s CQ zone"), QStringLiteral("a CQ zone has not been determined for ") + c);
      return true;
    case F::ITU:
      body = pick(!empty, c + QStringLiteral("'s ITU zone"), QStringLiteral("an ITU zone has not been determined for ") + c);
      return true;
    case F::Primary:
      // The order of the tests matters. United States entries come first because they speak of a
      // state, with or without a known one. For the rest a known subdivision wins, then a known
      // entity lacking one, and last an unknown entity, where not even the country can be named.
      if (r.usEntry && !r.subdivision.isEmpty())
        body = c + QStringLiteral("'s state of ") + r.subdivision + QStringLiteral(" in the United States");
      else if (r.usEntry)
        body = c + QStringLiteral("'s state in the United States has not been determined");
      else if (!r.subdivision.isEmpty())
        body = c + QStringLiteral("'s primary administrative subdivision in ") + r.entity;
      else if (known)
        body = c + QStringLiteral("'s primary administrative subdivision in ") + r.entity + QStringLiteral(" has not been determined");
      else
        body = unknownEntity(r, "primary administrative subdivision");
      return true;
    case F::Secondary:
      body = pick(r.russianEntry, c + QStringLiteral("'s Russian District code"),
                  c + QStringLiteral("'s Secondary Administrative Subdiviison code"));
      return true;
    case F::RegCode:
      // Three outcomes from two facts: with the entity known, a filled cell names the country
      // through the marathon code and an empty one says there is none; with the entity unknown the
      // cell is not considered at all. The Region column follows the same pattern.
      if (known && !empty)
        body = c + QStringLiteral(" is located in the CQ/WAE country of ") + MarathonCountryName(r.marathonCode) +
               QStringLiteral(" within ") + r.entity;
      else if (known)
        body = c + QStringLiteral(" is not located in a CQ/WAE country within ") + r.entity;
      else
        body = unknownEntity(r, "CQ/WAE country");
      return true;
    case F::Region:
      if (known && !empty)
        body = QStringLiteral("the region of ") + r.entity + QStringLiteral(" in which ") + c + QStringLiteral(" is located");
      else if (known)
        body = c + QStringLiteral(" is not located in a region of ") + r.entity;
      else
        body = unknownEntity(r, "region");
      return true;

    case F::FirstTime:
      // Built here and not through ageBody(), since the first spot's tip gives no age.
      body = QStringLiteral("date and time that ") + c + QStringLiteral(" was first spotted ") + r.nearPhrase +
             QStringLiteral(" (based on timestamp in spot) ");
      return true;
    case F::LastTime: body = ageBody(r, "timestamp in spot"); return true;
    case F::SpotTime: body = ageBody(r, "timestamp from your PC"); return true;

    case F::Source:
      body = QStringLiteral("callsign of the station that most recently spotted ") + c + QLatin1Char(' ') + r.nearPhrase;
      return true;
    case F::Network:
      body = QStringLiteral(
                 "name of the PacketCluster, DXCluster, IRC channel, or WSJT-X instance that supplied the most recent spot of ") +
             c + QLatin1Char(' ') + r.nearPhrase;
      return true;
    case F::Origin:
      body = QStringLiteral("geographic location of the station that most recently spotted ") + c + QLatin1Char(' ') + r.nearPhrase;
      return true;
    case F::OriginGrid: {
      // The spotter's callsign is taken from the entry's Source column, because this cell holds
      // only the grid; both wordings need it.
      const QString spotter = r.read(F::Source);
      body = !empty ? QStringLiteral("grid square of ") + spotter + QStringLiteral(", the station that most recently spotted ") + c +
                          QLatin1Char(' ') + r.nearPhrase
                    : QStringLiteral(" the grid square of ") + spotter + QStringLiteral(", the station that most recently spotted ") +
                          c + QLatin1Char(' ') + r.nearPhrase + QStringLiteral(", is not known");
      return true;
    }
    case F::ODX:
    case F::OMDX: {
      // The two columns differ in this opening only, the second being the maximum; the test for
      // -1, meaning not known, and the rest of the sentence are shared.
      const QString lead = field == F::ODX ? QStringLiteral("the distance from the center of the grid square of the closest station to spot ")
                                           : QStringLiteral(
                                                 "the maximum distance from the center of the grid square of the closest station to spot ");
      body = number(r.cell) != -1 ? lead + c + QStringLiteral(" and your QTH") + unitPhrase()
                                  : lead + c + QStringLiteral(" and your QTH is not known");
      return true;
    }
    case F::Notes:
      body = QStringLiteral("notes taken from the spot of ") + c + QLatin1Char(' ') + r.nearPhrase + QStringLiteral(" by ") +
             r.read(F::NoteSource);
      return true;
    case F::NoteSource: body = QStringLiteral("the callsign responsible for ") + c + QStringLiteral("'s the most recent spot notes"); return true;
    case F::Cumulative: body = c + QStringLiteral("'s cumulative spot notes"); return true;
    case F::Local:
      // Tests the row's status and not the cell, as the other yes-or-no columns do.
      body = pick(r.status == yes, c + QStringLiteral(" has been spotted locally"), c + QStringLiteral(" has not been spotted locally"));
      return true;

    case F::NPOTA:
      body = pick(!empty, QStringLiteral("US National Parks On the Air Park code or comma-delimited list of Park codes for ") + c,
                  c + QStringLiteral(" has not been reported to be in a US National Park"));
      return true;
    case F::IOTA:
      body = pick(!empty, QStringLiteral("Islands on the Air tag for ") + c,
                  c + QStringLiteral(" is not located on an Islands on the Air group"));
      return true;
    case F::SOTA:
      body = pick(!empty, QStringLiteral("Summits on the Air code for ") + c,
                  c + QStringLiteral(" has not been reported to be on a Summit on the Air"));
      return true;
    case F::POTA:
      body = pick(!empty, QStringLiteral("Parks on the Air code for ") + c, c + QStringLiteral(" has not been reported to be in a Park on the Air"));
      return true;
    case F::WWFF:
      body = pick(!empty, QStringLiteral("Worldwide Flora & Fauna code for ") + c,
                  c + QStringLiteral(" has not been reported to be in a Worldwide Flora and Fauna area"));
      return true;

    case F::LotW:
      body = pick(r.status == yes, c + QStringLiteral(" is known to QSL via LoTW"), c + QStringLiteral(" is not known to QSL via LoTW"));
      return true;
    case F::eQSL:
      // This column's affirmative value is "A", not the "Y" of its neighbours, so yes cannot be
      // used here.
      body = pick(r.status == QLatin1String("A"), c + QStringLiteral(" is known to be an authenticity-guaranteed member of eQSL"),
                  c + QStringLiteral(" is not known to be an authenticity-guaranteed member of eQSL"));
      return true;
    case F::PrefixOveride:
      body = pick(r.status == yes, c + QStringLiteral(" has an override specified in Orlisk"),
                  c + QStringLiteral(" does not have an override specified in Orlisk"));
      return true;
    case F::Announced:
      body = pick(r.status == yes, c + QStringLiteral(" has been announced"), c + QStringLiteral(" has not been announced"));
      return true;
    case F::Hidden:
      body = pick(r.status == yes, QStringLiteral(" this Spot Database Entry is hidden"),
                  QStringLiteral(" this Spot Database Entry is not hidden"));
      return true;
    case F::BFA:
      body = pick(r.status == yes, QStringLiteral("this Spot Database Entry's band filter is active"),
                  QStringLiteral("this Spot Database Entry's band filter is not active"));
      return true;
    case F::Tag: body = c + QStringLiteral("'s tag; no longer used; it's been replaced by the Tags field"); return true;
    case F::Tags: body = c + QStringLiteral("'s tags, assigned from the Special Callsign List"); return true;
    case F::Index: body = QStringLiteral("a number unique to each entry used by ") + Common::Program().productName + QStringLiteral(" for navigation"); return true;
    case F::SpotRateArrayIndex: body = QStringLiteral("a number used to track the rate of new Spot Database Entry creation"); return true;
    case F::SpotCount:
      // The number decides only between "once" and "times"; the count itself is printed as the
      // cell's text, so "7" reads "has been spotted 7 times". Reading it with leadingNumber()
      // means a cell without a number does not fail the tip.
      body = leadingNumber(r.cell) == 1 ? c + QStringLiteral(" has been spotted once")
                                        : c + QStringLiteral(" has been spotted ") + r.cell + QStringLiteral(" times");
      return true;

    case F::UN:
    case F::NAE:
    case F::NAM:
    case F::NAW:
    case F::SA:
    case F::EU:
    case F::AF:
    case F::AS:
    case F::OC: {
      // Counting from UN turns the field number into the index the name lookup takes, so UN asks
      // for 0. The region fields must therefore keep the lookup's order in SpotFieldIndex; moving
      // one would put another region's name in the tip.
      const QString region = SpotDatabaseModule::GetFullOriginFieldNameFromIndex(std::int16_t(field - F::UN));
      body = pick(r.status == yes, c + QStringLiteral(" has been spotted from ") + region,
                  c + QStringLiteral(" has not been spotted from ") + region);
      return true;
    }

    case F::SPSNR:
      body = snr(r, c + QStringLiteral("'s predicted short path SNR (db) for current hour"),
                 QStringLiteral(" there is no predicted current hour short path SNR  for ") + c);
      return true;
    case F::LPSNR:
      body = snr(r, c + QStringLiteral("'s predicted long path SNR (db) for current hour"),
                 QStringLiteral("there is no predicted current hour long path SNR  for ") + c);
      return true;
    case F::SNRPred: body = c + QStringLiteral("'s 24 hour shortpath and longpath SNR predictions (db)"); return true;
    case F::SNRDate: body = c + QStringLiteral("'s 24 hour shortpath and longpath SNR prediction date"); return true;
    case F::ReqSNR:
      // The required SNR depends on the mode, so both wordings name it. As with the predictions,
      // the wording without a value also marks the row through snr().
      body = snr(r, QStringLiteral("required SNR (db) for a QSO in ") + r.mode + QStringLiteral(" with ") + c,
                 QStringLiteral("the required SNR (db) for a QSO in ") + r.mode + QStringLiteral(" with ") + c +
                     QStringLiteral(" is not available"));
      return true;
    case F::SPProb:
      body = QStringLiteral("short path probability (%) of the required SNR being available for a QSO with ") + c +
             QStringLiteral(" in ") + r.mode + QStringLiteral(" during the current hour");
      return true;
    case F::LPProb:
      body = QStringLiteral("long path probability (%) of the required SNR being available for a QSO with ") + c +
             QStringLiteral(" in ") + r.mode + QStringLiteral(" during for current hour");
      return true;
    case F::ActualSNR:
    case F::ActualSNRMax:
    case F::ActualSNRMin: {
      // The three columns share both sentences and differ in this word only. When no SNR was
      // reported the word is not used, and all three give the same text.
      const char* which = field == F::ActualSNR ? "most recent" : field == F::ActualSNRMax ? "maximum" : "minimum";
      body = snr(r, QString::fromLatin1(which) + QStringLiteral(" actual SNR reported for ") + c +
                        QStringLiteral(" by spotting stations ") + GetMaxSNRODX(),
                 QStringLiteral("no actual SNR has been reported for ") + c);
      return true;
    }

    case F::NeedCategory: body = needCategoryBody(r); return true;
    // The letters are those the caller handed in, not the row's cell; an empty text is valid and
    // gives the "not needed" or "unknown" wording.
    case F::Needed: body = neededBody(r, handedIn); return true;
    // Not an error: this tells the caller that the column's body has to come from somewhere else.
    default: return false;
  }
}

}  // namespace SpotDatabaseUI::CellTipsDetail
