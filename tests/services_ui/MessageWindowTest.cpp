#include "services/Messages.h"
#include "services/ui/MessageWindow.h"

#include <QLabel>
#include <QTest>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace {

// The lines the label draws its text in, at its width.
QStringList drawnLines(const QLabel& label) {
  QTextLayout layout(label.text(), label.font());
  QTextOption option;
  option.setWrapMode(QTextOption::WordWrap);
  layout.setTextOption(option);
  layout.beginLayout();
  QStringList lines;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(label.contentsRect().width());
    lines << label.text().mid(line.textStart(), line.textLength()).remove(QChar(0x2060)).trimmed();
  }
  layout.endLayout();
  return lines;
}

// A message naming a file wraps before the path, not at one of its folders;
// the window still says the message as given.
TEST(MessageWindowTest, APathInAWrappedMessageStaysOnOneLine) {
  Messages messages;
  MessageWindow window(messages);
  const QString path = QStringLiteral("/home/operator/.local/share/Harnwick/Reports/2026-12-17.txt");
  const QString text = QStringLiteral("The report of the entries shown was written to ") + path;
  messages.DisplayMessage(text);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_EQ(window.text(), text);
  auto* label = window.findChild<QLabel*>(QStringLiteral("Message"));
  ASSERT_NE(label, nullptr);
  const QStringList lines = drawnLines(*label);
  ASSERT_GE(lines.size(), 2) << "the message fits one line: the test shows nothing";
  EXPECT_TRUE(lines.contains(path)) << lines.join(QStringLiteral(" | ")).toStdString();
  EXPECT_GE(label->height(), label->heightForWidth(label->width()));
}

}  // namespace
