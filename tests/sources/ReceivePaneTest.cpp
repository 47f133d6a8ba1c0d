// The receive pane's colours, freeze and bound.
#include "sources/ReceivePane.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <functional>

namespace {

// Gives count lines of exactly width characters, CR and LF included, so width must be at least 2.
// A line repeats one letter, and the letters run from a to z and round again.
QString lines(int count, int width) {
  QString t;
  for (int i = 0; i < count; ++i) t += QString(width - 2, QLatin1Char('a' + i % 26)) + QStringLiteral("\r\n");
  return t;
}

}  // namespace

// A text of 32000 characters is left alone; past that, the cut leaves no more than 16000. The
// character before the cut must be a line feed, so that what stays does not start inside a line.
TEST(ReceivePane, TrimKeepsAtMostTheNewest16000CharactersFromALineStart) {
  EXPECT_EQ(ReceivePane::TrimLength(QString(32000, QLatin1Char('x'))), 0);
  const QString text = lines(400, 81);  // 32400 characters
  const int cut = ReceivePane::TrimLength(text);
  EXPECT_LE(text.size() - cut, 16000);
  EXPECT_EQ(text[cut - 1], QLatin1Char('\n'));
  // No line end in the last 16001 characters: all of it goes.
  EXPECT_EQ(ReceivePane::TrimLength(QString(32001, QLatin1Char('x'))), 32001);
}

TEST(ReceivePane, StaysBoundedHoweverLongItRuns) {
  ReceivePane pane;
  int removed = 0;
  QObject::connect(&pane, &ReceivePane::removedFront, [&](int n) { removed += n; });
  for (int i = 0; i < 5000; ++i) pane.AppendLine(QStringLiteral("DX de Q3SPT: 14025.0 Q4DX CW 599 1234Z\r\n"), 3, false);
  EXPECT_LE(pane.Text().size(), ReceivePane::kTrimAbove);
  // The 5000 lines of 40 characters make 200000, and what is no longer in the pane must have been
  // counted by removedFront. A view that deletes by these counts stays in step with the text.
  EXPECT_EQ(removed + pane.Text().size(), 5000 * 40);
  EXPECT_TRUE(pane.Text().startsWith(QStringLiteral("DX de")));
}

TEST(ReceivePane, AFrozenPaneHoldsNewTextAndGivesItBackLineByLineInColour) {
  ReceivePane pane;
  pane.AppendLine(QStringLiteral("old\r\n"), 1, false);
  pane.Freeze();
  pane.AppendLine(QStringLiteral("spot\r\n"), 3, false);
  pane.Append(QLatin1Char('x'), 4, false);
  pane.Append(QLatin1Char('y'), 4, false);
  // Character 8 is a backspace: it takes back the y although the pane is frozen, so the held line
  // returns as x alone.
  pane.Append(QChar(8), 4, false);
  pane.AppendNewline();
  pane.AppendLine(QStringLiteral("tail"), 5, false);
  EXPECT_EQ(pane.Text(), QStringLiteral("old\r\n"));
  pane.Unfreeze();
  EXPECT_FALSE(pane.Frozen());
  EXPECT_EQ(pane.Text(), QStringLiteral("old\r\nspot\r\nx\r\ntail\r\n"));
  EXPECT_TRUE(pane.HiddenText().isEmpty());
  // Four colours give four runs, as the newline, written without a colour, opens none of its own.
  // The tail went in without a line end and comes back with one.
  ASSERT_EQ(pane.Runs().size(), 4u);
  EXPECT_EQ(pane.Runs()[1].colour, 3u);
  EXPECT_EQ(pane.Runs()[2].colour, 4u);
  EXPECT_EQ(pane.Runs()[3].colour, 5u);
}

TEST(ReceivePane, ALongFreezeIsBoundedToo) {
  ReceivePane pane;
  pane.Freeze();
  // A line has 29 characters, so 87000 pass through the held text, far over the bound. The number
  // is padded to five places, hence the two spaces before 2999 below.
  for (int i = 0; i < 3000; ++i) pane.AppendLine(QStringLiteral("line %1 of the held text\r\n").arg(i, 5), 1, false);
  EXPECT_LE(pane.HiddenText().size(), ReceivePane::kTrimAbove);
  pane.Unfreeze();
  EXPECT_TRUE(pane.Text().endsWith(QStringLiteral("line  2999 of the held text\r\n")));
  EXPECT_LE(pane.Text().size(), ReceivePane::kTrimAbove);
}

