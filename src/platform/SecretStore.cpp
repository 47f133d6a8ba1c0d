#include "platform/SecretStore.h"

#include <qt6keychain/keychain.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include <deque>
#include <memory>
#include <utility>

namespace {

int timeoutMs = 10000;
int pending = 0;

QString timeoutText() { return QStringLiteral("the secret store did not answer in time"); }

// The timers of the jobs started and not yet ended, in the order the store
// takes them: it runs one job at a time, so a job's time starts only once
// the one ahead of it has ended or had its time.
std::deque<QPointer<QTimer>>& turns() {
  static std::deque<QPointer<QTimer>> waiting;
  return waiting;
}

void startFirstTurn() {
  auto& waiting = turns();
  while (!waiting.empty() && !waiting.front()) waiting.pop_front();
  if (!waiting.empty() && !waiting.front()->isActive()) waiting.front()->start(timeoutMs);
}

void leaveTurn(QTimer* timer) {
  auto& waiting = turns();
  for (auto it = waiting.begin(); it != waiting.end(); ++it)
    if (*it == timer) {
      waiting.erase(it);
      break;
    }
  startFirstTurn();
}

// Starts the job. `ended` hears once, on this thread: with the job when it
// finished in time (read it there: it is deleted later), or with nothing once
// the timeout passed; `late` hears of a job that finished after that. A job
// that does not finish in time is left to finish on its own; the job deletes
// itself.
void start(QKeychain::Job* job, const QString& key, std::function<void(QKeychain::Job*)> ended,
           std::function<void(QKeychain::Job*)> late = {}) {
  job->setAutoDelete(false);
  job->setInsecureFallback(false);
  job->setKey(key);
  auto once = std::make_shared<std::function<void(QKeychain::Job*)>>(std::move(ended));
  auto* timer = new QTimer(job);
  timer->setSingleShot(true);
  QObject::connect(timer, &QTimer::timeout, job, [once, timer] {
    leaveTurn(timer);
    if (*once) std::exchange(*once, nullptr)(nullptr);
  });
  QObject::connect(job, &QKeychain::Job::finished, job, [once, job, timer, late = std::move(late)] {
    leaveTurn(timer);
    if (*once) std::exchange(*once, nullptr)(job);
    else if (late) late(job);
  });
  QObject::connect(job, &QKeychain::Job::finished, job, &QObject::deleteLater);
  turns().push_back(timer);
  startFirstTurn();
  job->start();
}

// Runs the job to its end on this thread; `read` takes what it needs of a job that finished in time.
void wait(QKeychain::Job* job, const QString& key, const std::function<void(QKeychain::Job*)>& read) {
  QEventLoop loop;
  bool ended = false;
  start(job, key, [&](QKeychain::Job* finished) {
    ended = true;
    if (finished) read(finished);
    loop.quit();
  });
  if (!ended) loop.exec(QEventLoop::ExcludeUserInputEvents);
}

QKeychain::Job* writeJob(const QString& service, const QString& secret) {
  auto* job = new QKeychain::WritePasswordJob(service);
  job->setTextData(secret);
  return job;
}

// What a store or removal came to; nothing there to remove is no failure.
SecretStore::Status statusOf(const QKeychain::Job* job, bool removal, QString* detail) {
  if (!job) {
    if (detail) *detail = timeoutText();
    return SecretStore::Status::Unavailable;
  }
  const QKeychain::Error error = job->error();
  if (error == QKeychain::NoError || (removal && error == QKeychain::EntryNotFound)) return SecretStore::Status::Ok;
  if (detail) *detail = job->errorString();
  return SecretStore::Status::Unavailable;
}

SecretStore::Status save(QKeychain::Job* job, const QString& key, bool removal, QString* detail) {
  bool inTime = false;
  SecretStore::Status status = SecretStore::Status::Unavailable;
  wait(job, key, [&](QKeychain::Job* finished) {
    inTime = true;
    status = statusOf(finished, removal, detail);
  });
  return inTime ? status : statusOf(nullptr, removal, detail);
}

}  // namespace

namespace SecretStore {

void SetTimeout(int milliseconds) { timeoutMs = milliseconds; }

ReadResult Read(const QString& service, const QString& key) {
  ReadResult result;
  result.detail = timeoutText();
  wait(new QKeychain::ReadPasswordJob(service), key, [&](QKeychain::Job* job) {
    result.detail.clear();
    switch (job->error()) {
      case QKeychain::NoError:
        result.status = Status::Ok;
        result.secret = static_cast<QKeychain::ReadPasswordJob*>(job)->textData();
        break;
      case QKeychain::EntryNotFound:
        result.status = Status::NotFound;
        break;
      default:
        result.detail = job->errorString();
        break;
    }
  });
  return result;
}

Status Store(const QString& service, const QString& key, const QString& secret, QString* detail) {
  return save(writeJob(service, secret), key, false, detail);
}

Status Remove(const QString& service, const QString& key, QString* detail) {
  return save(new QKeychain::DeletePasswordJob(service), key, true, detail);
}

void StoreLater(const QString& service, const QString& key, const QString& secret, Answer answered) {
  const bool removal = secret.isEmpty();
  ++pending;
  auto answer = std::make_shared<Answer>(std::move(answered));
  const auto tell = [answer, removal](QKeychain::Job* job) {
    if (!*answer) return;
    QString detail;
    const Status status = statusOf(job, removal, &detail);
    (*answer)(status, detail);
  };
  start(removal ? new QKeychain::DeletePasswordJob(service) : writeJob(service, secret), key,
        [tell](QKeychain::Job* job) {
          --pending;
          tell(job);
        },
        tell);
}

int Pending() { return pending; }

void WaitForPending() {
  while (pending > 0) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::ExcludeUserInputEvents);
}

bool Available() {
  return Read(QStringLiteral("Quorlan"), QStringLiteral("availability probe")).status != Status::Unavailable;
}

}  // namespace SecretStore
