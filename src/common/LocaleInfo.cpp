/*
 * Turns a QLocale into the separators, code pages and names the program uses, and converts numbers
 * and dates. FactsOf builds a LocaleFacts record, setFacts reduces it to single characters and
 * ready-made texts in one static State, and the getters and both numeric converters read that
 * state. Before Initialize or EnsureFacts has run, they work with the defaults written in State.
 * The state has no lock, so it has to be set before other threads read it. The month and date
 * functions do not read it: they use a locale argument or Common::MonthName.
 */
#include "common/LocaleInfo.h"

#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/MessageBox.h"
#include "common/UTC.h"
#include "platform/AnsiCodec.h"
#include "platform/LocaleDate.h"

#include <QHash>

#include <array>


namespace {

struct KnownLocale {
  QLocale::Language language;
  QLocale::Territory territory;
  std::int32_t lcid;
  int ansi, oem;
};

// Windows locale identifiers and code pages of the locales operators use;
// the first row of a language also serves its other territories.
constexpr KnownLocale kKnown[] = {
    {QLocale::English, QLocale::UnitedStates, 1033, 1252, 437},
    {QLocale::English, QLocale::UnitedKingdom, 2057, 1252, 850},
    {QLocale::English, QLocale::Australia, 3081, 1252, 850},
    {QLocale::English, QLocale::Canada, 4105, 1252, 850},
    {QLocale::English, QLocale::NewZealand, 5129, 1252, 850},
    {QLocale::English, QLocale::Ireland, 6153, 1252, 850},
    {QLocale::English, QLocale::SouthAfrica, 7177, 1252, 437},
    {QLocale::German, QLocale::Germany, 1031, 1252, 850},
    {QLocale::German, QLocale::Switzerland, 2055, 1252, 850},
    {QLocale::German, QLocale::Austria, 3079, 1252, 850},
    {QLocale::French, QLocale::France, 1036, 1252, 850},
    {QLocale::French, QLocale::Belgium, 2060, 1252, 850},
    {QLocale::French, QLocale::Canada, 3084, 1252, 850},
    {QLocale::French, QLocale::Switzerland, 4108, 1252, 850},
    {QLocale::Spanish, QLocale::Spain, 3082, 1252, 850},
    {QLocale::Spanish, QLocale::Mexico, 2058, 1252, 850},
    {QLocale::Spanish, QLocale::Argentina, 11274, 1252, 850},
    {QLocale::Italian, QLocale::Italy, 1040, 1252, 850},
    {QLocale::Dutch, QLocale::Netherlands, 1043, 1252, 850},
    {QLocale::Dutch, QLocale::Belgium, 2067, 1252, 850},
    {QLocale::Portuguese, QLocale::Brazil, 1046, 1252, 850},
    {QLocale::Portuguese, QLocale::Portugal, 2070, 1252, 850},
    {QLocale::Swedish, QLocale::Sweden, 1053, 1252, 850},
    {QLocale::Danish, QLocale::Denmark, 1030, 1252, 850},
    {QLocale::NorwegianBokmal, QLocale::Norway, 1044, 1252, 850},
    {QLocale::Finnish, QLocale::Finland, 1035, 1252, 850},
    {QLocale::Icelandic, QLocale::Iceland, 1039, 1252, 850},
    {QLocale::Polish, QLocale::Poland, 1045, 1250, 852},
    {QLocale::Czech, QLocale::CzechRepublic, 1029, 1250, 852},
    {QLocale::Slovak, QLocale::Slovakia, 1051, 1250, 852},
    {QLocale::Hungarian, QLocale::Hungary, 1038, 1250, 852},
    {QLocale::Slovenian, QLocale::Slovenia, 1060, 1250, 852},
    {QLocale::Croatian, QLocale::Croatia, 1050, 1250, 852},
    {QLocale::Romanian, QLocale::Romania, 1048, 1250, 852},
    {QLocale::Russian, QLocale::Russia, 1049, 1251, 866},
    {QLocale::Ukrainian, QLocale::Ukraine, 1058, 1251, 866},
    {QLocale::Bulgarian, QLocale::Bulgaria, 1026, 1251, 866},
    {QLocale::Greek, QLocale::Greece, 1032, 1253, 737},
    {QLocale::Turkish, QLocale::Turkey, 1055, 1254, 857},
    {QLocale::Hebrew, QLocale::Israel, 1037, 1255, 862},
    {QLocale::Arabic, QLocale::SaudiArabia, 1025, 1256, 720},
    {QLocale::Lithuanian, QLocale::Lithuania, 1063, 1257, 775},
    {QLocale::Latvian, QLocale::Latvia, 1062, 1257, 775},
    {QLocale::Estonian, QLocale::Estonia, 1061, 1257, 775},
    {QLocale::Japanese, QLocale::Japan, 1041, 932, 932},
    {QLocale::Chinese, QLocale::China, 2052, 936, 936},
    {QLocale::Chinese, QLocale::Taiwan, 1028, 950, 950},
    {QLocale::Korean, QLocale::SouthKorea, 1042, 949, 949},
    {QLocale::Thai, QLocale::Thailand, 1054, 874, 874},
    {QLocale::Vietnamese, QLocale::Vietnam, 1066, 1258, 1258},
};

// The Windows identifier of the invariant locale, given to Qt's C locale. Being other than 0, it
// keeps the getters from answering "?".
constexpr std::int32_t kInvariantLocale = 127;

// The settings in force, with defaults that work before any facts are set. The identifier is 0
// until then, so language, country and OEM code page read "?" while the ANSI code page already
// reads 1252.
struct State {
  bool given = false;  // facts set, by Initialize or EnsureFacts
  LocaleInfo::LocaleFacts facts;
  QChar thousand = QLatin1Char(',');
  QChar decimal = QLatin1Char('.');
  QChar date = QLatin1Char('/');
  QChar time = QLatin1Char(':');
  // The form bytesText gives for ",", whose code is 44, with no second character.
  QString thousandBytes = QStringLiteral("<44><0>");
  QString decimalBytes = QStringLiteral("<46><0>");
  QString ansiCodePage = QStringLiteral("1252");
};

// Built on first use, so it is ready even for a call made during another file's static
// initialisation.
State& state() {
  static State s;
  return s;
}

// "<" code of the first character "><" code of the second ">"; a one-character
// separator's second code is the terminating null.
QString bytesText(const QString& sep) {
  // Positions past the end count as 0, so an empty separator gives "<0><0>", although setFacts
  // then picks a default character for it.
  const auto code = [&](int i) { return i < sep.size() ? AnsiCodec::AnsiCode(sep[i]) : 0; };
  return QLatin1Char('<') + QString::number(code(0)) + QStringLiteral("><") + QString::number(code(1)) +
         QLatin1Char('>');
}

// Takes the first character that is neither a letter nor a quote: "dd.MM.yy" gives "." and "HH:mm"
// gives ":". A format of letters alone gives the fallback.
QChar firstSeparatorIn(const QString& format, QChar fallback) {
  for (QChar c : format)
    if (!c.isLetter() && c != QLatin1Char('\'')) return c;
  return fallback;
}

QString debugSeparator(const char* label, QChar c) {
  return QString::fromLatin1(label) + c + QStringLiteral(" [ascii ") + QString::number(AnsiCodec::AnsiCode(c)) +
         QLatin1Char(']');
}

// An identifier of 0 marks the locale as unknown and hides the text that came with it. This
// matters for language and country, which FactsOf fills from Qt even when the table has no row for
// the locale.
QString unknownOr(const QString& value) { return state().facts.localeId == 0 ? QStringLiteral("?") : value; }

using MonthNames = std::array<QString, 12>;

MonthNames platformAbbreviations(const QLocale& locale) { return DateValue::PlatformMonthNames(locale, true); }

}  // namespace

