/*
 * Puts real widgets through Activate, which must leave one window visible and in its normal state,
 * and Iconify, which takes no argument and so has to find the shown windows itself. The temporary
 * home's log shows whether a call reported an error.
 */
#include "common/ui/DDECommonWindows.h"
#include "support/TempHome.h"

#include <QMenu>
#include <QWidget>

#include <gtest/gtest.h>

TEST(DDECommonWindows, ActivateLeavesTheWindowNormal) {
  testing_support::TempHome home;
  for (Qt::WindowStates start : {Qt::WindowStates(Qt::WindowMinimized), Qt::WindowStates(Qt::WindowMaximized),
                                 Qt::WindowMinimized | Qt::WindowMaximized}) {
    QWidget w;
    w.show();
    w.setWindowState(start);
    DDECommon::Activate(&w);
    // Both bits are tested because a window that starts minimized and maximized would come back
    // maximized if only the minimized bit were cleared.
    EXPECT_FALSE(w.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)) << int(start);
    EXPECT_TRUE(w.isVisible());
  }
  EXPECT_TRUE(home.readLog().isEmpty());
}

TEST(DDECommonWindows, ActivateWithoutAWindowIsReported) {
  testing_support::TempHome home;
  DDECommon::Activate(nullptr);
  EXPECT_TRUE(home.readLog().contains(QStringLiteral("program error 91 in module DDECommon.Activate: ")));
}

// A hidden window is left as it is: minimized, it would next open in the task bar alone.
TEST(DDECommonWindows, IconifyMinimisesTheShownWindows) {
  testing_support::TempHome home;
  QWidget shown, hidden;
  shown.show();
  QMenu menu;  // not a window of its own
  DDECommon::Iconify();
  EXPECT_TRUE(shown.isMinimized());
  EXPECT_FALSE(hidden.windowState() & Qt::WindowMinimized);
  EXPECT_FALSE(hidden.isVisible());
  EXPECT_FALSE(menu.windowState() & Qt::WindowMinimized);
}
