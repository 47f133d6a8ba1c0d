// The spot sources' terminal windows in the running program, as the operator
// handles them: maximizing, the Config button, the panes' pop-up menus and
// the blinking label that ends a frozen receive pane.
#include "ProgramRun.h"

#include "app/HarnwickClusters.h"
#include "app/HarnwickPacket.h"
#include "common/Options.h"
#include "config/ui/ConfigWindow.h"
#include "mainwindow/ui/MainWindow.h"
#include "sources/ClusterSources.h"
#include "sources/ui/ClusterUI.h"
#include "sources/ui/ClusterWindows.h"
#include "sources/ui/IRCUI.h"
#include "sources/ui/MacroWindow.h"
#include "sources/ui/PacketUI.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QGuiApplication>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

class SourceWindowsRunTest : public ProgramRun {
 protected:
  void SetUp() override {
    ProgramRun::SetUp();
    setting("Cluster", "ClusterEnabled0", QStringLiteral("1"));  // its window opens at the start
    setting("Macros", "Title0", QStringLiteral("Show the last twenty spots"));  // longer than its button
    ASSERT_TRUE(start());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cluster()));
  }
  ClusterUI& cluster() { return program_->Clusters().Windows().Window(0); }
  // A node's, the IRC and the packet window.
  std::vector<QWidget*> terminalWindows() {
    return {&cluster(), &program_->Clusters().Windows().IRCWindow(), &program_->Clusters().Packet().Window()};
  }
  static QGroupBox* macroFrame(QWidget* w) {
    for (auto* box : w->findChildren<QGroupBox*>())
      if (box->title() == QLatin1String("Macros")) return box;
    return nullptr;
  }

  // The captions of the pop-up menu a right-click on the widget opens ("-" a
  // separator); the menu is closed again.
  static QStringList menuOf(QWidget* w) {
    QStringList captions;
    QTimer::singleShot(100, [&captions] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu) return;
      for (QAction* a : menu->actions())
        if (a->isVisible()) captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
      menu->close();
    });
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), w->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(w, &click);
    return captions;
  }
};

}  // namespace

// A maximized window becomes a normal one over 90 % of the screen from its
// top left corner, and offers no maximize button.
TEST_F(SourceWindowsRunTest, AMaximizedSourceWindowBecomesANormalOneOverNinetyPercentOfTheScreen) {
  for (QWidget* w : terminalWindows()) {
    SCOPED_TRACE(w->metaObject()->className());
    EXPECT_FALSE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
    w->showMaximized();
    ASSERT_TRUE(QTest::qWaitFor([w] { return !w->isMaximized(); }, 2000));
    const QRect area = w->screen()->availableGeometry();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->frameGeometry().topLeft() == area.topLeft(); }, 2000))
        << w->frameGeometry().x() << "," << w->frameGeometry().y();
    EXPECT_EQ(w->frameGeometry().size(), QSize(int(area.width() * 0.9), int(area.height() * 0.9)));
    w->hide();
  }
}

// A lamp is black until its source's window is loaded in the run, then red
// while the source is not connected; the bridge's lamp is red while WSJT-X is
// off. A click on a black lamp loads the window and lights it.
TEST_F(SourceWindowsRunTest, ALampIsBlackUntilItsWindowIsLoaded) {
  constexpr std::uint32_t black = 0x000000, red = 0x0000FF;
  SpotDatabaseUI::MainWindow& main = *window();
  // Node 0 and IRC (enabled unless the operator clears it) opened their windows at the start.
  EXPECT_EQ(main.lampColour(0), red);
  EXPECT_EQ(main.lampColour(5), red);
  for (int i : {1, 2, 3, 4}) EXPECT_EQ(main.lampColour(i), black) << "lamp " << i;
  EXPECT_EQ(main.lampColour(6), red);
  const struct {
    int lamp;
    QWidget* window;
  } clicks[] = {{2, &program_->Clusters().Windows().Window(2)},
                {4, &program_->Clusters().Packet().Window()}};
  for (const auto& c : clicks) {
    SCOPED_TRACE(c.lamp);
    QTest::mouseClick(main.control(QStringLiteral("LED(%1)").arg(c.lamp)), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return c.window->isVisible(); }, 5000));
    EXPECT_EQ(main.lampColour(c.lamp), red);
  }
  EXPECT_EQ(main.lampColour(1), black);
  EXPECT_EQ(main.lampColour(3), black);
}

