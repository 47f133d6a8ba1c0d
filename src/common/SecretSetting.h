#pragma once

#include <QString>

// Settings that hold a secret (the mail server's and the spot sources'
// passwords). The secret itself lives in the desktop's secret store under the
// application's name and "section/key"; the settings store holds only a
// marker saying so. A stored value that is not the marker is a plain password
// written by an earlier version: it is read as the password and moved into
// the secret store by the next save. With no secret store the save writes
// nothing, says so in the log, and the caller keeps the value for this run.
// No log line ever carries a secret.
namespace Common {

// The settings store's text for a secret kept in the secret store.
extern const QString kSecretStoreMarker;

struct SecretSetting {
  QString value;
  bool inSecretStore = false;  // read from the secret store (not a plain stored value)
};

SecretSetting GetSecretSetting(const QString& app, const QString& section, const QString& key);

// True when the value is kept (in the secret store, or an empty value in the
// settings store); false when no secret store took it.
bool SaveSecretSetting(const QString& app, const QString& section, const QString& key, const QString& value);

}  // namespace Common
