/*
 * Finds the words holding a "/" and keeps those that fit on one line from being broken, copying
 * the text between them unchanged.
 */
#include "common/UnbrokenPaths.h"

#include <QRegularExpression>

namespace Common {

QString UnbrokenPaths(const QString& text, int width, const std::function<int(const QString&)>& advance) {
  // A quoted path may hold blanks; an unquoted one ends at the first.
  static const QRegularExpression word(QStringLiteral("\"[^\"\\n]*/[^\"\\n]*\"|\\S*/\\S+"));
  static const QChar joiner(0x2060), noBreakSpace(0x00A0);
  QString out;
  qsizetype done = 0;
  for (auto it = word.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    out += QStringView(text).mid(done, m.capturedStart() - done);
    QString w = m.captured();
    // Measured before the joiners go in, so advance sees the word as written. Blanks occur only in
    // quoted matches; the unquoted pattern stops at them.
    if (advance(w) <= width) {
      w.replace(QLatin1Char('/'), QStringLiteral("/") + joiner);
      w.replace(QLatin1Char('-'), QStringLiteral("-") + joiner);
      w.replace(QLatin1Char(' '), noBreakSpace);
    }
    out += w;
    done = m.capturedEnd();
  }
  out += QStringView(text).mid(done);
  return out;
}

}  // namespace Common