// "Config" opens the configuration window on the tab that window's settings are on.
TEST_F(SourceWindowsRunTest, ConfigOpensTheConfigurationWindowOnTheWindowsTab) {
  const auto configButton = [](QWidget* w) {
    for (QPushButton* b : w->findChildren<QPushButton*>())
      if (b->text() == QLatin1String("Config")) return b;
    return static_cast<QPushButton*>(nullptr);
  };
  const struct {
    QWidget* window;
    const char* tab;
  } windows[] = {
      {&cluster(), "Spot Database Display"},
      {&program_->Clusters().Packet().Window(), "Spot Database Display"},
      {&program_->Clusters().Windows().IRCWindow(), "Spot Sources"},
  };
  for (const auto& c : windows) {
    SCOPED_TRACE(c.window->metaObject()->className());
    configWindow()->tabs()->setCurrentIndex(0);
    QPushButton* config = configButton(c.window);
    ASSERT_NE(config, nullptr);
    config->click();
    ASSERT_TRUE(configWindow()->isVisible());
    EXPECT_EQ(configWindow()->tabs()->tabText(configWindow()->tabs()->currentIndex()), QLatin1String(c.tab));
  }
}

// The receive pane's menu saves, then after a separator clears; the transmit
// pane's pastes, then after a separator transmits a file.
TEST_F(SourceWindowsRunTest, ThePanesPopUpMenusHoldTheirItemsInOrderWithASeparator) {
  const struct {
    QWidget* pane;
    QStringList items;
  } cases[] = {
      {cluster().Display()->viewport(), {"Save receive pane to file", "-", "Clear receive pane "}},
      {cluster().Keyboard()->viewport(), {"Paste (transmit from clipboard)", "-", "Transmit from file"}},
      {program_->Clusters().Packet().Window().Display()->viewport(),
       {"Save receive pane to file", "-", "Clear receive pane "}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.items.first().toStdString());
    EXPECT_EQ(menuOf(c.pane), c.items);
  }
}

// While the receive pane is frozen the red label blinks; a click on its place
// releases the pane also while the label's text is blank.
TEST_F(SourceWindowsRunTest, AClickOnTheBlinkingLabelReleasesThePaneAlsoWhileItsTextIsBlank) {
  auto* freeze = cluster().findChild<QPushButton*>(QStringLiteral("DisableAutoscrollCmd"));
  auto* label = cluster().findChild<QLabel*>(QStringLiteral("AutoscrollDisabledLabel"));
  ASSERT_TRUE(freeze && label);
  QTest::mouseClick(freeze, Qt::LeftButton);
  ASSERT_FALSE(cluster().AutoScrollEnabled());
  ASSERT_TRUE(QTest::qWaitFor([&] { return label->text() == QLatin1String("Autoscroll Disabled"); }, 2000));
  QTest::qWait(20);
  const QPoint middle = label->mapTo(&cluster(), label->rect().center());
  ASSERT_TRUE(QTest::qWaitFor([&] { return label->text().isEmpty(); }, 2000));
  QTest::qWait(20);  // the blank text laid out
  QWidget* under = cluster().childAt(middle);
  ASSERT_EQ(under, label);
  QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(&cluster(), middle));
  EXPECT_TRUE(cluster().AutoScrollEnabled());
  EXPECT_TRUE(label->isHidden());
  EXPECT_TRUE(freeze->isVisible());
}

