#include "common/Settings.h"
#include "common/ui/WidgetWindow.h"
#include "support/TempHome.h"

#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using testing_support::TempHome;

TEST(WidgetWindow, SavedPlacementBringsAWidgetBackWhereItWas) {
  TempHome home;
  QWidget first;
  first.setObjectName(QStringLiteral("StatisticsUI"));
  first.setGeometry(100, 80, 400, 300);
  first.show();
  QApplication::processEvents();
  Common::SaveWindowPosition(&first);
  const double dpi = first.screen()->logicalDotsPerInchX();
  const int leftTwips = Common::GetLongSetting(QStringLiteral("Harnwick"), QStringLiteral("Windows"),
                                               QStringLiteral("StatisticsUILeft"), QStringLiteral("-1"));
  EXPECT_EQ(leftTwips, qRound(first.frameGeometry().x() * 1440.0 / dpi));

  QWidget second;
  second.setObjectName(QStringLiteral("StatisticsUI"));
  second.setGeometry(0, 0, 200, 100);
  Common::RestoreWindowPosition(&second);
  // The frame is the window system's once the window shows.
  second.show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return second.frameGeometry() == first.frameGeometry(); }, 5000))
      << second.frameGeometry().x() << "," << second.frameGeometry().y() << " " << second.frameGeometry().width() << "x"
      << second.frameGeometry().height();
}

TEST(WidgetWindow, FixedSizeDialogIsNotResized) {
  TempHome home;
  Common::SaveSetting(QStringLiteral("Harnwick"), QStringLiteral("Windows"), QStringLiteral("AboutWidth"),
                      QStringLiteral("9000"));
  QDialog fixed;
  fixed.setObjectName(QStringLiteral("About"));
  fixed.setFixedSize(320, 200);
  Common::RestoreWindowPosition(&fixed);
  EXPECT_EQ(fixed.size(), QSize(320, 200));
}

}  // namespace
