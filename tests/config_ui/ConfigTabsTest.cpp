/*
 * Types, clicks and chooses files in the general, spot source, audio and e-mail tabs, then checks
 * the options model, the stored settings and the messages. The base fixture builds the model, the
 * configuration, the window and the common tabs, and answers message boxes and file dialogs
 * itself, so that nothing waits for an operator. It stores a callsign and a location, which must
 * be there before a test calls Form_Load. Two derived fixtures add the audio tab and the e-mail
 * tab. E-mail results arrive through the event loop, so those tests wait for a message before they
 * check the outcome.
 */
#include "CreatedSpotDatabase.h"

#include "config/BridgeOptions.h"
#include "config/BridgeProgram.h"
#include "config/EmailTest.h"
#include "config/ui/AudioTab.h"
#include "config/ui/ConfigKeyFilter.h"
#include "config/ui/ConfigWindow.h"
#include "config/ui/EmailTab.h"
#include "config/ui/GeneralTab.h"
#include "config/ui/QTHBoxes.h"
#include "services/OperatorLocation.h"
#include "config/ui/SpotSourcesTab.h"
#include "config/ui/SpotDatabaseTabs.h"
#include "common/LocaleInfo.h"
#include "common/MessageBox.h"
#include "common/Settings.h"
#include "common/Shell.h"
#include "platform/SettingsStore.h"
#include "services/AnnouncementQueue.h"
#include "services/Announcements.h"
#include "services/SmtpSender.h"
#include "support/TempHome.h"

#include "../services/SmtpPeer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <deque>

namespace {

// The file dialog as the operator answers it: the next answer, or a cancel.
struct AnsweringChooser : FileChooser, FolderFontChooser {
  std::optional<QString> chooseFile(bool, const QString& folder, const QString&, const QString&, const QString&) override {
    folders << folder;
    // A cancel can come about in two ways: no answer is left, or the next answer is itself
    // nullopt, which is taken from the queue like any other.
    if (answers.empty()) return std::nullopt;
    std::optional<QString> a = answers.front();
    answers.pop_front();
    return a;
  }
  std::optional<QString> openFolder(QWidget*, const QString& caption, const QString& folder) override {
    captions << caption;
    // Folder dialogs draw on the same answers and the same folder list as file dialogs, so a test
    // queues its answers in the order in which the dialogs open.
    return chooseFile(false, folder, {}, {}, {});
  }
  QStringList captions;
  std::deque<std::optional<QString>> answers;
  QStringList folders;
};

// Takes the place of the bridge program that BridgeOptions needs and ignores both requests, so the
// tests start and stop nothing.
struct IdleBrindle : BridgeProgram {
  void setEnabled(bool) override {}
  void restartService() override {}
};

// Members are built from top to bottom: the home comes before the objects that work with settings,
// and the window before the tabs that are placed on it. The constructor body runs after them all,
// but before the derived fixtures add their own tabs.
class ConfigTabsTest : public ::testing::Test {
 protected:
  ConfigTabsTest() {
    Common::SetMessageHandler([this](const QString& text, Common::MessageButtons, const QString& title) {
      // A message is kept as "title: text", or as the text alone when it has no title, so tests
      // compare the whole string.
      messages << (title.isEmpty() ? text : title + ": " + text);
      return Common::MessageAnswer::OK;
    });
    config.give(&createdFiles);
    store("General", "Callsign", "W1AW");
    store("General", "OperatorLocation", "3");
    window.setFolderFontChooser(&chooser);
    // One chooser serves both interfaces: the window's folder and font dialogs, and the file
    // dialogs opened through Common.
    Common::SetFileChooser(&chooser);
    Options::SetCurrent(&model);
  }
  ~ConfigTabsTest() override {
    // These hooks point at the fixture's members, and the message handler captures the fixture
    // itself. They are taken out in the destructor body, which runs while the members still exist.
    Options::SetCurrent(nullptr);
    Common::SetFileChooser(nullptr);
    Common::SetMessageHandler({});
  }
  void store(const QString& section, const QString& key, const QString& value) {
    SettingsStore::Save("Harnwick", section, key, value);
  }
  std::optional<QString> stored(const QString& section, const QString& key) {
    return SettingsStore::Read("Harnwick", section, key);
  }
  // The cast gives null for a control of another kind, which makes a wrong name or type show up in
  // the test.
  QLineEdit* edit(const QString& control) { return qobject_cast<QLineEdit*>(window.widget(control)); }
  QPushButton* button(const QString& control) { return qobject_cast<QPushButton*>(window.widget(control)); }
  static bool waitFor(const std::function<bool()>& done, int ms = 60000) {
    // Waiting runs the event loop, which lets timers and network replies go on meanwhile.
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired()) QTest::qWait(20);
    // The condition is asked once more after the loop, so one that came true during the last wait
    // still counts.
    return done();
  }

