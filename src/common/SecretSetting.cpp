#include "common/SecretSetting.h"

#include "common/ErrorLog.h"
#include "common/Settings.h"
#include "platform/SecretStore.h"
#include "platform/SettingsStore.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <memory>
#include <utility>

namespace {

QString secretKey(const QString& section, const QString& key) { return section + QLatin1Char('/') + key; }

// The latest save of each setting: an earlier one answered late writes no marker over it.
QHash<QString, quint64>& latestSaves() {
  static QHash<QString, quint64> saves;
  return saves;
}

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

void SaveSecretSetting(const QString& app, const QString& section, const QString& key, const QString& value,
                       QObject* context, std::function<void(bool kept)> kept) {
  const QString name = secretKey(section, key), setting = app + QLatin1Char('/') + name;
  static quint64 saves = 0;
  const quint64 save = latestSaves()[setting] = ++saves;
  const bool removal = value.isEmpty();
  // Nothing secret to keep: the setting is cleared now, the store's secret after.
  if (removal) SaveSetting(app, section, key, QString());
  // The store holds the secret: the settings say so, unless a later save of it came since.
  const auto writeMarker = [=](bool stored) {
    if (stored && latestSaves().value(setting) == save && SettingsStore::Read(app, section, key) != kSecretStoreMarker)
      SaveSetting(app, section, key, kSecretStoreMarker);
  };
  // The marker is written whoever asked; the asker hears the answer only while its context lives.
  // A store that answers after the save's time was told takes the secret after all: that is told too.
  auto answered = [=, context = QPointer<QObject>(context), watched = context != nullptr, kept = std::move(kept),
                   told = std::make_shared<bool>(false)](SecretStore::Status status, const QString& detail) {
    const bool ok = removal || status == SecretStore::Status::Ok;
    const bool late = std::exchange(*told, true);
    if (late && ok)
      WriteErrorLog(QStringLiteral("Common.SaveSecretSetting: the secret store answered late and kept ") + name +
                    QStringLiteral(" after all; it is saved"));
    if (late) return writeMarker(ok && !removal);
    if (!ok)
      WriteErrorLog(QStringLiteral("Common.SaveSecretSetting: the secret store is not available (") + detail +
                    QStringLiteral("); ") + name + QStringLiteral(" is kept in memory for this run only and not saved"));
    writeMarker(ok && !removal);
    if (kept && (!watched || context)) kept(ok);
  };
  SecretStore::StoreLater(app, name, value, std::move(answered));
}

KeptSecret::KeptSecret() : answers_(std::make_unique<QObject>()) {}
KeptSecret::~KeptSecret() = default;

void KeptSecret::keep(const QString& app, const QString& section, const QString& key, const QString& value) {
  if (kept_ == value) return;
  kept_ = value;
  SaveSecretSetting(app, section, key, value, answers_.get(), [this, value](bool ok) {
    if (!ok && kept_ == value) kept_.reset();
  });
}

}  // namespace Common
