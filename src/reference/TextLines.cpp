/*
 * Cuts a text into lines in one pass, copying each piece out when its terminator is met.
 */
#include "reference/TextLines.h"

namespace TextLines {

QStringList Split(const QString& text) {
  QStringList lines;
  qsizetype start = 0;
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text[i];
    if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) continue;
    lines.append(text.mid(start, i - start));
    // Steps over the line feed too, so "a\r\nb" gives two lines, not three.
    if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n')) ++i;
    start = i + 1;
  }
  if (start < n) lines.append(text.mid(start));
  return lines;
}

}  // namespace TextLines