  testing_support::TempHome home;
  OptionsModel model;
  Config config{model};
  CreatedSpotDatabase createdFiles;
  ConfigWindow window{config};
  AnsweringChooser chooser;
  IdleBrindle brindle;
  BridgeOptions bridge{config, brindle};
  GeneralTab general{window, bridge};
  SpotSourcesTab sources{window};
  SpotDatabaseTab spotDatabase{window};
  QStringList messages;
};

TEST_F(ConfigTabsTest, TextBoxesTakeOnlyTheKeysOfTheirKind) {
  config.Form_Load();
  window.show();
  struct Case {
    const char* control;
    const char* typed;
    const char* shown;
  };
  // Each row holds a control, the keys typed and the text that must remain. "7a3-0.0" leaves 7300
  // in a port box, because the letter, the minus and the point are refused, while DefaultSNR keeps
  // its leading minus and turns "-1x2" into -12. The callsign changes to capitals as it is typed.
  const Case cases[] = {
      {"MyCallsign", "dl1ab/p", "DL1AB/P"},   {"HostPort(2)", "7a3-0.0", "7300"}, {"PostQSYDelay", "25-.0", "250"},
      {"DefaultSNR", "-1x2", "-12"},          {"WSJTUDPServerPort", "22e37", "2237"}, {"TCPServiceBasePort", "5 2", "52"},
      {"MaxSNRODX", "1,5", "15"},
      // The web boxes: port and spot count take digits, the refresh interval one decimal separator.
      {"WebServerParam(0)", "8a0.8", "808"}, {"WebServerParam(1)", "2,5x", "25"},
      {"WebServerParam(2)", "1.5.2a", "1.52"},
  };
  for (const Case& c : cases) {
    QLineEdit* e = edit(c.control);
    ASSERT_TRUE(e) << c.control;
    // Both the box and the model start empty, so that the text found afterwards comes from these
    // keys alone.
    e->clear();
    model.setValue(c.control, "");
    // The decimal separator is the locale's.
    const bool decimal = QLatin1String(c.control) == QLatin1String("WebServerParam(2)");
    const QString separator = LocaleInfo::GetLocaleDecimalSeparator();
    // In a locale with a decimal comma "1.5.2a" is typed as "1,5,2a" and must show "1,52": the
    // first separator stays, the second and the letter are dropped.
    const QString typed = decimal ? QString::fromLatin1(c.typed).replace('.', separator) : QString::fromLatin1(c.typed);
    const QString shown = decimal ? QString::fromLatin1(c.shown).replace('.', separator) : QString::fromLatin1(c.shown);
    QTest::keyClicks(e, typed);
    EXPECT_EQ(e->text(), shown) << c.control;
    EXPECT_EQ(model.value(c.control), shown) << c.control;
  }
  // Editing keys still work in a filtered box.
  QTest::keyClick(edit("HostPort(2)"), Qt::Key_Backspace);
  // The box held 7300 from the table above, and Backspace takes off its last digit.
  EXPECT_EQ(edit("HostPort(2)")->text(), "730");
}

TEST_F(ConfigTabsTest, ADoubleClickPutsTheCallsignIntoASourcesLoginBox) {
  config.Form_Load();
  window.show();
  window.tabs()->setCurrentIndex(1);
  for (const char* c : {"UserName(1)", "Password(2)", "IRCUserName"}) {
    QTest::mouseDClick(edit(c), Qt::LeftButton);
    EXPECT_EQ(model.value(c), "W1AW") << c;
    EXPECT_EQ(edit(c)->text(), "W1AW") << c;
  }
  model.setValue("MyCallsign", "");
  // Password(2) still held W1AW from the loop, so the empty result shows that an empty callsign is
  // copied too, not passed over.
  QTest::mouseDClick(edit("Password(2)"), Qt::LeftButton);
  EXPECT_EQ(model.value("Password(2)"), "");
}

