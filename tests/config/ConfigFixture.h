/*
 * Gives the configuration tests a Config without widgets, set up on a temporary program folder and
 * settings store. ConfigTest registers one FakeNeighbours object under each interface the
 * configuration asks, and the fakes answer from, or record into, members the tests read. A test
 * stores values and sets the fake answers first, then calls Form_Load, changes controls through
 * the model, and compares the store with the recorded calls. The message handler is shared by the
 * whole program, so the fixture installs it on construction and clears it on destruction.
 */
#pragma once

#include "common/MessageBox.h"
#include "common/Options.h"
#include "config/Config.h"
#include "platform/SettingsStore.h"
#include "support/TempHome.h"

#include <QFile>
#include <QSettings>
#include <QStringList>

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include "support/standins/UnlinkedConfigNeighbours.h"

// Needed because the fake refers to the fixture while the fixture holds the fake by value.
class ConfigTest;

// The neighbours the configuration asks, in one fake: first-run dialogs that
// answer as the test says, and the rest recording what they were asked.
struct FakeNeighbours : UnlinkedConfigDialog,
                        UnlinkedConfigMainWindow,
                        ConfigSources,
                        SpotDatabaseFiles,
                        SuiteItems,
                        ConfigFilters,
                        ConfigServices,
                        ConfigReference,
                        ConfigBridge,
                        UnlinkedConfigPropagation {
  explicit FakeNeighbours(ConfigTest& test) : test(test) {}
  void hideWindow() override { ++hides; }
  // These four use the fixture's members, so their bodies have to follow the full definition of
  // ConfigTest.
  void askOrigin(Config& c) override;
  void askCallsign(Config& c) override;
  void setupDefaultHosts(Config& c) override;
  bool create(const QString& path) override;
  // Kept as one "item=value" text, so a test can look for a pair such as WSJTUDPServerPort=2238 in
  // a single comparison.
  void setItem(const QString& item, const QString& value) override { items << item + QStringLiteral("=") + value; }
  QString currentSpotFilter() const override { return spotFilter; }
  void showBandFilterXcvrFreq(bool) override {}
  void unloadFilterWindows() override { ++unloads; }
  void updateMaxSpotterDistTooltips(int) override {}
  void getDefaultQTH() override {}
  void setPriority(int level) override { priorities.push_back(level); }
  void closeOverrideDatabase() override { ++overrideCloses; }
  void updateOverrides() override {}
  void brindleConfigure() override {}
  void sendProcessPriority(int level) override { sentPriorities.push_back(level); }
  bool shutdownInProgress() const override { return shuttingDown; }
  void applyDateSortOrder(bool ascending) override { orders.push_back(ascending); }
  void reapplySort() override { ++sorts; }
  void setMainAudioCheck(bool on) override { mirrored.push_back(on); }

  ConfigTest& test;
  int hides = 0, unloads = 0, overrideCloses = 0, sorts = 0;
  // Has to be set before Form_Load, which reads nothing when a shutdown is in progress.
  bool shuttingDown = false;
  QString spotFilter;
  QStringList items;
  std::vector<int> priorities, sentPriorities;
  std::vector<bool> orders, mirrored;
};

// A fresh program folder and settings store, a configuration window without
// widgets, and the fake neighbours above.
class ConfigTest : public ::testing::Test {
  // The fakes reach the fixture's protected answers and records.
  friend struct FakeNeighbours;

 protected:
  ConfigTest() {
    // Answering OK at once keeps a message from stopping the test; the text is kept as "title:
    // text".
    Common::SetMessageHandler([this](const QString& text, Common::MessageButtons, const QString& title) {
      messages << title + QStringLiteral(": ") + text;
      return Common::MessageAnswer::OK;
    });
    // The fake has ten interfaces as bases, and the cast names the one that is being registered.
    config.give(static_cast<ConfigDialog*>(&neighbours));
    config.give(static_cast<ConfigSources*>(&neighbours));
    config.give(static_cast<SpotDatabaseFiles*>(&neighbours));
    config.give(static_cast<SuiteItems*>(&neighbours));
    config.give(static_cast<ConfigFilters*>(&neighbours));
    config.give(static_cast<ConfigServices*>(&neighbours));
    config.give(static_cast<ConfigReference*>(&neighbours));
    config.give(static_cast<ConfigBridge*>(&neighbours));
    config.give(static_cast<ConfigPropagation*>(&neighbours));
    config.give(static_cast<ConfigMainWindow*>(&neighbours));
  }
  ~ConfigTest() override {
    // The handler captures this fixture and must not outlive it.
    Common::SetMessageHandler({});
  }

  void store(const QString& section, const QString& key, const QString& value) {
    SettingsStore::Save(Config::App(), section, key, value);
  }
  // The optional tells a key that is absent from one stored with empty text.
  std::optional<QString> stored(const QString& section, const QString& key) {
    return SettingsStore::Read(Config::App(), section, key);
  }
  QString iniText() {
    // Writes still held back must reach the file before it is read directly.
    SettingsStore::Flush();
    QFile f(SettingsStore::StorePath(Config::App()));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }
  // Every (section/key, value) of the program's INI file.
  std::map<QString, QString> iniValues() {
    SettingsStore::Flush();
    QSettings ini(SettingsStore::StorePath(Config::App()), QSettings::IniFormat);
    std::map<QString, QString> values;
    for (const QString& k : ini.allKeys()) values[k] = ini.value(k).toString();
    return values;
  }
  // Mode 0 is the operator's close and 1 the program's own. The cancel answer is dropped here, so
  // a test that needs it calls Form_QueryUnload itself.
  void close(int mode = 0) {
    int cancel = 0;
    config.Form_QueryUnload(cancel, mode);
  }
  QString value(const QString& control) { return model.value(control); }

  // Declared first so that the temporary folders exist before the configuration is built and are
  // removed after it is gone.
  testing_support::TempHome home;
  OptionsModel model;
  Config config{model};
  int originAnswer = 5;  // EU
  QString callsignAnswer = QStringLiteral("k1abc");
  QStringList calls, messages, created;
  FakeNeighbours neighbours{*this};
};

inline void FakeNeighbours::askOrigin(Config& c) {
  test.calls << QStringLiteral("origin");
  // An answer of 0 stands for closing the dialog without a choice, so nothing is selected.
  if (test.originAnswer > 0) c.model().select(QStringLiteral("OperatorLocation"), test.originAnswer);
}

inline void FakeNeighbours::askCallsign(Config& c) {
  test.calls << QStringLiteral("callsign");
  c.model().setValue(QStringLiteral("MyCallsign"), test.callsignAnswer.toUpper());
}

inline void FakeNeighbours::setupDefaultHosts(Config&) { test.calls << QStringLiteral("hosts"); }

inline bool FakeNeighbours::create(const QString& path) {
  // Recorded before the file is opened, so failed attempts are listed too. Opening does not create
  // missing folders; the caller must have made them.
  test.created << path;
  QFile f(path);
  return f.open(QIODevice::WriteOnly);
}
