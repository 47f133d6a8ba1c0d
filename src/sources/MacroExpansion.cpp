/*
 * Expands text with commands in angle brackets into a Result. ExpandMacroContents and
 * ExpandParameter each set up a Scanner with their dialect and their wording of error messages;
 * its run loop consumes the text from the left, appends plain text and character codes itself and
 * passes named commands to command. Text, messages and requested actions gather in the one Result,
 * which is returned when the text is used up or an error abandons it. The dialect decides which
 * commands exist and how the lines of an inserted file end.
 */
#include "sources/MacroExpansion.h"

#include "common/LocaleInfo.h"
#include "platform/AnsiCodec.h"
#include "platform/DateValue.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>

namespace MacroExpansion {

namespace {

constexpr qint64 kMaxFileSize = 1024 * 1024;

enum class Dialect { Macro, Parameter };

// Puts the digit 0 for U+00D8, so a callsign written with a slashed zero goes out with a plain
// one.
QString deslash(QString text) { return text.replace(QChar(0xD8), QLatin1Char('0')); }

QDateTime utcOf(double now) { return DateValue::ToDateTime(now); }

// Date patterns as the program writes them ("dd-mmm-yyyy", "yyyy-mm-dd hh:nn:ss"): "nn" and
// "mm" right after an hour are minutes.
QString formatDateTime(double now, const QString& pattern) {
  const QDateTime t = utcOf(now);
  const QLocale c;  // the operator's: month and day names in the system's language
  QString out;
  bool afterHour = false;
  for (int i = 0; i < pattern.size();) {
    const QChar ch = pattern[i].toLower();
    int run = 1;
    while (i + run < pattern.size() && pattern[i + run].toLower() == ch) ++run;
    // A single letter gives the bare number, a longer run pads it to two digits: on the 5th "d"
    // gives 5 and "dd" gives 05.
    const auto num = [&](int v) { return QString::number(v).rightJustified(run >= 2 ? 2 : 1, QLatin1Char('0')); };
    // Tested before the single letters, or the m in "am/pm" would be read as a month or a minute.
    if (pattern.mid(i, 5).toLower() == QLatin1String("am/pm")) {
      out += t.time().hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm");
      i += 5;
      continue;
    }
    if (ch == QLatin1Char('y')) out += run >= 4 ? QString::number(t.date().year()) : num(t.date().year() % 100);
    else if (ch == QLatin1Char('m') && afterHour && run <= 2) out += num(t.time().minute());
    else if (ch == QLatin1Char('m')) out += run >= 4 ? c.monthName(t.date().month()) : run == 3 ? LocaleInfo::MonthAbbreviation(t.date().month(), c) : num(t.date().month());
    else if (ch == QLatin1Char('d')) out += run >= 4 ? c.dayName(t.date().dayOfWeek()) : run == 3 ? c.dayName(t.date().dayOfWeek(), QLocale::ShortFormat) : num(t.date().day());
    else if (ch == QLatin1Char('h')) out += num(t.time().hour());
    else if (ch == QLatin1Char('n')) out += num(t.time().minute());
    else if (ch == QLatin1Char('s')) out += num(t.time().second());
    else out += pattern.mid(i, run);
    // Characters that are not letters keep the state, any letter but h ends it. In "hh:mm dd/mm"
    // the colon carries it to the first "mm", which gives minutes; that "mm" clears it, so the
    // second gives the month.
    afterHour = ch == QLatin1Char('h') || (afterHour && !ch.isLetter());
    i += run;
  }
  return out;
}

struct Scanner {
  Dialect dialect;
  const Context& ctx;
  std::function<QString(const QString&)> message;
  Result r;

  void report(const QString& text) { r.messages << message(text); }
  // Only the text is thrown away. Messages, documents and packet requests gathered before the
  // error stay in the result.
  void abandon(const QString& text) {
    report(text);
    r.text.clear();
    r.abandoned = true;
  }

  void appendFile(const QString& path) {
    // A file that can't be read is reported but does not abandon the expansion: the text goes on
    // without it.
    const std::optional<QStringList> lines = ctx.readLines(path);
    if (!lines) {
      report(QStringLiteral("Filename does not exist: ") + path);
      return;
    }
    const QString end = dialect == Dialect::Macro ? QStringLiteral("\r") : QStringLiteral("\r\n");
    for (const QString& line : *lines) r.text += line + end;
  }