namespace LocaleInfo {

LocaleFacts FactsOf(const QLocale& locale) {
  LocaleFacts f;
  f.locale = locale;
  f.thousandSeparator = locale.groupSeparator();
  f.decimalSeparator = locale.decimalPoint();
  f.shortDateFormat = locale.dateFormat(QLocale::ShortFormat);
  f.dateSeparator = firstSeparatorIn(f.shortDateFormat, QLatin1Char('/'));
  f.timeSeparator = firstSeparatorIn(locale.timeFormat(QLocale::ShortFormat), QLatin1Char(':'));
  // The table has no row for the C locale, so its facts are written out here and the search is
  // skipped.
  if (locale.language() == QLocale::C) {
    f.localeId = kInvariantLocale;
    f.ansiCodePage = QStringLiteral("1252");
    f.oemCodePage = QStringLiteral("437");
    f.language = QStringLiteral("Invariant Language");
    f.country = QStringLiteral("Invariant Country");
    return f;
  }
  const KnownLocale* match = nullptr;
  // The search goes on after a first match by language, since a later row may hold the exact
  // territory. German for Switzerland passes 1031 and stops at 2055; German for Luxembourg finds
  // no territory of its own and keeps 1031.
  for (const KnownLocale& k : kKnown) {
    if (k.language != locale.language()) continue;
    if (k.territory == locale.territory()) {
      match = &k;
      break;
    }
    if (!match) match = &k;
  }
  f.language = QLocale::languageToString(locale.language());
  f.country = QLocale::territoryToString(locale.territory());
  // Without a match the identifier stays 0 and the code pages stay empty.
  if (match) {
    f.localeId = match->lcid;
    f.ansiCodePage = QString::number(match->ansi);
    f.oemCodePage = QString::number(match->oem);
  }
  return f;
}

void Initialize() { Initialize(FactsOf(QLocale::system())); }

namespace {

// Stores the facts and derives from them what the getters return. It must not log, because
// EnsureFacts relies on it to stay quiet while a log header is being prepared.
void setFacts(const LocaleFacts& facts) {
  State& s = state();
  // Set before the rest, so a failure further down does not make EnsureFacts try again on its next
  // call.
  s.given = true;
  s.facts = facts;
  // Only the first character is kept, or the fallback for empty text. The byte texts below are
  // made from the full separator, so a second character still shows there.
  const auto first = [](const QString& t, QChar fallback) { return t.isEmpty() ? fallback : t[0]; };
  s.thousand = first(facts.thousandSeparator, QLatin1Char(','));
  s.decimal = first(facts.decimalSeparator, QLatin1Char('.'));
  s.date = first(facts.dateSeparator, QLatin1Char('/'));
  s.time = first(facts.timeSeparator, QLatin1Char(':'));
  s.thousandBytes = bytesText(facts.thousandSeparator);
  s.decimalBytes = bytesText(facts.decimalSeparator);
  s.ansiCodePage = facts.localeId == 0 ? QStringLiteral("?") : facts.ansiCodePage;
}

}  // namespace

void Initialize(const LocaleFacts& facts) {
  Common::Trap("LocaleInfo.Initialize", [&] {
    // The facts are set before the first DebugLog, so that a log header which asks for them finds
    // these and EnsureFacts has nothing to do.
    setFacts(facts);
    const State& s = state();
    Common::DebugLog(debugSeparator("LocaleInfo.Initialize: decimal symbol       : ", s.decimal));
    Common::DebugLog(debugSeparator("LocaleInfo.Initialize: digit grouping symbol: ", s.thousand));
    Common::DebugLog(debugSeparator("LocaleInfo.Initialize: date separator       : ", s.date));
    Common::DebugLog(debugSeparator("LocaleInfo.Initialize: time separator       : ", s.time));
    // With one character in both roles a number cannot be read back: ConvertStandardNumericString
    // tests grouping first, so with "." for both, "1.5" becomes "1,5".
    if (s.thousand == s.decimal) {
      const QString product = Common::Program().productName;
      Common::ShowNotice(
          QStringLiteral("Your PC's regional options are incorrectly configured: its 'digit grouping symbol' and "
                         "'decimal symbol' are identical. This may prevent correct operation of ") +
              product +
              QStringLiteral("; you can rectify this via the Windows Control panel's Regional Options applet"),
          product);
    }
    Common::DebugLog(QStringLiteral("LocaleInfo.Initialize: short date format    : ") + facts.shortDateFormat);
  });
}

void EnsureFacts() {
  // The flag keeps this from replacing facts that Initialize was given, and makes repeated calls
  // cheap.
  if (!state().given) Common::Trap("LocaleInfo.EnsureFacts", [] { setFacts(FactsOf(QLocale::system())); });
}

std::int32_t GetLocaleID() { return state().facts.localeId; }
QString GetLocaleLanguage() { return unknownOr(state().facts.language); }
QString GetLocaleCountry() { return unknownOr(state().facts.country); }
QString GetLocaleOEMCodePage() { return unknownOr(state().facts.oemCodePage); }
QString GetLocaleANSICodePage() { return state().ansiCodePage; }
QString GetShortDateFormat() { return state().facts.shortDateFormat; }
QLocale GetLocale() { return state().facts.locale; }
QChar GetLocaleThousandSeparator() { return state().thousand; }
QChar GetLocaleDecimalSeparator() { return state().decimal; }
QChar GetLocaleDateSeparator() { return state().date; }
QChar GetLocaleTimeSeparator() { return state().time; }
QString GetLocaleThousandSeparatorBytes() { return state().thousandBytes; }
QString GetLocaleDecimalSeparatorBytes() { return state().decimalBytes; }

QString ConvertLocaleNumericString(const QString& standard) {
  const State& s = state();
  if (s.decimal == QLatin1Char('.') && s.thousand == QLatin1Char(',')) return standard;
  QString out;
  out.reserve(standard.size());
  // A single pass lets the two symbols change places: under German settings "1,234.5" becomes
  // "1.234,5". Replacing one symbol in the whole text and then the other would mix them up.
  for (QChar c : standard) {
    if (c == QLatin1Char(','))
      out.append(s.thousand);
    else if (c == QLatin1Char('.'))
      out.append(s.decimal);
    else
      out.append(c);
  }
  return out;
}

QString ConvertStandardNumericString(const QString& local) {
  const State& s = state();
  QString out;
  out.reserve(local.size());
  // The reverse exchange, again in one pass: German "1.234,5" becomes "1,234.5". Characters must
  // match exactly, so where the locale groups with a no-break space, an ordinary space stays as it
  // is.
  for (QChar c : local) {
    if (c == s.thousand)
      out.append(QLatin1Char(','));
    else if (c == s.decimal)
      out.append(QLatin1Char('.'));
    else
      out.append(c);
  }
  return out;
}

QString MonthAbbreviation(int month, const QLocale& locale) {
  if (month < 1 || month > 12) return {};
  // Per thread, as a grid's cells and a web page may be written on different ones.
  thread_local QHash<QString, MonthNames> known;
  // The platform is asked once per locale name on each thread; later calls take the twelve names
  // from the table.
  auto it = known.constFind(locale.name());
  if (it == known.constEnd()) it = known.insert(locale.name(), platformAbbreviations(locale));
  return (*it)[month - 1];
}

QString DayMonthYear(const QDate& date, const QLocale& locale) {
  // An invalid date has day, month and year 0 and comes out as "00--0000", so a caller that wants
  // empty text must check the date first.
  return QStringLiteral("%1-%2-%3")
      .arg(date.day(), 2, 10, QLatin1Char('0'))
      .arg(MonthAbbreviation(date.month(), locale))
      .arg(date.year(), 4, 10, QLatin1Char('0'));
}

// Cuts the text at its first two hyphens and looks the middle part up among the twelve month
// names. A missing part, a zero day or year, or an unknown month quietly gives empty text; a day
// or year that is no 16-bit number is also reported.
QString ConvertUSDateString(const QString& usDate) {
  Common::DebugLog(QStringLiteral("LocaleInfo.ConvertUSDateString: theUSDate = ") + usDate);
  const QString t = usDate.trimmed();
  const qsizetype first = t.indexOf(QLatin1Char('-'));
  if (first < 0) return {};
  const qsizetype second = t.indexOf(QLatin1Char('-'), first + 1);
  if (second < 0) return {};
  const QString dayText = t.left(first);
  // Both sides are compared in upper case, so "jan" and "JAN" are alike. Unlike the day and year,
  // the month is not trimmed, and a space beside it prevents a match.
  const QString monthText = t.mid(first + 1, second - first - 1).toUpper();
  // Everything after the second hyphen counts as the year, so "14-Jan-2024-1" gives "2024-1",
  // which fails as a number.
  const QString yearText = t.mid(second + 1);
  if (dayText.isEmpty() || monthText.isEmpty() || yearText.isEmpty()) return {};
  bool dayOk = false, yearOk = false;
  const short day = dayText.trimmed().toShort(&dayOk);
  const short year = yearText.trimmed().toShort(&yearOk);
  if (!dayOk || !yearOk) {
    Common::ReportError(Common::kTypeMismatch, QStringLiteral("LocaleInfo.ConvertUSDateString, theUSDate = ") + usDate);
    return {};
  }
  if (day == 0 || year == 0) return {};
  for (int m = 1; m <= 12; ++m) {
    if (Common::MonthName(m).toUpper() != monthText) continue;
    const QString result = QStringLiteral("%1-%2-%3")
                               .arg(year, 4, 10, QLatin1Char('0'))
                               .arg(m, 2, 10, QLatin1Char('0'))
                               .arg(day, 2, 10, QLatin1Char('0'));
    Common::DebugLog(QStringLiteral("   result = ") + result);
    return result;
  }
  return {};
}

}  // namespace LocaleInfo
