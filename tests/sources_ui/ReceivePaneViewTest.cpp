// The text box of a terminal window's receive pane as the pane's text has it:
// every line end a line of its own, and a double-click naming its line.
#include "sources/ReceivePane.h"
#include "sources/ui/ReceivePaneView.h"

#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr std::uint32_t kBlack = 0;

struct PaneCase {
  const char* what;
  std::function<void(ReceivePane&)> write;
  QString shown;
};

}  // namespace

TEST(ReceivePaneViewTest, EachLineEndOfThePaneIsOneLineOfTheBox) {
  const PaneCase cases[] = {
      {"CR LF", [](ReceivePane& p) { p.AppendLine(QStringLiteral("DX de W3LPL\r\n"), kBlack, false); }, "DX de W3LPL\n"},
      {"a CR inside a transmitted line",
       [](ReceivePane& p) {
         for (QChar ch : QStringLiteral("sh/wwv\rsh/ann")) p.Append(ch, kBlack, false);
         p.AppendNewline();
       },
       "sh/wwv\nsh/ann\n"},
      {"CR and LF in two writes",
       [](ReceivePane& p) {
         p.AppendLine(QStringLiteral("ab\r"), kBlack, false);
         p.AppendLine(QStringLiteral("\ncd\r\n"), kBlack, false);
       },
       "ab\ncd\n"},
      {"a backspace after the line end",
       [](ReceivePane& p) {
         p.AppendLine(QStringLiteral("ab\r\n"), kBlack, false);
         p.Append(QChar(8), kBlack, false);
         p.Append(QLatin1Char('c'), kBlack, false);
       },
       "ab\nc"},
      {"a lone LF", [](ReceivePane& p) { p.AppendLine(QStringLiteral("a\nb"), kBlack, false); }, "a\nb"},
      {"held lines moved over",
       [](ReceivePane& p) {
         p.Freeze();
         p.AppendLine(QStringLiteral("one\rtwo\r\n"), kBlack, false);
         p.Unfreeze();
       },
       "one\ntwo\n"},
  };
  for (const PaneCase& c : cases) {
    SCOPED_TRACE(c.what);
    ReceivePane pane;
    QTextEdit box;
    ReceivePaneView view(pane, &box);
    c.write(pane);
    EXPECT_EQ(box.toPlainText(), c.shown);
  }
}

TEST(ReceivePaneViewTest, ADoubleClickNamesTheLineUnderThePointerAndSelectsNothing) {
  ReceivePane pane;
  QTextEdit box;
  box.setReadOnly(true);
  ReceivePaneView view(pane, &box);
  QSignalSpy named(&view, &ReceivePaneView::lineDoubleClicked);
  pane.AppendLine(QStringLiteral("first line\r\nDX de W3LPL: 14025.0 JA1XYZ\r\nlast\r\n"), kBlack, false);
  box.resize(400, 200);
  box.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
  QTextCursor c(box.document()->findBlockByNumber(1));
  c.movePosition(QTextCursor::NextWord);
  const QPoint at = box.cursorRect(c).center() + QPoint(2, 0);
  QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(box.viewport(), Qt::LeftButton, {}, at);
  ASSERT_EQ(named.size(), 1);
  EXPECT_EQ(named.first().at(0).toString(), QStringLiteral("DX de W3LPL: 14025.0 JA1XYZ"));
  EXPECT_FALSE(box.textCursor().hasSelection());
}

namespace {

// The box's text for the pane's: each CR LF, CR or LF one line break.
QString Drawn(QString text) {
  return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

}  // namespace

// Cut back again and again, in bursts and a line at a time, with a CR and its
// LF in two writes and lone line ends among the lines, the box loses from its
// front just what the pane lost, and keeps no undo history of it.
TEST(ReceivePaneViewTest, TheBoxCutBackFromItsFrontHoldsWhatThePaneHolds) {
  const QString spot = QStringLiteral("DX de Q3SPT: 14025.0 Q4DX CW 599 1234Z");
  ReceivePane pane;
  QTextEdit box;
  ReceivePaneView view(pane, &box);
  int cuts = 0;
  QObject::connect(&pane, &ReceivePane::removedFront, [&] { ++cuts; });
  for (int turn = 0; turn < 120; ++turn) {
    const auto write = [&] {
      for (int i = 0; i < 37; ++i) {
        const std::uint32_t colour = std::uint32_t(i % 3);
        switch ((turn + i) % 4) {
          case 0: pane.AppendLine(spot + QStringLiteral("\r\n"), colour, false); break;
          case 1:
            pane.AppendLine(spot + QLatin1Char('\r'), colour, false);
            pane.AppendLine(QStringLiteral("\n"), colour, false);
            break;
          case 2: pane.AppendLine(spot + QStringLiteral("\n"), colour, i % 2 == 0); break;
          default: pane.AppendLine(QStringLiteral("sh/dx\rsh/wwv\r\n"), colour, false); break;
        }
      }
    };
    if (turn % 2 == 0) {
      const ReceivePane::Edit burst(pane);
      write();
    } else {
      write();
    }
    ASSERT_EQ(box.toPlainText(), Drawn(pane.Text())) << "turn " << turn;
  }
  EXPECT_GE(cuts, 5);
  EXPECT_EQ(box.document()->availableUndoSteps(), 0);
}
