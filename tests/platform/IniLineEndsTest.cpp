#include "platform/IniLineEnds.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The keys Qt's INI reader finds in the bytes, with their values.
QMap<QString, QString> readByQt(const QByteArray& bytes) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("t.ini"));
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return {};
  f.write(bytes);
  f.close();
  QSettings ini(path, QSettings::IniFormat);
  QMap<QString, QString> out;
  for (const QString& key : ini.allKeys()) out.insert(key, ini.value(key).toString());
  return out;
}

// Each case against Qt's own reader: the lines found are those it runs on,
// and once mended it reads the last key, which the run-on line swallowed.
TEST(IniLineEnds, FindsTheLinesQtsReaderRunsOnAndMendsThem) {
  const struct {
    const char* what;
    QByteArray text;
    std::vector<int> lines;
    const char* mendedValue;  // of A/k, once mended
  } cases[] = {
      {"balanced quotes", "[A]\nk=\"x; y\"\n[B]\nlast=1\n", {}, "x; y"},
      {"an escaped quote", "[A]\nk=say \\\"hi\n[B]\nlast=1\n", {}, "say \"hi"},
      {"a quote in a comment line", "[A]\n; it's \"quoted\nk=v\n[B]\nlast=1\n", {}, "v"},
      {"a quote after a comment's start", "[A]\nk=v ; the \"rig\n[B]\nlast=1\n", {}, "v"},
      {"a stray quote", "[A]\nk=\"open\n[B]\nlast=1\n", {2}, "open"},
      {"a stray quote, CRLF", "[A]\r\nk=v\r\nj=\"open\r\n\r\n[B]\r\nlast=1\r\n", {3}, "v"},
      {"a stray quote in a section's name", "[A\"x]\nk=v\n[B]\nlast=1\n", {1}, nullptr},
      {"a backslash at the end", "[A]\nk=v\\\n[B]\nlast=1\n", {2}, "v\\"},
      {"a backslash and a quote open", "[A]\nk=\"v\\\n[B]\nlast=1\n", {2}, "v\\"},
      {"two of them", "[A]\nk=\"a\nj=b\\\n[B]\nlast=1\n", {2, 3}, "a"},
      {"a quote open on the last line", "[B]\nlast=1\n[A]\nk=\"open\n\n", {}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<IniLineEnds::RunOn> found = IniLineEnds::Find(c.text);
    std::vector<int> lines;
    for (const IniLineEnds::RunOn& r : found) lines.push_back(r.line);
    EXPECT_EQ(lines, c.lines);
    // Qt's reader loses the last key exactly when a line runs on.
    EXPECT_EQ(readByQt(c.text).contains(QStringLiteral("B/last")), c.lines.empty());
    const QMap<QString, QString> mended = readByQt(IniLineEnds::Mended(c.text, found));
    EXPECT_EQ(mended.value(QStringLiteral("B/last")), QStringLiteral("1"));
    if (c.mendedValue) {
      EXPECT_EQ(mended.value(QStringLiteral("A/k")), QString::fromUtf8(c.mendedValue));
    }
  }
}

}  // namespace
