// The settings file is written whole at each option stored outside a batch:
// an operator's action that stores several options at once (a window's place,
// a reset of every colour, the configuration window's options at its close)
// writes it once for all of them, and keeps each.
#include "FirstRunAnswers.h"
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
#include "support/ReadOnlyFile.h"
#include "support/Unprivileged.h"

#include <QFileInfo>
#include <QInputDialog>
#include <QSettings>
#include <QTimer>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <string>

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

// Answers the first run's questions as they open: a region, a callsign, a grid square.
class FirstRunAnswered {
 public:
  FirstRunAnswered() {
    QObject::connect(&poll_, &QTimer::timeout, [] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!dialog || !dialog->isVisible()) return;
      AnswerFirstRunQuestion(dialog);
    });
    poll_.start(20);
  }

 private:
  QTimer poll_;
};

// The options stored before, each as it was after, but the version each start records.
void expectKept(const QMap<QString, QString>& before, const QMap<QString, QString>& after) {
  for (auto it = before.begin(); it != before.end(); ++it)
    if (it.key() != QLatin1String("Harnwick.ini:General/Version")) {
      EXPECT_EQ(after.value(it.key(), QStringLiteral("(none)")), it.value()) << it.key().toStdString();
    }
}

// A hand edit of the settings file that the other programs reading it take
// otherwise: every setting is in force (no QTH asked for again), the operator
// hears the file and the line once, and the end of the run writes no default
// over anything; the file as it was is kept beside it.
TEST_F(SettingsRewritesRunTest, AHandEditedLineIsToldOnceAndNoSettingIsLost) {
  SettingsStore::Flush();
  QFile file(settingsFile());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray own = file.readAll();
  file.close();
  const QMap<QString, QString> before = storedOptions();
  ASSERT_EQ(before.value(QStringLiteral("Harnwick.ini:General/Callsign")), QStringLiteral("K1ABC"));
  const qsizetype qth = own.indexOf("[QTH]");
  ASSERT_GE(qth, 0);
  // The lines put before the QTH; the file's line ends.
  const auto beforeQth = [&](const QByteArray& lines) { return own.left(qth) + lines + own.mid(qth); };
  const int qthLine = int(own.left(qth).count('\n')) + 1;
  const struct {
    const char* what;
    QByteArray written;
    int line;
    const char* notes;  // Shack/Notes as read, when there is one
  } cases[] = {
      {"a '#' comment", beforeQth("# browser for the help pages\n"), qthLine, nullptr},
      {"a word alone", beforeQth("firefox\n"), qthLine, nullptr},
      {"a byte-order mark", "\xef\xbb\xbf" + own, 1, nullptr},
      {"a quote in a key name", beforeQth("Help\"Browser=firefox\n"), qthLine, nullptr},
      {"a stray quote in a value", beforeQth("[Shack]\nNotes=\"rig in the attic\n"), qthLine + 1, "rig in the attic"},
      {"a backslash at the end, CR LF", beforeQth("[Shack]\nNotes=attic\\\n").replace("\n", "\r\n"), qthLine + 1,
       "attic\\"},
      {"a 1 MB line", beforeQth("[Shack]\nNotes=\"" + QByteArray(1 << 20, 'x') + "\n"), qthLine + 1, nullptr},
  };
  catchMessages();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QFile::remove(settingsFile() + QStringLiteral(".unmended"));
    SettingsStore::Reset();  // the file is the program's to read first
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(c.written);
    file.close();
    messages_.clear();
    const QString told = settingsFile() + QStringLiteral(" has a line that other programs reading it take otherwise: line %1 ").arg(c.line);
    const qsizetype logged = home_->readLog().count(told);
    InputBoxesCancelled boxes;
    ASSERT_TRUE(start());
    EXPECT_TRUE(boxes.prompts().isEmpty()) << boxes.prompts().join(u'|').toStdString();
    EXPECT_EQ(ReferenceData::LocalQTHGrid(), QStringLiteral("FN42mm"));
    stop();
    SettingsStore::Reset();
    EXPECT_EQ(messages_.filter(settingsFile()).size(), 1) << messages_.join(u'|').toStdString();
    EXPECT_EQ(messages_.filter(told).size(), 1) << messages_.join(u'|').toStdString();
    EXPECT_EQ(home_->readLog().count(told) - logged, 1) << logTail();
    const QMap<QString, QString> after = storedOptions();
    expectKept(before, after);
    if (c.notes) {
      EXPECT_EQ(after.value(QStringLiteral("Harnwick.ini:Shack/Notes")), QLatin1String(c.notes));
    }
    QFile kept(settingsFile() + QStringLiteral(".unmended"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), c.written) << "the file as it was";
  }
}

// An operator who appends a second [QTH] to correct the location gets it in
// the program as every other reader of the file gets it: read from the last
// line, told by file and line, and the first line made a comment, so that the
// stop's save and the next start read the same.
TEST_F(SettingsRewritesRunTest, AKeyGivenAgainAtTheEndIsReadFromThatLineAndTold) {
  SettingsStore::Flush();
  SettingsStore::Reset();
  QFile file(settingsFile());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray own = file.readAll();
  file.close();
  const int firstLine = int(own.left(own.indexOf("LatDeg=42")).count('\n')) + 1;
  const int lastLine = int(own.count('\n')) + 2;
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Append));
  file.write("[QTH]\nLatDeg=52\n");
  file.close();
  catchMessages();
  ASSERT_TRUE(start());
  EXPECT_TRUE(ReferenceData::LocalQTHGrid().startsWith(QLatin1String("FO42"))) << ReferenceData::LocalQTHGrid().toStdString();
  stop();
  const QString told = settingsFile() + QStringLiteral(" has a line that other programs reading it take otherwise: line %1 gives "
                                                       "the same key as line %2, which is the one read")
                                            .arg(firstLine)
                                            .arg(lastLine);
  EXPECT_EQ(messages_.filter(told).size(), 1) << messages_.join(u'|').toStdString();
  EXPECT_EQ(home_->readLog().count(told), 1) << logTail();
  QSettings qt(settingsFile(), QSettings::IniFormat);
  EXPECT_EQ(qt.value(QStringLiteral("QTH/LatDeg")).toString(), QStringLiteral("52"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll().split('\n').count("LatDeg=42"), 0) << "a line other readers of the file may take";
  file.close();
  SettingsStore::Reset();
  messages_.clear();
  ASSERT_TRUE(start());
  EXPECT_TRUE(ReferenceData::LocalQTHGrid().startsWith(QLatin1String("FO42")));
  EXPECT_TRUE(messages_.filter(settingsFile()).isEmpty()) << messages_.join(u'|').toStdString();
}

