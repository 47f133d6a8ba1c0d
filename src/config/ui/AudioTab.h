#pragma once

#include <QString>

#include <functional>

class Announcements;
class AnnouncementQueue;
class ConfigWindow;

// The Audio Alarm tab's sound files: choosing the intro and alarm files in
// the window's file dialog, which remembers the folder of the file chosen
// last, and testing them through the announcement queue.
class AudioTab {
 public:
  AudioTab(ConfigWindow& window, AnnouncementQueue& queue, Announcements& announcements);

  // 0 and 1 choose the intro and the alarm file; 2 and 3 test them.
  void SoundFileGroupCmd_Click(int index);
  // The folders of the entity/band/mode, alphanumeric and phonetic sounds (0 to 2).
  void AudioInfoSelectCmd_Click(int index);
  // The talk-message alert: 0 chooses its file, 1 plays it (or beeps without one).
  void AudioAlertGroupCmd_Click(int index);
  void PlayTalkWavFilenameCmd_Click();
  // 0 and 1 filter the display with the audio or e-mail trigger's expression; 2 speaks the test callsign.
  void TestAudioEmailSQLcmd_Click(int index);
  void TestCallsignCmd_Click();
  // Where the intro and alarm dialogs open.
  static QString SoundFolder();

 private:
  bool audioAlarmEnabled() const;
  // The test's files are queued in `queue`; a failure is shown in the status beside its button.
  void runTest(const QString& status, const std::function<void()>& queue);
  void showTestFailure(const QString& status, const QString& failure);
  void select(int box);
  void test(int box);
  void selectTalkFile();

  ConfigWindow& window_;
  AnnouncementQueue& queue_;
  Announcements& announcements_;
};
