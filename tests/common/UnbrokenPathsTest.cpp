#include "common/UnbrokenPaths.h"

#include <QFontMetrics>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace {

const QChar kJoiner(0x2060);

// Every character ten units wide.
int tenEach(const QString& word) { return int(word.size()) * 10; }

TEST(UnbrokenPaths, APathThatFitsALineIsKeptWholeAndTheTextOtherwiseAsGiven) {
  const struct {
    const char* text;
    int width;
    const char* shown;  // "|" where a joiner goes
  } cases[] = {
      {"Report written to /home/op/Reports/r.txt", 400, "Report written to /|home/|op/|Reports/|r.txt"},
      {"see http://example.org/spots now", 400, "see http:/|/|example.org/|spots now"},
      {"no folder here", 400, "no folder here"},
      {"a / b", 400, "a / b"},                      // a lone slash is no path
      {"/a/b and /c/d", 40, "/|a/|b and /|c/|d"},   // each word measured alone
      {"too long: /home/op/Reports/r.txt", 100, "too long: /home/op/Reports/r.txt"},  // wraps where it can
      {"", 400, ""},
      // A dated file name keeps its hyphens, and a quoted path its blanks (shown "_").
      {"see /r/Spots-17-Dec.txt", 400, "see /|r/|Spots-|17-|Dec.txt"},
      {"the file \"/r/Spots 17-Dec-2026.txt\". Open it", 400, "the file \"/|r/|Spots_17-|Dec-|2026.txt\". Open it"},
      {"\"a b\" and \"/c d\"", 400, "\"a b\" and \"/|c_d\""},  // a quoted text without a slash is no path
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    QString expected = QString::fromUtf8(c.shown);
    expected.replace(QLatin1Char('|'), kJoiner).replace(QLatin1Char('_'), QChar(0x00A0));
    EXPECT_EQ(Common::UnbrokenPaths(QString::fromUtf8(c.text), c.width, tenEach), expected);
  }
}

}  // namespace

// Laid out by Qt's own line breaker in a box narrower than the message, the
// report's path stays on one line: no break at its blank nor after a hyphen.
TEST(UnbrokenPaths, QtsLineBreakerKeepsAQuotedDatedPathWhole) {
  const QString path = QStringLiteral("/home/op/Harnwick/Reports/Spots 17-Dec-2026.txt");
  const QString text = QStringLiteral("No program is associated with the file \"") + path +
                       QStringLiteral("\". Open it with a program of your choice, or choose one for this type in the desktop's settings.");
  const QFont font;
  const QFontMetrics metrics(font);
  const int width = metrics.horizontalAdvance(QLatin1Char('"') + path + QStringLiteral("\". ")) + metrics.averageCharWidth() * 4;
  const auto advance = [&metrics](const QString& word) { return metrics.horizontalAdvance(word); };
  for (int shift = 0; shift < 40; shift += 3) {
    // The path starts at different places of its line as the text before it grows.
    const QString shown = Common::UnbrokenPaths(QString(shift, QLatin1Char('x')) + QLatin1Char(' ') + text, width, advance);
    QTextLayout layout(shown, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(width);
      lines << shown.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    QString whole = path;
    whole.replace(QLatin1Char('/'), QStringLiteral("/") + kJoiner).replace(QLatin1Char('-'), QStringLiteral("-") + kJoiner).replace(u' ', QChar(0x00A0));
    EXPECT_EQ(lines.filter(whole).size(), 1) << shift << ": " << lines.join(u'|').toStdString();
  }
}