  // One command; false when it abandons the expansion. original keeps the
  // operator's letter case for paths and addresses, which Linux tells apart.
  bool command(const QString& c, const QString& original) {
    // c is the lower-cased command and serves for matching; a command that exists in one dialect
    // only falls through to the unknown command branch in the other.
    const bool macro = dialect == Dialect::Macro;
    if (c.startsWith(QLatin1String("file: "))) {
      appendFile(original.mid(6));
    } else if (c == QLatin1String("mycall")) {
      r.text += deslash(ctx.myCallsign);
    } else if (!macro && c == QLatin1String("mylowercasecall")) {
      r.text += deslash(ctx.myCallsign).toLower();
    } else if (!macro && c == QLatin1String("myuppercasecall")) {
      r.text += deslash(ctx.myCallsign).toUpper();
    } else if (macro && c.startsWith(QLatin1String("datetime"))) {
      // The pattern is cut from the lower-cased command, so literal letters in it come out in
      // lower case.
      r.text += formatDateTime(ctx.now, c.mid(8).trimmed());
    } else if (c == QLatin1String("utc")) {
      r.text += utcOf(ctx.now).toString(QStringLiteral("HH:mm"));
    } else if (c == QLatin1String("date")) {
      r.text += formatDateTime(ctx.now, QStringLiteral("dd-mmm-yyyy"));
    } else if (c == QLatin1String("enter")) {
      r.text += QLatin1Char('\r');
    } else if (c == QLatin1String("newline")) {
      r.text += QLatin1Char('\n');
    } else if (c == QLatin1String("revision")) {
      r.text += ctx.version;
    } else if (macro && c.startsWith(QLatin1String("packetconnect"))) {
      // A later packetconnect in the same text replaces an earlier one, as there is room for one
      // callsign only.
      r.packetConnect = c.mid(13).trimmed();
    } else if (macro && c == QLatin1String("packetdisconnect")) {
      r.packetDisconnect = true;
    } else if (macro && c == QLatin1String("textbox")) {
      r.text += ctx.substitution;
    } else if (macro && c.startsWith(QLatin1String("display: "))) {
      r.documents << original.mid(9);
    } else {
      abandon(QStringLiteral("unknown command: ") + c);
      return false;
    }
    return true;
  }

  // Each round handles one '<' and removes everything up to the end of its command from s. Text
  // that a command inserts goes straight to r.text and is not scanned again, so brackets in a file
  // or in the substitution text stay as they are.
  Result run(QString s) {
    for (;;) {
      const qsizetype p = s.indexOf(QLatin1Char('<'));
      if (p < 0) {
        r.text += s;
        return r;
      }
      // With a '<' found, this holds only when a lone '<' is all that is left.
      if (s.size() < 2) {
        abandon(QStringLiteral("malformed command"));
        return r;
      }
      // A doubled bracket stands for one: "a<<b" adds "a<" and goes on with "b".
      if (p + 1 < s.size() && s[p + 1] == QLatin1Char('<')) {
        r.text += s.left(p) + QLatin1Char('<');
        s.remove(0, p + 2);
        continue;
      }
      const qsizetype q = s.indexOf(QLatin1Char('>'), p + 1);
      if (q < 0) {
        abandon(QStringLiteral("< without matching >"));
        return r;
      }
      r.text += s.left(p);
      const QString original = s.mid(p + 1, q - p - 1);
      const QString c = original.toLower();
      s.remove(0, q + 1);
      // The macro dialect keeps "<>" as text, the parameter dialect drops it.
      if (c.isEmpty()) {
        if (dialect == Dialect::Macro) r.text += QStringLiteral("<>");
      } else if (std::all_of(c.begin(), c.end(), [](QChar ch) { return ch >= QLatin1Char('0') && ch <= QLatin1Char('9'); })) {
        // Leading zeros don't count, so "<0013>" is code 13. More than three digits left is over
        // 255 in any case, and going straight to 256 avoids a toInt that could overflow.
        QString digits = c;
        while (digits.size() > 1 && digits[0] == QLatin1Char('0')) digits.remove(0, 1);
        const int code = digits.size() > 3 ? 256 : digits.toInt();
        if (code > 255) {
          abandon(QStringLiteral("control code larger than 255"));
          return r;
        }
        // The code is one ANSI byte, not a Unicode value, so the codec decides which character 128
        // to 255 become.
        r.text += AnsiCodec::FromAnsi(QByteArray(1, char(code)));
      } else if (!command(c, original)) {
        return r;
      }
    }
  }
};

Context withReader(Context ctx) {
  if (!ctx.readLines) ctx.readLines = ReadFileLines;
  return ctx;
}

}  // namespace

QString MacroMessage(int number, const QString& text) {
  return QStringLiteral("Error in macro ") + QString::number(number) + QStringLiteral(": ") + text;
}

QString ParameterMessage(const QString& name, const QString& text) {
  return QStringLiteral("Error in source parameter ") + name + QStringLiteral(": ") + text;
}

Result ExpandMacroContents(int number, const QString& contents, const Context& ctx) {
  // Scanner holds its context by reference, so this completed copy must live until run returns.
  const Context c = withReader(ctx);
  Scanner s{Dialect::Macro, c, [number](const QString& t) { return MacroMessage(number, t); }, {}};
  return s.run(contents);
}

Result ExpandParameter(const QString& name, const QString& text, const Context& ctx) {
  const Context c = withReader(ctx);
  Scanner s{Dialect::Parameter, c, [name](const QString& t) { return ParameterMessage(name, t); }, {}};
  return s.run(text);
}

std::optional<QStringList> ReadFileLines(const QString& path) {
  const QFileInfo info(path);
  if (!info.isFile()) return std::nullopt;
  QFile f(path);
  // A file over the limit gives nothing, just as a missing one does, so appendFile reports both
  // with the same message.
  if (info.size() > kMaxFileSize || !f.open(QIODevice::ReadOnly)) return std::nullopt;
  return SplitLines(AnsiCodec::FromAnsi(f.readAll()));
}

QStringList SplitLines(const QString& text) {
  QStringList lines;
  QString line;
  // "a\rb\r\nc\nd" gives "a", "b" and "c\nd". A CR at the very end adds no empty line after it,
  // but two CRs in a row do give an empty line between them.
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] != QLatin1Char('\r')) {
      line += text[i];
      continue;
    }
    lines << line;
    line.clear();
    if (i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) ++i;
  }
  if (!line.isEmpty()) lines << line;
  return lines;
}

}  // namespace MacroExpansion
