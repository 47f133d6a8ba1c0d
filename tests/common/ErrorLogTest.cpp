/*
 * Exercises the error log through its file: tests write lines, then read back what the log holds.
 * A run begins with Initialize, its first line brings a header, and Terminate closes it. The
 * fixture replaces the clock, the monitor list and the caption source, so that header text and
 * times can be compared exactly. Other tests cover the hook that tells a host of the first error
 * line, the escaping and shortening of outside text, the size limit and the code page.
 */
#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/LocaleInfo.h"
#include "common/OSFacts.h"
#include "common/UTC.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using testing_support::TempHome;

// The date is fixed; tests vary only the time of day.
UTC::ClockReading at(int h, int m, int s, int ms) { return {2024, 3, 5, h, m, s, ms}; }

// Each line ends with CR LF, so splitting leaves one empty piece at the end, and only that one is
// removed. The empty line that opens a header stays and counts.
QStringList logLines(const TempHome& home) {
  QStringList lines = home.readLog().split(QStringLiteral("\r\n"));
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
  return lines;
}

class ErrorLogTest : public ::testing::Test {
 protected:
  // The clock must be in place before Initialize, which takes the start time shown in the header.
  // The clock function reads the member on each call, so a test moves time by assigning to it.
  void SetUp() override {
    UTC::SetClock([this] { return clock; });
    Common::SetMonitorSource([] {
      return std::vector<Common::MonitorRect>{{0, 0, 1920, 1080}, {-1280, 0, 0, 1024}};
    });
    Common::SetInteropCaptionSource([] { return QStringLiteral(" [VTL,OLK]"); });
    Common::Initialize(home.logPath());
  }
  TempHome home;
  UTC::ClockReading clock = at(7, 8, 9, 42);
};

TEST_F(ErrorLogTest, FirstLineOfARunBringsTheHeader) {
  int hookCalls = 0;
  Common::SetFirstWriteHook([&] { ++hookCalls; });
  // Initialize has already run at 07:08:09. Moving the clock before the first line lets the test
  // tell start time from writing time.
  clock = at(7, 9, 0, 5);
  Common::WriteErrorLog(QStringLiteral("first"));
  Common::WriteErrorLog(QStringLiteral("second"));
  const QStringList lines = logLines(home);
  // 25 lines: the empty one, 14 of header up to the number of monitors, four for each of the two
  // monitors, and the two messages.
  ASSERT_EQ(lines.size(), 1 + 14 + 2 * 4 + 2);
  EXPECT_EQ(lines[0], QString());
  EXPECT_EQ(lines[1], QStringLiteral("2024-03-05 07:08:09     > Harnwick version 10.3.6"));
  EXPECT_EQ(lines[2], QStringLiteral("2024-03-05 07:08:09     > App.Path          : ") + home.programFolder());
  EXPECT_TRUE(lines[3].startsWith(QStringLiteral("2024-03-05 07:08:09     > App.exe           : common_tests")));
  EXPECT_TRUE(lines[5].startsWith(QStringLiteral("2024-03-05 07:08:09     > Operating System  : ")));
  EXPECT_TRUE(lines[5].contains(QRegularExpression(QStringLiteral(" \\((32|64)-bit\\) build \\d+$"))));
  EXPECT_EQ(lines[6], QStringLiteral("2024-03-05 07:08:09     > Locale ID         : 1033 (0x409)"));
  EXPECT_EQ(lines[7], QStringLiteral("2024-03-05 07:08:09     > ANSI CodePage     : 1252"));
  EXPECT_EQ(lines[8], QStringLiteral("2024-03-05 07:08:09     > OEM CodePage      : 437"));
  EXPECT_EQ(lines[9], QStringLiteral("2024-03-05 07:08:09     > Country           : United States"));
  EXPECT_EQ(lines[10], QStringLiteral("2024-03-05 07:08:09     > Language          : English"));
  EXPECT_EQ(lines[11], QStringLiteral("2024-03-05 07:08:09     > DecimalSeparator  : . <46><0>"));
  EXPECT_EQ(lines[12], QStringLiteral("2024-03-05 07:08:09     > ThousandSeparator : , <44><0>"));
  // The source returns its text with a leading blank, but only one blank follows the colon.
  EXPECT_EQ(lines[13], QStringLiteral("2024-03-05 07:08:09     > Quorlan Apps      : [VTL,OLK]"));
  // The monitor lines carry the time they are written, not the start time.
  EXPECT_EQ(lines[14], QStringLiteral("2024-03-05 07:09:00     > Monitors          : 2"));
  EXPECT_EQ(lines[15], QStringLiteral("2024-03-05 07:09:00     > Monitor 1"));
  EXPECT_EQ(lines[16], QStringLiteral("2024-03-05 07:09:00     >    width          : 1920"));
  EXPECT_EQ(lines[17], QStringLiteral("2024-03-05 07:09:00     >    height         : 1080"));
  EXPECT_EQ(lines[18], QStringLiteral("2024-03-05 07:09:00     >    dimensions     : (0, 0)-(1920, 1080)"));
  EXPECT_EQ(lines[22], QStringLiteral("2024-03-05 07:09:00     >    dimensions     : (-1280, 0)-(0, 1024)"));
  // Messages carry milliseconds where header lines have blanks, so the > stands in the same column
  // in both.
  EXPECT_EQ(lines[23], QStringLiteral("2024-03-05 07:09:00.005 > first"));
  EXPECT_EQ(lines[24], QStringLiteral("2024-03-05 07:09:00.005 > second"));
  EXPECT_EQ(hookCalls, 1);
  EXPECT_TRUE(home.readLog().endsWith(QStringLiteral("second\r\n")));
}

