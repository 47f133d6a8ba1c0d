#pragma once

#include <QString>

class Config;
class MailTransport;
struct MailResult;

// The Email Alarm tab's "Test" button: one message straight to the outgoing
// mail server with the tab's settings as they stand, bypassing the queue.
// The send runs beside the window; the button is disabled until the result
// is shown.
class EmailTest {
 public:
  EmailTest(Config& config, MailTransport& transport) : config_(config), transport_(transport) {}

  void EmailTestCmd_Click();
  static QString ResultText(const MailResult& result);

 private:
  Config& config_;
  MailTransport& transport_;
};