TEST_F(ConfigTabsTest, TheBrowserIsChosenInTheWindowsFileDialog) {
  config.Form_Load();
  // The first click gets the cancel and the second the path.
  chooser.answers = {std::nullopt, QStringLiteral("/usr/bin/firefox-esr")};
  button("GeneraTablSelectCmd(1)")->click();  // cancelled: nothing changes
  EXPECT_EQ(model.value("BrowserPathname"), "");
  button("GeneraTablSelectCmd(1)")->click();
  EXPECT_EQ(model.value("BrowserPathname"), "/usr/bin/firefox-esr");
  // The control is called BrowserPathname, but its value is stored under the key HelpBrowser.
  EXPECT_EQ(stored("General", "HelpBrowser"), "/usr/bin/firefox-esr");
  EXPECT_EQ(Common::BrowserPathname(), "/usr/bin/firefox-esr");
}

TEST_F(ConfigTabsTest, TheDefaultButtonRestoresTheBasePort) {
  config.Form_Load();
  model.setValue("TCPServiceBasePort", "1234");
  button("TCPServiceCmd(0)")->click();
  EXPECT_EQ(edit("TCPServiceBasePort")->text(), "52000");
  // The default has to reach the store as well as the box, with no separate save after the click.
  EXPECT_EQ(stored("TCPServer", "ServiceBasePort"), "52000");
}

TEST_F(ConfigTabsTest, TheLocationBoxesSaveValidTextsAndMarkInvalidOnes) {
  OperatorLocation location;
  // The boxes are attached before Form_Load and before any typing, so that they can follow each
  // change of text.
  QTHBoxes boxes(window, location);
  config.Form_Load();
  window.show();
  ASSERT_TRUE(boxes.caption(0) && boxes.caption(1));
  EXPECT_EQ(boxes.caption(0)->text(), "Latitude");
  struct Case {
    const char* box;
    const char* typed;
    bool valid;
    const char* key;
    const char* degrees;
  };
  // The order of the rows matters. "95 n" is beyond 90 degrees, and as nothing was saved before
  // it, the key must be absent. "71 25'" lacks its hemisphere letter and must leave the 179 saved
  // by the row above it.
  const Case cases[] = {{"DefaultQTHLatitude", "95 n", false, "LatDeg", nullptr},
                        {"DefaultQTHLatitude", "40 30' 15\" n", true, "LatDeg", "40"},
                        {"DefaultQTHLongitude", "179 w", true, "LonDeg", "179"},
                        {"DefaultQTHLongitude", "71 25'", false, "LonDeg", "179"}};
  for (const Case& c : cases) {
    QLineEdit* e = edit(c.box);
    e->clear();
    QTest::keyClicks(e, c.typed);
    // Axis 0 is the latitude and 1 the longitude, matching the captions of the boxes.
    const int axis = QString(c.key).startsWith("Lat") ? 0 : 1;
    EXPECT_EQ(boxes.caption(axis)->styleSheet().contains("red"), !c.valid) << c.typed;
    const std::optional<QString> saved = SettingsStore::Read("Harnwick", "QTH", c.key);
    // A null in the degrees column stands for a key that must not exist.
    if (c.degrees) EXPECT_EQ(saved, c.degrees) << c.typed;
    else EXPECT_FALSE(saved.has_value()) << c.typed;
  }
  // Letters other than the hemisphere's are not typed at all.
  edit("DefaultQTHLatitude")->clear();
  QTest::keyClicks(edit("DefaultQTHLatitude"), "4x0e");
  EXPECT_EQ(edit("DefaultQTHLatitude")->text(), "40");
}

// The queue comes first because the announcements use it, and the tab uses both. The tests look at
// what waits in the queue.
class AudioTabTest : public ConfigTabsTest {
 protected:
  AnnouncementQueue queue;
  Announcements announcements{queue};
  AudioTab audio{window, queue, announcements};
};

