#pragma once

#include "common/SecretSetting.h"

#include <QString>

#include <array>
#include <functional>

class OptionsModel;

// The settings of the four telnet cluster rows and the options the cluster
// windows read (initial commands, talk alert, slashed zero), kept as controls
// of the options model: loaded at start-up as if the operator had entered
// them, and each saved the moment it changes. The passwords live in the
// secret store and never reach the log.
class ClusterSettings {
 public:
  static constexpr int kRows = 4;

  explicit ClusterSettings(OptionsModel& model) : model_(model) {}

  // Defines the controls the options model does not hold yet and installs the savers.
  void Define();
  // Rows 0..3 in order, each Enable box first; then the initial commands and the single options.
  void LoadClusterHosts();
  void LoadClusterHost(int n);
  void LoadInitialCommands();
  // The IRC row: enable, auto, host, channel, caption, user name, first name, robot, and the password.
  void LoadIRCHost();
  static constexpr const char* kIRCPasswordDefault = "plover";

  // A row written to the store whole, as the first run fills it in: each
  // text box's value by its control's name; the boxes (enable, auto, messages
  // only) cleared; the password left to the secret store.
  static void SaveClusterHost(int n, const std::function<QString(const QString& control)>& value);
  static void SaveIRCHost(const std::function<QString(const QString& control)>& value);

  // A source's Hide box (0..3 the nodes, 4 packet, 5 IRC) as stored, without showing or hiding its window.
  static void LoadSourceHidden(OptionsModel& model, int index);

  static QString Control(const char* name, int n);
  // The application name the settings are kept under.
  static QString App();

 private:
  void define(const QString& control, bool checkBox, const QString& design);
  void saveOnChange(const QString& control, const QString& section, const QString& key);
  void loadText(const QString& control, const QString& section, const QString& key, const QString& def);
  void loadCheck(const QString& control, const QString& section, const QString& key, const QString& def);
  void savePassword(int n);

  OptionsModel& model_;
  void defineIRC();
  void saveIRCPassword();

  std::array<Common::KeptSecret, kRows> passwords_;
  Common::KeptSecret ircPassword_;
};