TEST_F(ErrorLogTest, ErrorLineNamesNumberProcedureStepAndMessage) {
  Common::ReportError(91, QStringLiteral("ClusterModule.Parse, State = 4"));
  Common::ReportError(31999, QStringLiteral("Some.Procedure"));
  const QStringList lines = logLines(home);
  // The header comes before both lines, so they are counted from the end.
  EXPECT_EQ(lines.at(lines.size() - 2),
            QStringLiteral("2024-03-05 07:08:09.042 > program error 91 in module ClusterModule.Parse, State = 4: ") +
                Common::ErrorText(91));
  EXPECT_EQ(Common::ErrorText(91), QStringLiteral("Object variable or With block variable not set"));
  // 31999 has no text of its own and gets the general one.
  EXPECT_TRUE(lines.back().endsWith(QStringLiteral("in module Some.Procedure: Application-defined or object-defined error")));
}

TEST_F(ErrorLogTest, DebugLinesOnlyWhileDebugIsOn) {
  Common::DebugLog(QStringLiteral("hidden"));
  // A suppressed line does not even create the file, so no header appears either.
  EXPECT_FALSE(QFile::exists(home.logPath()));
  Common::SetDebug(true);
  Common::DebugLog(QStringLiteral("shown"));
  EXPECT_TRUE(logLines(home).back().endsWith(QStringLiteral(" > shown")));
}

// A peer's text with line ends in it cannot make a line of its own, nor a
// megabyte of it a megabyte of log.
TEST_F(ErrorLogTest, AControlCharacterOrAnOverLongTextStaysInItsOwnBoundedLine) {
  Common::SetDebug(true);
  Common::DebugLog(QStringLiteral("DDE Enqueue: spot\r\n2024-03-05 07:08:09 > forged\x1b[2J"));
  Common::WriteErrorLog(QStringLiteral("refused ") + QString(1'000'000, QLatin1Char('x')));
  const QStringList lines = logLines(home);
  // Line ends and the escape character appear as visible backslash sequences, which keeps the
  // forged line inside the real one.
  EXPECT_TRUE(lines.at(lines.size() - 2).endsWith(QStringLiteral(" > DDE Enqueue: spot\\r\\n2024-03-05 07:08:09 > forged\\x1b[2J")))
      << lines.at(lines.size() - 2).toStdString();
  // The 8 characters of the opening word and the million x make 1000008. The note gives this full
  // length although only kLineLimit characters are kept; the time stamp and the note come on top
  // of that limit.
  EXPECT_EQ(lines.back().size(), QStringLiteral("2024-03-05 07:08:09.042 > ").size() + Common::kLineLimit +
                                     QStringLiteral("... (1000008 characters)").size());
  EXPECT_TRUE(lines.back().endsWith(QStringLiteral("xxx... (1000008 characters)")));
  EXPECT_LT(QFileInfo(home.logPath()).size(), 8000);
}

TEST(ErrorLogText, OutsideTextIsOneEscapedBoundedLine) {
  // A backslash in the text is doubled, so that an escaped line end cannot be confused with a
  // backslash and a letter that were really there.
  EXPECT_EQ(Common::LogText(QStringLiteral("GET /a\\b\r\nX: 1\t\x01")), QStringLiteral("GET /a\\\\b\\r\\nX: 1\\t\\x01"));
  const QString logged = Common::LogText(QString(5000, QLatin1Char('a')), 100);
  EXPECT_EQ(logged, QString(100, QLatin1Char('a')) + QStringLiteral("... (5000 characters)"));
}

