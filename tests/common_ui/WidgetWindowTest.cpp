/*
 * Checks how windows get their place: from saved settings, from the registered WindowOpenings, or
 * from a position set by the program. Positions are stored in twips under the widget's object
 * name, so two widgets with the same name share one placement. A window without a stored place
 * asks the openings when it shows, or at once if it is already visible. Tests wait for the window
 * system before they compare frames, since frame sizes are known only after showing.
 */
#include "common/Settings.h"
#include "common/WindowOpenings.h"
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
  // There are 1440 twips to an inch, so at 96 dpi a frame at x 100 is stored as 1500.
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
  // At 96 dpi 9000 twips are 600 pixels, far from the fixed 320, so applying the stored width
  // would show.
  Common::SaveSetting(QStringLiteral("Harnwick"), QStringLiteral("Windows"), QStringLiteral("AboutWidth"),
                      QStringLiteral("9000"));
  QDialog fixed;
  fixed.setObjectName(QStringLiteral("About"));
  fixed.setFixedSize(320, 200);
  Common::RestoreWindowPosition(&fixed);
  EXPECT_EQ(fixed.size(), QSize(320, 200));
}

// Opens each window it is asked for at its own corner, and says which it was asked for.
struct CornerOpenings : WindowOpenings {
  CornerOpenings() { Common::SetWindowOpenings(this); }
  // The registered pointer must not outlive this object, or a later test would call into a
  // destroyed one.
  ~CornerOpenings() override { Common::SetWindowOpenings(nullptr); }
  std::optional<QPoint> openingPlace(const QString& window, const QSize& frame, int, const std::vector<QRect>&) override {
    asked << window;
    frames << frame;
    if (window == QLatin1String("Designed")) return std::nullopt;
    return QPoint(300, 200);
  }
  QStringList asked;
  QList<QSize> frames;
};

QPoint placeOf(const QWidget& w) { return w.frameGeometry().topLeft(); }

// A window with no stored place opens where the program's openings say, at
// the size it shows with; shown again it keeps the place it has.
TEST(WidgetWindow, AWindowWithNoStoredPlaceOpensWhereNewWindowsDoOnce) {
  TempHome home;
  CornerOpenings openings;
  QWidget w;
  w.setObjectName(QStringLiteral("Stats"));
  w.setGeometry(0, 0, 200, 100);
  Common::RestoreWindowPosition(&w);
  EXPECT_TRUE(openings.asked.isEmpty()) << "asked before it shows";
  // Resized after the restore, so the frame passed to the openings must come from the size at
  // showing, not from the earlier 200 by 100.
  w.resize(250, 120);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  EXPECT_EQ(openings.asked, QStringList{QStringLiteral("Stats")});
  EXPECT_EQ(openings.frames.value(0), w.frameGeometry().size());
  EXPECT_EQ(placeOf(w), QPoint(300, 200));
  w.hide();
  // The second restore must not arm another opening: the count stays at one.
  Common::RestoreWindowPosition(&w);
  w.show();
  QApplication::processEvents();
  EXPECT_EQ(openings.asked.size(), 1);
  EXPECT_EQ(placeOf(w), QPoint(300, 200));
}

// Placed before it shows, a window goes there, and one the openings keep
// where it was designed stays there; one already showing opens at once.
TEST(WidgetWindow, APlaceGivenBeforeTheWindowShowsStandsInsteadOfItsOpening) {
  TempHome home;
  CornerOpenings openings;
  QWidget placed, designed, shown;
  placed.setObjectName(QStringLiteral("Placed"));
  designed.setObjectName(QStringLiteral("Designed"));
  shown.setObjectName(QStringLiteral("Shown"));
  for (QWidget* w : {&placed, &designed, &shown}) w->setGeometry(20, 10, 200, 100);
  shown.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
  for (QWidget* w : {&placed, &designed, &shown}) Common::OpenWhereNew(w);
  // Setting the left edge drops the opening still pending for this window, which is why Placed is
  // missing from the asked list below. Shown comes first there because it was visible when
  // OpenWhereNew ran.
  Common::WidgetWindow(&placed).setLeft(1500);
  for (QWidget* w : {&placed, &designed}) {
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  }
  EXPECT_EQ(openings.asked, (QStringList{QStringLiteral("Shown"), QStringLiteral("Designed")}));
  const int left = qRound(1500 * placed.screen()->logicalDotsPerInchX() / 1440.0);
  // Only the left edge was set, so the top must match that of the designed window, which started
  // from the same geometry.
  EXPECT_EQ(placeOf(placed), QPoint(left, placeOf(designed).y()));
  EXPECT_EQ(designed.geometry().topLeft(), QPoint(20, 10));
  EXPECT_EQ(placeOf(shown), QPoint(300, 200));
}

}  // namespace
