/*
 * Turns the text of a TNC model file into a table of commands. Read splits it into lines, takes
 * each "key = value" line, expands the value's tags with ExpandParameter and stores the result in
 * the slot SlotOfKey gives. A bad value is noted in the table's problems and leaves its slot
 * empty, while reading goes on; too many parameters end it.
 */
#include "TNCModel.h"

#include <QRegularExpression>

namespace TNCModel {

namespace {

const QString kUnmatched = QStringLiteral("Parameter error: < without matching > in ");
const QString kTooLarge = QStringLiteral("Parameter error: control code greater than 255 in ");

bool allDigits(const QString& s) {
  for (QChar c : s)
    if (!c.isDigit() || c.unicode() > 127) return false;
  return !s.isEmpty();
}

QString tagValue(const QString& name, const Substitutions& subs, const QString& after, QString* problem) {
  if (allDigits(name)) {
    QString digits = name;
    while (digits.size() > 1 && digits.startsWith(u'0')) digits.remove(0, 1);
    // Past three digits the value is set to 256 unconverted, which the next test refuses, so toInt
    // cannot overflow. "0013" has lost its zeros by now and gives 13, a carriage return.
    const int code = digits.size() > 3 ? 256 : digits.toInt();
    if (code > 255) {
      *problem = kTooLarge + after;
      return {};
    }
    return QString(QChar(code));
  }
  if (name == u"mycall") return subs.callsign;
  if (name == u"utc") return subs.utc;
  if (name == u"date") return subs.date;
  // An unknown tag vanishes from the value without a problem being set.
  return {};
}

}  // namespace

QString ExpandParameter(const QString& value, const Substitutions& subs, QString* problem) {
  QString result;
  QString rest = value;
  problem->clear();
  for (;;) {
    const qsizetype open = rest.indexOf(u'<');
    if (open < 0) return result + rest;
    // A doubled "<" stands for the character itself: "a<<b" gives "a<b".
    if (open + 1 < rest.size() && rest[open + 1] == u'<') {
      result += rest.left(open) + u'<';
      rest = rest.mid(open + 2);
      continue;
    }
    const qsizetype close = rest.indexOf(u'>', open + 1);
    if (close < 0) {
      *problem = kUnmatched + rest;
      return {};
    }
    // Tag values are added to result and not to rest, so a "<" inside one is not expanded again.
    result += rest.left(open);
    const QString name = rest.mid(open + 1, close - open - 1);
    rest = rest.mid(close + 1);
    if (!name.isEmpty()) result += tagValue(name, subs, rest, problem);
    if (!problem->isEmpty()) return {};
  }
}

int SlotOfKey(const QString& key) {
  static const QStringList kKeys{"initcmd",      "rttycmd",         "xmitcmd",          "rcvcmd",
                                 "abortcmd",     "idcmd",           "txrevoncmd",       "txrevoffcmd",
                                 "rxrevoncmd",   "rxrevoffcmd",     "usosoncmd",        "usosoffcmd",
                                 "cmdcmd",       "termcmd",         "packetconnectcmd", "packetdisconnectcmd",
                                 "conversecmd",  "packetconnectmsg", "packetdisconnectmsg"};
  // The position in the list is the slot number and must agree with the Slot enum: "termcmd"
  // stands at 13, as kTermCmd does.
  return static_cast<int>(kKeys.indexOf(key.toLower()));
}

Table Read(const QString& text, const Substitutions& subs, const QString& path) {
  Table table;
  const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
  // A final line end leaves one empty piece that is no line of the file.
  const qsizetype count = !lines.isEmpty() && lines.last().isEmpty() ? lines.size() - 1 : lines.size();
  for (qsizetype i = 0; i < count; ++i) {
    if (table.parameters >= kMaxParameters) {
      table.problems << QStringLiteral("line %1: Too many parameters in %2 - ignoring excess").arg(i + 1).arg(path);
      break;
    }
    const QString line = lines[i].trimmed();
    if (line.startsWith(u'\'')) continue;
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 1) continue;
    // Lines with an unknown key count towards the limit too.
    ++table.parameters;
    QString problem;
    // Lower case first, so that <MyCall> matches its tag; upper case afterwards, which covers the
    // substituted text as well.
    const QString value = ExpandParameter(line.mid(eq + 1).trimmed().toLower(), subs, &problem).toUpper();
    if (!problem.isEmpty()) table.problems << QStringLiteral("line %1: %2").arg(i + 1).arg(problem);
    const int slot = SlotOfKey(line.left(eq).trimmed());
    if (slot >= 0) table.slots[static_cast<std::size_t>(slot)] = value;
  }
  return table;
}

}  // namespace TNCModel