TEST(ReceivePane, SlashedZerosShowInThePaneAndComeBackPlain) {
  ReceivePane pane;
  pane.AppendLine(QStringLiteral("14025.0 1200Z\r\n"), 1, true);
  EXPECT_FALSE(pane.Text().contains(QLatin1Char('0')));
  EXPECT_EQ(ReceivePane::DeSlash(pane.Text()), QStringLiteral("14025.0 1200Z\r\n"));
}

TEST(ReceivePane, BackspaceOnAnEmptyPaneAndClearKeepTheFreeze) {
  ReceivePane pane;
  pane.Append(QChar(8), 1, false);
  EXPECT_TRUE(pane.Text().isEmpty());
  pane.Freeze();
  pane.AppendLine(QStringLiteral("held\r\n"), 1, false);
  // Clear drops the held text but does not lift the freeze.
  pane.Clear();
  EXPECT_TRUE(pane.Frozen());
  EXPECT_TRUE(pane.HiddenText().isEmpty());
}

namespace {

// One burst and the signals it must cause, in order: duringEdit while the outer Edit is still
// open, atItsEnd from the moment it closes.
struct EditCase {
  const char* what;
  std::function<void(ReceivePane&)> write;  // under an Edit
  QStringList duringEdit;
  QStringList atItsEnd;
};

}  // namespace

// A burst written under an Edit reaches the window when the outermost Edit
// ends, in one stretch: the runs in their colours, then the cut-back they
// caused; what redraws the pane draws the held text first.
TEST(ReceivePane, WhatAnEditWritesReachesTheWindowInOneStretchAtItsEnd) {
  const QString line = QStringLiteral("DX de Q3SPT: 14025.0 Q4DX CW 599 1234Z\r\n");  // 40 characters
  const EditCase cases[] = {
      {"lines of two colours, a nested edit among them",
       [&](ReceivePane& p) {
         // The two lines in colour 1 arrive as one stretch of 80 characters although the second is
         // written under the inner Edit, whose end signals nothing.
         p.AppendLine(line, 1, false);
         {
           const ReceivePane::Edit inner(p);
           p.AppendLine(line, 1, false);
         }
         p.AppendLine(line, 2, false);
       },
       {},
       {"began", "appended 1 80", "appended 2 40", "ended"}},
      {"a burst past the bound",
       [&](ReceivePane& p) {
         // 801 lines of 40 make 32040 characters, the first length past 32000. Keeping 16000 cuts
         // 16040, which is 401 whole lines, and the window is told of the cut only after the text
         // it counts.
         for (int i = 0; i < 801; ++i) p.AppendLine(line, 1, false);
       },
       {},
       {"began", "appended 1 32040", "cut 16040", "ended"}},
      {"a backspace", [&](ReceivePane& p) {
         p.AppendLine(line, 1, false);
         // The window must have the line before it can take a character off it, so the pending
         // text is sent first and nothing is left for the end.
         p.Append(QChar(8), 1, false);
       },
       {"began", "appended 1 40", "ended", "back 1"},
       {}},
      {"a clear", [&](ReceivePane& p) {
         p.AppendLine(line, 1, false);
         // The line was never shown, so it is dropped and the window hears only of the clearing.
         p.Clear();
       },
       {"cleared"},
       {}},
      {"a frozen pane", [&](ReceivePane& p) {
         p.Freeze();
         p.AppendLine(line, 1, false);
       },
       {},
       {}},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.what);
    ReceivePane pane;
    QStringList seen;
    QObject::connect(&pane, &ReceivePane::appended, [&](const QString& text, std::uint32_t colour) {
      seen << QStringLiteral("appended %1 %2").arg(colour).arg(text.size());
    });
    QObject::connect(&pane, &ReceivePane::removedFront, [&](int n) { seen << QStringLiteral("cut %1").arg(n); });
    QObject::connect(&pane, &ReceivePane::removedBack, [&](int n) { seen << QStringLiteral("back %1").arg(n); });
    QObject::connect(&pane, &ReceivePane::cleared, [&] { seen << QStringLiteral("cleared"); });
    QObject::connect(&pane, &ReceivePane::editBegan, [&] { seen << QStringLiteral("began"); });
    QObject::connect(&pane, &ReceivePane::editEnded, [&] { seen << QStringLiteral("ended"); });
    {
      // The block ends the Edit before the second check, and clearing the list first keeps the two
      // sets of signals apart.
      const ReceivePane::Edit edit(pane);
      c.write(pane);
      EXPECT_EQ(seen, c.duringEdit);
      seen.clear();
    }
    EXPECT_EQ(seen, c.atItsEnd);
  }
}
