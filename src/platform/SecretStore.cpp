#include "platform/SecretStore.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>
#include <QTimer>

#include <memory>

namespace {

int timeoutMs = 10000;

// Runs one job to its end on this thread. A job that does not finish in time
// is left to finish on its own and delete itself.
bool runJob(QKeychain::Job* job) {
  job->setAutoDelete(false);
  job->setInsecureFallback(false);
  QEventLoop loop;
  bool finished = false;
  QObject::connect(job, &QKeychain::Job::finished, &loop, [&] {
    finished = true;
    loop.quit();
  });
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
  timer.start(timeoutMs);
  job->start();
  if (!finished) loop.exec(QEventLoop::ExcludeUserInputEvents);
  if (!finished) {
    QObject::connect(job, &QKeychain::Job::finished, job, &QObject::deleteLater);
    return false;
  }
  return true;
}

template <class JobType>
struct JobHandle {
  JobType* job;
  explicit JobHandle(const QString& service) : job(new JobType(service)) {}
  bool run(const QString& key) {
    job->setKey(key);
    ran = runJob(job);
    return ran;
  }
  ~JobHandle() {
    if (ran) delete job;
  }
  bool ran = false;
};

QString timeoutText() { return QStringLiteral("the secret store did not answer in time"); }

}  // namespace

namespace SecretStore {

void SetTimeout(int milliseconds) { timeoutMs = milliseconds; }

ReadResult Read(const QString& service, const QString& key) {
  ReadResult result;
  JobHandle<QKeychain::ReadPasswordJob> h(service);
  if (!h.run(key)) {
    result.detail = timeoutText();
    return result;
  }
  switch (h.job->error()) {
    case QKeychain::NoError:
      result.status = Status::Ok;
      result.secret = h.job->textData();
      break;
    case QKeychain::EntryNotFound:
      result.status = Status::NotFound;
      break;
    default:
      result.detail = h.job->errorString();
      break;
  }
  return result;
}

Status Store(const QString& service, const QString& key, const QString& secret, QString* detail) {
  JobHandle<QKeychain::WritePasswordJob> h(service);
  h.job->setTextData(secret);
  if (!h.run(key)) {
    if (detail) *detail = timeoutText();
    return Status::Unavailable;
  }
  if (h.job->error() == QKeychain::NoError) return Status::Ok;
  if (detail) *detail = h.job->errorString();
  return Status::Unavailable;
}

Status Remove(const QString& service, const QString& key, QString* detail) {
  JobHandle<QKeychain::DeletePasswordJob> h(service);
  if (!h.run(key)) {
    if (detail) *detail = timeoutText();
    return Status::Unavailable;
  }
  const auto error = h.job->error();
  if (error == QKeychain::NoError || error == QKeychain::EntryNotFound) return Status::Ok;
  if (detail) *detail = h.job->errorString();
  return Status::Unavailable;
}

bool Available() {
  return Read(QStringLiteral("Quorlan"), QStringLiteral("availability probe")).status != Status::Unavailable;
}

}  // namespace SecretStore