TEST_F(AudioTabTest, TheSoundFolderIsTheOneOfTheFileChosenLastAndSurvivesARestart) {
  const QString sounds = home.path() + "/my sounds";
  QDir().mkpath(sounds);
  // Opening the file for writing is enough to create it; it stays empty, as only its path matters
  // here.
  QFile(sounds + "/alarm.wav").open(QIODevice::WriteOnly);
  store("General", "AudioFolder", "/kept/from/last/run");
  config.Form_Load();
  // Loading the stored paths leaves the remembered folder alone.
  EXPECT_EQ(stored("General", "AudioFolder"), "/kept/from/last/run");
  // Typing into a path box must not move the remembered folder either; only a choice made in the
  // dialog does.
  QTest::keyClicks(edit("SoundPathname(0)"), "x");
  EXPECT_EQ(stored("General", "AudioFolder"), "/kept/from/last/run");

  chooser.answers = {sounds + "/alarm.wav"};
  button("SoundFileGroupCmd(1)")->click();
  // The dialog opens in the folder remembered from the store, and the choice then makes the chosen
  // file's folder the remembered one.
  EXPECT_EQ(chooser.folders.value(0), "/kept/from/last/run");
  EXPECT_EQ(model.value("SoundPathname(1)"), sounds + "/alarm.wav");
  EXPECT_EQ(stored("General", "AudioPathname"), sounds + "/alarm.wav");
  EXPECT_EQ(stored("General", "AudioFolder"), sounds);

  // A cancelled dialog changes nothing.
  button("SoundFileGroupCmd(0)")->click();
  // The only answer is used up, so this dialog was cancelled, yet it had opened in the new folder.
  EXPECT_EQ(chooser.folders.value(1), sounds);
  EXPECT_EQ(stored("General", "AudioFolder"), sounds);
}

TEST_F(AudioTabTest, TheSoundTestsNeedTheAlarmEnabledAndAnExistingFile) {
  const QString intro = home.path() + "/intro.wav";
  QFile(intro).open(QIODevice::WriteOnly);
  config.Form_Load();
  model.setValue("SoundPathname(0)", intro);
  // Buttons 2 and 3 test paths 0 and 1, and this second path names a file that was not created.
  model.setValue("SoundPathname(1)", home.path() + "/missing.wav");
  button("SoundFileGroupCmd(2)")->click();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].endsWith("the Audio Alarm Enable box on this tab is unchecked")) << messages[0].toStdString();
  // A refused test must not leave a sound waiting for the moment the alarm is switched on.
  EXPECT_EQ(queue.waiting(), 0);

  model.setChecked("AudioAlarmCheck", true);
  messages.clear();
  button("SoundFileGroupCmd(2)")->click();
  ASSERT_EQ(queue.waiting(), 1);
  EXPECT_EQ(queue.pending().value(0).filename, intro);
  button("SoundFileGroupCmd(3)")->click();
  EXPECT_EQ(messages, QStringList{"Harnwick Announcement Test: The file " + home.path() + "/missing.wav does not exist"});
  // Still 1: that is the intro from the earlier click, and the missing file added nothing.
  EXPECT_EQ(queue.waiting(), 1);
}

TEST_F(AudioTabTest, SoundFoldersAndTheTalkAlertFileAreChosenInTheirDialogs) {
  config.Form_Load();
  const QString phonetics = home.path() + "/phonetics";
  QDir().mkpath(phonetics);
  chooser.answers = {phonetics};
  qobject_cast<QPushButton*>(window.widget("AudioInfoSelectCmd(2)"))->click();
  EXPECT_EQ(chooser.captions.value(0), "Select phonetics .wav folder");
  EXPECT_EQ(stored("General", "AudioPhoneticsPathname"), phonetics);

  const QString talk = home.path() + "/talk.wav";
  QFile(talk).open(QIODevice::WriteOnly);
  // Assigning replaces the whole queue, so no answer from the folder dialog above can be left
  // over.
  chooser.answers = {talk};
  button("AudioAlertGroupCmd(0)")->click();
  EXPECT_EQ(model.value("TalkWavFilename"), talk);
  EXPECT_EQ(stored("General", "TalkMsgWavPathname"), talk);
  button("AudioAlertGroupCmd(1)")->click();
  ASSERT_EQ(queue.waiting(), 1);
  EXPECT_EQ(queue.pending().value(0).filename, talk);
  EXPECT_FALSE(queue.pending().value(0).onlyIfEnabled);  // a talk message is heard with the alarm off too
}

