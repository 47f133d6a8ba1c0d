/*
 * Checks the window that graphs flux, A and K from a SolarData object. The fixture feeds 31 days
 * of reports; the tests then grab the window as an image and count the pixels of each graph's
 * colour, or read marks and scale from graphs. A box must hide its own graph, a new report must
 * redraw an open window, and closing must only hide it.
 */
#include "propagation/SolarData.h"
#include "propagation/ui/SolarHistoryWindow.h"
#include "support/TempHome.h"

#include <QCheckBox>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

using namespace Propagation;

namespace {

struct SolarWindow : ::testing::Test {
  // Declared before solar, whose initializer asks it for the program folder.
  testing_support::TempHome home;
  QDate today = QDate::currentDate();
  SolarData solar{home.programFolder(), QStringLiteral("Sibling")};

  void SetUp() override {
    solar.LoadSolarData(today);
    // A month of plausible reports: flux rising, a storm a week ago.
    for (int back = 30; back >= 0; --back) {
      const QDate day = today.addDays(-back);
      // Seven days back the noon report gets A = 12 + 40 = 52 and K = 3 + 5 = 8, the evening one A
      // = 28.
      const int storm = back == 7 ? 40 : 0;
      solar.NewSolarData(day, 0, 120 + (30 - back), 4 + back % 5, 1 + back % 3, today);
      solar.NewSolarData(day, 12, 130 + (30 - back), 12 + storm, 3 + storm / 8, today);
      solar.NewSolarData(day, 18, 125 + (30 - back), 8 + storm / 2, 2, today);
    }
  }
};

// The pixels of one graph's colour inside the plot (between the axes, above the base).
int pixelsOf(const QImage& image, QRgb colour) {
  // Pixels per layout unit: an image 924 pixels wide gives 0.1, so columns 64 to 823 and rows 15
  // to 369 are counted.
  const double px = image.width() / 9240.0;
  int n = 0;
  for (int y = int(150 * px); y < int(3700 * px); ++y)
    for (int x = int(640 * px); x < int(8240 * px); ++x) n += image.pixel(x, y) == colour;
  return n;
}

}  // namespace

TEST_F(SolarWindow, DrawsTheHistoryAndEachCheckBoxSwitchesItsGraph) {
  SolarHistoryWindow w(solar);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  EXPECT_EQ(w.windowTitle(), "History: Solar and Geomagnetic Parameters");
  // RGB32 pixels read back fully opaque, as qRgb builds them, so an exact comparison works.
  const QImage all = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QRgb green = qRgb(0, 128, 0), red = qRgb(255, 0, 0), blue = qRgb(0, 0, 255);
  EXPECT_GT(pixelsOf(all, green), 200);
  EXPECT_GT(pixelsOf(all, red), 200);
  EXPECT_GT(pixelsOf(all, blue), 200);
  if (const QByteArray dir = qgetenv("HARNWICK_SCREENSHOT_DIR"); !dir.isEmpty())
    all.save(QString::fromLocal8Bit(dir) + QStringLiteral("/solar-history.png"));

  w.check(SolarGraphs::Flux)->click();
  const QImage noFlux = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(pixelsOf(noFlux, green), 0) << "flux marks hidden";
  EXPECT_GT(pixelsOf(noFlux, red), 200);
  for (int day = 1; day <= SolarGraphs::kDays; ++day) EXPECT_FALSE(w.graphs().mark(SolarGraphs::Flux, day).shown);

  w.check(SolarGraphs::A)->click();
  w.check(SolarGraphs::K)->click();
  const QImage none = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(pixelsOf(none, red), 0);
  EXPECT_EQ(pixelsOf(none, blue), 0);
}

TEST_F(SolarWindow, ANewReportRedrawsAndTheOperatorsCloseOnlyHides) {
  SolarHistoryWindow w(solar);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  const int fluxTop = w.graphs().fluxMax();
  // The fixture's highest flux is 160. The test tells the window nothing, so it must learn of the
  // report from solar.
  solar.NewSolarData(today, 23, 290, 20, 4, today);
  EXPECT_GT(w.graphs().fluxMax(), fluxTop) << "the scale follows the new report at once";
  w.close();
  EXPECT_FALSE(w.isVisible());
  EXPECT_TRUE(w.graphs().mark(SolarGraphs::Flux, 1).shown);
  w.show();
  EXPECT_TRUE(w.isVisible());
  w.unload();
  EXPECT_FALSE(w.isVisible());
}
