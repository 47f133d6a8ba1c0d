#pragma once

#include <QString>

#include <functional>

// Messages the operator must act on. The windows install a handler that shows
// a modal box; without one (headless runs, tests) the message goes to the log
// and the default answer is returned.
namespace Common {

// A notice: a message that asks nothing (its box has OK alone), so nothing
// waits for its answer. The windows show it in a modal box once the events run
// again and go on meanwhile; without a notice handler it is a message with OK.

enum class MessageButtons { OK, OKCancel, YesNo, YesNoCancel, RetryCancel };
enum class MessageAnswer { OK, Cancel, Yes, No, Retry };

using MessageHandler = std::function<MessageAnswer(const QString& text, MessageButtons buttons, const QString& title)>;

using NoticeHandler = std::function<void(const QString& text, const QString& title)>;

// A message handler set takes the notices too, until a notice handler is set
// after it.
void SetMessageHandler(MessageHandler handler);
void SetNoticeHandler(NoticeHandler handler);

// An empty title means the program's product name.
MessageAnswer ShowMessage(const QString& text, MessageButtons buttons = MessageButtons::OK, const QString& title = {});
void ShowNotice(const QString& text, const QString& title = {});

// While the program stops nothing waits for the operator, who may be gone (a
// logout, SIGTERM): a notice, or a message with OK alone, is written to the
// log and kept in the program folder for the next start, which tells it; any
// other message is logged and takes its default answer.
void SetStopping(bool stopping);
bool Stopping();
// At a start: the notices the last stop kept, told now, once.
void TellKeptNotices();

}  // namespace Common
