/*
 * Connects the tab's buttons to handlers that choose sound files and folders and that test sounds,
 * the test callsign and the trigger expressions. Choices are written to the options model, and the
 * tests read their paths back from there. Each sound test goes through runTest, which clears the
 * status caption beside the button and queues the sound inside a TestScope; a failure comes back
 * through the queue's testFailed signal and is written to that same caption. The expression tests
 * filter the spot display instead, guarded by the main window's command-in-progress flag.
 */
#include "config/ui/AudioTab.h"

#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/FileNames.h"
#include "common/MessageBox.h"
#include "common/Settings.h"
#include "common/OptionKeys.h"
#include "common/Prompts.h"
#include "config/ui/ConfigWindow.h"
#include "filters/SQLFilterMacros.h"
#include "mainwindow/MainWindowCaption.h"
#include "services/AnnouncementQueue.h"
#include "services/Announcements.h"
#include "services/AudioAlarm.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileInfo>

namespace {

const QString kGeneral = QStringLiteral("General");
const QString kAudioFolder = QStringLiteral("AudioFolder");
const QString kIntroTestStatus = QStringLiteral("IntroTestStatus");
const QString kSoundTestStatus = QStringLiteral("SoundTestStatus");  // the alarm test's

// Boxes 0 and 1 hold the intro and alarm files; boxes 2 to 4 hold the entity/band/mode,
// alphanumerics and phonetics folders.
QString box(int index) { return QStringLiteral("SoundPathname(%1)").arg(index); }

// A sound file's dialog: an existing .wav file, the box's file proposed.
FileRequest soundFile(const QString& title, const QString& folder, const QString& current) {
  return {.title = title, .folder = folder, .fileName = current.trimmed(), .filter = QStringLiteral("Sound (*.wav)|*.wav"),
          .defaultExtension = QStringLiteral(".wav")};
}

// The sample spot the alarm test announces when no alarm file is set.
AudioAlarm sampleAlarm() {
  AudioAlarm a;
  a.callsign = QStringLiteral("Q9TEST");
  a.dxccPrefix = QStringLiteral("I");
  a.cqZone = QStringLiteral("15");
  a.marathonCountry = QStringLiteral("IT9");
  a.marathonZone = QStringLiteral("15");
  a.iota = QStringLiteral("NA-001");
  a.grid = QStringLiteral("JN61");
  a.state = QStringLiteral("TX");
  a.wpxPrefix = QStringLiteral("Q9");
  a.band = QStringLiteral("10M");
  a.mode = QStringLiteral("SSB");
  a.lotw = a.eqsl = true;
  a.frequency = QStringLiteral("28400");
  return a;
}

}  // namespace

AudioTab::AudioTab(ConfigWindow& window, AnnouncementQueue& queue, Announcements& announcements)
    : window_(window), queue_(queue), announcements_(announcements) {
  // AudioTab is not a QObject, so the window serves as the context and the connection ends with
  // it. The lambda captures this, so the tab object must live as long as the window and the queue
  // can deliver the signal.
  QObject::connect(&queue_, &AnnouncementQueue::testFailed, &window_,
                   [this](const QString& status, const QString&, const QString& failure) { showTestFailure(status, failure); });
  const auto onClick = [this](const QString& control, std::function<void()> body) {
    // A control that is absent, or is not a button, is left unconnected without an error.
    if (auto* b = qobject_cast<QAbstractButton*>(window_.widget(control)))
      QObject::connect(b, &QAbstractButton::clicked, &window_, std::move(body));
  };
  for (int i = 0; i < 4; ++i)
    onClick(QStringLiteral("SoundFileGroupCmd(%1)").arg(i), [this, i] { SoundFileGroupCmd_Click(i); });
  for (int i = 0; i < 3; ++i)
    onClick(QStringLiteral("AudioInfoSelectCmd(%1)").arg(i), [this, i] { AudioInfoSelectCmd_Click(i); });
  for (int i = 0; i < 2; ++i)
    onClick(QStringLiteral("AudioAlertGroupCmd(%1)").arg(i), [this, i] { AudioAlertGroupCmd_Click(i); });
  for (int i = 0; i < 3; ++i)
    onClick(QStringLiteral("TestAudioEmailSQLcmd(%1)").arg(i), [this, i] { TestAudioEmailSQLcmd_Click(i); });
}

