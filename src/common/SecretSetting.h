#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QObject;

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

// Keeps the value and returns at once, without waiting for the secret store,
// which may take seconds to answer (started by the bus, or asking the desktop
// for a keyring on a first run). The secret goes to the store, and the
// settings store's marker once the store has taken it; an empty value clears
// the setting at once and the store's secret after. `kept` hears on this
// thread, once the store has answered, whether the value is kept; never once
// `context` is gone. The program's end waits for saves still running
// (SecretStore::WaitForPending).
void SaveSecretSetting(const QString& app, const QString& section, const QString& key, const QString& value,
                       QObject* context = nullptr, std::function<void(bool kept)> kept = {});

// A secret setting as this run keeps it, saved only when it differs from what
// the secret store holds as far as the run knows. A value the store did not
// take is forgotten, so the next change saves whatever it is.
class KeptSecret {
 public:
  KeptSecret();
  ~KeptSecret();
  KeptSecret(const KeptSecret&) = delete;
  KeptSecret& operator=(const KeptSecret&) = delete;

  // What the store holds, as read at the start; nothing when that is not known.
  void setKept(std::optional<QString> value) { kept_ = std::move(value); }
  // Saves the value, without waiting, unless it is the one kept.
  void keep(const QString& app, const QString& section, const QString& key, const QString& value);

 private:
  std::optional<QString> kept_;
  std::unique_ptr<QObject> answers_;  // the saves' answers are heard while it lives
};

}  // namespace Common
