#include "common/SecretSetting.h"

#include "common/ErrorLog.h"
#include "common/Settings.h"
#include "platform/SecretStore.h"
#include "platform/SettingsStore.h"

namespace {

QString secretKey(const QString& section, const QString& key) { return section + QLatin1Char('/') + key; }

}  // namespace

namespace Common {

const QString kSecretStoreMarker = QStringLiteral("{in the secret store}");

SecretSetting GetSecretSetting(const QString& app, const QString& section, const QString& key) {
  const QString stored = GetStringSetting(app, section, key, QString());
  if (stored != kSecretStoreMarker) return {stored, false};
  const SecretStore::ReadResult r = SecretStore::Read(app, secretKey(section, key));
  switch (r.status) {
    case SecretStore::Status::Ok:
      return {r.secret, true};
    case SecretStore::Status::NotFound:
      WriteErrorLog(QStringLiteral("Common.GetSecretSetting: the secret store holds no value for ") +
                    secretKey(section, key));
      break;
    case SecretStore::Status::Unavailable:
      WriteErrorLog(QStringLiteral("Common.GetSecretSetting: the secret store is not available (") + r.detail +
                    QStringLiteral("); ") + secretKey(section, key) + QStringLiteral(" is empty for this run"));
      break;
  }
  return {};
}

bool SaveSecretSetting(const QString& app, const QString& section, const QString& key, const QString& value) {
  if (value.isEmpty()) {
    // Nothing secret to keep: clear both places.
    SecretStore::Remove(app, secretKey(section, key));
    SaveSetting(app, section, key, QString());
    return true;
  }
  QString detail;
  if (SecretStore::Store(app, secretKey(section, key), value, &detail) != SecretStore::Status::Ok) {
    WriteErrorLog(QStringLiteral("Common.SaveSecretSetting: the secret store is not available (") + detail +
                  QStringLiteral("); ") + secretKey(section, key) +
                  QStringLiteral(" is kept in memory for this run only and not saved"));
    return false;
  }
  if (SettingsStore::Read(app, section, key) != kSecretStoreMarker) SaveSetting(app, section, key, kSecretStoreMarker);
  return true;
}

}  // namespace Common
