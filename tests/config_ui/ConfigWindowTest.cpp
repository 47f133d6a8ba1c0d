/*
 * Drives the real configuration window and the first-run dialogs against a fresh settings store,
 * and checks that widgets, options model and store agree. Most tests save a callsign and a
 * location and then call Form_Load, because a load without them opens modal dialogs. After the
 * load a change travels from a widget through the model to the store, or from the model to the
 * widget. Widgets are found by control name, with the array index in brackets, as in
 * "HostName(1)".
 */
#include "CreatedSpotDatabase.h"

#include "config/ui/ConfigWindow.h"
#include "config/ui/FirstRunDialogs.h"

#include "common/MessageBox.h"
#include "platform/SettingsStore.h"
#include "support/TempHome.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

class ConfigWindowTest : public ::testing::Test {
 protected:
  // The members are already built when this body runs. The handler answers OK at once, so that a
  // message can't hold up a test waiting for a click.
  ConfigWindowTest() {
    Common::SetMessageHandler([](const QString&, Common::MessageButtons, const QString&) { return Common::MessageAnswer::OK; });
    config.give(&createdFiles);
  }
  // The handler is set through a free function, not on the window, so it is taken away here or it
  // would carry over into the next test.
  ~ConfigWindowTest() override { Common::SetMessageHandler({}); }
  // Writes straight to the store, past the model, so call it before Form_Load.
  void store(const QString& section, const QString& key, const QString& value) {
    SettingsStore::Save("Harnwick", section, key, value);
  }
  std::optional<QString> stored(const QString& section, const QString& key) {
    return SettingsStore::Read("Harnwick", section, key);
  }
  // Runs `answer` on the modal dialog of type T once it is the one shown.
  template <class T>
  static void whenShown(std::function<void(T&)> answer, int tries = 200) {
    // A modal dialog blocks the code that opened it, so the answer has to come from a timer queued
    // beforehand. It looks every 10 ms and counts down from 200 to 0, which gives the dialog about
    // two seconds before the test fails.
    QTimer::singleShot(10, [answer, tries] {
      // The cast gives null when no modal dialog is up or when it is of another type, so a
      // different dialog is left alone and the wait goes on.
      auto* d = qobject_cast<T*>(QApplication::activeModalWidget());
      if (d && d->isVisible()) return answer(*d);
      ASSERT_GT(tries, 0) << "the dialog never showed";
      whenShown(answer, tries - 1);
    });
  }

  // Members are built in this order and destroyed in reverse: the home comes before anything that
  // may touch the settings, and model, config and window each precede what refers to them.
  testing_support::TempHome home;
  OptionsModel model;
  Config config{model};
  CreatedSpotDatabase createdFiles;
  ConfigWindow window{config};
};

// The order matters beyond looks, since tabs are also picked by number: the propagation monitor
// tests open index 5, "Email Alarm".
TEST_F(ConfigWindowTest, HasTheTenTabsInOrder) {
  EXPECT_EQ(window.windowTitle(), "Harnwick Configuration");
  QStringList tabs;
  for (int i = 0; i < window.tabs()->count(); ++i) tabs << window.tabs()->tabText(i);
  EXPECT_EQ(tabs, QStringList({"General", "Spot Sources", "Spot Database Display", "Spot Database", "Overrides",
                               "Email Alarm", "Audio Alarm", "Special Callsigns", "Spot Source Display",
                               "TNC Serial Port"}));
}

// Room for the title in bold and four title-bar buttons of 24 pixels.
static bool titleFits(const QWidget& d) {
  // The width must reach the bold title plus 96 pixels, so a title 200 pixels wide needs a dialog
  // of at least 296.
  QFont bold = d.font();
  bold.setBold(true);
  return d.width() >= QFontMetrics(bold).horizontalAdvance(d.windowTitle()) + 4 * 24;
}

