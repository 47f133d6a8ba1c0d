// The settings file is written whole at each option stored outside a batch:
// an operator's action that stores several options at once (a window's place,
// a reset of every colour, the configuration window's options at its close)
// writes it once for all of them, and keeps each.
#include "ProgramRun.h"

#include "app/HarnwickClusters.h"
#include "config/ui/ConfigWindow.h"
#include "filters/ui/BandFilterWindow.h"
#include "filters/ui/FilterWindowsUi.h"
#include "mainwindow/ui/MainWindow.h"
#include "platform/SettingsStore.h"
#include "reference/ReferenceNeighbours.h"
#include "sources/ui/ClusterUI.h"
#include "sources/ui/ClusterWindows.h"
#include "support/FolderNames.h"

#include <QFileInfo>
#include <QInputDialog>
#include <QSettings>
#include <QTimer>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace {

class SettingsRewritesRunTest : public ProgramRun {};

// The options the second holds that the first does not, or holds otherwise.
int changedOptions(const QMap<QString, QString>& before, const QMap<QString, QString>& after) {
  int changed = 0;
  for (auto it = after.begin(); it != after.end(); ++it)
    if (!before.contains(it.key()) || before.value(it.key()) != it.value()) ++changed;
  return changed;
}

TEST_F(SettingsRewritesRunTest, AnActionStoringSeveralOptionsWritesTheSettingsFileOnce) {
  setting("Cluster", "ClusterEnabled0", QStringLiteral("1"));
  ASSERT_TRUE(start(Window::Exposed));
  QTest::mouseClick(window()->control(QStringLiteral("FilterBandCmd")), Qt::LeftButton);
  ClusterUI& node = program_->Clusters().Windows().Window(0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return node.isVisible() && FilterWindowsUi::Band()->isVisible(); }, 5000));
  program_->ShowConfig();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(configWindow()));
  const struct {
    const char* what;
    std::function<void()> act;
  } actions[] = {
      {"the band filter window closed", [] { FilterWindowsUi::Band()->close(); }},
      {"node 0's window closed", [&node] { node.close(); }},
      {"the pane colours reset", [] { configControl<QPushButton>(QStringLiteral("ResetDisplayColorCmd"))->click(); }},
      {"the configuration window closed", [] { configWindow()->close(); }},
  };
  for (const auto& a : actions) {
    SCOPED_TRACE(a.what);
    QTest::qWait(200);  // what the opening stored, written
    const QMap<QString, QString> before = storedOptions();
    // Each write of the file whole ends with its move into place.
    const testing_support::FolderNames written(QFileInfo(settingsFile()).path(), IN_MOVED_TO);
    a.act();
    QTest::qWait(200);
    const qsizetype rewrites = written.names().count(QStringLiteral("Harnwick.ini"));
    const int changed = changedOptions(before, storedOptions());
    EXPECT_GE(changed, 2) << "several options stored";
    EXPECT_LE(rewrites, 1) << "settings file rewrites for " << changed << " options stored";
  }
}

// Cancels every input box and dialog the program raises, and keeps what they asked.
class InputBoxesCancelled {
 public:
  InputBoxesCancelled() {
    QObject::connect(&poll_, &QTimer::timeout, [this] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!dialog || !dialog->isVisible()) return;
      auto* box = qobject_cast<QInputDialog*>(dialog);
      prompts_ << (box ? box->labelText() : dialog->windowTitle());
      dialog->reject();
    });
    poll_.start(20);
  }
  const QStringList& prompts() const { return prompts_; }

 private:
  QTimer poll_;
  QStringList prompts_;
};

// A hand-edited settings file with a line that would run on into every line
// after it: the file and line are told, every other setting is in force (no
// QTH asked for again), and the end of the run writes no default over them.
TEST_F(SettingsRewritesRunTest, ALineThatWouldSwallowTheRestIsToldAndNoLaterSettingIsLost) {
  const struct {
    const char* what;
    QByteArray lines;  // put into the file's own
    int line;           // of the faulty line among them
    const char* notes;  // the line's value as read, when it has one
  } cases[] = {
      {"a stray quote", "[Shack]\nNotes=\"rig in the attic\n", 2, "rig in the attic"},
      {"a quote in a section's name", "[Shack \"B]\nNotes=two\n", 1, nullptr},
      {"a backslash at the end", "[Shack]\r\nNotes=attic\\\r\n", 2, "attic\\"},
  };
  SettingsStore::Flush();
  QFile file(settingsFile());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray own = file.readAll();
  file.close();
  catchMessages();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Before the QTH: the sections above it (the callsign) read as they did.
    const qsizetype qth = own.indexOf("[QTH]");
    ASSERT_GE(qth, 0);
    const QByteArray written = own.left(qth) + c.lines + own.mid(qth);
    const int line = int(own.left(qth).count('\n')) + c.line;
    QFile::remove(settingsFile() + QStringLiteral(".unmended"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(written);
    file.close();
    SettingsStore::Reset();
    messages_.clear();
    InputBoxesCancelled boxes;
    ASSERT_TRUE(start());
    EXPECT_TRUE(boxes.prompts().isEmpty()) << boxes.prompts().join(u'|').toStdString();
    EXPECT_EQ(ReferenceData::LocalQTHGrid(), QStringLiteral("FN42mm"));
    const QString told = QStringLiteral(" cannot be read whole: line %1 ").arg(line);
    EXPECT_EQ(messages_.filter(told).size(), 1) << messages_.join(u'|').toStdString();
    EXPECT_TRUE(messages_.filter(told).value(0).contains(settingsFile()));
    EXPECT_TRUE(home_->readLog().contains(settingsFile() + told)) << logTail();
    stop();
    QSettings ini(settingsFile(), QSettings::IniFormat);
    EXPECT_EQ(ini.value(QStringLiteral("QTH/LatDeg")).toString(), QStringLiteral("42"));
    EXPECT_EQ(ini.value(QStringLiteral("QTH/LonDeg")).toString(), QStringLiteral("71"));
    EXPECT_EQ(ini.value(QStringLiteral("QTH/LatSign")).toString(), QStringLiteral("-1"));
    EXPECT_EQ(ini.value(QStringLiteral("General/Callsign")).toString(), QStringLiteral("K1ABC"));
    if (c.notes) {
      EXPECT_EQ(ini.value(QStringLiteral("Shack/Notes")).toString(), QLatin1String(c.notes));
    }
    QFile kept(settingsFile() + QStringLiteral(".unmended"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), written) << "the file as it was";
  }
}

}  // namespace
