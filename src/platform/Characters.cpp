/*
 * Counts, cuts, pads and cleans text by character, stepping over a surrogate pair as one. The
 * justifying functions cut with Left first, then Count tells how many blanks are still needed.
 */
#include "platform/Characters.h"

#include <algorithm>

namespace Characters {

qsizetype Count(QStringView text) {
  qsizetype n = 0;
  // A surrogate without its partner counts as one character of its own.
  for (qsizetype i = 0; i < text.size(); ++i, ++n)
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
  return n;
}

QString Left(const QString& text, qsizetype count) {
  if (count <= 0) return {};
  if (text.size() <= count) return text;  // no more characters than units
  qsizetype i = 0;
  // For "A", a surrogate pair and "B" with count 2, i ends at 3, so the pair stays whole.
  for (qsizetype n = 0; i < text.size() && n < count; ++i, ++n)
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
  return i == text.size() ? text : text.left(i);
}

QString LeftJustified(const QString& text, qsizetype width) {
  const QString cut = Left(text, width);
  return cut + QString(width - Count(cut), QLatin1Char(' '));
}

QString RightJustified(const QString& text, qsizetype width) {
  const QString cut = Left(text, width);
  return QString(width - Count(cut), QLatin1Char(' ')) + cut;
}

QString BlankControls(QString text) {
  // Looked for first, so a text without one (nearly every spot's) is not copied.
  // The control characters (Unicode's category Cc) are exactly U+0000..U+001F and U+007F..U+009F.
  const auto isControl = [](QChar c) { return c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F); };
  if (std::none_of(text.cbegin(), text.cend(), isControl)) return text;
  std::replace_if(text.begin(), text.end(), isControl, QLatin1Char(' '));
  return text;
}

LowerCase::LowerCase(const QString& text) {
  const qsizetype n = text.size();
  const char16_t* units = QStringView(text).utf16();
  // Adding 32 lowers only ASCII capitals (65 to 97), so any other text goes through Qt.
  if (n <= kShort && std::all_of(units, units + n, [](char16_t c) { return c < 0x80; })) {
    for (qsizetype i = 0; i < n; ++i) buffer_[i] = units[i] >= u'A' && units[i] <= u'Z' ? char16_t(units[i] + 32) : units[i];
    // The view points into this object's own storage; a memberwise copy would still view the
    // original's buffer.
    view_ = QStringView(buffer_, n);
  } else {
    lowered_ = text.toLower();
    view_ = lowered_;
  }
}

}  // namespace Characters
