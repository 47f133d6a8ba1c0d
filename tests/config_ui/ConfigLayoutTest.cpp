/*
 * Builds the configuration window on a temporary home and checks its geometry: controls must be
 * neither cut off nor squeezed on a small screen or a high-resolution one, and the transceiver
 * mode frames must be nested as their titles say. The fixture builds the model, the configuration,
 * the window and the tabs, then stores a callsign and a location before a test calls Form_Load.
 * The two size tests show the window, make one tab after another current and let clipped() collect
 * the names of controls that do not fit.
 */
#include "CreatedSpotDatabase.h"

#include "config/ui/ColourTab.h"
#include "config/ui/ConfigWindow.h"
#include "config/ui/LayoutTab.h"
#include "config/ui/OverridesTab.h"
#include "config/ui/TNCModelList.h"
#include "config/ui/TNCTab.h"
#include "grid/DisplayLayout.h"
#include "mainwindow/ColorSelector.h"
#include "sources/TNCComm.h"
#include "sources/TNCModule.h"
#include "config/ui/SpotDatabaseTabs.h"
#include "config/ui/SpotSourcesTab.h"
#include "common/MessageBox.h"
#include "platform/SettingsStore.h"
#include "support/TempHome.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QLineEdit>
#include <QGroupBox>
#include <QScrollArea>
#include <QSlider>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Decides which widgets are measured. Group boxes and other containers are passed over, because
// the controls inside them are found on their own. A new kind of control that derives from none of
// these classes has to be added here, or the size checks will not notice it.
bool isControl(const QWidget* w) {
  return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
         qobject_cast<const QLabel*>(w) || qobject_cast<const QSlider*>(w) || qobject_cast<const QComboBox*>(w);
}

// A table's cell widgets scroll inside it; those of rows scrolled away lie outside the page.
bool inItemView(const QWidget* w, const QWidget* page) {
  // The climb starts at the parent, so a view does not count as being inside itself, and it ends
  // at the page or at a widget without a parent.
  for (const QWidget* p = w->parentWidget(); p && p != page; p = p->parentWidget())
    if (qobject_cast<const QAbstractItemView*>(p)) return true;
  return false;
}

// Every shown control of the page lies inside it and has at least the size it needs.
QStringList clipped(QWidget* page) {
  QStringList out;
  for (QWidget* w : page->findChildren<QWidget*>()) {
    // isVisibleTo() asks whether the control would show if the page did, so deliberately hidden
    // controls are left out.
    if (!w->isVisibleTo(page) || !isControl(w) || inItemView(w, page)) continue;
    // A control in a group box has its position relative to that box, so its origin is mapped to
    // the page before the two rectangles are compared.
    const QRect r(w->mapTo(page, QPoint(0, 0)), w->size());
    // A hint that is not valid is -1 by -1, so a control without one cannot count as squeezed.
    const QSize need = w->minimumSizeHint();
    const QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    // A control that sticks out is reported for that alone; its size is looked at only when it
    // lies inside the page.
    if (!page->rect().contains(r)) out << name + " outside its tab";
    else if (r.width() < need.width() || r.height() < need.height()) out << name + " squeezed";
  }
  return out;
}

// Lets the colour tab be built without the program's other windows: any colour asked for is the
// same grey, the dialog hands back the colour it was opened with, and changes are dropped.
struct GreyColours : ColorSelectorNeighbours {
  std::uint32_t currentColour(Family, int) const override { return 0x808080; }
  std::uint32_t runColourDialog(std::uint32_t initial) override { return initial; }
  void paneColour(int, std::uint32_t) override {}
  void swatch(const QString&, std::uint32_t) override {}
  void serverItem(const QString&, const QString&) override {}
  void receivePaneColour(Family, int, std::uint32_t) override {}
  void keyboardColour(Family, bool, std::uint32_t) override {}
};

// Members are built in the order they are declared, and several take a reference to an earlier
// one, so a new member has to follow those it uses. The home stands first and is therefore
// destroyed last, after the objects that work with settings.
class ConfigLayoutTest : public ::testing::Test {
 protected:
  ConfigLayoutTest() {
    // Answers OK to a message at once, so that no box waits for an operator in the middle of a
    // test.
    Common::SetMessageHandler([](const QString&, Common::MessageButtons, const QString&) { return Common::MessageAnswer::OK; });
    config.give(&createdFiles);
    SettingsStore::Save("Harnwick", "General", "Callsign", "W1AW");
    SettingsStore::Save("Harnwick", "General", "OperatorLocation", "3");
    // The layout is filled only here, after the member layoutTab was built on it, so the tab
    // starts with a layout that is not loaded yet.
    layout.InitializeSpotdatabaseDisplayLayout();
    port.InitializePort();
  }
  // The handler lives outside the fixture, so an empty one is put in its place at the end.
  ~ConfigLayoutTest() override { Common::SetMessageHandler({}); }

  testing_support::TempHome home;
  OptionsModel model;
  Config config{model};
  CreatedSpotDatabase createdFiles;
  ConfigWindow window{config};
  SpotSourcesTab sources{window};
  SpotDatabaseTab spotDatabase{window};
  SpecialCallsignsTab specialCallsigns{window};
  GreyColours colours;
  ColorSelectorUI selector{colours};
  ColourTab colourTab{window, selector, colours};
  SpotDatabaseModule::DisplayLayout layout;
  LayoutTab layoutTab{window, layout};
  TNCComm port{QStringLiteral("Harnwick")};
  TNCTab* tnc = new TNCTab(window, port);
  TNCModule models{QStringLiteral("Harnwick"), model};
  TNCModelList* tncModels = new TNCModelList(window, models);
  OverridesTab* overrides = new OverridesTab(window);
};