TEST_F(ConfigWindowTest, TheFirstRunDialogsAskForLocationAndCallsign) {
  whenShown<CaptureOrigin>([this](CaptureOrigin& d) {
    EXPECT_TRUE(titleFits(d)) << d.width();
    d.okButton()->click();  // nothing chosen: stays open
    EXPECT_TRUE(d.isVisible());
    d.regions()->button(5)->click();  // EU
    d.okButton()->click();
    // Queued while the click on the first dialog is still being handled. The timer then finds the
    // callsign dialog, or tries again until it is up.
    whenShown<CaptureCallsign>([](CaptureCallsign& c) {
      EXPECT_TRUE(titleFits(c)) << c.width();
      c.okButton()->click();  // empty: stays open
      EXPECT_TRUE(c.isVisible());
      QTest::keyClicks(c.newCallsign(), "dl1abc/p");
      c.okButton()->click();
    });
  });
  // The answers run inside this call, so they must be queued before it, and the checks below can
  // follow directly.
  config.Form_Load();
  EXPECT_EQ(model.value("OperatorLocation"), "5");
  EXPECT_EQ(config.GetOperatorLocationFieldName(), "EU");
  EXPECT_EQ(model.value("MyCallsign"), "DL1ABC/P");
  // The button's id in the group is the location's value, so choosing 5 in the dialog must check
  // button 5 here.
  EXPECT_TRUE(window.buttonGroup("OperatorLocation")->button(5)->isChecked());
  EXPECT_EQ(qobject_cast<QLineEdit*>(window.widget("MyCallsign"))->text(), "DL1ABC/P");
}

TEST_F(ConfigWindowTest, WidgetsMirrorTheModelBothWays) {
  store("General", "Callsign", "W1AW");
  store("General", "OperatorLocation", "3");
  // A stored key and its control can have different names: AnnounceStorm is shown by
  // AnnounceStormCheck, and Callsign by MyCallsign.
  store("General", "AnnounceStorm", "0");
  store("General", "PhoneticsSpeed", "2");
  config.Form_Load();
  auto* storm = qobject_cast<QCheckBox*>(window.widget("AnnounceStormCheck"));
  auto* speed = qobject_cast<QSlider*>(window.widget("PhoneticsSpeedSlider"));
  // Stops the test here if a control is missing or of another type, as the lines below use both
  // pointers.
  ASSERT_TRUE(storm && speed);
  EXPECT_FALSE(storm->isChecked());
  EXPECT_EQ(speed->value(), 2);
  EXPECT_FALSE(speed->isEnabled());  // phonetic announcements are off
  EXPECT_TRUE(window.buttonGroup("OperatorLocation")->button(3)->isChecked());

  // The operator's changes run the handlers.
  window.show();
  // The box was loaded unchecked from "0", so a single click must give "1" in the model and,
  // without closing the window, in the store.
  storm->click();
  EXPECT_EQ(model.value("AnnounceStormCheck"), "1");
  EXPECT_EQ(stored("General", "AnnounceStorm"), "1");
  qobject_cast<QRadioButton*>(window.widget("AudioAlarmStyle(2)"))->click();
  EXPECT_EQ(stored("General", "AudioAlarmStyle"), "2");
  auto* filter = qobject_cast<QLineEdit*>(window.widget("AudioAlarmSQLFilter"));
  QTest::keyClicks(filter, "ab");
  EXPECT_EQ(stored("General", "AudioAlarmSQLFilter"), "ab");

  // Code's changes show, without calling back.
  model.setChecked("AudioAnnounceCallsignPhoneticallyCheck", true);
  // The slider was disabled by the load and must follow the phonetics option as soon as code turns
  // it on.
  EXPECT_TRUE(speed->isEnabled());
  model.setValue("AudioAlarmSQLFilter", "Band = '6M'");
  EXPECT_EQ(filter->text(), "Band = '6M'");
  model.select("AudioAlarmStyle", 0);
  EXPECT_TRUE(qobject_cast<QRadioButton*>(window.widget("AudioAlarmStyle(0)"))->isChecked());
}