TEST_F(ErrorLogTest, EveryRunStartsWithAFreshHeaderAndShutdownLine) {
  // Ends the run begun in SetUp before it has logged anything.
  Common::Terminate();
  EXPECT_FALSE(QFile::exists(home.logPath()));  // nothing logged, no shutdown line
  Common::WriteErrorLog(QStringLiteral("run one"));
  Common::Terminate();
  Common::Initialize(home.logPath());
  Common::WriteErrorLog(QStringLiteral("run two"));
  const QString log = home.readLog();
  EXPECT_EQ(log.count(QStringLiteral("> Harnwick version 10.3.6")), 2);
  // Only the run that logged something and was then ended has a shutdown line; the last run is
  // still open here.
  EXPECT_EQ(log.count(QStringLiteral("> Common.Terminate: Harnwick shutdown")), 1);
}

TEST_F(ErrorLogTest, AFullLogIsSetAsideKeepingOneAndWritingGoesOn) {
  // Gives the log an exact size without writing that much text. The file closes when the lambda
  // returns, before the log is written again.
  const auto fill = [&](qint64 size) {
    QFile f(home.logPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_TRUE(f.resize(size));
  };
  const QFileInfo logFile(home.logPath());
  const QString aside = logFile.dir().filePath(logFile.completeBaseName() + QStringLiteral("-old.txt"));
  // Uses up the run's header, so that the writes below add only their own lines.
  Common::WriteErrorLog(QStringLiteral("header written"));
  fill(Common::kLogSizeLimit);
  Common::SetDebug(true);
  Common::WriteErrorLog(QStringLiteral("at the limit"));
  // The size is checked before a line is added: at exactly the limit the line still goes into the
  // old file and carries it past the limit.
  EXPECT_GT(QFileInfo(home.logPath()).size(), Common::kLogSizeLimit);
  EXPECT_TRUE(Common::GetDebug());
  EXPECT_FALSE(QFileInfo::exists(aside));

  fill(Common::kLogSizeLimit + 1);
  Common::ReportError(5, QStringLiteral("Over.Limit"));
  // The full file is moved aside as it was, and the line that found it full goes into the new log.
  EXPECT_EQ(QFileInfo(aside).size(), Common::kLogSizeLimit + 1);
  // Reaching the limit also switches debug lines off.
  EXPECT_FALSE(Common::GetDebug());
  QString log = home.readLog();
  EXPECT_TRUE(log.contains(QStringLiteral("the log reached its limit; its earlier lines are in ") + aside));
  EXPECT_TRUE(log.contains(QStringLiteral("in module Over.Limit")));

  // The next time, the new log replaces the one set aside: one is kept.
  fill(Common::kLogSizeLimit + 2);
  Common::WriteErrorLog(QStringLiteral("after the second"));
  // The extra byte tells the two files apart: a size of limit + 2 proves that the second replaced
  // the first, which had limit + 1.
  EXPECT_EQ(QFileInfo(aside).size(), Common::kLogSizeLimit + 2);
  EXPECT_TRUE(home.readLog().contains(QStringLiteral("after the second")));
}

TEST_F(ErrorLogTest, DeletedFileIsCreatedAgainWithoutANewHeader) {
  Common::WriteErrorLog(QStringLiteral("one"));
  ASSERT_TRUE(QFile::remove(home.logPath()));
  Common::WriteErrorLog(QStringLiteral("two"));
  const QStringList lines = logLines(home);
  // The header belongs to the run, not to the file, so the new file holds just this line.
  ASSERT_EQ(lines.size(), 1);
  EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" > two")));
}

TEST_F(ErrorLogTest, HeaderSourceThatLogsDoesNotRecurse) {
  // A hook or header source that itself writes lands in the same file, once.
  Common::SetInteropCaptionSource([] {
    // This runs while the header is being put together, when the run's first line is not yet
    // finished.
    Common::WriteErrorLog(QStringLiteral("from inside the header"));
    return QString();
  });
  Common::SetFirstWriteHook([] { Common::WriteErrorLog(QStringLiteral("from the hook")); });
  Common::WriteErrorLog(QStringLiteral("outer"));
  const QString log = home.readLog();
  EXPECT_EQ(log.count(QStringLiteral("version 10.3.6")), 1);
  EXPECT_EQ(log.count(QStringLiteral("from inside the header")), 1);
  EXPECT_EQ(log.count(QStringLiteral("from the hook")), 1);
  EXPECT_TRUE(log.contains(QStringLiteral("Quorlan Apps      : \r\n")));
  // Lines written from the source and from the hook land before the line that set them off.
  EXPECT_TRUE(log.endsWith(QStringLiteral(" > outer\r\n")));
}