// A 1366x768 screen less the title bar and a panel, with the longest status
// the network service reports.
TEST_F(ConfigLayoutTest, EveryTabFitsASmallScreenWithNoControlClipped) {
  config.Form_Load();
  model.setProperty(QStringLiteral("TCPPort"), OptionsModel::kCaption,
                    QStringLiteral("Port 52003: closed because specified port cannot be opened"));
  window.resize(1356, 720);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // Pictures of the tabs are saved only when this variable names a folder; unset, it reads as
  // empty and the test just measures.
  const QString shots = qEnvironmentVariable("CONFIG_SCREENSHOTS");
  for (int i = 0; i < window.tabs()->count(); ++i) {
    window.tabs()->setCurrentIndex(i);
    // The events handled during this wait let the newly shown tab settle its layout before it is
    // measured.
    QTest::qWait(50);
    auto* scroll = qobject_cast<QScrollArea*>(window.tabs()->widget(i));
    ASSERT_TRUE(scroll);
    QWidget* page = scroll->widget();
    // A page whose minimum is larger than the viewport would need scroll bars, which is what
    // counts as not fitting.
    EXPECT_LE(page->minimumSizeHint().height(), scroll->viewport()->height()) << window.tabs()->tabText(i).toStdString();
    EXPECT_LE(page->minimumSizeHint().width(), scroll->viewport()->width()) << window.tabs()->tabText(i).toStdString();
    // Comparing with an empty list, instead of asking whether the list is empty, lets a failure
    // show what was found.
    EXPECT_EQ(clipped(page), QStringList()) << window.tabs()->tabText(i).toStdString();
    if (!shots.isEmpty()) window.grab().save(QDir(shots).filePath(QStringLiteral("config-tab-%1.png").arg(i)));
  }
  // The frame geometry includes the title bar and borders: 720 leaves them 48 pixels of height,
  // and 1356 leaves them 10 of width.
  EXPECT_LE(window.frameGeometry().height(), 768);
  EXPECT_LE(window.frameGeometry().width(), 1366);
}

// The transceiver modes used without a digital-mode application stand
// together in the frame that says so, each mode family in its own.
TEST_F(ConfigLayoutTest, TheTransceiverModeFramesStandInTheFrameThatNamesThem) {
  config.Form_Load();
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  auto* parent = window.findChild<QGroupBox*>(QStringLiteral("Transceiver mode with no Digital Mode Application connected"));
  ASSERT_NE(parent, nullptr);
  EXPECT_EQ(parent->title(), QStringLiteral("Transceiver mode with no Digital Mode Application connected"));
  for (const char* child : {"RTTY spot", "non-RTTY Digital spot", "CW spot"}) {
    auto* box = parent->findChild<QGroupBox*>(QLatin1String(child));
    ASSERT_NE(box, nullptr) << child;
    EXPECT_EQ(box->title(), QLatin1String(child));
  }
  // The search covers only what lies below the parent frame, so a WSJT-X frame elsewhere in the
  // window is no failure.
  EXPECT_EQ(parent->findChild<QGroupBox*>(QStringLiteral("Transceiver mode for WSJT-X")), nullptr);
}

// On a 3840x2160 screen (scaled by the desktop, here by two) the window takes
// the room it is given and its text is drawn large enough to read.
TEST_F(ConfigLayoutTest, OnAUHDScreenTheWindowFitsAndItsTextIsDrawnLarge) {
  QScreen* screen = QGuiApplication::primaryScreen();
  const double ratio = screen->devicePixelRatio();
  // Sizes in Qt are logical here: at a ratio of 2 the screen is 1920 units wide, and 1920 times 2
  // gives the 3840 checked next. On another screen the test stops, as its limits would mean
  // nothing.
  ASSERT_EQ(ratio, 2.0) << "the test's screen is not the one CMake gives it";
  ASSERT_EQ(screen->geometry().width() * ratio, 3840);
  config.Form_Load();
  // The wider margin of 40 at the top leaves room for the title bar, which setGeometry() does not
  // count, so that the whole frame can stay on the screen as checked at the end.
  const QRect room = screen->availableGeometry().adjusted(20, 40, -20, -20);
  window.setGeometry(room);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  const QString shots = qEnvironmentVariable("CONFIG_SCREENSHOTS");
  for (int i = 0; i < window.tabs()->count(); ++i) {
    window.tabs()->setCurrentIndex(i);
    QTest::qWait(50);
    QWidget* page = qobject_cast<QScrollArea*>(window.tabs()->widget(i))->widget();
    EXPECT_EQ(clipped(page), QStringList()) << window.tabs()->tabText(i).toStdString();
    // Collects controls whose text is under 24 device pixels high. A font height of 12 units at a
    // ratio of 2 gives 24 and passes, while 11 gives 22 and is listed.
    QStringList small;
    for (QWidget* w : page->findChildren<QWidget*>())
      if (w->isVisibleTo(page) && isControl(w) && w->fontMetrics().height() * ratio < 24) small << w->objectName();
    EXPECT_EQ(small, QStringList()) << window.tabs()->tabText(i).toStdString();
    if (!shots.isEmpty()) window.grab().save(QDir(shots).filePath(QStringLiteral("config-uhd-tab-%1.png").arg(i)));
  }
  EXPECT_TRUE(screen->geometry().contains(window.frameGeometry()));
}

}  // namespace
