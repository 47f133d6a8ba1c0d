#pragma once

#include <QString>

#include <functional>
#include <optional>

// The desktop's secret store (Secret Service over D-Bus, through QtKeychain),
// for the passwords the programs keep: the mail server's and the spot
// sources' logins. Secrets are addressed by service (the program's name) and
// key. Every call gives up after a timeout, so a missing or hung store never
// stops the program; nothing is ever written anywhere else in its place.
//
// Read, Store and Remove wait on this thread for the store's answer, pumping
// events but no user input. A store being started by the bus, or asking the
// desktop for a keyring on a first run, answers only after seconds, so what
// the operator's edits save goes through StoreLater, which does not wait.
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

// Starts keeping the secret, or removing it when it is empty, and returns at
// once. `answered` hears on this thread what Store or Remove would have
// returned, with the detail, once the store answers or the timeout passes.
// The store takes its calls one after another, in order, so a call's time
// starts only once the one ahead of it has ended or had its time: a save
// queued behind a slow one has a time of its own. A save whose time passed
// and that the store answers after all is heard again, with what it came to.
using Answer = std::function<void(Status, const QString& detail)>;
void StoreLater(const QString& service, const QString& key, const QString& secret, Answer answered);

// Saves started by StoreLater and not yet answered.
int Pending();
// Waits, pumping events but no user input, until every pending save is
// answered or has timed out: for the end of the program, so that an edit
// made just before it is not lost.
void WaitForPending();

// Whether a store answers now (a read of a key that is never written).
bool Available();

// How long one call waits for the store; 10 s unless set.
void SetTimeout(int milliseconds);

}  // namespace SecretStore
