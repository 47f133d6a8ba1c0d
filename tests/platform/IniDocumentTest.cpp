#include "platform/IniDocument.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace {

// Every key QSettings' own INI reader finds in the bytes, with its text.
QMap<QString, QString> readByQt(const QByteArray& bytes, QSettings::Status* status = nullptr) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("t.ini"));
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return {};
  f.write(bytes);
  f.close();
  QSettings ini(path, QSettings::IniFormat);
  QMap<QString, QString> out;
  for (const QString& key : ini.allKeys()) out.insert(key, ini.value(key).toString());
  if (status) *status = ini.status();
  return out;
}

// The same keys as this reader finds them.
QMap<QString, QString> readByDocument(const IniDocument& doc, const QMap<QString, QString>& keys) {
  QMap<QString, QString> out;
  for (auto it = keys.begin(); it != keys.end(); ++it) {
    const qsizetype slash = it.key().indexOf(u'/');
    const QString section = slash < 0 ? QStringLiteral("General") : it.key().left(slash);
    out.insert(it.key(), doc.Value(section, it.key().mid(slash + 1)).value_or(QStringLiteral("<none>")));
  }
  return out;
}

std::vector<int> faultLines(const IniDocument& doc) {
  std::vector<int> lines;
  for (const IniDocument::Fault& f : doc.Faults()) lines.push_back(f.line);
  return lines;
}

const QStringList kAwkward = {
    QStringLiteral("plain"),           QStringLiteral(""),
    QStringLiteral("  padded  "),      QStringLiteral("a, b; c=d"),
    QStringLiteral("say \"hi\""),      QStringLiteral("C:\\Program Files\\"),
    QStringLiteral("@at the start"),   QStringLiteral("@@twice"),
    QStringLiteral("@Variant(x)"),     QStringLiteral("line\none\ttab\r"),
    QString::fromUtf8("J\xc3\xbcrgen \xe2\x82\xac \xf0\x9f\x93\xa1"),
    QString(QChar(0)) + QStringLiteral("9\x01") + QStringLiteral("a"),
    QStringLiteral("# not a comment"), QStringLiteral("[not a section]"),
};

// Files QSettings wrote read as it reads them, and what this writes reads
// alike in QSettings and here: the siblings and the earlier versions see
// every value as this program stored it.
TEST(IniDocument, ReadsAndWritesValuesAsQSettingsDoes) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("qt.ini"));
  {
    QSettings qt(path, QSettings::IniFormat);
    for (int i = 0; i < kAwkward.size(); ++i) qt.setValue(QStringLiteral("Spot/Value%1").arg(i), kAwkward[i]);
    qt.setValue(QStringLiteral("General/Callsign"), QStringLiteral("K1ABC"));
    qt.setValue(QStringLiteral("Top"), QStringLiteral("level"));
    qt.setValue(QStringLiteral("Odd Section/Key with spaces"), QStringLiteral("1"));
    qt.setValue(QStringLiteral("Typed/Number"), 42);
    qt.setValue(QStringLiteral("Typed/Bytes"), QByteArray("raw"));
    qt.setValue(QStringLiteral("Typed/List"), QStringList{QStringLiteral("x"), QStringLiteral("y")});
  }
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray written = f.readAll();
  const IniDocument doc = IniDocument::Parse(written);
  // A list is read as written, and told: a reader of text gets nothing of it.
  const int listLine = int(written.left(written.indexOf("List=")).count('\n')) + 1;
  EXPECT_EQ(faultLines(doc), std::vector<int>{listLine});
  QMap<QString, QString> byQt = readByQt(written);
  EXPECT_EQ(byQt[QStringLiteral("Typed/List")], QString());
  byQt[QStringLiteral("Typed/List")] = QStringLiteral("x, y");
  EXPECT_EQ(readByDocument(doc, byQt), byQt);
  EXPECT_EQ(doc.Value(QStringLiteral("general"), QStringLiteral("TOP")), QStringLiteral("level"));
  EXPECT_EQ(doc.Bytes(false), written) << "an unchanged file is written as it was read";

  IniDocument mine = IniDocument::Parse({});
  for (int i = 0; i < kAwkward.size(); ++i) mine.Set(QStringLiteral("Spot"), QStringLiteral("Value%1").arg(i), kAwkward[i]);
  mine.Set(QStringLiteral("General"), QStringLiteral("Callsign"), QStringLiteral("K1ABC"));
  mine.Set(QStringLiteral("Odd Section"), QStringLiteral("Key/with\"marks%"), QStringLiteral("2"));
  QSettings::Status status = QSettings::AccessError;
  const QMap<QString, QString> readBack = readByQt(mine.Bytes(), &status);
  EXPECT_EQ(status, QSettings::NoError);
  for (int i = 0; i < kAwkward.size(); ++i)
    EXPECT_EQ(readBack.value(QStringLiteral("Spot/Value%1").arg(i)), kAwkward[i]) << i;
  EXPECT_EQ(readBack.value(QStringLiteral("General/Callsign")), QStringLiteral("K1ABC"));
  EXPECT_EQ(readBack.value(QStringLiteral("Odd Section/Key/with\"marks%")), QStringLiteral("2"));
  EXPECT_EQ(readByDocument(IniDocument::Parse(mine.Bytes()), readBack), readBack);
}

