#include "common/MessageBox.h"

#include "common/ErrorLog.h"
#include "platform/WholeFile.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
Common::MessageHandler& handler() {
  static Common::MessageHandler h;
  return h;
}
Common::NoticeHandler& noticeHandler() {
  static Common::NoticeHandler h;
  return h;
}
bool& stopping() {
  static bool s = false;
  return s;
}

// Enough for every notice one stop can have; a file grown past it was not
// read by the starts since, and takes no more.
constexpr qsizetype kKeptLimit = 20;

QString keptPath() { return Common::Program().programFolder + QStringLiteral("/KeptNotices.json"); }

// The notices kept, none when there is no file; a file that is no list of
// them is told and taken as none.
QJsonArray readKept(const QString& path) {
  QFile file(path);
  if (!file.exists()) return {};
  QJsonParseError error{};
  const QJsonDocument doc = file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll(), &error) : QJsonDocument();
  if (!doc.isArray()) {
    Common::WriteErrorLog(QStringLiteral("Common.KeptNotices: ") + path + QStringLiteral(" holds no notices (") +
                          (file.isOpen() ? error.errorString() : file.errorString()) + QStringLiteral("); it is left out"));
    return {};
  }
  return doc.array();
}

// Written whole or not at all: a file cut short would lose the notices already in it.
void writeKept(const QString& path, const QJsonArray& kept) {
  WholeFile::Failure failure;
  if (!WholeFile::Write(path, QJsonDocument(kept).toJson(), &failure))
    Common::WriteErrorLog(QStringLiteral("Common.KeptNotices: ") + path + QStringLiteral(" cannot be written (") +
                          failure.reason + QStringLiteral("); the notice is in this log only"));
}

// A notice at a stop: in the log, and kept for the next start, once.
void keep(const QString& text, const QString& title) {
  const QString path = keptPath();
  QJsonArray kept = readKept(path);
  for (const QJsonValue& v : kept)
    if (v[QLatin1String("title")].toString() == title && v[QLatin1String("text")].toString() == text) return;
  Common::WriteErrorLog(QStringLiteral("Common.ShowNotice: told at the next start: ") + title + QStringLiteral(": ") + text);
  if (kept.size() >= kKeptLimit) return;
  kept.append(QJsonObject{{QStringLiteral("title"), title},
                          {QStringLiteral("text"), text},
                          {QStringLiteral("time"), QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd hh:mm"))}});
  writeKept(path, kept);
}

Common::MessageAnswer defaultAnswer(Common::MessageButtons buttons) {
  using Common::MessageAnswer;
  using Common::MessageButtons;
  switch (buttons) {
    case MessageButtons::OK: return MessageAnswer::OK;
    case MessageButtons::OKCancel: return MessageAnswer::OK;
    case MessageButtons::YesNo:
    case MessageButtons::YesNoCancel: return MessageAnswer::No;
    case MessageButtons::RetryCancel: return MessageAnswer::Cancel;
  }
  return MessageAnswer::OK;
}

}  // namespace

namespace Common {

void SetMessageHandler(MessageHandler h) {
  handler() = std::move(h);
  noticeHandler() = nullptr;
}

void SetNoticeHandler(NoticeHandler h) { noticeHandler() = std::move(h); }

void ShowNotice(const QString& text, const QString& title) {
  const QString t = title.isEmpty() ? Program().productName : title;
  if (stopping()) return keep(text, t);
  if (!noticeHandler()) {
    ShowMessage(text, MessageButtons::OK, t);
    return;
  }
  noticeHandler()(text, t);
}

MessageAnswer ShowMessage(const QString& text, MessageButtons buttons, const QString& title) {
  const QString t = title.isEmpty() ? Program().productName : title;
  if (stopping() && buttons == MessageButtons::OK) {
    keep(text, t);
    return MessageAnswer::OK;
  }
  if (handler() && !stopping()) return handler()(text, buttons, t);
  WriteErrorLog(t + QStringLiteral(": ") + text);
  return defaultAnswer(buttons);
}

void SetStopping(bool on) { stopping() = on; }
bool Stopping() { return stopping(); }

void TellKeptNotices() {
  const QString path = keptPath();
  const QJsonArray kept = readKept(path);
  if (QFile::exists(path) && !QFile::remove(path)) {
    // Its notices would come again at every start: the log holds them.
    WriteErrorLog(QStringLiteral("Common.KeptNotices: ") + path + QStringLiteral(" cannot be removed; its notices are not told"));
    return;
  }
  for (const QJsonValue& v : kept) {
    const QString time = v[QLatin1String("time")].toString();
    ShowNotice(QStringLiteral("As ") + Program().productName + QStringLiteral(" stopped") +
                   (time.isEmpty() ? QString() : QStringLiteral(" at ") + time + QStringLiteral(" UTC")) +
                   QStringLiteral(":\r\n\r\n") + v[QLatin1String("text")].toString(),
               v[QLatin1String("title")].toString());
  }
}

}  // namespace Common