void AudioTab::TestAudioEmailSQLcmd_Click(int index) {
  ConfigMainWindow& main = window_.config().mainWindow();
  // A click that arrives while a command is running is dropped, including one delivered by
  // processEvents below.
  if (main.commandInProgress()) return;
  main.setCommandInProgress(true);
  Common::Trap(QStringLiteral("Config.TestAudioEmailSQLcmd_Click, Index = ") + QString::number(index), [&] {
    OptionsModel& model = window_.config().model();
    // This return leaves only the lambda, so the steps after the trapped body still run and the
    // flag is cleared.
    if (index == 2) return TestCallsignCmd_Click();
    // The trigger's test shows in the display what its expression matches.
    const QString sql = model.value(index == 0 ? OptionKeys::AudioAlarmSQLFilter.control : OptionKeys::EmailSQLFilter.control).trimmed();
    // An empty expression leaves the display as it is.
    if (!sql.isEmpty()) SpotDatabaseModule::FilterSQL(sql, QStringLiteral("SQL [") + sql + u']', QString());
  });
  // Waiting events are handled while the flag is still set, so a click made during the filtering
  // meets the check at the top and is dropped instead of starting a second filter afterwards.
  QCoreApplication::processEvents();
  SpotDatabaseModule::UpdateCaption();
  main.setCommandInProgress(false);
}

// A test that needs the audio alarm says so in the message window, which
// leaves the tab usable, instead of a box the operator must close first.
bool AudioTab::audioAlarmEnabled() const {
  if (window_.config().model().checked(OptionKeys::AudioAlarm.control)) return true;
  Common::Prompt().displayMessage(QStringLiteral("the Audio Alarm Enable box on this tab is unchecked"));
  return false;
}

// A sound test the operator cannot hear says why beside its button: the
// sound output is judged as the test plays, so a sound server started after
// the program is heard, and one that is gone is told. It is the test's own
// result, which the error log does not keep.
void AudioTab::runTest(const QString& status, const std::function<void()>& queue) {
  // The previous result is cleared first, so an old failure does not stay beside a test that is
  // heard.
  window_.config().model().setProperty(status, OptionsModel::kCaption, QString());
  // The scope ends when this function returns, so the callback has to queue its files directly,
  // not later. That also makes it sound for callers to capture their locals by reference.
  const AnnouncementQueue::TestScope test(queue_, status);
  queue();
}

void AudioTab::showTestFailure(const QString& status, const QString& failure) {
  // The missing-output failure is recognised by comparing with the player's own text and gets a
  // fuller wording; any other failure is appended as it came.
  const QString text = failure == SoundPlayer::NoOutput()
                           ? QStringLiteral("no sound output could be opened, so the test cannot be heard")
                           : QStringLiteral("the test cannot be heard: ") + failure;
  window_.config().model().setProperty(status, OptionsModel::kCaption, text);
}

// The test callsign spoken from the folder the alarm's own callsign announcement uses.
void AudioTab::TestCallsignCmd_Click() {
  if (!audioAlarmEnabled()) return;
  OptionsModel& model = window_.config().model();
  const QString phonetic = OptionKeys::AnnounceCallsignPhonetically.control;
  // The phonetics folder is used only if its check box is both checked and enabled. The speed
  // control's position picks the subfolder: position 2 gives the phonetics folder followed by
  // "/Speed2". Otherwise the alphanumerics folder is used as it stands.
  const QString folder = model.checked(phonetic) && model.enabled(phonetic)
                             ? model.value(OptionKeys::PhoneticsFolder.control) + QStringLiteral("/Speed") +
                                   QString::number(model.position(OptionKeys::PhoneticsSpeed.control))
                             : model.value(OptionKeys::AlphanumericsFolder.control);
  // The folder is checked before anything is queued, so a wrong path is named to the operator. An
  // empty path fails this check too.
  if (!QFileInfo(folder).isDir()) {
    Common::ShowMessage(QStringLiteral("The folder ") + folder + QStringLiteral(" does not exist"), Common::MessageButtons::OK,
                        QStringLiteral("Harnwick Announcement Test"));
    return;
  }
  runTest(QStringLiteral("CallsignTestStatus"),
          [&] { announcements_.AnnounceCallsign(model.value(QStringLiteral("TestCallsign")), false); });
}

QString AudioTab::SoundFolder() {
  const QString stored = Common::GetStringSetting(Common::Program().productName, kGeneral, kAudioFolder, QString());
  // A stored value of nothing but blanks counts as unset.
  if (!stored.trimmed().isEmpty()) return stored;
  return Common::ContainingDirectory(Common::Program().programFolder) + QStringLiteral("/Sounds");
}

void AudioTab::SoundFileGroupCmd_Click(int index) {
  Common::Trap(QStringLiteral("Config.SoundFileGroupCmd_Click, Index = ") + QString::number(index), [&] {
    // Buttons 0 and 1 choose for the box of the same number, while 2 and 3 test boxes 0 and 1,
    // hence the subtraction: button 3 tests box 1, the alarm file. Only the tests need the audio
    // alarm enabled.
    if (index == 0 || index == 1) return select(index);
    if (audioAlarmEnabled()) test(index - 2);
  });
}

