/*
 * Sends one test message built from the tab's fields and reports how it went. The click handler
 * refuses while notification email is enabled, disables the button and gives the transport a
 * callback; the callback enables the button again, clears the status and shows the text that
 * ResultText picks. The button's enabled state is the only record that a test is running.
 */
#include "config/EmailTest.h"

#include "common/ErrorNumbers.h"
#include "common/MessageBox.h"
#include "config/Config.h"
#include "services/MailTransport.h"

namespace {
const QString kButton = QStringLiteral("EmailTestCmd");
const QString kStatus = QStringLiteral("EmailTestStatus");
const QString kTitle = QStringLiteral("Harnwick email notification");
}  // namespace

QString EmailTest::ResultText(const MailResult& result) {
  switch (result.number) {
    case 0:
      return QStringLiteral("Test message successfully sent");
    case MailErrors::kCannotConnect:
    case MailErrors::kBadServer:
      return QStringLiteral(
          "Test message failed: the specified Outgoing Email Server address or port number is incorrect");
    case MailErrors::kNoAnswer:
      return QStringLiteral(
          "Test message failed: the Outgoing Email Server took the connection but did not answer");
    case MailErrors::kLoginRefused:
      return QStringLiteral(
          "Test message failed: check the the specified Outgoing Email Server address and authentication method");
    default:
      // An error number without a case of its own is explained by the result's own text.
      return QStringLiteral("Test message failed: ") + result.text;
  }
}

void EmailTest::EmailTestCmd_Click() {
  Common::Trap("Config.EmailTestCmd_Click", [this] {
    OptionsModel& m = config_.model();
    if (m.checked(QStringLiteral("EmailEnabledCheck"))) {
      Common::ShowMessage(
          QStringLiteral("You must disable notification email before you can generate a test notification message"),
          Common::MessageButtons::OK, kTitle);
      return;
    }
    // The button's state is tested here too, because this public method can be called without a
    // click.
    if (!m.enabled(kButton)) return;  // a test is on its way
    m.setEnabled(kButton, false);
    MailMessage message;
    message.subject = QStringLiteral("Harnwick Notification Test");
    message.body = QStringLiteral("Harnwick Notification Test Message");
    // Parameter 1 is the recipient and parameter 0 the sender; blanks around either are dropped.
    message.to = m.value(QStringLiteral("eMailParam(1)")).trimmed();
    message.from = m.value(QStringLiteral("eMailParam(0)")).trimmed();
    // A server that never answers takes a minute to give up on: the tab says the test is under way
    // beside its button, over none of its controls, until the result is shown.
    m.setProperty(kStatus, OptionsModel::kCaption,
                  QStringLiteral("sending the test message; a server that does not answer is given up after a minute"));
    // The callback captures this object, which must still exist when the result arrives; it
    // fetches the model again rather than keep a reference to the handler's local.
    transport_.send(message, [this](const MailResult& result) {
      OptionsModel& model = config_.model();
      // The tab is restored before the message box opens, so the status no longer says "sending"
      // while the result is on display.
      model.setEnabled(kButton, true);
      model.setProperty(kStatus, OptionsModel::kCaption, QString());
      Common::ShowMessage(ResultText(result), Common::MessageButtons::OK, kTitle);
    });
  });
}
