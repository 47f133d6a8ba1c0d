#pragma once

#include <QString>

#include <functional>

// Messages the operator must act on. The windows install a handler that shows
// a modal box; without one (headless runs, tests) the message goes to the log
// and the default answer is returned.
namespace Common {

enum class MessageButtons { OK, OKCancel, YesNo, YesNoCancel, RetryCancel };
enum class MessageAnswer { OK, Cancel, Yes, No, Retry };

using MessageHandler = std::function<MessageAnswer(const QString& text, MessageButtons buttons, const QString& title)>;

void SetMessageHandler(MessageHandler handler);

// An empty title means the program's product name.
MessageAnswer ShowMessage(const QString& text, MessageButtons buttons = MessageButtons::OK, const QString& title = {});

}  // namespace Common
