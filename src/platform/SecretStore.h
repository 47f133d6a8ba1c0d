#pragma once

#include <QString>

#include <optional>

// The desktop's secret store (Secret Service over D-Bus, through QtKeychain),
// for the passwords the programs keep: the mail server's and the spot
// sources' logins. Secrets are addressed by service (the program's name) and
// key. Every call waits on the UI thread for the store's answer, pumping
// events, and gives up after a timeout, so a missing or hung store never
// stops the program; nothing is ever written anywhere else in its place.
namespace SecretStore {

enum class Status {
  Ok,
  NotFound,     // the store answered: no secret under that key
  Unavailable,  // no store, a locked or refused store, or no answer in time
};

struct ReadResult {
  Status status = Status::Unavailable;
  QString secret;
  QString detail;  // the store's error text when not Ok; never holds the secret
};

ReadResult Read(const QString& service, const QString& key);

// Unavailable, with the store's error text in `detail`, when the secret was not kept.
Status Store(const QString& service, const QString& key, const QString& secret, QString* detail = nullptr);

// Ok also when there was nothing to remove.
Status Remove(const QString& service, const QString& key, QString* detail = nullptr);

// Whether a store answers now (a read of a key that is never written).
bool Available();

// How long one call waits for the store; 10 s unless set.
void SetTimeout(int milliseconds);

}  // namespace SecretStore
