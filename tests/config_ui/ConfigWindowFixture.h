#pragma once

#include "CreatedSpotDatabase.h"
#include "common/MessageBox.h"
#include "config/ui/ConfigWindow.h"
#include "platform/SettingsStore.h"
#include "support/TempHome.h"

#include <QStringList>

#include <gtest/gtest.h>

// A fresh settings store with a callsign and location (so the load asks
// nothing), the real configuration window, and the messages it shows.
class ConfigWindowFixture : public ::testing::Test {
 protected:
  ConfigWindowFixture() {
    Common::SetMessageHandler([this](const QString& text, Common::MessageButtons, const QString&) {
      messages << text;
      return Common::MessageAnswer::OK;
    });
    config.give(&createdFiles);
    SettingsStore::Save("Harnwick", "General", "Callsign", "W1AW");
    SettingsStore::Save("Harnwick", "General", "OperatorLocation", "3");
  }
  ~ConfigWindowFixture() override { Common::SetMessageHandler({}); }
  std::optional<QString> stored(const QString& section, const QString& key) {
    return SettingsStore::Read("Harnwick", section, key);
  }

  testing_support::TempHome home;
  OptionsModel model;
  Config config{model};
  CreatedSpotDatabase createdFiles;
  ConfigWindow window{config};
  QStringList messages;
};
