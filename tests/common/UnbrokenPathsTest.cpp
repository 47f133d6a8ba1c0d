#include "common/UnbrokenPaths.h"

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

