#include "ProgramRun.h"

#include "common/Settings.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <map>

namespace {

// A window's place as stored: its section and the keys' common start.
struct StoredPlace {
  const char* section;
  const char* name;
  bool withState = true;
};

// The windows with a place of their own that a start loads and an operator
// may leave unopened all run.
const StoredPlace kUnopened[] = {
    {"Spot", "Config", false}, {"Windows", "Stats"},     {"Windows", "SpotViewUI"}, {"Windows", "DXSolar"},
    {"Windows", "MessageUI"},  {"Windows", "TCPServer"}, {"Windows", "NotesForm"},  {"Windows", "PrefilterUI"},
    {"Windows", "AwardProgress"}, {"General", "IRCUI"},
};

class PlacesAcrossRunsTest : public ProgramRun {
 protected:
  void SetUp() override {
    ProgramRun::SetUp();
    setting("Cluster", "IRCEnabled", QStringLiteral("0"));  // its window stays unopened
  }
  static QString key(const StoredPlace& p, const char* edge) { return QLatin1String(p.name) + QLatin1String(edge); }
  static QString stored(const StoredPlace& p, const char* edge) {
    return Common::GetStringSetting(QStringLiteral("Harnwick"), QLatin1String(p.section), key(p, edge), QStringLiteral("<none>"));
  }
  static std::vector<const char*> edges(const StoredPlace& p) {
    std::vector<const char*> e{"Left", "Top", "Width", "Height"};
    if (p.withState) e.push_back("WindowState");
    return e;
  }
  // Each window's place stored, one a little apart from the next, all of it on the screen.
  static void storePlaces() {
    int i = 0;
    for (const StoredPlace& p : kUnopened) {
      ++i;
      const QString values[] = {QString::number(1500 + 150 * i), QString::number(1200 + 90 * i), QString::number(5400 + 30 * i),
                                QString::number(3600 + 15 * i), QStringLiteral("0")};
      int e = 0;
      for (const char* edge : edges(p))
        Common::SaveSetting(QStringLiteral("Harnwick"), QLatin1String(p.section), key(p, edge), values[e++]);
    }
  }
  static std::map<QString, QString> storedPlaces() {
    std::map<QString, QString> places;
    for (const StoredPlace& p : kUnopened)
      for (const char* edge : edges(p)) places[QLatin1String(p.section) + QLatin1Char('/') + key(p, edge)] = stored(p, edge);
    return places;
  }
};

}  // namespace

// A run in which the operator opens none of them leaves every window's
// stored place as it was, the configuration window's among them, which the
// start loads but shows only when asked; the next start finds them there.
TEST_F(PlacesAcrossRunsTest, AWindowNotOpenedInARunKeepsThePlaceStoredForIt) {
  storePlaces();
  const std::map<QString, QString> given = storedPlaces();
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    ASSERT_TRUE(start(Window::Exposed));
    stop();
    const std::map<QString, QString> now = storedPlaces();
    for (const auto& [key, value] : given) EXPECT_EQ(now.at(key), value) << key.toStdString();
  }
}
