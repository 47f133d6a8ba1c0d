#pragma once

#include "HarnwickFixture.h"

#include "app/HarnwickProgram.h"
#include "common/MessageBox.h"
#include "common/Shell.h"
#include "config/ui/ConfigWindow.h"
#include "mainwindow/ui/MainWindow.h"

#include <QApplication>
#include <QTest>
#include <QUrl>

#include <initializer_list>
#include <memory>
#include <string>

// The program run in this process on the fixture's folder and settings, as
// the operator's start brings it up: a test starts it with
// ASSERT_TRUE(start()) and it is shut down at the end of the test, before
// the folder goes. The message boxes it raises and the suite bus it joins
// are the test's when asked for, and are put back after.
class ProgramRun : public HarnwickFixture {
 protected:
  enum class Window { Hidden, Shown, Exposed };

  void TearDown() override {
    stop();
    if (openedRecorded_) Common::SetDesktopLauncher(Common::DefaultDesktopLauncher());
    if (messagesCaught_) Common::SetMessageHandler({});
    if (suiteBus_) qunsetenv("HARNWICK_SUITE_BUS_PREFIX");
    HarnwickFixture::TearDown();
  }

  // The start-up, with the main window shown as the program shows it, or
  // also drawn on the screen; a running program is shut down first.
  ::testing::AssertionResult start(Window window = Window::Hidden) {
    stop();
#ifdef HARNWICK_SOUND_BINARY
    // The sound helper built for the programs, as the program beside it finds it.
    if (qEnvironmentVariableIsEmpty("HARNWICK_SOUND_PROGRAM")) qputenv("HARNWICK_SOUND_PROGRAM", HARNWICK_SOUND_BINARY);
#endif
    program_ = std::make_unique<HarnwickProgram>();
    const HarnwickProgram::StartResult result = program_->Start(window != Window::Hidden);
    if (result != HarnwickProgram::StartResult::Started)
      return ::testing::AssertionFailure() << "the start-up ended with result " << int(result) << "\n" << logTail();
    return window == Window::Exposed ? windowExposed() : ::testing::AssertionSuccess();
  }
  // The start-up, then a 20 m CW spot of each callsign shown.
  ::testing::AssertionResult startShowing(std::initializer_list<const char*> calls, Window window = Window::Hidden) {
    if (::testing::AssertionResult started = start(window); !started) return started;
    return spotsShown(calls);
  }
  // The shutdown sequence, as a normal end runs it; nothing without a program.
  void stop() {
    if (program_) program_->Terminate();
    program_.reset();
  }

  SpotDatabaseUI::MainWindow* window() const { return program_->window(); }
  // The main window shown and drawn on the screen.
  ::testing::AssertionResult windowExposed() const {
    window()->show();
    if (QTest::qWaitForWindowExposed(window())) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the main window was never drawn";
  }

  // The program's configuration window, and a control of it by name.
  static ConfigWindow* configWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* config = qobject_cast<ConfigWindow*>(w)) return config;
    return nullptr;
  }
  template <class T = QWidget>
  static T* configControl(const QString& name) {
    ConfigWindow* config = configWindow();
    return config ? config->findChild<T*>(name) : nullptr;
  }

  // A 20 m CW spot of each callsign queued; true once the display shows every one of them.
  ::testing::AssertionResult spotsShown(std::initializer_list<const char*> calls) const {
    QStringList wanted;
    for (const char* call : calls) {
      wanted << QLatin1String(call);
      enqueueSpot(wanted.last());
    }
    const auto allShown = [&wanted] {
      const QStringList shown = shownCalls();
      for (const QString& call : wanted)
        if (!shown.contains(call)) return false;
      return true;
    };
    if (QTest::qWaitFor(allShown, 15000)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "shown: " << shownCalls().join(u' ').toStdString() << "\n" << logTail();
  }

  // The program's message boxes answered OK, their texts kept in messages_.
  void catchMessages() {
    messagesCaught_ = true;
    Common::SetMessageHandler([this](const QString& text, Common::MessageButtons, const QString&) {
      messages_ << text;
      return Common::MessageAnswer::OK;
    });
  }
  // The documents and pages the program has the desktop open, kept in opened_ instead.
  void recordOpened() {
    openedRecorded_ = true;
    Common::DesktopLauncher launcher = Common::DefaultDesktopLauncher();
    launcher.openUrl = [this](const QUrl& url) {
      opened_ << url.toLocalFile();
      return true;
    };
    Common::SetDesktopLauncher(launcher);
  }
  // The suite link's bus names start with the prefix, where the test's siblings are.
  void joinSuiteBus(const QString& prefix) {
    suiteBus_ = true;
    qputenv("HARNWICK_SUITE_BUS_PREFIX", prefix.toLatin1());
  }

  // The end of the program's log, for a failure's message.
  std::string logTail(int characters = 3000) const { return home_->readLog().right(characters).toStdString(); }

  std::unique_ptr<HarnwickProgram> program_;
  QStringList messages_;
  QStringList opened_;

 private:
  bool messagesCaught_ = false;
  bool openedRecorded_ = false;
  bool suiteBus_ = false;
};