// The folder is remembered only when the operator chooses a file: typing a
// path or loading the stored ones at start-up keeps the folder chosen last.
// Each button's failure is told under its own handler's name.
void AudioTab::select(int index) {
  Common::Trap(index == 0 ? "Config.IntroSelectCmd_Click" : "Config.AudioSelectCmd_Click", [&] {
    const std::optional<QString> chosen = window_.chooseFile(
        soundFile(index == 0 ? QStringLiteral("Intro sound") : QStringLiteral("Alarm sound"), SoundFolder(),
                  window_.config().model().value(box(index))));
    // Without a choice, both the box and the remembered folder keep their values.
    if (!chosen) return;
    window_.config().model().setValue(box(index), *chosen);
    // For a file, absolutePath is the folder that holds it: "/a/b/x.wav" stores "/a/b". The intro
    // and alarm dialogs share this one setting.
    Common::SaveSetting(Common::Program().productName, kGeneral, kAudioFolder, QFileInfo(*chosen).absolutePath());
  });
}

void AudioTab::AudioInfoSelectCmd_Click(int index) {
  Common::Trap(QStringLiteral("Config.AudioInfoSelectCmd_Click, Index = ") + QString::number(index), [&] {
    static const char* const titles[] = {"Select entity/band/mode .wav folder", "Select alphanumerics .wav folder",
                                         "Select phonetics .wav folder"};
    // The range is checked before index is used to read the titles array.
    if (index < 0 || index > 2) return;
    OptionsModel& m = window_.config().model();
    // The folder boxes follow the two file boxes, so button 0 belongs to box 2 and button 2 to box
    // 4.
    const QString current = m.value(box(index + 2)).trimmed();
    // A box that is empty or names no existing folder makes the dialog open at the program folder.
    const QString start = QFileInfo(current).isDir() ? current : Common::Program().programFolder;
    if (const std::optional<QString> chosen = window_.chooseFolder(QLatin1String(titles[index]), start))
      m.setValue(box(index + 2), *chosen);
  });
}

void AudioTab::AudioAlertGroupCmd_Click(int index) {
  Common::Trap(QStringLiteral("Config.AudioAlertGroupCmd_Click, Index = ") + QString::number(index), [&] {
    if (index == 0) selectTalkFile();
    else if (index == 1) PlayTalkWavFilenameCmd_Click();
  });
}

void AudioTab::selectTalkFile() {
  OptionsModel& m = window_.config().model();
  const QString current = m.value(QStringLiteral("TalkWavFilename")).trimmed();
  // The dialog opens beside the current file if that exists. The folder chosen here is not
  // remembered under AudioFolder, so this dialog and the intro and alarm dialogs do not affect
  // each other.
  const QString start = !current.isEmpty() && QFileInfo(current).isFile() ? QFileInfo(current).absolutePath()
                                                                           : Common::Program().programFolder + QStringLiteral("/Sounds");
  if (const std::optional<QString> chosen = window_.chooseFile(soundFile(QStringLiteral("Talk message alert"), start, current)))
    m.setValue(QStringLiteral("TalkWavFilename"), *chosen);
}

void AudioTab::PlayTalkWavFilenameCmd_Click() {
  Common::Trap("Config.PlayTalkWavFilenameCmd_Click", [this] {
    const QString path = window_.config().model().value(QStringLiteral("TalkWavFilename")).trimmed();
    // Without a playable file the beep stands in for the alert, and nothing is queued.
    if (path.isEmpty() || !QFileInfo(path).isFile()) return QApplication::beep();
    runTest(QStringLiteral("TalkTestStatus"), [&] { queue_.EnqueueAnnouncement(path, false, false); });
  });
}

void AudioTab::test(int index) {
  const QString path = window_.config().model().value(box(index)).trimmed();
  // An empty alarm box still has something to test, the announcement of the sample spot; an empty
  // intro box has nothing, so its test ends silently.
  if (path.isEmpty()) {
    if (index != 1) return;
    runTest(kSoundTestStatus, [this] { announcements_.SoundAlarm(sampleAlarm()); });
    return;
  }
  // A path that is set but names no file is reported rather than replaced by the sample
  // announcement.
  if (!QFileInfo(path).isFile()) {
    Common::ShowMessage(QStringLiteral("The file ") + path + QStringLiteral(" does not exist"), Common::MessageButtons::OK,
                        QStringLiteral("Harnwick Announcement Test"));
    return;
  }
  // The failure text must appear beside the button that was pressed, so the status control follows
  // the tested box.
  runTest(index == 0 ? kIntroTestStatus : kSoundTestStatus, [&] { queue_.EnqueueAnnouncement(path, true, false); });
}