// A hand edit made while the program runs, of a value the stop saves as it
// read it (the main window's width) and of one it does not save: the stop's
// value is written, the other edit stays.
TEST_F(SettingsRewritesRunTest, TheStopSavesItsValuesOverAHandEditMadeDuringTheRun) {
  ASSERT_TRUE(start(Window::Shown));
  stop();
  const QString width = QStringLiteral("Harnwick.ini:Windows/SpotDatabaseUIWidth");
  const QString stored = storedOptions().value(width);
  ASSERT_FALSE(stored.isEmpty());
  ASSERT_TRUE(start(Window::Shown));
  QFile file(settingsFile());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QByteArray edited = file.readAll();
  file.close();
  const QByteArray line = "SpotDatabaseUIWidth=" + stored.toLatin1() + '\n';
  ASSERT_TRUE(edited.contains(line));
  edited.replace(line, "SpotDatabaseUIWidth=" + QByteArray::number(stored.toInt() + 37) + '\n');
  edited += "[Shack]\nNotes=attic\n";
  QFile other(settingsFile() + QStringLiteral(".edited"));
  ASSERT_TRUE(other.open(QIODevice::WriteOnly));
  other.write(edited);
  other.close();
  ASSERT_TRUE(QFile::remove(settingsFile()));
  ASSERT_TRUE(other.rename(settingsFile()));
  stop();
  const QMap<QString, QString> after = storedOptions();
  EXPECT_EQ(after.value(width), stored);
  EXPECT_EQ(after.value(QStringLiteral("Harnwick.ini:Shack/Notes")), QStringLiteral("attic"));
}

// A settings file that cannot be read at all (here a link to itself) is told
// once; the run goes on from the defaults and its end writes nothing over it.
TEST_F(SettingsRewritesRunTest, ASettingsFileThatCannotBeReadIsToldOnceAndNotWrittenOver) {
  SettingsStore::Flush();
  ASSERT_TRUE(QFile::remove(settingsFile()));
  ASSERT_TRUE(QFile::link(settingsFile(), settingsFile()));
  SettingsStore::Reset();
  catchMessages();
  {
    FirstRunAnswered answers;
    EXPECT_TRUE(start());
    stop();
  }
  SettingsStore::Reset();
  EXPECT_TRUE(QFileInfo(settingsFile()).isSymLink()) << "written over";
  const QStringList told = messages_.filter(settingsFile() + QStringLiteral(" cannot be read ("));
  EXPECT_EQ(told.size(), 1) << messages_.join(u'|').toStdString();
  // The first refused save is told, the others counted.
  const QString log = home_->readLog();
  EXPECT_EQ(log.count(QStringLiteral("unable to write ")) - log.count(QStringLiteral("unable to write to ")), 1) << logTail();
}

}  // namespace

// A hand-edited settings file the program may not write: its lines are in
// force and left as they are; the operator hears it once, as it is, with the
// one copy kept of it, however many runs find it; each run's log has it.
TEST_F(SettingsRewritesRunTest, AReadOnlyHandEditedSettingsFileIsCopiedAndToldOnce) {
  if (testing_support::RanUnprivileged()) return;
  SettingsStore::Reset();  // the edited file is the program's to read first
  QFile file(settingsFile());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray edited = "# kept as the club set it\n" + file.readAll();
  file.close();
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(edited);
  file.close();
  const testing_support::ReadOnlyFile readOnly(settingsFile());
  catchMessages();
  constexpr int kRuns = 3;
  for (int run = 1; run <= kRuns; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    ASSERT_TRUE(start());
    EXPECT_EQ(ReferenceData::LocalQTHGrid(), QStringLiteral("FN42mm"));
    stop();
    SettingsStore::Reset();
  }
  const QStringList told = messages_.filter(settingsFile());
  ASSERT_EQ(told.size(), 1) << messages_.join(u'|').toStdString();
  EXPECT_TRUE(told[0].contains(QStringLiteral(" take otherwise: line 1 "))) << told[0].toStdString();
  EXPECT_TRUE(told[0].contains(QStringLiteral("left as it is, as the file cannot be written ("))) << told[0].toStdString();
  EXPECT_FALSE(told[0].contains(QStringLiteral("written in the form"))) << told[0].toStdString();
  const QStringList copies =
      QFileInfo(settingsFile()).dir().entryList({QStringLiteral("Harnwick.ini.unmended*")}, QDir::Files);
  EXPECT_EQ(copies, QStringList{QStringLiteral("Harnwick.ini.unmended")});
  QFile kept(settingsFile() + QStringLiteral(".unmended"));
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), edited);
  EXPECT_EQ(home_->readLog().count(QStringLiteral("Common.Settings: ") + settingsFile() + QStringLiteral(" has a line")), kRuns)
      << logTail();
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), edited);
}
