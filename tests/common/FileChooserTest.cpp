#include "common/FileChooser.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString s(const char* text) { return QString::fromUtf8(text); }

}  // namespace

// A filter of caption and patterns becomes Qt's "Caption (*.a *.b)", pair by pair.
TEST(FileChooser, AFilterGivesEachCaptionWithThePatternsAfterItsBar) {
  const struct {
    const char* filter;
    QStringList wanted;
  } cases[] = {
      {"Special Callsign Files (*.txt,*.csv)|*.txt;*.csv", {s("Special Callsign Files (*.txt *.csv)")}},
      {"Text (*.txt)|*.txt", {s("Text (*.txt)")}},
      {"Text (*.txt)|*.txt|All files (*.*)|*.*", {s("Text (*.txt)"), s("All files (*.*)")}},
      {"Lists| *.txt ; *.csv ;", {s("Lists (*.txt *.csv)")}},
      {"Sound (*.wav)", {s("Sound (*.wav)")}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Common::DialogNameFilters(s(c.filter)), c.wanted) << c.filter;
}

// The file name alone decides: a folder's dot gives a name no extension. A
// save always takes the default one; an open only when the name as typed is
// not there and the name with the extension is.
TEST(FileChooser, ANameWithoutExtensionTakesTheDefaultOneJudgedByTheFileNameAlone) {
  QTemporaryDir dir;
  const QString folder = dir.path() + QStringLiteral("/.local/share/Harnwick");
  ASSERT_TRUE(QDir().mkpath(folder));
  for (const char* name : {"big.txt", "plain", "plain.txt"}) {
    QFile f(folder + QLatin1Char('/') + QLatin1String(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  const struct {
    const char* name;
    bool save;
    const char* wanted;
  } cases[] = {
      {"list", true, "list.txt"},       {"list.csv", true, "list.csv"}, {"big", true, "big.txt"},
      {"big", false, "big.txt"},        {"big.txt", false, "big.txt"},  {"plain", false, "plain"},
      {"missing", false, "missing"},    {"list.", true, "list."},
  };
  for (const auto& c : cases) {
    const QString path = folder + QLatin1Char('/') + QLatin1String(c.name);
    EXPECT_EQ(Common::WithDefaultExtension(path, QStringLiteral(".txt"), c.save), folder + QLatin1Char('/') + QLatin1String(c.wanted))
        << c.name << (c.save ? " saved" : " opened");
  }
  EXPECT_EQ(Common::WithDefaultExtension(folder + QStringLiteral("/list"), QString(), true), folder + QStringLiteral("/list"));
}

// An open takes the file the typed name stands for; a name of no file is
// nothing where the file must exist, and a new file with the default
// extension where a new one is admitted.
TEST(FileChooser, AnOpenTakesAnExistingFileOrANewNameWhereOneIsAdmitted) {
  QTemporaryDir dir;
  for (const char* name : {"Spots.mdb", "plain"}) {
    QFile f(dir.path() + QLatin1Char('/') + QLatin1String(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  const struct {
    const char* name;
    bool mustExist;
    const char* wanted;  // nullptr: nothing
  } cases[] = {
      {"Spots", true, "Spots.mdb"},      {"Spots.mdb", true, "Spots.mdb"}, {"plain", true, "plain"},
      {"NewSpots", true, nullptr},       {"NewSpots", false, "NewSpots.mdb"}, {"new.db", false, "new.db"},
      {"Spots", false, "Spots.mdb"},
  };
  for (const auto& c : cases) {
    const std::optional<QString> opened =
        Common::FileToOpen(dir.path() + QLatin1Char('/') + QLatin1String(c.name), QStringLiteral(".mdb"), c.mustExist);
    if (!c.wanted) EXPECT_FALSE(opened) << c.name;
    else EXPECT_EQ(opened, dir.path() + QLatin1Char('/') + QLatin1String(c.wanted)) << c.name;
  }
}