// Connect stands left of the macro frame level with the macro buttons, Help and
// Config side by side under it level with the substitution box; the frame
// starts right of them, under the transmit pane.
TEST_F(SourceWindowsRunTest, ConnectHelpAndConfigStandLeftOfTheMacroFrame) {
  for (QWidget* w : terminalWindows()) {
    SCOPED_TRACE(w->metaObject()->className());
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    const auto at = [w](const char* name) -> QRect {
      auto* c = w->findChild<QWidget*>(QLatin1String(name));
      if (!c) return {};
      return {c->mapTo(w, QPoint(0, 0)), c->size()};
    };
    const auto rows = [](const QRect& a, const QRect& b) { return a.top() <= b.bottom() && b.top() <= a.bottom(); };
    QWidget* frame = macroFrame(w);
    ASSERT_NE(frame, nullptr);
    const QRect macros(frame->mapTo(w, QPoint(0, 0)), frame->size());
    const QRect connect = at("ConnectCmd"), help = at("HelpCmd"), config = at("SetupCmd");
    for (const QRect& b : {connect, help, config}) {
      ASSERT_TRUE(b.isValid());
      EXPECT_LT(b.right(), macros.left());
      EXPECT_TRUE(rows(b, macros));
    }
    EXPECT_TRUE(rows(connect, at("Macro(0)")));
    EXPECT_TRUE(rows(help, at("Substitution")));
    EXPECT_EQ(help.top(), config.top());
    EXPECT_LT(help.right(), config.left());
    EXPECT_LT(connect.bottom(), help.top());
    EXPECT_GT(macros.top(), at("Keyboard").bottom());
    if (const QByteArray dir = qgetenv("HARNWICK_SCREENSHOT_DIR"); !dir.isEmpty())
      w->grab().save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + QLatin1String(w->metaObject()->className()) +
                     QStringLiteral(".png"));
    w->hide();
  }
}

// The macro frame of each source window as the operator sees it: its caption
// in pure blue; "ALT" a small title centred above a bare box; every macro
// button as wide as the others, with a long title or none.
TEST_F(SourceWindowsRunTest, TheMacroFramesCaptionIsBlueAltTitlesItsBoxAndTheButtonsKeepOneWidth) {
  for (QWidget* w : terminalWindows()) {
    SCOPED_TRACE(w->metaObject()->className());
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    QGroupBox* frame = macroFrame(w);
    ASSERT_NE(frame, nullptr);
    const QImage drawn = frame->grab().toImage();
    int blue = 0;
    for (int y = 0; y < frame->fontMetrics().height() + 2 && y < drawn.height(); ++y)
      for (int x = 0; x < drawn.width(); ++x) {
        const QColor c = drawn.pixelColor(x, y);
        if (c.blue() > 200 && c.red() < 60 && c.green() < 60) ++blue;
      }
    EXPECT_GT(blue, 0) << "the caption holds no blue";

    auto* title = w->findChild<QLabel*>(QStringLiteral("Label4"));
    auto* box = w->findChild<QCheckBox*>(QStringLiteral("AltCheckbox"));
    ASSERT_TRUE(title && box);
    EXPECT_EQ(title->text(), QStringLiteral("ALT"));
    EXPECT_TRUE(box->text().isEmpty());
    EXPECT_LT(title->font().pointSizeF(), box->font().pointSizeF());
    const QRect t(title->mapTo(w, QPoint(0, 0)), title->size()), b(box->mapTo(w, QPoint(0, 0)), box->size());
    EXPECT_LE(t.bottom(), b.top());
    const int textMiddle = t.left() + t.width() / 2, boxMiddle = b.left() + box->sizeHint().width() / 2;
    EXPECT_LE(std::abs(textMiddle - boxMiddle), 3) << textMiddle << " " << boxMiddle;

    // As the window opens and once it is wide: the long title widens no button.
    auto* first = w->findChild<QPushButton*>(QStringLiteral("Macro(0)"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->text(), QStringLiteral("Show the last twenty spots"));
    const auto widths = [w] {
      QList<int> each;
      for (int i = 0; i < 8; ++i)
        if (auto* button = w->findChild<QPushButton*>(QStringLiteral("Macro(%1)").arg(i))) each << button->width();
      return each;
    };
    const QList<int> opened = widths();
    ASSERT_EQ(opened.size(), 8);
    EXPECT_LE(*std::max_element(opened.begin(), opened.end()) - *std::min_element(opened.begin(), opened.end()), 1);
    EXPECT_LE(first->width(), 855 / 15);
    w->resize(w->width() + 400, w->height());
    EXPECT_TRUE(QTest::qWaitFor([&] { return widths() == QList<int>(8, 855 / 15); }, 2000))
        << "Macro(0) is " << first->width() << " wide";
    w->hide();
  }
}

// The macro window's two banks line up: each row's title and contents boxes
// stand at the same place and width in the normal and the ALT frame.
TEST_F(SourceWindowsRunTest, TheMacroWindowsBanksLineUpRowByRow) {
  QTest::keyClick(cluster().Keyboard(), Qt::Key_F5, Qt::ControlModifier);
  MacroWindow* macros = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* m = qobject_cast<MacroWindow*>(w)) macros = m;
  ASSERT_NE(macros, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(macros));
  const auto at = [macros](QWidget* c) { return QRect(c->mapTo(macros, QPoint(0, 0)), c->size()); };
  for (int k = 0; k < 8; ++k) {
    SCOPED_TRACE(k);
    const QRect normalTitle = at(macros->MacroTitle(k)), altTitle = at(macros->MacroTitle(8 + k));
    const QRect normalContents = at(macros->MacroContents(k)), altContents = at(macros->MacroContents(8 + k));
    EXPECT_EQ(normalTitle.left(), altTitle.left());
    EXPECT_EQ(normalTitle.width(), altTitle.width());
    EXPECT_EQ(normalContents.left(), altContents.left());
    EXPECT_EQ(normalContents.width(), altContents.width());
    EXPECT_LT(normalTitle.right(), normalContents.left());
  }
  macros->hide();
}

