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
    lines << label.text().mid(line.textStart(), line.textLength()).remove(QChar(0x2060)).replace(QChar(0x00A0), u' ').trimmed();
  }
  layout.endLayout();
  return lines;
}

// A message naming a file wraps before the path, not at one of its folders,
// nor inside a dated file name, nor at a blank of a quoted path; the window
// still says the message as given.
TEST(MessageWindowTest, APathInAWrappedMessageStaysOnOneLine) {
  const struct {
    QString path, text;
  } cases[] = {
      {QStringLiteral("/home/operator/.local/share/Harnwick/Reports/2026-12-17.txt"),
       QStringLiteral("The report of the entries shown was written to %1")},
      {QStringLiteral("/home/op/.local/share/Harnwick/Reports/Spots 17-Dec-2026.txt"),
       QStringLiteral("No program is associated with the file \"%1\". Open it with a program of your choice, or choose one "
                      "for this type in the desktop's settings.")},
  };
  // The path starts at different places of its line as the words before it grow.
  for (const auto& c : cases) {
    for (int shift = 0; shift < 40; shift += 4) {
      SCOPED_TRACE(c.path.toStdString() + " after " + std::to_string(shift));
      Messages messages;
      MessageWindow window(messages);
      const QString text = QString(shift, QLatin1Char('x')) + QLatin1Char(' ') + c.text.arg(c.path);
      messages.DisplayMessage(text);
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
      EXPECT_EQ(window.text(), text);
      auto* label = window.findChild<QLabel*>(QStringLiteral("Message"));
      ASSERT_NE(label, nullptr);
      const QStringList lines = drawnLines(*label);
      ASSERT_GE(lines.size(), 2) << "the message fits one line: the test shows nothing";
      EXPECT_EQ(lines.filter(c.path).size(), 1) << lines.join(QStringLiteral(" | ")).toStdString();
      EXPECT_GE(label->height(), label->heightForWidth(label->width()));
    }
  }
}

}  // namespace