// A host gives its hook only after an early start-up step may have written:
// it hears of that line when given, and not again at the next one.
TEST_F(ErrorLogTest, AHookGivenAfterTheRunsFirstLineHearsOfItOnce) {
  int hookCalls = 0;
  const auto hook = [&] { ++hookCalls; };
  Common::SetFirstWriteHook(hook);
  EXPECT_EQ(hookCalls, 0);  // nothing written yet: it waits for the first line
  // Taken away so that the early line finds no hook and the run's first line passes unheard.
  Common::SetFirstWriteHook({});
  Common::WriteErrorLog(QStringLiteral("early"));
  Common::SetFirstWriteHook(hook);
  // The call comes from SetFirstWriteHook itself, before anything more is written.
  EXPECT_EQ(hookCalls, 1);
  Common::WriteErrorLog(QStringLiteral("later"));
  EXPECT_EQ(hookCalls, 1);
  // A new run: its own first line, once more.
  Common::Initialize(home.logPath());
  Common::WriteErrorLog(QStringLiteral("next run"));
  // Initialize keeps the hook and makes it due again.
  EXPECT_EQ(hookCalls, 2);
  // The hook refers to a local counter, so it must be gone before the test returns.
  Common::SetFirstWriteHook({});
}

// A note is kept under the run's header like any line, but the host hears
// of the log only at the run's first line that tells a fault, once; a hook
// given after notes alone waits for that line too.
TEST_F(ErrorLogTest, NotesAloneDoNotTellTheHostTheLogHoldsErrors) {
  int hookCalls = 0;
  const auto hook = [&] { ++hookCalls; };
  Common::WriteLogNote(QStringLiteral("a note before the hook"));
  Common::SetFirstWriteHook(hook);
  Common::WriteLogNote(QStringLiteral("a note"));
  // Neither the note written before the hook was given nor the one after it counts as a first line
  // to tell.
  EXPECT_EQ(hookCalls, 0);
  Common::WriteErrorLog(QStringLiteral("a fault"));
  Common::WriteLogNote(QStringLiteral("a later note"));
  Common::WriteErrorLog(QStringLiteral("a later fault"));
  EXPECT_EQ(hookCalls, 1);
  Common::SetFirstWriteHook({});
  const QString log = home.readLog();
  EXPECT_EQ(log.count(QStringLiteral("version 10.3.6")), 1);
  qsizetype at = 0;
  // Each search starts where the last one matched, so the lines must stand in this order. The CR
  // after the second text keeps it from matching the longer note before it.
  for (const char* line : {"> a note before the hook", "> a note\r", "> a fault", "> a later note", "> a later fault"}) {
    at = log.indexOf(QLatin1String(line), at);
    EXPECT_GE(at, 0) << line;
  }
}

TEST_F(ErrorLogTest, TrapReportsTheFailingStepAndReturnsTheFallback) {
  int step = 0;
  // The place is passed as a function and read only after the failure. By then step is 3; a text
  // built beforehand would say State = 0.
  const int result = Common::Trap([&] { return QStringLiteral("Mod.Proc, State = ") + QString::number(step); }, -1,
                                  [&]() -> int {
                                    step = 3;
                                    Common::Raise(Common::kSubscriptOutOfRange);
                                  });
  EXPECT_EQ(result, -1);
  EXPECT_TRUE(logLines(home).back().endsWith(
      QStringLiteral("program error 9 in module Mod.Proc, State = 3: Subscript out of range")));
}

TEST(ErrorLogFile, LinesAreWrittenInTheAnsiCodePage) {
  TempHome home;
  Common::WriteErrorLog(QStringLiteral("call Q\u00D81ABC"));
  QFile f(home.logPath());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The raw bytes are compared because the encoding is the point: Ø is the single byte D8 in code
  // page 1252 but two bytes in UTF-8. The literal is split because a hex escape would otherwise
  // take in the digits and letters that follow.
  EXPECT_TRUE(f.readAll().endsWith(QByteArray("call Q\xD8" "1ABC\r\n")));
}

}  // namespace
