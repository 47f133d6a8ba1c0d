// The special-callsign list of the running program's configuration window,
// saved to a list file while the list's grid is on the screen.
#include "ProgramRun.h"

#include "platform/Database.h"
#include "spotdb/SpecialCallDatabase.h"
#include "spotdb/SpecialCallLists.h"

#include <QApplication>
#include <QFile>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {

class SpecialCallListRunTest : public ProgramRun {};

// The lines of a list file, sorted.
QStringList LinesOf(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {QStringLiteral("(no file)")};
  QStringList lines = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  lines.sort();
  return lines;
}

}  // namespace

// The save writes every entry of the list, whatever the grid draws meanwhile:
// here it is scrolled end to end and drawn at every turn of the event loop,
// as an operator's scrolling and the window's repaints do.
TEST_F(SpecialCallListRunTest, ASaveWritesEveryEntryWhileTheGridIsDrawn) {
  ASSERT_TRUE(start());
  catchMessages();
  program_->ShowConfig();
  configWindow()->tabs()->setCurrentIndex(ConfigWindow::kSpecialCallsignsTab);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(configWindow()));
  auto* grid = configControl<QTableView>(QStringLiteral("SpecialCallGrid"));
  ASSERT_NE(grid, nullptr);
  QStringList many;
  for (int i = 0; i < 36; ++i) many << QStringLiteral("K%1AB%2,T%3").arg(i % 10).arg(QChar(u'A' + i / 10)).arg(i);
  const struct {
    const char* what;
    QStringList lines;
  } cases[] = {
      {"six entries of every form",
       {QStringLiteral("DL1AB"), QStringLiteral("JA1ZZZ,DX"), QStringLiteral("K2EXP,NOPRUNE,<expires:2027-01-31>"),
        QStringLiteral("VE3AAA,<expires:2026-12-31>"), QStringLiteral("W1AW,DX;QRP"), QStringLiteral("ZL2XX,badsource")}},
      {"36 entries", many},
  };
  // A hundred turns at most, so that a save that follows the grid still ends.
  QTimer painter;
  bool down = true;
  int turns = 0;
  QObject::connect(&painter, &QTimer::timeout, grid, [&] {
    if (++turns == 100) painter.stop();
    QScrollBar* bar = grid->verticalScrollBar();
    bar->setValue(down ? bar->maximum() : bar->minimum());
    down = !down;
    grid->viewport()->repaint();
  });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SpotDatabaseModule::SpecialCallDatabase().Execute(QStringLiteral("DELETE FROM Callsigns"));
    const QString list = homeFile(QStringLiteral("given.txt"), c.lines.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
    ConfigSpecialCalls::SpecialCallLoadCmd(list);
    ASSERT_EQ(SpotDatabaseModule::SpecialCallListEntryCount(), c.lines.size());
    const QString saved = home_->path() + QStringLiteral("/saved.txt");
    QFile::remove(saved);
    turns = 0;
    painter.start(0);
    ConfigSpecialCalls::SpecialCallSaveCmd(saved);  // the tab's "Save", the file chosen
    painter.stop();
    QStringList expected = c.lines;
    expected.sort();
    EXPECT_EQ(LinesOf(saved), expected);
  }
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(u'|').toStdString();
}

// A list file with a fault on most lines, of each kind the load tells: the
// first of each kind is logged as it stands, then how many more there were,
// and every good line is still an entry.
TEST_F(SpecialCallListRunTest, AListWithAFaultOnEveryLineIsToldTheFirstOfEachKindThenCounted) {
  ASSERT_TRUE(start());
  catchMessages();
  const struct {
    const char* line;  // %1: the line's round
    const char* first;
    const char* counted;
  } faults[] = {
      {"O'BRIEN%1,DX", "line 1 skipped, the callsign contains an apostrophe: O'BRIEN0,DX",
       "300 more lines: skipped, the callsign contains an apostrophe"},
      {",NOPRUNE%1", "line 2 skipped, no callsign: ,NOPRUNE0", "300 more lines: skipped, no callsign"},
      {"K%1XYZ,X,<expires:someday>", "line 3, the expiry is not a date at the end of the line; kept as tags: K0XYZ,X,<expires:someday>",
       "300 more lines: the expiry is not a date at the end of the line; kept as tags"},
  };
  constexpr int kRounds = 301;
  QByteArray text;
  for (int i = 0; i < kRounds; ++i)
    for (const auto& f : faults) text += QString::fromLatin1(f.line).arg(i).toLatin1() + "\r\n";
  const qint64 before = home_->readLog().size();
  ConfigSpecialCalls::SpecialCallLoadCmd(homeFile(QStringLiteral("faults.txt"), text));
  EXPECT_EQ(SpotDatabaseModule::SpecialCallListEntryCount(), kRounds);  // the lines kept as tags

  const QString log = home_->readLog();
  EXPECT_LT(log.size() - before, 64 * 1024);
  for (const auto& f : faults) {
    EXPECT_EQ(log.count(QStringLiteral("Config.SpecialCallLoadCmd: ") + QLatin1String(f.first)), 1) << f.line;
    EXPECT_EQ(log.count(QStringLiteral("Config.SpecialCallLoadCmd: ") + QLatin1String(f.counted)), 1) << f.line;
  }
  EXPECT_EQ(log.count(QStringLiteral("Config.SpecialCallLoadCmd: line ")), int(std::size(faults))) << logTail();
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(u'|').toStdString();
}