// Hand edits: each line is read as the bytes allow; a line QSettings would
// take otherwise is told by its number and written in the form it takes
// alike, every other line byte for byte as it was.
TEST(IniDocument, TakesHandEditsAndMendsOnlyTheLinesQSettingsMisreads) {
  const struct {
    const char* what;
    QByteArray text;
    std::vector<int> faults;
    const char* notes;  // Shack/Notes as read; nullptr: not there
  } cases[] = {
      {"a ';' comment and blank lines", "[Shack]\n; the rig\n\nNotes=attic\n", {}, "attic"},
      {"a '#' comment", "[Shack]\n# browser for the help pages\nNotes=attic\n", {2}, "attic"},
      {"a '#' comment holding '='", "[Shack]\n# Notes=old\nNotes=attic\n", {2}, "attic"},
      {"a word alone", "[Shack]\nfirefox\nNotes=attic\n", {2}, "attic"},
      {"a byte-order mark", "\xef\xbb\xbf[Shack]\nNotes=attic\n", {1}, "attic"},
      {"a quote in a key", "[Shack]\nHelp\"Browser=firefox\nNotes=attic\n", {2}, "attic"},
      {"a stray quote", "[Shack]\nNotes=\"rig in the attic\n[Last]\nKey=1\n", {2}, "rig in the attic"},
      {"a quote over two lines", "[Shack]\nNotes=\"rig in\nthe attic\"\n[Last]\nKey=1\n", {}, "rig in\nthe attic"},
      {"a backslash at the end", "[Shack]\r\nNotes=attic\\\r\n[Last]\r\nKey=1\r\n", {2}, "attic\\"},
      {"a backslash before a blank line", "[Shack]\nNotes=attic\\\n\n[Last]\nKey=1\n", {}, "attic"},
      {"a path with plain backslashes", "[Shack]\nNotes=C:\\Program Files\\Rig\\\n", {2}, "C:\\Program Files\\Rig\\"},
      {"escapes QSettings writes", "[Shack]\nNotes=\"a, b\" \\\"c\\\\ \\x41\\t\n", {}, "a, b\"c\\ A\t"},
      {"a Latin-1 line", "[Shack]\nNotes=J\xfcrgen\n", {2}, "J\xc3\xbcrgen"},
      {"a section nothing closes", "[Shack\nNotes=attic\n", {1}, "attic"},
      {"a ';' in a section's name", "[Sh;ack]\nNotes=attic\n", {1}, nullptr},
      {"a key with no name", "[Shack]\n=v\nNotes=attic\n", {2}, "attic"},
      {"CR LF", "[Shack]\r\nNotes=attic\r\n", {}, "attic"},
      {"a Latin-1 letter at the end", "[Shack]\nNotes=Jos\xe9\n", {2}, "Jos\xc3\xa9"},
      {"a Latin-1 letter at the end, CR LF", "[Shack]\r\nNotes=Stra\xdf\r\n", {2}, "Stra\xc3\x9f"},
      {"a key given twice", "[Shack]\nNotes=attic\nNotes=cellar\n", {2}, "cellar"},
      {"a section given twice", "[Shack]\nNotes=attic\n[Last]\nKey=1\n[Shack]\nNotes=cellar\n", {2}, "cellar"},
      {"a form feed before a comment", "[Shack]\n\f; the rig\nNotes=attic\n", {2}, "attic"},
      {"a form feed alone", "[Shack]\nNotes=attic\n \f\n[Last]\nKey=1\n", {3}, "attic"},
      {"a vertical tab before a section", "[Last]\nKey=1\n\v[Shack]\nNotes=attic\n", {3}, nullptr},
      {"a form feed before a key", "[Shack]\n\fNotes=attic\n", {}, "attic"},
      {"a comma outside quotes", "[Shack]\nNotes=TEST,NODE\n", {2}, "TEST,NODE"},
      {"commas and blanks outside quotes", "[Shack]\nNotes=attic , \"cellar\",roof\n", {2}, "attic , cellar,roof"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const IniDocument doc = IniDocument::Parse(c.text);
    EXPECT_EQ(faultLines(doc), c.faults);
    const std::optional<QString> notes = doc.Value(QStringLiteral("shack"), QStringLiteral("NOTES"));
    EXPECT_EQ(notes.has_value(), c.notes != nullptr);
    if (c.notes) {
      EXPECT_EQ(*notes, QString::fromUtf8(c.notes));
    }
    EXPECT_EQ(doc.Bytes(false), c.text);
    const QByteArray mended = doc.Bytes();
    if (c.faults.empty()) {
      EXPECT_EQ(mended, c.text);
      QSettings::Status status = QSettings::AccessError;
      const QMap<QString, QString> byQt = readByQt(c.text, &status);
      EXPECT_EQ(status, QSettings::NoError);
      EXPECT_EQ(byQt.value(QStringLiteral("Shack/Notes"), QStringLiteral("<none>")), QString::fromUtf8(c.notes ? c.notes : "<none>"));
    }
    // QSettings reads the mended file as this reader read the one edited.
    QSettings::Status status = QSettings::AccessError;
    const QMap<QString, QString> byQt = readByQt(mended, &status);
    EXPECT_EQ(status, QSettings::NoError) << mended.toStdString();
    if (c.notes) {
      EXPECT_EQ(byQt.value(QStringLiteral("Shack/Notes")), QString::fromUtf8(c.notes)) << mended.toStdString();
    }
    if (c.text.contains("[Last]")) {
      EXPECT_EQ(byQt.value(QStringLiteral("Last/Key")), QStringLiteral("1"));
    }
    const IniDocument again = IniDocument::Parse(mended);
    EXPECT_TRUE(again.Faults().empty());
    EXPECT_EQ(again.Bytes(), mended);
  }
}

// The value QSettings' reader finds for the key: a key of section General is
// looked for under a literal [General] too, as this program's earlier versions
// looked for it.
QString qtValue(const QByteArray& bytes, const QString& key) {
  const QMap<QString, QString> byQt = readByQt(bytes);
  return byQt.value(key, byQt.value(key.startsWith(QLatin1String("General/")) ? key.mid(8) : QString(), QStringLiteral("<none>")));
}

// The keys QSettings' reader finds under that name in any section.
int qtKeysNamed(const QByteArray& bytes, const QString& name) {
  int n = 0;
  for (const QString& key : readByQt(bytes).keys()) n += key.section(u'/', -1).compare(name, Qt::CaseInsensitive) == 0;
  return n;
}

// A key given on two lines is read from the one QSettings' reader takes, and
// the other is told. Mended, saved or removed, the file reads alike to
// QSettings and to this reader, and no other line of the key is left to it.
TEST(IniDocument, AKeyGivenTwiceIsReadFromTheLineQSettingsTakes) {
  const struct {
    const char* what;
    QByteArray text;
    const char *section, *key, *read;
    std::vector<int> faults;
    const char* qtKey;  // the name QSettings reads the line under
  } cases[] = {
      {"a key given twice", "[QTH]\nLatDeg=51\nLatDeg=52\n", "QTH", "LatDeg", "52", {2}, "QTH/LatDeg"},
      {"a section given twice", "[QTH]\nLatDeg=51\n[Spot]\nK=1\n[QTH]\nLatDeg=52\n", "QTH", "LatDeg", "52", {2},
       "QTH/LatDeg"},
      {"two spellings", "[QTH]\nLatDeg=51\n[qth]\nLATDEG=52\n", "QTH", "LatDeg", "52", {2}, "qth/LATDEG"},
      {"[General] before [%General]", "[General]\nCallsign=K1ABC\n[%General]\nCallsign=W2XYZ\n", "General", "Callsign",
       "W2XYZ", {2}, "General/Callsign"},
      {"[General] after [%General]", "[%General]\nCallsign=W2XYZ\n[General]\nCallsign=K1ABC\n", "General", "Callsign",
       "W2XYZ", {4}, "General/Callsign"},
      {"[General] alone", "[General]\nCallsign=K1ABC\n", "General", "Callsign", "K1ABC", {}, "General/Callsign"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QString section = QLatin1String(c.section), key = QLatin1String(c.key);
    const QString qtKey = QLatin1String(c.qtKey);
    IniDocument doc = IniDocument::Parse(c.text);
    EXPECT_EQ(faultLines(doc), c.faults);
    EXPECT_EQ(doc.Value(section, key), QLatin1String(c.read));
    EXPECT_EQ(qtValue(doc.Bytes(), qtKey), QLatin1String(c.read)) << doc.Bytes().toStdString();
    EXPECT_EQ(qtKeysNamed(doc.Bytes(), key), 1) << doc.Bytes().toStdString();
    doc.Set(section.toLower(), key, QStringLiteral("60"));
    EXPECT_EQ(doc.Value(section, key), QStringLiteral("60"));
    for (const QByteArray& saved : {doc.Bytes(false), doc.Bytes()}) {
      EXPECT_EQ(qtValue(saved, qtKey), QStringLiteral("60")) << saved.toStdString();
      EXPECT_EQ(IniDocument::Parse(saved).Value(section, key), QStringLiteral("60"));
    }
    EXPECT_EQ(qtKeysNamed(doc.Bytes(), key), 1) << doc.Bytes().toStdString();
    EXPECT_TRUE(doc.Remove(section, key));
    EXPECT_FALSE(doc.Value(section, key).has_value());
    for (const QByteArray& removed : {doc.Bytes(false), doc.Bytes()}) {
      EXPECT_EQ(qtKeysNamed(removed, key), 0) << removed.toStdString();
      EXPECT_FALSE(IniDocument::Parse(removed).Value(section, key).has_value());
    }
  }
}

// A value changed or added goes to its own line in its section, under the
// spelling stored; comments, order and the file's line ends stay.
TEST(IniDocument, ChangesOnlyTheLinesOfTheKeysSet) {
  IniDocument doc = IniDocument::Parse(
      "; station\r\n[%General]\r\nCallsign=K1ABC\r\n# kept\r\n\r\n[QTH]\r\nLatDeg=42\r\nNotes=C:\\dir\\\r\n");
  doc.Set(QStringLiteral("general"), QStringLiteral("CALLSIGN"), QStringLiteral("W2XYZ"));
  doc.Set(QStringLiteral("General"), QStringLiteral("Version"), QStringLiteral("1036"));
  doc.Set(QStringLiteral("qth"), QStringLiteral("LonDeg"), QStringLiteral("71"));
  doc.Set(QStringLiteral("Windows"), QStringLiteral("MainLeft"), QStringLiteral("10"));
  EXPECT_TRUE(doc.Remove(QStringLiteral("QTH"), QStringLiteral("latdeg")));
  EXPECT_FALSE(doc.Remove(QStringLiteral("QTH"), QStringLiteral("LatDeg")));
  EXPECT_EQ(doc.Bytes(false),
            "; station\r\n[%General]\r\nCallsign=W2XYZ\r\nVersion=1036\r\n# kept\r\n\r\n[QTH]\r\n"
            "Notes=C:\\dir\\\r\nLonDeg=71\r\n\r\n[Windows]\r\nMainLeft=10\r\n");
  EXPECT_EQ(doc.Bytes(), "; station\r\n[%General]\r\nCallsign=W2XYZ\r\nVersion=1036\r\n;# kept\r\n\r\n[QTH]\r\n"
                         "Notes=C:\\\\dir\\\\\r\nLonDeg=71\r\n\r\n[Windows]\r\nMainLeft=10\r\n");
  // A file without a last line end gets one before a line added after it.
  IniDocument open = IniDocument::Parse("[A]\nk=1");
  open.Set(QStringLiteral("A"), QStringLiteral("j"), QStringLiteral("2"));
  EXPECT_EQ(open.Bytes(), "[A]\nk=1\nj=2\n");
}

// The least time of a few reads of a file with one line of `size` bytes, a
// quote nothing closes and a backslash every so often on it, in nanoseconds.
qint64 readTime(qsizetype size) {
  QByteArray value(size, 'x');
  for (qsizetype i = 64; i < size; i += 64) value[i] = '\\';
  const QByteArray text = "[A]\nk=\"" + value + "\n[B]\nlast=1\n";
  qint64 least = std::numeric_limits<qint64>::max();
  for (int run = 0; run < 5; ++run) {
    QElapsedTimer timer;
    timer.start();
    const IniDocument doc = IniDocument::Parse(text);
    least = std::min(least, timer.nsecsElapsed());
  }
  return least;
}

// One megabyte on one line reads whole, and in linear time: four times the
// line takes well under the sixteen times a reader going over it again for
// each part would take.
TEST(IniDocument, ReadsALongLineWhole) {
  const QByteArray value(1 << 20, 'x');
  const IniDocument doc = IniDocument::Parse("[A]\nk=\"" + value + "\n[B]\nlast=1\n");
  EXPECT_EQ(doc.Value(QStringLiteral("A"), QStringLiteral("k")), QString::fromLatin1(value));
  EXPECT_EQ(doc.Value(QStringLiteral("B"), QStringLiteral("last")), QStringLiteral("1"));
  EXPECT_EQ(faultLines(doc), std::vector<int>{2});
  const qint64 once = readTime(1 << 18), fourTimes = readTime(1 << 20);
  EXPECT_LT(fourTimes, 8 * once) << once << " ns for 256 KiB, " << fourTimes << " ns for 1 MiB";
}

}  // namespace
