#include "common/MessageBox.h"

#include "common/ErrorLog.h"

namespace {
Common::MessageHandler& handler() {
  static Common::MessageHandler h;
  return h;
}
}  // namespace

namespace Common {

void SetMessageHandler(MessageHandler h) { handler() = std::move(h); }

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
