// The macro window, its editor and the terminal windows' macro buttons in
// the running program, at the sizes the operator meets them.
#include "ProgramRun.h"

#include "app/HarnwickClusters.h"
#include "sources/ui/ClusterUI.h"
#include "sources/ui/ClusterWindows.h"
#include "sources/ui/MacroEditor.h"
#include "sources/ui/MacroTitleButton.h"
#include "sources/ui/MacroWindow.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <cmath>

namespace {

class MacroWindowsRunTest : public ProgramRun {
 protected:
  void SetUp() override {
    ProgramRun::SetUp();
    setting("Cluster", "ClusterEnabled0", QStringLiteral("1"));  // its window opens at the start
  }
  ClusterUI& node() { return program_->Clusters().Windows().Window(0); }
  // The macro window, shown as Ctrl and a function key in a terminal window show it.
  MacroWindow* shownMacroWindow() {
    QTest::keyClick(node().Keyboard(), Qt::Key_F5, Qt::ControlModifier);
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<MacroWindow*>(w)) return QTest::qWaitForWindowExposed(m) ? m : nullptr;
    return nullptr;
  }
  static int px(const QWidget* w, int twips) { return int(std::lround(twips * w->logicalDpiX() / 1440.0)); }
};

}  // namespace

// The macro window is fixed in size, with a minimize button and no maximize
// button; every control is inside it, each contents box as wide as a long
// macro needs, its tooltip naming its key.
TEST_F(MacroWindowsRunTest, TheMacroWindowIsFixedInSizeWithEveryControlInsideIt) {
  ASSERT_TRUE(start());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&node()));
  MacroWindow* macros = shownMacroWindow();
  ASSERT_NE(macros, nullptr);
  const QSize designed(px(macros, 10050), px(macros, 7575));
  EXPECT_EQ(macros->size(), designed);
  EXPECT_EQ(macros->minimumSize(), designed);
  EXPECT_EQ(macros->maximumSize(), designed);
  EXPECT_TRUE(macros->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(macros->windowFlags() & Qt::WindowMaximizeButtonHint);
  for (QWidget* c : macros->findChildren<QWidget*>()) {
    if (c->isWindow() || !c->isVisibleTo(macros)) continue;
    EXPECT_TRUE(c->parentWidget()->rect().contains(c->geometry()))
        << c->metaObject()->className() << " " << c->objectName().toStdString() << " in "
        << c->parentWidget()->metaObject()->className();
  }
  const struct {
    int index;
    const char* tip;
  } rows[] = {{0, "specification of the F5 macro; double-click for multiline editor"},
              {1, "specification of the F6 macro; double-click for multiline editor"},
              {15, "specification of the ALT F12 macro; double-click for multiline editor"}};
  for (const auto& r : rows) EXPECT_EQ(macros->MacroContents(r.index)->toolTip(), QLatin1String(r.tip));
  const QString longMacro = QStringLiteral("SH/DX/30 on 20m <mycall> de <textbox> pse QSL via bureau");
  for (int i = 0; i < 16; ++i) {
    SCOPED_TRACE(i);
    QLineEdit* contents = macros->MacroContents(i);
    EXPECT_EQ(contents->geometry().right() + 1, px(macros, 1800 + 6972));
    EXPECT_LT(contents->fontMetrics().horizontalAdvance(longMacro), contents->width() - 8);
    // A title of eight characters typed into its box shows from its first
    // character: the box does not scroll it; the title box ends before the contents.
    QLineEdit* title = macros->MacroTitle(i);
    EXPECT_LT(title->geometry().right(), contents->x());
    for (const char* typed : {"WWV+WCY!", "MMMMMMMM"}) {
      title->clear();
      QTest::keyClicks(title, QLatin1String(typed));
      title->repaint();  // the box scrolls its text as it draws it
      EXPECT_EQ(title->text(), QLatin1String(typed));
      EXPECT_EQ(title->cursorPositionAt(QPoint(3, title->height() / 2)), 0) << typed;
    }
  }
}

