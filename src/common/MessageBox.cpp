#include "common/MessageBox.h"

#include "common/ErrorLog.h"

namespace {
Common::MessageHandler& handler() {
  static Common::MessageHandler h;
  return h;
}
Common::NoticeHandler& noticeHandler() {
  static Common::NoticeHandler h;
  return h;
}
}  // namespace

namespace Common {

void SetMessageHandler(MessageHandler h) {
  handler() = std::move(h);
  noticeHandler() = nullptr;
}

void SetNoticeHandler(NoticeHandler h) { noticeHandler() = std::move(h); }

void ShowNotice(const QString& text, const QString& title) {
  if (!noticeHandler()) {
    ShowMessage(text, MessageButtons::OK, title);
    return;
  }
  noticeHandler()(text, title.isEmpty() ? Program().productName : title);
}

MessageAnswer ShowMessage(const QString& text, MessageButtons buttons, const QString& title) {
  const QString t = title.isEmpty() ? Program().productName : title;
  if (handler()) return handler()(text, buttons, t);
  WriteErrorLog(t + QStringLiteral(": ") + text);
  switch (buttons) {
    case MessageButtons::OK: return MessageAnswer::OK;
    case MessageButtons::OKCancel: return MessageAnswer::OK;
    case MessageButtons::YesNo:
    case MessageButtons::YesNoCancel: return MessageAnswer::No;
    case MessageButtons::RetryCancel: return MessageAnswer::Cancel;
  }
  return MessageAnswer::OK;
}

}  // namespace Common
