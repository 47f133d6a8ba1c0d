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

// A fresh program folder and settings store, a configuration window without
// widgets, and first-run dialogs that answer as the test says.
class ConfigTest : public ::testing::Test {
 protected:
  ConfigTest() {
    Common::SetMessageHandler([this](const QString& text, Common::MessageButtons, const QString& title) {
      messages << title + QStringLiteral(": ") + text;
      return Common::MessageAnswer::OK;
    });
    ConfigHooks& h = config.hooks();
    h.captureOrigin = [this](Config& c) {
      calls << QStringLiteral("origin");
      if (originAnswer > 0) c.model().select(QStringLiteral("OperatorLocation"), originAnswer);
    };
    h.captureCallsign = [this](Config& c) {
      calls << QStringLiteral("callsign");
      c.model().setValue(QStringLiteral("MyCallsign"), callsignAnswer.toUpper());
    };
    h.setupDefaultHosts = [this](Config&) { calls << QStringLiteral("hosts"); };
    h.createSpotDatabase = [this](const QString& path) {
      created << path;
      QFile f(path);
      return f.open(QIODevice::WriteOnly);
    };
  }
  ~ConfigTest() override { Common::SetMessageHandler({}); }

  void store(const QString& section, const QString& key, const QString& value) {
    SettingsStore::Save(Config::App(), section, key, value);
  }
  std::optional<QString> stored(const QString& section, const QString& key) {
    return SettingsStore::Read(Config::App(), section, key);
  }
  QString iniText() {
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
  void close(int mode = 0) {
    int cancel = 0;
    config.Form_QueryUnload(cancel, mode);
  }
  QString value(const QString& control) { return model.value(control); }

  testing_support::TempHome home;
  OptionsModel model;
  Config config{model};
  int originAnswer = 5;  // EU
  QString callsignAnswer = QStringLiteral("k1abc");
  QStringList calls, messages, created;
};