TEST_F(ConfigWindowTest, ThePasswordIsMaskedAndTheOperatorsCloseHidesAndSaves) {
  store("General", "Callsign", "W1AW");
  store("General", "OperatorLocation", "3");
  config.Form_Load();
  EXPECT_EQ(qobject_cast<QLineEdit*>(window.widget("eMailParam(4)"))->echoMode(), QLineEdit::Password);
  window.show();
  model.setValue("MyCallsign", "K9XX");
  window.close();
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(stored("General", "Callsign"), "K9XX");
  // Only the presence of a position is checked, because its numbers depend on where the platform
  // placed the window.
  EXPECT_TRUE(stored("Spot", "ConfigLeft").has_value());
  EXPECT_TRUE(stored("Spot", "ConfigTop").has_value());
  // Still there for the other modules, with the same values.
  window.show();
  EXPECT_EQ(qobject_cast<QLineEdit*>(window.widget("MyCallsign"))->text(), "K9XX");
}

TEST_F(ConfigWindowTest, ControlsCarryTheirExplanationsAndGetNoNewOnesWhileTheyAreSwitchedOff) {
  store("General", "Callsign", "W1AW");
  store("General", "OperatorLocation", "3");
  config.Form_Load();
  const struct {
    const char* control;
    const char* tip;
  } cases[] = {
      {"HostName(2)", "internet address of this DXCluster's host"},
      {"IRCRobot", "#CQDX spotting robot (DXS or DDX)"},
      {"IRCSpotRobots", "nicks whose channel lines are spots, e.g. DXS DXSP*; pin one to its host with DXS!*@host"},
      {"eMailParam(5)", "Outgoing email server port (default is 25)"},
      {"EmailConfigCheck(5)", "check if the outgoing email server requires the use of TLS encryption"},
      {"DefaultQTHLatitude", "QTH Latitude, e.g. 42 20' N  (double-click to specify a grid square)"},
      {"OperatorLocation(5)", "Europe"},
      {"LotWUploadConstraint", "a spot database entry whose last upload to LotW exceeds this age will not be flagged as an LotW participant"},
      {"eQSLUploadConstraint", "a spot database entry whose last upload to eQSL exceeds this age will not be flagged as an eQSL participant"},
      {"InitialClusterCommand(3)", "command sent to DX Cluster 4 after logging in"},  // a row without a host
  };
  // Array indexes count from 0 but the texts count from 1, so InitialClusterCommand(3) speaks of
  // DX Cluster 4.
  for (const auto& c : cases) {
    QWidget* w = window.widget(QString::fromLatin1(c.control));
    ASSERT_TRUE(w) << c.control;
    EXPECT_EQ(w->toolTip(), QString::fromUtf8(c.tip)) << c.control;
  }
  // Switched off: the explanations are emptied (as the main window's switch does for every
  // window) and neither a handler nor the first showing of the window brings one back.
  model.setChecked(QStringLiteral("TooltipsCheckbox"), false);
  for (QWidget* w : window.findChildren<QWidget*>()) w->setToolTip(QString());
  model.setProperty(QStringLiteral("HostName(1)"), OptionsModel::kToolTip, QStringLiteral("a new explanation"));
  window.show();
  // Waits until the window is really on screen, so that work done at its first showing has
  // happened before the tips are collected.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // Collects names rather than a yes or no, so a failure tells which controls got a tip back.
  QStringList explained;
  for (QWidget* w : window.findChildren<QWidget*>())
    if (!w->toolTip().isEmpty()) explained << w->objectName();
  EXPECT_EQ(explained, QStringList());
  model.setChecked(QStringLiteral("TooltipsCheckbox"), true);
  // The text differs from the one set while tips were off, so seeing it proves that this later
  // change came through.
  model.setProperty(QStringLiteral("HostName(1)"), OptionsModel::kToolTip, QStringLiteral("another explanation"));
  EXPECT_EQ(window.widget(QStringLiteral("HostName(1)"))->toolTip(), QStringLiteral("another explanation"));
}

}  // namespace