// The editor is never maximized, never narrower than its box and margins,
// and a window made shorter than the box needs grows back to the box's
// designed height; the box and the buttons follow the window's size.
TEST_F(MacroWindowsRunTest, TheMacroEditorKeepsItsLeastWidthAndGrowsBackWhenMadeTooShort) {
  ASSERT_TRUE(start());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&node()));
  MacroWindow* macros = shownMacroWindow();
  ASSERT_NE(macros, nullptr);
  QTest::mouseDClick(macros->MacroContents(9), Qt::LeftButton);
  MacroEditor& editor = macros->Editor();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
  EXPECT_EQ(editor.windowTitle(), QStringLiteral("Harnwick ALT F6 Macro Editor"));
  EXPECT_TRUE(editor.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(editor.windowFlags() & Qt::WindowMaximizeButtonHint);
  auto* box = editor.Editor();
  auto* ok = editor.findChild<QPushButton*>(QStringLiteral("OKCmd"));
  auto* cancel = editor.findChild<QPushButton*>(QStringLiteral("CancelCmd"));
  ASSERT_TRUE(ok && cancel);
  const auto t = [&editor](int twips) { return px(&editor, twips); };
  const auto laidOut = [&] {
    const int margin = t(240);
    EXPECT_EQ(box->geometry(), QRect(margin, t(720), editor.width() - 2 * margin, editor.height() - t(720) - margin));
    EXPECT_EQ(cancel->geometry().right() + 1, editor.width() - margin);
    EXPECT_EQ(ok->geometry().right() + 1, cancel->x() - margin);
  };
  const struct {
    int width, height;                // the frame asked for, in twips
    int wantedWidth, wantedHeight;    // the frame it has then
  } cases[] = {
      {5000, 3000, 9372, 3000},    // too narrow: as wide as the box and its margins
      {12000, 2500, 12000, 2500},  // short, yet tall enough for a box
      {12000, 2000, 12000, 2748},  // too short: the box's designed height with room below
      {5000, 1000, 9372, 2748},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    const QSize frame = editor.frameGeometry().size() - editor.size();
    editor.resize(QSize(t(c.width), t(c.height)) - frame);
    const QSize wanted(t(c.wantedWidth), t(c.wantedHeight));
    EXPECT_TRUE(QTest::qWaitFor([&] { return editor.frameGeometry().size() == wanted; }, 2000))
        << editor.frameGeometry().width() << " x " << editor.frameGeometry().height();
    laidOut();
  }
  editor.showMaximized();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !editor.isMaximized(); }, 2000));
  const QRect area = editor.screen()->availableGeometry();
  EXPECT_TRUE(QTest::qWaitFor([&] { return editor.frameGeometry().topLeft() == area.topLeft(); }, 2000));
  EXPECT_EQ(editor.frameGeometry().size(), QSize(int(area.width() * 0.9), int(area.height() * 0.9)));
  laidOut();
}

// In a terminal window as narrow as one beside the main window, every macro
// title of up to eight characters is drawn whole inside its button, in a
// smaller font or in two rows.
TEST_F(MacroWindowsRunTest, AMacroTitleStaysWholeInsideItsButtonOnANarrowWindow) {
  const char* titles[] = {"DX+WWV", "SH/DX 20", "WWV+WCY!", "QRZ?", "SH/WWV", "ANN/FULL", "BYE", "T"};
  for (int i = 0; i < 8; ++i) setting("Macros", QStringLiteral("Title%1").arg(i).toLatin1().constData(), QLatin1String(titles[i]));
  ASSERT_TRUE(start());
  ClusterUI& w = node();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  // Beside the main window, and wide, where each button has its designed width.
  for (int width : {559, 1200}) {
    SCOPED_TRACE(width);
    w.resize(width - (w.frameGeometry().width() - w.width()), w.height());
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.frameGeometry().width() == width; }, 2000)) << w.frameGeometry().width();
    QApplication::processEvents();
    for (int i = 0; i < 8; ++i) {
      SCOPED_TRACE(titles[i]);
      auto* button = w.findChild<MacroTitleButton*>(QStringLiteral("Macro(%1)").arg(i));
      ASSERT_NE(button, nullptr);
      EXPECT_EQ(button->text(), QLatin1String(titles[i]));
      const QStringList lines = button->TitleLines();
      EXPECT_EQ(lines.join(QString()).remove(u' '), QString::fromLatin1(titles[i]).remove(u' '));
      const QFontMetrics m(button->TitleFont());
      for (const QString& line : lines) EXPECT_LE(m.horizontalAdvance(line), button->TitleArea().width()) << line.toStdString();
      EXPECT_LE(int(lines.size()) * m.height(), button->TitleArea().height());
      EXPECT_GE(button->TitleFont().pointSizeF(), 6.0);
    }
  }
}
