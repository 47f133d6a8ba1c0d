/*
 * Finds and launches the external program and records whether it counts as linked. Its presence is
 * judged by the bus name alone, never by a process handle, while link() and stop() only move a
 * flag and write a log entry.
 */
#include "config/BrindleProcess.h"

#include "common/ErrorLog.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFileInfo>
#include <QProcess>

BrindleProcess::BrindleProcess(QString busName, QString folder) : busName_(std::move(busName)), folder_(std::move(folder)) {}

QString BrindleProcess::DefaultFolder() { return QCoreApplication::applicationDirPath(); }

QString BrindleProcess::program() const { return folder_ + QStringLiteral("/brindle"); }

bool BrindleProcess::running() const {
  if (busName_.isEmpty()) return false;
  const QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
  // Without a bus interface the answer is false, and a failed query also gives false, since an
  // invalid reply holds a default value.
  return bus && bus->isServiceRegistered(busName_).value();
}

bool BrindleProcess::start() {
  const QFileInfo file(program());
  if (!file.isFile() || !file.isExecutable()) {
    Common::WriteErrorLog(QStringLiteral("Config.WSJTXEnabled_Click: no Brindle program at ") + program());
    return false;
  }
  // Success means the process was launched, not that it has registered its bus name, so running()
  // can still be false just afterwards.
  if (!QProcess::startDetached(file.absoluteFilePath(), {}, folder_)) {
    Common::WriteErrorLog(QStringLiteral("Config.WSJTXEnabled_Click: Brindle could not be started from ") + program());
    return false;
  }
  return true;
}

void BrindleProcess::link() {
  linked_ = true;
  Common::DebugLog(QStringLiteral("BrindleModule.LinkToBrindle: ") + busName_);
}

void BrindleProcess::stop() {
  linked_ = false;
  Common::DebugLog(QStringLiteral("BrindleModule.Stop_Brindle"));
}

void BrindleProcess::restartService() { Common::DebugLog(QStringLiteral("TCPServerModule.RestartTCPService")); }
