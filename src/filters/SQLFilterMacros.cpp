/*
 * Turns the operator's SQL text into SQL for the display by removing comments and replacing macros
 * with the current filter clauses and radio state. GetExpandedSQL works in a fixed order:
 * comments, the text box, the program's own clauses, then values from connected applications.
 * replaceAll inserts a value as it stands, while expandOutside quotes it to suit the place.
 * FilterSQL runs the expansion, stores the unexpanded text with its caption, and passes the result
 * to FilterDisplay. Radio and mode macros whose source is not connected stay in the text.
 */
#include "filters/SQLFilterMacros.h"

#include "common/ErrorLog.h"
#include "common/SuiteLinkView.h"
#include "common/UTC.h"
#include "common/ErrorNumbers.h"
#include "common/NumberText.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "filters/DisplayFilter.h"
#include "filters/FilterWindows.h"
#include "filters/QuickFilters.h"
#include "platform/JetSql.h"
#include "reference/BandTables.h"

namespace SpotDatabaseModule {

namespace {

// The current SQL is kept unexpanded, so that it can be expanded again against newer state. The
// bandspread text is separate and changed by its own setter alone; FilterSQL does not touch it.
struct MacroState {
  QString currentSQLFilter, currentSQLCaption;
  QString bandspreadExpanded;
};

MacroState& macros() {
  static MacroState s;
  return s;
}

// Removes every "//" ... "//" comment; an unclosed "//" stays with what follows it.
QString stripComments(QString text) {
  for (;;) {
    const qsizetype first = text.indexOf(QLatin1String("//"));
    if (first < 0) return text;
    // Starting two characters on keeps the opening slashes from serving as the closing pair. For
    // a//x//b, first is 1 and second is 4, so five characters go and ab remains.
    const qsizetype second = text.indexOf(QLatin1String("//"), first + 2);
    if (second < 0) return text;
    text.remove(first, second + 2 - first);
  }
}

// Where a position of a Jet text lies: outside any literal, inside a quoted
// string (single or double quotes), a [bracketed name] or a #date#.
enum class Context { Plain, Single, Double, Bracket, Date };

// Scans from the start each time, because the quotes before a position decide what it means. The
// position must not lie beyond the end of the text.
Context contextAt(const QString& text, qsizetype position) {
  Context c = Context::Plain;
  for (qsizetype i = 0; i < position; ++i) {
    const QChar ch = text.at(i);
    switch (c) {
      case Context::Plain:
        if (ch == QLatin1Char('\'')) c = Context::Single;
        else if (ch == QLatin1Char('"')) c = Context::Double;
        else if (ch == QLatin1Char('[')) c = Context::Bracket;
        else if (ch == QLatin1Char('#')) c = Context::Date;
        break;
      case Context::Single:
      case Context::Double: {
        const QChar quote = c == Context::Single ? QLatin1Char('\'') : QLatin1Char('"');
        if (ch == quote) {
          // In 'it''s <XCVRMODE>' the doubled quote is skipped, and the macro still counts as
          // inside the literal. A single closing quote returns to plain text.
          if (i + 1 < text.size() && text.at(i + 1) == quote && i + 1 < position)
            ++i;  // a doubled quote stays inside the literal
          else
            c = Context::Plain;
        }
        break;
      }
      case Context::Bracket:
        // Quotes and # inside a bracketed name are ordinary characters; just ] ends it.
        if (ch == QLatin1Char(']')) c = Context::Plain;
        break;
      case Context::Date:
        if (ch == QLatin1Char('#')) c = Context::Plain;
        break;
    }
  }
  return c;
}

// Expands a macro whose value comes from outside the program so that the
// value can only ever be compared as text. Inside a [name] or a #date# the
// macro is left as written, and the filter fails as invalid SQL.
QString expandOutside(QString text, const QString& macro, const QString& value) {
  qsizetype from = 0;
  for (;;) {
    const qsizetype at = text.indexOf(macro, from, Qt::CaseInsensitive);
    if (at < 0) return text;
    QString insert;
    switch (contextAt(text, at)) {
      // In plain text the value brings its own quotes, so Mode=<XCVRMODE> becomes a comparison
      // with a literal.
      case Context::Plain: insert = JetSql::QuoteText(value); break;
      // The surrounding literal supplies the quotes, so just its own kind is doubled: O'X becomes
      // O''X here but stays O'X between double quotes.
      case Context::Single: insert = QString(value).replace(QLatin1Char('\''), QStringLiteral("''")); break;
      case Context::Double: insert = QString(value).replace(QLatin1Char('"'), QStringLiteral("\"\"")); break;
      default:
        // Stepping past the macro is needed, or the next search would find the same place for
        // ever.
        from = at + macro.size();
        continue;
    }
    text.replace(at, macro.size(), insert);
    from = at + insert.size();
  }
}

// Nothing is quoted here, so this suits values meant to stand as SQL, numbers or names; modes from
// other applications go through expandOutside.
QString replaceAll(QString text, const QString& macro, const QString& value) {
  // An empty macro would be found again at each step without end, so the text is returned
  // unchanged.
  if (macro.isEmpty()) return text;
  qsizetype from = 0;
  for (;;) {
    const qsizetype at = text.indexOf(macro, from, Qt::CaseInsensitive);
    if (at < 0) return text;
    text.replace(at, macro.size(), value);
    from = at + value.size();
  }
}

QString ageCondition(int utcOffset) {
  // TRUE is neutral in a chain of and, so the macro still expands to valid SQL when no age limit
  // applies.
  if (!FilterWindows::Panel().AgeFilterCheck()) return QStringLiteral("TRUE");
  // A stored age that is not a number counts as 0, which means no limit.
  const int n = Common::StoredTextToInteger(Options::Read(OptionKeys::AgeFilter)).value_or(0);
  if (n <= 0) return QStringLiteral("TRUE");
  // NOW() is local time, so offset and age are put into one shift in minutes. With offset 300 and
  // age 30 the limit is NOW() plus 270 minutes; with offset 0 it is 30 minutes ago.
  return QStringLiteral("(LASTTIME > (DATEADD(\"n\",") + QString::number(utcOffset - n) + QStringLiteral(",NOW())))");
}

// A frequency in kHz as a plain decimal number.
QString plainNumber(double value) {
  // Fixed notation avoids an exponent. 14025.500000 is cut to 14025.5; for 14020.000000 the loop
  // stops at the point, which the next step drops, so the zero of the whole part survives.
  QString t = QString::number(value, 'f', 6);
  while (t.endsWith(QLatin1Char('0'))) t.chop(1);
  if (t.endsWith(QLatin1Char('.'))) t.chop(1);
  return t;
}

}  // namespace

QString Expand(const QString& text, const QString& macro, const QString& value) {
  return Common::Trap("SpotDatabaseModule.Expand", QString(), [&] { return replaceAll(text, macro, value); });
}

QString ExpandCaption(const QString& text, const QString& macro, const QString& value) {
  return Common::Trap("SpotDatabaseModule.ExpandCaption", QString(), [&] { return replaceAll(text, macro, value); });
}

QString GetExpandedSQL(const QString& text, const QString& filterTextboxContents, bool* ok) {
  if (ok) *ok = true;
  // Declared outside the try so that the error log below can show what had been built.
  QString need;
  try {
    need = GetNeedSQL();
    // Comments go first, so macros inside them are not expanded and a // in an inserted value is
    // not taken for one.
    QString t = stripComments(text);
    // Read once, so <UTCOFFSET> and the age limit in one expansion use the same offset.
    const int utcOffset = UTC::LocalOffsetMinutes();
    const QString age = ageCondition(utcOffset);
    const QString lotw = FilterWindows::Panel().LotWFilterCheck() ? QStringLiteral("LOTW='Y'") : QStringLiteral("True");
    const QString eqsl = FilterWindows::Panel().eQSLFilterCheck() ? QStringLiteral("EQSL='A'") : QStringLiteral("True");
    // This comes before the other macros, so macros in the text box are expanded by the lines that
    // follow. Comments in it are not removed.
    t = replaceAll(t, QStringLiteral("<FILTERTEXTBOX>"), filterTextboxContents);
    // The parentheses keep a clause that contains or from mixing with the operators around the
    // macro.
    t = replaceAll(t, QStringLiteral("<BANDFILTER>"), QLatin1Char('(') + GetBandFilter() + QLatin1Char(')'));
    t = replaceAll(t, QStringLiteral("<MODEFILTER>"), QLatin1Char('(') + GetModeFilter() + QLatin1Char(')'));
    t = replaceAll(t, QStringLiteral("<CONTFILTER>"), QLatin1Char('(') + GetContFilter() + QLatin1Char(')'));
    t = replaceAll(t, QStringLiteral("<ORIGINFILTER>"), QLatin1Char('(') + GetOriginFilter() + QLatin1Char(')'));
    t = replaceAll(t, QStringLiteral("<NEEDFILTER>"), QLatin1Char('(') + need + QLatin1Char(')'));
    t = replaceAll(t, QStringLiteral("<UTCOFFSET>"), QString::number(utcOffset));
    t = replaceAll(t, QStringLiteral("<AGEFILTER>"), QLatin1Char('(') + age + QLatin1Char(')'));
    t = replaceAll(t, QStringLiteral("<LOTWFILTER>"), QLatin1Char('(') + lotw + QLatin1Char(')'));
    t = replaceAll(t, QStringLiteral("<EQSLFILTER>"), QLatin1Char('(') + eqsl + QLatin1Char(')'));
    // The need filter is not part of this chain; text that wants both must name both macros.
    // Unchecked boxes contribute True, which changes nothing.
    t = replaceAll(t, QStringLiteral("<STANDARDFILTER>"),
                   QStringLiteral("((") + GetBandFilter() + QStringLiteral(") and (") + GetModeFilter() +
                       QStringLiteral(") and (") + GetContFilter() + QStringLiteral(") and (") + GetOriginFilter() +
                       QStringLiteral(") and (") + age + QStringLiteral(") and (") + lotw + QStringLiteral(") and (") +
                       eqsl + QStringLiteral("))"));

    const SuiteLinkView& link = Common::SuiteLink();
    const bool xcvr = link.serverConnected(0);
    if (xcvr) {
      // A missing or unreadable frequency becomes -1. Band and frequency are replaced together,
      // when GetFreqBandName gives a name; otherwise both macros stay as written.
      const double kHz = Common::StoredTextToDouble(link.listeningFreq().value_or(QString())).value_or(-1);
      const QString band = GetFreqBandName(kHz);
      if (!band.isEmpty()) {
        // The band goes in without quotes, so the operator's text has to supply them, as in
        // Band='<XCVRBAND>'.
        t = replaceAll(t, QStringLiteral("<XCVRBAND>"), band);
        t = replaceAll(t, QStringLiteral("<XCVRFREQ>"), plainNumber(kHz));
      }
      const QString mode = link.xcvrMode().trimmed();
      // The mode does not depend on the band test: it is replaced even when the frequency has no
      // band name.
      if (!mode.isEmpty()) t = expandOutside(t, QStringLiteral("<XCVRMODE>"), mode);
    }
    // There is no test for an empty mode here, so it becomes an empty literal, unlike the two
    // other modes, whose macros then stay in place.
    if (link.serverConnected(6)) t = expandOutside(t, QStringLiteral("<DIGIMODE>"), GetDigiMode(link.digiMode()));
    if (link.brindleConnected()) {
      const QString wsjtx = link.localInstanceMode();
      if (!wsjtx.isEmpty()) t = expandOutside(t, QStringLiteral("<WSJTXMODE>"), wsjtx);
    }
    return t;
  } catch (...) {
    Common::ReportError(Common::CurrentErrorNumber(), QStringLiteral("SpotDatabaseModule.GetExpandedSQL"));
    // The logging calls the clause functions again, and one of these may be what failed, so it
    // runs under its own Trap.
    Common::Trap("SpotDatabaseModule.GetExpandedSQL", [&] {
      const SuiteLinkView& link = Common::SuiteLink();
      // Each link read is guarded by itself, so one that throws is logged as empty and the lines
      // after it are still written.
      const auto text = [](const auto& read) {
        try {
          return QString(read());
        } catch (...) {
          return QString();
        }
      };
      Common::WriteErrorLog(QStringLiteral("   FilterTextboxContents = ") + filterTextboxContents);
      Common::WriteErrorLog(QStringLiteral("   BandFilter = ") + GetBandFilter());
      Common::WriteErrorLog(QStringLiteral("   ModeFilter = ") + GetModeFilter());
      Common::WriteErrorLog(QStringLiteral("   ContFilter = ") + GetContFilter());
      Common::WriteErrorLog(QStringLiteral("   OriginFilter = ") + GetOriginFilter());
      Common::WriteErrorLog(QStringLiteral("   NeedFilter = ") + need);
      Common::WriteErrorLog(QStringLiteral("   DDEClient.Freq.Text = ") + text([&] { return link.listeningFreq().value_or(QString()); }));
      Common::WriteErrorLog(QStringLiteral("   DDEClient.Mode.Text = ") + text([&] { return link.xcvrMode(); }));
      Common::WriteErrorLog(QStringLiteral("   DDEClient.DigitMode.Text = ") + text([&] { return link.digiMode(); }));
    });
    if (ok) *ok = false;
    return {};
  }
}

QString GetExpandedCaption(const QString& caption) {
  return Common::Trap("SpotDatabaseModule.GetExpandedCaption", QString(), [&] {
    if (!FilterWindows::Panel().AgeFilterCheck()) return caption;
    return replaceAll(caption, QStringLiteral("<AGEFILTER>"),
                      QStringLiteral("<agefilter ") + Options::Read(OptionKeys::AgeFilter).trimmed() +
                          QLatin1Char('>'));
  });
}

void FilterSQL(const QString& theSQL, const QString& caption, const QString& filterTextboxContents) {
  Common::Trap([&] { return QStringLiteral("SpotDatabaseModule.FilterSQL, theSQL = ") + theSQL; }, [&] {
    bool ok = true;
    const QString expanded = GetExpandedSQL(theSQL, filterTextboxContents, &ok);
    // A failed expansion was reported; the filter in force stays.
    if (!ok) return;
    // Stored after the expansion has succeeded, so a text that cannot be expanded does not replace
    // the current one. The stored form keeps its macros.
    SetCurrentSQLFilter(theSQL, caption);
    Common::DebugLog(QStringLiteral("SpotDatabaseModule.FilterSQL: ") + expanded);
    FilterDisplay(expanded, GetExpandedCaption(caption), true, true, false);
  });
}

void SetBandspreadFilterExpandedSQL(const QString& text) { macros().bandspreadExpanded = text; }
QString GetBandspreadFilterExpandedSQL() { return macros().bandspreadExpanded; }

QString GetDigiMode(const QString& mode) {
  // The comparison ignores case, so psk31 also gives PSK, while other modes keep the case they
  // came in.
  return Common::Trap("SpotDatabaseModule.GetDigiMode", QString(),
                      [&] { return mode.toUpper() == QLatin1String("PSK31") ? QStringLiteral("PSK") : mode; });
}

QString GetCurrentSQLFilter() { return macros().currentSQLFilter; }
QString GetCurrentSQLCaption() { return macros().currentSQLCaption; }

// SQL and caption are replaced together, so that the stored caption belongs to the stored SQL.
void SetCurrentSQLFilter(const QString& sql, const QString& caption) {
  macros().currentSQLFilter = sql;
  macros().currentSQLCaption = caption;
}

}  // namespace SpotDatabaseModule