// EmailTest sends through the sender with the configuration's settings, and the tab starts it, so
// the three are declared in that order.
class EmailTabTest : public ConfigTabsTest {
 protected:
  SmtpSender sender;
  EmailTest emailTest{config, sender};
  EmailTab email{window, emailTest};
};

TEST_F(EmailTabTest, TheTestMessageGoesToTheRealServerWithTheTabsSettings) {
  // The peer is started first, because its certificate and its port are known only once it runs.
  SmtpPeer peer(home.path(), SmtpPeer::Mode::StartTls, "w1aw", "s3cret pass");
  ASSERT_GT(peer.port(), 0);
  // The peer's own certificate serves as the CA file for the TLS connection. It is stored before
  // Form_Load so that the load can read it.
  store("Email", "EmailServerCAFile", peer.certificate());
  config.Form_Load();
  window.show();
  model.setValue("eMailParam(0)", "w1aw@example.org");
  model.setValue("eMailParam(1)", "alerts@example.org");
  model.setValue("eMailParam(2)", "127.0.0.1");
  model.setValue("eMailParam(5)", QString::number(peer.port()));
  model.setChecked("EmailConfigCheck(5)", true);  // TLS required
  model.setChecked("EmailAuthenticationCheck", true);
  model.setValue("eMailParam(3)", "w1aw");
  model.setValue("eMailParam(4)", "s3cret pass");

  // While e-mail alarms are on, the test is refused.
  model.setChecked("EmailEnabledCheck", true);
  button("EmailTestCmd")->click();
  EXPECT_EQ(messages, QStringList{"Harnwick email notification: You must disable notification email before you can "
                                  "generate a test notification message"});
  model.setChecked("EmailEnabledCheck", false);
  // Cleared because the wait below is for exactly one message, and the refusal would already count
  // as one.
  messages.clear();

  button("EmailTestCmd")->click();
  // The click returns before the sending is done: until the result comes the button is off, which
  // prevents a second start, and the status caption has a text.
  EXPECT_FALSE(button("EmailTestCmd")->isEnabled());
  EXPECT_FALSE(model.property("EmailTestStatus", OptionsModel::kCaption).toString().isEmpty());
  ASSERT_TRUE(waitFor([&] { return messages.size() == 1; }));
  EXPECT_EQ(messages, QStringList{"Harnwick email notification: Test message successfully sent"});
  EXPECT_TRUE(button("EmailTestCmd")->isEnabled());
  EXPECT_TRUE(model.property("EmailTestStatus", OptionsModel::kCaption).toString().isEmpty());
  // One message in all shows that the refused attempt sent nothing.
  ASSERT_EQ(peer.received(), 1);
  EXPECT_TRUE(peer.message(1).contains("Subject: Harnwick Notification Test"));
  EXPECT_TRUE(peer.message(1).contains("Harnwick Notification Test Message"));
  EXPECT_TRUE(peer.commands().contains("STARTTLS"));
  // The second entry of the envelope is the recipient, which was typed into eMailParam(1).
  EXPECT_EQ(peer.envelope(1).value(1), "alerts@example.org");
}

TEST_F(EmailTabTest, AServerThatIsNotThereIsReportedAndTheButtonComesBack) {
  config.Form_Load();
  model.setValue("eMailParam(0)", "w1aw@example.org");
  model.setValue("eMailParam(1)", "alerts@example.org");
  model.setValue("eMailParam(2)", "127.0.0.1");
  model.setValue("eMailParam(5)", "1");  // nothing listens there
  button("EmailTestCmd")->click();
  // The refused connection is also reported through the event loop, so the button is checked only
  // after the message has come.
  ASSERT_TRUE(waitFor([&] { return messages.size() == 1; }));
  EXPECT_EQ(messages.value(0), "Harnwick email notification: Test message failed: the specified Outgoing Email Server "
                               "address or port number is incorrect");
  EXPECT_TRUE(button("EmailTestCmd")->isEnabled());
  EXPECT_EQ(model.value("EmailEnabledCheck"), "0");
}

}  // namespace