namespace {

// The six sources' windows: the four nodes', IRC's and packet's.
std::vector<QWidget*> sourceWindows(HarnwickClusters& clusters) {
  std::vector<QWidget*> windows;
  for (int i = 0; i < ClusterSources::kClusters; ++i) windows.push_back(&clusters.Windows().Window(i));
  windows.push_back(&clusters.Windows().IRCWindow());
  windows.push_back(&clusters.Packet().Window());
  return windows;
}

}  // namespace

// On a first run every source's window, opened by the start or by its lamp,
// has one size, its receive pane 80 columns by 20 lines of its font; or, on
// a screen with no room for that beside the main window, where it opens over
// the grid as large as the room there lets it, a pane of most of a node's
// line (72 columns) and 12 lines.
TEST_F(SourceWindowsRunTest, OnAFirstRunEverySourceWindowOpensAtOneSizeWithAUsefulPane) {
  window()->show();
  for (int lamp : {1, 2, 3, 4}) QTest::mouseClick(window()->control(QStringLiteral("LED(%1)").arg(lamp)), Qt::LeftButton);
  const std::vector<QWidget*> windows = sourceWindows(program_->Clusters());
  for (QWidget* w : windows) {
    SCOPED_TRACE(w->metaObject()->className() + (" " + w->windowTitle().toStdString()));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    EXPECT_EQ(w->size(), windows.front()->size());
    auto* pane = w->findChild<QTextEdit*>();
    ASSERT_NE(pane, nullptr);
    const QFontMetrics m(pane->font());
    const bool overTheGrid = w->frameGeometry().intersects(window()->frameGeometry());
    EXPECT_GE(pane->viewport()->width(), (overTheGrid ? 72 : 80) * m.horizontalAdvance(QLatin1Char('0')));
    EXPECT_GE(pane->viewport()->height(), (overTheGrid ? 12 : 20) * m.lineSpacing());
  }
}

// The source windows are in the task bar as ordinary windows, or kept out of
// it as utility windows, as the option says at the start and once changed,
// on a desktop with a task bar (a panel keeping room of the screen); without
// one they are kept out of it whatever the option. A window shown stays shown.
TEST_F(SourceWindowsRunTest, TheTaskBarOptionPutsTheSourceWindowsInOrOutOfTheTaskBar) {
  const auto expectInTaskBar = [this](bool in) {
    const QScreen* s = QGuiApplication::primaryScreen();
    const bool taskBar = s->availableGeometry() != s->geometry();
    for (QWidget* w : sourceWindows(program_->Clusters())) {
      SCOPED_TRACE(w->metaObject()->className());
      EXPECT_EQ(w->windowType(), in && taskBar ? Qt::Window : Qt::Tool);
    }
    EXPECT_TRUE(cluster().isVisible());
  };
  expectInTaskBar(true);
  Options::Current()->setChecked(QStringLiteral("SourceWindowTaskBarCheck"), false);
  expectInTaskBar(false);
  Options::Current()->setChecked(QStringLiteral("SourceWindowTaskBarCheck"), true);
  expectInTaskBar(true);
  stop();
  setting("General", "SourceWindowTaskBar", QStringLiteral("0"));
  ASSERT_TRUE(start());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&cluster()));
  expectInTaskBar(false);
}
