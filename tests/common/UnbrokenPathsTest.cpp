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
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    QString expected = QString::fromUtf8(c.shown);
    expected.replace(QLatin1Char('|'), kJoiner);
    EXPECT_EQ(Common::UnbrokenPaths(QString::fromUtf8(c.text), c.width, tenEach), expected);
  }
}

}  // namespace
